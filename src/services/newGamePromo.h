// newGamePromo: the promotion panel on "Canvas/MoreGames". Shortly after the game scene starts
// (not on the first launch) it asks the publisher's endpoint which game to advertise, fetches
// that game's picture and, when both arrive within 4 s, shows it over a dark backdrop with the
// game's time stopped. A tap opens the advertised game's link; errors close it silently.
// Everything from the network is treated as hostile: the picture goes through the checked
// decoder, and the link opens only when the allow-list takes it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "services/promo_endpoint.h"

#include <memory>
#include <string>
#include <vector>

namespace pv {
class HttpRequest;
class Node;
class RawImage;
class Texture;
} // namespace pv

class newGamePromo : public pv::Behaviour {
public:
    // The endpoint's scheme and host (a build setting; tests point it at a local server). Empty
    // when the build names no real host: the panel then asks nothing.
    std::string promoServer = buildPromoEndpoint();

    void start() override;

    void showLoadedImage();
    void onLoadingTimeout();
    void onClickTimeoutAbortBtn();
    void onClickMoreGamesClose();
    void onClickMoreGamesImage();
    void onClickGMGBtn();
    void goToMoreGamesStore();
    void showTimeoutAbortBtn();

    const std::vector<std::string>& record() const { return MoreGamesDataArray; }
    static void bind(pv::TypeBuilder<newGamePromo>& t);

private:
    pv::Routine newGamePromoInit();
    pv::Routine loadNewGamePromoWwwImage();
    void openOutbound(const std::string& address);

    std::shared_ptr<pv::HttpRequest> wwwMoreGamesData;
    std::shared_ptr<pv::HttpRequest> wwwMoreGamesImg;
    std::shared_ptr<pv::Texture> MoreGamesTexture; // made once from the downloaded picture
    pv::Node* MoreGamesLoading = nullptr;
    pv::Node* MoreGamesRoundLoading = nullptr;
    pv::Node* MoreGamesLoadingTimeoutAbortBtn = nullptr;
    pv::Node* MoreGamesErrorLoading = nullptr;
    pv::Node* MoreGamesUiParent = nullptr;
    pv::RawImage* MoreGamesImageComp = nullptr;
    pv::Node* goToMoreGamesStoreBtn = nullptr;
    std::vector<std::string> MoreGamesDataArray;
    bool comingFromMoreGamesBtn = false;
    bool bound_ = false;
    float timeScaleBeforePicture_ = 1;
    bool stoppedTime_ = false;
};
