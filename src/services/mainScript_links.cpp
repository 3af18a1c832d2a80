// The outbound links of the about screen's buttons: each address goes through the host's
// allow-listed opener (a refused one is logged there and nothing opens).
#include "match/mainScript.h"

#include "build_settings.h"
#include "platform/core/engine.h"
#include "platform/host/host_bridge.h"

void mainScript::openLink(const std::string& address) {
    pv::openOutbound(engine(), address);
}

void mainScript::goToMakerSite() {
    openLink(pv::build::webUrl);
}

void mainScript::goToFacebook() {
    openLink(std::string("fb://page/") + pv::build::facebookPage);
}

void mainScript::goToTwitter() {
    openLink(pv::build::twitterUrl);
}

void mainScript::goToYouTube() {
    openLink(pv::build::youtubeUrl);
}

void mainScript::onClickBuyAdFreeGame() {
    openLink(URL_PAID_GAME);
}
