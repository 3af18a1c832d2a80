/*
 * Runs the promotion as two chained coroutines: the first wires the buttons, finds the nodes and
 * checks that this launch may ask; the second fetches a comma-separated record and then the
 * picture named in its first field. One timeout, set when the loading panel appears, spans both
 * downloads. The two requests are kept as members so that the timeout and the abort button can
 * reach them. A failed request, the timeout and a tap on the picture end in onClickMoreGamesClose,
 * which gives back the clock if the picture had stopped it.
 */
#include "services/newGamePromo.h"

#include "build_settings.h"
#include "match/mainScript.h"
#include "match/scene_binder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/host_bridge.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/render/texture.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"

namespace {
// Starts with one empty field, so element 0 exists even for empty input. Empty fields keep their
// place: "a,,b" gives "a", "" and "b", so the link stays at index 2 when the middle field is
// empty.
std::vector<std::string> splitAtCommas(const std::string& s) {
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == ',')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

std::string toHttps(std::string address) {
    // "https:" has six characters, so the search resumes right after the replacement. Text that
    // already reads "https:" does not match, because its s stands where the pattern wants the
    // colon.
    for (size_t at = address.find("http:"); at != std::string::npos; at = address.find("http:", at + 6))
        address.replace(at, 5, "https:");
    return address;
}
} // namespace

void newGamePromo::start() {
    startRoutine(newGamePromoInit());
}

pv::Routine newGamePromo::newGamePromoInit() {
    SceneBinder bind(scene());
    const std::string root = node().path() + "/";
    auto wire = [&](const std::string& child, void (newGamePromo::*handler)()) {
        if (auto* button = bind.component<pv::Button>(root + child))
            button->onClick.addListener([this, handler] { (this->*handler)(); });
    };
    wire("Loading/ErrorText/CloseBtn", &newGamePromo::onClickMoreGamesClose);
    wire("Loading/TimeoutAbortBtn", &newGamePromo::onClickTimeoutAbortBtn);
    wire("BGBlack/CloseBtn", &newGamePromo::onClickMoreGamesClose);
    wire("GoToMoreGamesStore", &newGamePromo::goToMoreGamesStore);
    wire("BGBlack/ImagePlace/Image", &newGamePromo::onClickMoreGamesImage);
    MoreGamesLoading = bind.node(root + "Loading");
    MoreGamesRoundLoading = bind.node(root + "Loading/Round");
    MoreGamesLoadingTimeoutAbortBtn = bind.node(root + "Loading/TimeoutAbortBtn");
    MoreGamesErrorLoading = bind.node(root + "Loading/ErrorText");
    MoreGamesUiParent = bind.node(root + "BGBlack");
    MoreGamesImageComp = bind.component<pv::RawImage>(root + "BGBlack/ImagePlace/Image");
    goToMoreGamesStoreBtn = bind.node(root + "GoToMoreGamesStore");
    // bound_ also guards onClickMoreGamesClose, whose node pointers may be null when the binding
    // failed.
    bound_ = bind.ok();
    if (!bound_) {
        pv::log(bind.error("newGamePromo"));
        co_return;
    }
    for (pv::Node* n : {MoreGamesLoading, MoreGamesLoadingTimeoutAbortBtn, MoreGamesErrorLoading,
                        MoreGamesUiParent, goToMoreGamesStoreBtn})
        n->setActive(false);
    // By the end of this frame the controller has counted this launch.
    co_await pv::endOfFrame();
    // A run without an HTTP client (a replayed session) stays offline: no request, no panel.
    if (mainScript::startupCounter < 2 || mainScript::adsRemoved || !engine().service<pv::HttpClient>())
        co_return;
    // A build that names no real host has nothing to ask and never shows the panel.
    if (promoServer.empty()) {
        pv::logDebug("promotion: this build names no host, nothing is requested");
        co_return;
    }
    MoreGamesErrorLoading->setActive(false);
    MoreGamesRoundLoading->setActive(true);
    MoreGamesLoading->setActive(true);
    // An older pending timeout is dropped first, so it cannot cut this load short. The new one is
    // set before the first request starts and therefore limits the record and the picture
    // together.
    cancelInvoke(&newGamePromo::onLoadingTimeout);
    invoke(&newGamePromo::onLoadingTimeout, menu::kPromoTimeoutSeconds);
    startRoutine(loadNewGamePromoWwwImage());
}

pv::Routine newGamePromo::loadNewGamePromoWwwImage() {
    wwwMoreGamesData = pv::HttpRequest::get(
        engine(), promoServer + "/gmg/tgng-promo.php?id=" + std::to_string(mainScript::THIS_GAME_ID));
    co_await *wwwMoreGamesData;
    if (wwwMoreGamesData->isNetworkError() || wwwMoreGamesData->isHttpError()) {
        onClickMoreGamesClose();
        pv::log(wwwMoreGamesData->error());
        co_return;
    }
    // This has to come before the split, which would turn an empty body into one empty picture
    // address and send a request for it.
    if (isBlank(wwwMoreGamesData->body())) {
        onClickMoreGamesClose();
        co_return;
    }
    MoreGamesDataArray = splitAtCommas(wwwMoreGamesData->body());
    wwwMoreGamesImg = pv::HttpRequest::getTexture(engine(), toHttps(MoreGamesDataArray[0]));
    // showLoadedImage builds a texture only when none is held, so without the reset it would show
    // one left from an earlier picture.
    MoreGamesTexture.reset();
    co_await *wwwMoreGamesImg;
    if (wwwMoreGamesImg->isNetworkError() || wwwMoreGamesImg->isHttpError()) {
        onClickMoreGamesClose();
        pv::log(wwwMoreGamesImg->error());
        co_return;
    }
    showLoadedImage();
}

void newGamePromo::showLoadedImage() {
    // These checks come before the timeout is cancelled. With a picture of width 0 the loading
    // panel stays up, and the timeout, if still pending, closes it.
    if (!wwwMoreGamesImg || !wwwMoreGamesImg->isDone() || wwwMoreGamesImg->picture().width == 0) return;
    if (!MoreGamesTexture) MoreGamesTexture = pv::Texture::fromPicture(wwwMoreGamesImg->picture());
    mainScript::promoActive = true;
    cancelInvoke(&newGamePromo::onLoadingTimeout);
    // The picture stops the game's time; closing gives back the time scale it found.
    timeScaleBeforePicture_ = time().timeScale;
    stoppedTime_ = true;
    time().timeScale = 0;
    MoreGamesLoading->setActive(false);
    MoreGamesUiParent->setActive(true);
    if (comingFromMoreGamesBtn) goToMoreGamesStoreBtn->setActive(true);
    MoreGamesImageComp->texture = MoreGamesTexture;
}

void newGamePromo::onLoadingTimeout() {
    onClickTimeoutAbortBtn();
}

// The timeout can fire while the record is still loading, when no picture request exists yet, so
// each request is checked for null on its own.
void newGamePromo::onClickTimeoutAbortBtn() {
    if (wwwMoreGamesData) wwwMoreGamesData->abort();
    if (wwwMoreGamesImg) wwwMoreGamesImg->abort();
    onClickMoreGamesClose();
}

// Several paths lead here, and more than one may run for the same load. stoppedTime_ is cleared by
// the first close after the picture, so a later close does not write the old time scale over the
// game's current one.
void newGamePromo::onClickMoreGamesClose() {
    if (!bound_) return;
    MoreGamesLoading->setActive(false);
    MoreGamesUiParent->setActive(false);
    goToMoreGamesStoreBtn->setActive(false);
    // A close while loading leaves the clock alone: the game may be paused under the panel.
    if (stoppedTime_) time().timeScale = timeScaleBeforePicture_;
    stoppedTime_ = false;
    mainScript::promoActive = false;
}

void newGamePromo::openOutbound(const std::string& address) {
    // The allow-list decides; a refused address is logged there and nothing opens.
    pv::openOutbound(engine(), address);
}

void newGamePromo::onClickMoreGamesImage() {
    // A record without a link (fewer than three fields) only closes the panel.
    if (MoreGamesDataArray.size() > 2) {
        // The record keeps its line break; the address opened does not.
        std::string link = MoreGamesDataArray[2];
        // A field of whitespace alone gives npos and becomes an empty link, which fails both
        // prefix tests below. Otherwise both ends are counted: in " ab\n" first is 1 and last is
        // 2, so 2 - 1 + 1 = 2 characters are kept.
        const size_t first = link.find_first_not_of(" \t\r\n"), last = link.find_last_not_of(" \t\r\n");
        link = first == std::string::npos ? std::string() : link.substr(first, last - first + 1);
        // rfind from position 0 can match only at the start, so these are prefix tests; they are
        // case-sensitive.
        const bool outbound = link.rfind("https://", 0) == 0 || link.rfind("market://", 0) == 0;
        if (outbound)
            openOutbound(link);
        else
            pv::log("promotion: the link '", link, "' is neither https nor a store link; not opened");
    }
    onClickMoreGamesClose();
}

void newGamePromo::onClickGMGBtn() {
    goToMoreGamesStore();
}

void newGamePromo::goToMoreGamesStore() {
    openOutbound(std::string("market://search?q=pub:") + pv::percentEncode(pv::build::publisherName));
}

void newGamePromo::showTimeoutAbortBtn() {
    MoreGamesLoadingTimeoutAbortBtn->setActive(true);
}

void newGamePromo::bind(pv::TypeBuilder<newGamePromo>& t) {
    t.field("promoServer", &newGamePromo::promoServer)
        .method("showLoadedImage", &newGamePromo::showLoadedImage)
        .method("onLoadingTimeout", &newGamePromo::onLoadingTimeout)
        .method("onClickTimeoutAbortBtn", &newGamePromo::onClickTimeoutAbortBtn)
        .method("onClickMoreGamesClose", &newGamePromo::onClickMoreGamesClose)
        .method("onClickMoreGamesImage", &newGamePromo::onClickMoreGamesImage)
        .method("onClickGMGBtn", &newGamePromo::onClickGMGBtn)
        .method("goToMoreGamesStore", &newGamePromo::goToMoreGamesStore)
        .method("showTimeoutAbortBtn", &newGamePromo::showTimeoutAbortBtn);
}
