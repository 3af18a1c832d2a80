// The promotion panel of the real game scene against a local HTTPS server: a record and its
// picture shown with the game's time stopped, the link opened only when the allow-list takes
// it, empty and failing records closing silently, the time-out, the first launch skipped and
// the back key closing the panel.
#include "game/game_fixture.h"
#include "support/key_input.h"
#include "support/log_capture.h"
#include "support/test_pictures.h"
#include "support/tls_server.h"

#include "platform/host/recording_host.h"
#include "platform/net/http_client.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "services/newGamePromo.h"
#include "services/promo_endpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using pvtest::HttpReply;
using pvtest::textReply;

// What the endpoint answers this test with.
std::string gRecord;
// Sent with gRecord as the reply's HTTP status. Tests set these values before launch(), since the
// server's thread reads them while it answers.
int gRecordStatus = 200;
bool gStallPicture = false;
// The record's answer waits while this is set (the server answers on its own thread).
std::atomic<bool> gHoldRecord{false};

// One server, its certificate and the picture serve the whole suite, while every launch() builds a
// new game scene. Request counts therefore carry over from test to test and are compared with a
// value taken beforehand.
class Promo : public ::testing::Test {
protected:
    // The order matters: the server is built from the identity and its handler dereferences png_,
    // so both exist before it starts.
    static void SetUpTestSuite() {
        identity_ = new pvtest::TlsIdentity(pvtest::makeSelfSignedIdentity());
        // The process id in the name keeps test processes running at the same time from
        // overwriting each other's certificate.
        caFile_ = new std::string(
            (std::filesystem::temp_directory_path() / ("pv_promo_ca_" + std::to_string(::getpid()) + ".pem"))
                .string());
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a client reads it.
        std::ofstream(*caFile_) << identity_->certPem;
        png_ = new std::string(pvtest::makePng(8, 6));
        server_ = new pvtest::TlsServer(*identity_, [](const std::string& path) {
            // The path is compared whole, query included, so a request with another id falls
            // through to the 404 below.
            if (path == "/gmg/tgng-promo.php?id=29") {
                while (gHoldRecord)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return textReply(gRecord, gRecordStatus);
            }
            if (path == "/pic.png") {
                if (gStallPicture) {
                    HttpReply r;
                    r.mode = HttpReply::Mode::Stall;
                    return r;
                }
                return textReply(*png_);
            }
            return textReply("", 404);
        });
    }
    static void TearDownTestSuite() {
        // The server goes first because its handler still uses png_; the file is removed while the
        // string holding its path is alive.
        delete server_;
        std::remove(caFile_->c_str());
        delete caFile_;
        delete identity_;
        delete png_;
    }
    // gRecord is not reset here, so each test that launches a scene sets its own.
    void SetUp() override {
        gRecordStatus = 200;
        gStallPicture = false;
    }

    // A game scene on its given launch, with the endpoint on the local server (or, with an
    // empty server, as a build that names no real host).
    std::unique_ptr<pvtest::GameFixture> launch(int launchBefore, bool withServer = true) {
        auto f = std::make_unique<pvtest::GameFixture>(
            5489u, 1080, 1920,
            [launchBefore](pv::Engine& e) {
                pv::HttpClientDesc d;
                // Without this extra authority the client would have no ground to accept the
                // self-signed certificate.
                d.extraCaFile = *caFile_;
                e.setService(std::make_unique<pv::HttpClient>(d));
                e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()))
                    .setInt("startupCounter", launchBefore);
            },
            [withServer](pv::Scene& s) {
                // The port is known only once the server runs, so the address is put into the
                // component here.
                s.find("Canvas/MoreGames")->getComponent<newGamePromo>()->promoServer =
                    withServer ? "https://127.0.0.1:" + std::to_string(server_->port()) : "";
            });
        // Each launch() sets host_ anew; a test may read it only after launching, and while that
        // scene is alive.
        host_ = &pv::installRecordingHost(f->engine);
        return f;
    }
    // Frames in real time until done() holds (the requests run on their own thread).
    static bool waitFor(pvtest::GameFixture& f, const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            f.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A last look after the deadline, so that a condition met during the final frame or sleep
        // still counts.
        return done();
    }
    static pv::Node& node(pvtest::GameFixture& f, const std::string& child) {
        return *f.scene().find("Canvas/MoreGames/" + child);
    }
    static std::string picture() {
        return "https://127.0.0.1:" + std::to_string(server_->port()) + "/pic.png";
    }

    pv::RecordingHost* host_ = nullptr;
    static pvtest::TlsIdentity* identity_;
    static std::string* caFile_;
    static std::string* png_;
    static pvtest::TlsServer* server_;
};
pvtest::TlsIdentity* Promo::identity_ = nullptr;
std::string* Promo::caFile_ = nullptr;
std::string* Promo::png_ = nullptr;
pvtest::TlsServer* Promo::server_ = nullptr;

TEST_F(Promo, ARecordAndItsPictureShowWithTheGameStoppedAndATapOpensTheLink) {
    // The picture's address given as http: is fetched as https:.
    gRecord = "http://127.0.0.1:" + std::to_string(server_->port()) +
              "/pic.png,ignored,https://store.example/game\n";
    auto f = launch(1);
    ASSERT_TRUE(waitFor(*f, [] { return mainScript::promoActive; })) << "the panel never showed";
    EXPECT_EQ(f->engine.time().timeScale, 0.0f);
    EXPECT_TRUE(node(*f, "BGBlack").activeSelf());
    EXPECT_FALSE(node(*f, "Loading").activeSelf());
    // The texture is already set when the panel first shows, so the player does not see an empty
    // frame.
    EXPECT_NE(node(*f, "BGBlack/ImagePlace/Image").getComponent<pv::RawImage>()->texture, nullptr);
    auto* promo = f->scene().find("Canvas/MoreGames")->getComponent<newGamePromo>();
    ASSERT_EQ(promo->record().size(), 3u);
    // The record is split at commas only: field 0 is the picture, field 2 the link with its line
    // break. The break is dropped later, when the link is opened.
    EXPECT_EQ(promo->record()[2], "https://store.example/game\n") << "fields are not trimmed";

    node(*f, "BGBlack/ImagePlace/Image").getComponent<pv::Button>()->click();
    EXPECT_FALSE(mainScript::promoActive);
    EXPECT_EQ(f->engine.time().timeScale, 1.0f);
    ASSERT_EQ(host_->openedUrls().size(), 1u);
    EXPECT_EQ(host_->openedUrls()[0], "https://store.example/game") << "opened without the line break";
}

TEST_F(Promo, ALinkThatIsNeitherHttpsNorAStoreLinkIsNotOpened) {
    // The record is otherwise complete, so the panel shows as usual; the link is judged only at
    // the tap.
    gRecord = picture() + ",x,file:///etc/passwd";
    auto f = launch(1);
    ASSERT_TRUE(waitFor(*f, [] { return mainScript::promoActive; }));
    // Capturing starts after the panel shows, so the count covers only what the tap logs.
    pvtest::LogCapture log;
    node(*f, "BGBlack/ImagePlace/Image").getComponent<pv::Button>()->click();
    EXPECT_TRUE(host_->openedUrls().empty());
    EXPECT_EQ(log.count("not opened"), 1);
    EXPECT_FALSE(mainScript::promoActive);
}

TEST_F(Promo, EmptyOrFailingRecordsCloseThePanelSilently) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool logged;
    };
    for (const Case& c :
         {Case{"blank record", " \n\t", 200, false}, Case{"server error", "oops", 500, true}}) {
        SCOPED_TRACE(c.name);
        gRecord = c.body;
        gRecordStatus = c.status;
        pvtest::LogCapture log;
        auto f = launch(1);
        // Loading is already on when launch() returns, so its going off marks the end of the
        // request.
        EXPECT_TRUE(waitFor(*f, [&] { return !node(*f, "Loading").activeSelf(); })) << "closed";
        // A few more frames would reveal a panel that opened late.
        f->frames(5);
        EXPECT_FALSE(mainScript::promoActive);
        EXPECT_EQ(f->engine.time().timeScale, 1.0f);
        EXPECT_EQ(log.count("/gmg/tgng-promo.php") > 0, c.logged);
    }
}

TEST_F(Promo, APictureLaterThanFourSecondsNeverShows) {
    gRecord = picture();
    gStallPicture = true;
    pvtest::LogCapture log; // the aborted request is logged
    auto f = launch(1);
    // Loading must be seen on first, or finding it off after the wait would prove nothing.
    ASSERT_TRUE(waitFor(*f, [&] { return node(*f, "Loading").activeSelf(); }));
    f->seconds(4.2f);
    EXPECT_FALSE(node(*f, "Loading").activeSelf()) << "timed out";
    f->frames(10);
    EXPECT_FALSE(mainScript::promoActive);
}

TEST_F(Promo, TheFirstLaunchAsksForNothing) {
    gRecord = picture();
    const int before = server_->requestsServed();
    auto f = launch(0);
    f->frames(30);
    EXPECT_FALSE(node(*f, "Loading").activeSelf());
    EXPECT_EQ(server_->requestsServed(), before);
}

// The last whole label decides, whatever its case and with a closing dot ignored. So "example"
// alone gives no endpoint, but "example.com" does, and "latest.games.net" passes although "test"
// stands inside its first label.
TEST(PromoEndpoint, APlaceholderHostMeansNoEndpoint) {
    struct Case {
        const char* host;
        const char* endpoint;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"promo.pinvale.example", ""}, Case{"example", ""},
          Case{"PROMO.PINVALE.EXAMPLE.", ""}, Case{"promo.invalid", ""}, Case{"a.test", ""},
          Case{"promo.localhost", ""}, Case{"promo.pinvale.com", "https://promo.pinvale.com"},
          Case{"example.com", "https://example.com"}, Case{"latest.games.net", "https://latest.games.net"}}) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(promoEndpoint(c.host), c.endpoint);
    }
}

TEST_F(Promo, ABuildWithoutAHostAsksNothingOnAnyLaunch) {
    gRecord = picture();
    const int before = server_->requestsServed();
    pvtest::LogCapture log; // a request that was tried and failed would be logged
    // A stored count of 5 is well past the first launch, so the empty server is the only reason
    // left for no request.
    auto f = launch(5, false);
    for (int i = 0; i < 30; ++i) {
        f->frames(1);
        // Checked on every frame, since a request that started and failed quickly could be over by
        // the last one.
        ASSERT_FALSE(node(*f, "Loading").activeSelf()) << "frame " << i << ": a request was started";
    }
    EXPECT_FALSE(mainScript::promoActive);
    EXPECT_EQ(log.count("tgng-promo"), 0);
    EXPECT_EQ(server_->requestsServed(), before);
}

TEST_F(Promo, TheBackKeyClosesOnlyThePanel) {
    gRecord = picture() + ",x,https://store.example/game";
    auto f = launch(1);
    ASSERT_TRUE(waitFor(*f, [] { return mainScript::promoActive; }));
    f->engine.input().backKey();
    f->frames(1);
    EXPECT_FALSE(mainScript::promoActive);
    EXPECT_EQ(f->engine.time().timeScale, 1.0f);
    // Settling gives a screen opened by the same key time to appear before the check.
    f->settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu") << "no close question over the menu";
}

// The panel takes the keys' focus when it shows: Enter closes it at once and presses nothing of
// the menu under it.
TEST_F(Promo, EnterClosesThePanelAtOnce) {
    gRecord = picture() + ",x,https://store.example/game";
    auto f = launch(1);
    ASSERT_TRUE(waitFor(*f, [] { return mainScript::promoActive; }));
    f->frames(2);
    // Press and release are queued together, so the single frame below handles the whole
    // keystroke.
    pvtest::queueKey(f->engine.input(), pv::InputEvent::Key::Enter, true);
    pvtest::queueKey(f->engine.input(), pv::InputEvent::Key::Enter, false);
    f->frames(1);
    EXPECT_FALSE(mainScript::promoActive) << "Enter did not reach the panel";
    // The record holds a link that a tap would open, so this shows that Enter closes the panel
    // without pressing the picture.
    EXPECT_TRUE(host_->openedUrls().empty());
    f->settle();
    EXPECT_EQ(mainScript::curScreen, "MainMenu") << "Enter went to the menu under the panel";
}

// The request fails while the player has paused: the panel closes and the game stays paused,
// its clock stopped; only the time the panel itself stopped is given back.
TEST_F(Promo, AFailureWhilePausedLeavesTheGamePaused) {
    gRecord = "oops";
    gRecordStatus = 500;
    // Set before launch(), so the answer cannot arrive until the test lets it go, however long
    // starting and pausing a match takes.
    gHoldRecord = true;
    pvtest::LogCapture log;
    auto f = launch(1);
    ASSERT_TRUE(node(*f, "Loading").activeSelf());
    f->startMatch();
    f->game->pauseGameFunction();
    f->settle();
    ASSERT_EQ(mainScript::curScreen, "Pause");
    // The server's thread polls this flag every 2 ms and now sends the 500.
    gHoldRecord = false;
    EXPECT_TRUE(waitFor(*f, [&] { return !node(*f, "Loading").activeSelf(); })) << "closed";
    f->frames(5);
    EXPECT_TRUE(f->game->bGamePaused);
    // Pause and panel both stop the clock through timeScale. A close that simply set it back to 1
    // would leave the game marked as paused with its time running.
    EXPECT_EQ(f->engine.time().timeScale, 0.0f) << "paused and running at once";
}

} // namespace
