// The outward-facing pieces on the real scene: the rate prompt (third launch, once per scene,
// never again for a version the player rated), the publisher panels driven by the host's answers,
// the about screen's links through the allow-listed opener, and the frame-rate reading.
#include "game_fixture.h"

#include "build_settings.h"
#include "platform/host/recording_host.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/text.h"
#include "services/rateGameMsgScript.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

using pvtest::GameFixture;

namespace {

// The real scene with a recording host and a preferences store of its own, so a test can read what
// was asked of the host and what was saved. The host, store and rate pointers are borrowed and
// hold no ownership.
struct ServicesFixture : GameFixture {
    explicit ServicesFixture(int launchesBefore = 0)
        : GameFixture(5489u, 1080, 1920, [launchesBefore](pv::Engine& e) {
              // The launch counter is written in the setup callback passed to the base
              // constructor, because the fixture body runs too late to prepare the engine. A value
              // of 2 stands for two earlier launches and makes this run the third.
              e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()))
                  .setInt("startupCounter", launchesBefore);
          }) {
        host = &pv::installRecordingHost(engine);
        store = engine.service<pv::PrefsStore>();
        rate = scene().find("Canvas/RateGame")->getComponent<rateGameMsgScript>();
    }
    // Gives the names of the recorded calls in the order they were made, so one comparison checks
    // which calls came, how many and in what order.
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const pv::HostCall& c : host->calls())
            out.push_back(c.method);
        return out;
    }
    pv::RecordingHost* host = nullptr;
    pv::PrefsStore* store = nullptr;
    rateGameMsgScript* rate = nullptr;
};

TEST(RatePrompt, AsksFromTheThirdLaunchOnceAndNeverAgainForARatedVersion) {
    {
        // In its own block, so this engine is gone before the next fixture is built.
        ServicesFixture second(1);
        second.rate->askToRate();
        EXPECT_FALSE(second.rate->isShowing()) << "second launch";
    }
    ServicesFixture third(2);
    third.rate->askToRate();
    EXPECT_TRUE(third.rate->isShowing());
    third.seconds(0.5f);
    third.rate->hideMessage();
    third.seconds(1.0f);
    EXPECT_FALSE(third.rate->isShowing()) << "closed";
    EXPECT_FALSE(third.store->hasKey("userRated" + mainScript::version)) << "closing stores nothing";
    third.rate->askToRate();
    EXPECT_FALSE(third.rate->isShowing()) << "once per scene";

    // Opened directly, because askToRate has used up its one showing in this scene.
    third.rate->showMessage();
    third.rate->callbackRateGame();
    // The version is part of the key, so a rating counts for that version alone.
    EXPECT_EQ(third.store->getInt("userRated" + mainScript::version, 0), 1);
    // ASSERT rather than EXPECT, since the next line reads element 0.
    ASSERT_EQ(third.host->openedUrls().size(), 1u);
    EXPECT_EQ(third.host->openedUrls()[0], std::string("market://details?id=") + pv::build::storeIdFree);
}

TEST(PublisherPanels, TheHostDecidesWhatShows) {
    ServicesFixture f;
    f.game->switchScreen("About");
    f.settle();
    EXPECT_EQ(f.methods(), (std::vector<std::string>{"SetEmail", "SetMoreGame", "SetPolicy", "SetZhuxiao"}));
    // A request carries the object and the method that the answer should go to, then a default.
    // The test plays the host's part below by sending messages to such names.
    EXPECT_EQ(f.host->calls()[1].args, (std::vector<std::string>{"MoreGamePanel", "setMoreGame", "-1"}));

    f.host->sendMessage("EmailPanel", "setEmail", "service");
    EXPECT_EQ(f.scene().find("Canvas/About/EmailPanel/Text")->getComponent<pv::Text>()->text,
              std::string("客服邮箱：service@") + pv::build::mailDomain);
    // The capture starts just before the answer, so the count covers the hiding caused by this
    // message.
    pvtest::LogCapture log;
    f.host->sendMessage("PolicyPanel", "setPolicy", "-1");
    EXPECT_FALSE(f.scene().find("Canvas/About/Pages/PolicyPanel")->activeSelf());
    EXPECT_EQ(log.count("隐藏PolicyPanel"), 1);

    // Shown twice: two requests, but one click sends one call.
    f.game->switchScreen("MainMenu");
    f.settle();
    f.game->switchScreen("About");
    f.settle();
    // Drops the requests from both visits, leaving the list to hold just what the click sends. A
    // handler added again on the second visit would show up as two calls.
    f.host->clear();
    f.scene().find("Canvas/About/Pages/MoreGamePanel")->getComponent<pv::Button>()->click();
    EXPECT_EQ(f.methods(), std::vector<std::string>{"MoreGame"});
}

TEST(Links, TheAboutButtonsOpenThroughTheAllowList) {
    ServicesFixture f;
    f.game->switchScreen("About");
    f.settle();
    for (const char* button : {"SiteBtn", "FacebookBtn", "TwitterBtn", "YouTubeBtn", "AdFreeBtn"})
        f.scene().find(std::string("Canvas/About/Links/") + button)->getComponent<pv::Button>()->click();
    // Addresses are compared in the order of the clicks. The last button leads to the paid
    // edition's store id, while the rate prompt uses the free one.
    EXPECT_EQ(
        f.host->openedUrls(),
        (std::vector<std::string>{pv::build::webUrl, std::string("fb://page/") + pv::build::facebookPage,
                                  pv::build::twitterUrl, pv::build::youtubeUrl,
                                  std::string("market://details?id=") + pv::build::storeIdPaid}));
}

TEST(FrameCounter, ShowsItsReadingEveryHalfSecondAndWaitsWhilePaused) {
    ServicesFixture f;
    auto* text = f.scene().find("Canvas/FpsText")->getComponent<pv::Text>();
    // A little over half a second, enough for one reading at the fixture's 60 frames per second.
    f.seconds(0.6f);
    EXPECT_EQ(text->text, "  60.00");
    f.engine.time().timeScale = 0;
    // A marker that any new reading would overwrite; the second that follows is long enough for
    // two.
    text->setText("x");
    f.seconds(1.0f);
    EXPECT_EQ(text->text, "x") << "no reading while game time stands still";
    f.engine.time().timeScale = 1;
}

} // namespace

namespace {

// The desktop has none of the host's pages: it answers every panel "-1", so none shows a button
// that would do nothing.
TEST(PublisherPanels, OnTheDesktopThePanelsHide) {
    GameFixture f;
    // Installed before the screen is opened, because the panels send their requests when they are
    // shown.
    pv::installHost(f.engine);
    pvtest::LogCapture log;
    f.game->switchScreen("About");
    f.settle();
    for (const char* panel : {"EmailPanel", "Pages/MoreGamePanel", "Pages/PolicyPanel", "Pages/ZhuxiaoPanel"})
        EXPECT_FALSE(f.scene().find(std::string("Canvas/About/") + panel)->activeSelf()) << panel;
    // An ordinary link stays visible, so the panels were hidden one by one and not along with the
    // whole screen.
    EXPECT_TRUE(f.scene().find("Canvas/About/Links/SiteBtn")->activeSelf());
}

} // namespace
