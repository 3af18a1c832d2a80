// HttpRequest against a local HTTPS server: successful text and pictures, every way a request
// can fail (each must end done, with an error flag and a reason, without hanging), abort, and
// shutting the client down with transfers in flight.
#include "platform/net/http_client.h"
#include "platform/render/texture.h"
#include "support/engine_fixture.h"
#include "support/test_pictures.h"
#include "support/tls_server.h"

#include "platform/core/reflection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using pvtest::HttpReply;
using pvtest::textReply;

// The location may be relative, like /hop2, which the client resolves against the address it just
// asked, or a whole address, which can change the scheme.
HttpReply redirect(const std::string& location) {
    HttpReply r;
    r.status = 302;
    r.headers.push_back({"Location", location});
    return r;
}

// Only the mode is set and the other fields keep their defaults, since what matters in these
// replies is how the server behaves and not what it says.
HttpReply mode(HttpReply::Mode m) {
    HttpReply r;
    r.mode = m;
    return r;
}

// The server, its identity, the CA file and the pictures are static, made once and shared by the
// suite's tests. Each test gets its own client, so timeouts and aborted transfers do not carry
// over to the next.
class HttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        identity_ = new pvtest::TlsIdentity(pvtest::makeSelfSignedIdentity());
        // The process id in the name keeps test programs that run at the same time from
        // overwriting each other's file.
        caFile_ = new std::string((std::filesystem::temp_directory_path() /
                                   ("pv_net_test_ca_" + std::to_string(::getpid()) + ".pem"))
                                      .string());
        // The stream is a temporary, closed at the end of this statement, so the certificate is on
        // disk before a client opens the file.
        std::ofstream(*caFile_) << identity_->certPem;
        png_ = new std::string(pvtest::makePng(6, 4));
        jpeg_ = new std::string(pvtest::makeJpeg(16, 8));
        poster_ = new std::string(pvtest::makePng(2048, 1024));
        // Started last, because route reads the pictures made above. It also reads server_ for
        // some redirects, which works because the tests send their requests after this assignment.
        server_ = new pvtest::TlsServer(*identity_, route);
    }
    static void TearDownTestSuite() {
        // Deleted first, since route still reads the picture strings freed below for as long as
        // the server answers.
        delete server_;
        std::remove(caFile_->c_str());
        delete caFile_;
        delete identity_;
        delete png_;
        delete jpeg_;
        delete poster_;
    }

    // The path alone picks the reply. An unknown path gives a 404, so a mistyped one shows up as
    // an HTTP error and not as a hang.
    static HttpReply route(const std::string& path) {
        if (path == "/promo") return textReply("https://127.0.0.1/p.png,unused,https://example.org/game\n");
        if (path == "/pic.png") return textReply(*png_);
        if (path == "/pic.jpg") return textReply(*jpeg_);
        if (path == "/poster.png") return textReply(*poster_);
        if (path == "/missing") return textReply("no such page", 404);
        if (path == "/broken") return textReply("oops", 500);
        if (path == "/stall") return mode(HttpReply::Mode::Stall);
        if (path == "/drip") return mode(HttpReply::Mode::Drip);
        if (path == "/endless") return mode(HttpReply::Mode::Endless);
        // 100 * 1024 = 102400 bytes, over the text cap of 65536. With the length sent, a client
        // can refuse from the headers; the next path leaves the length out, so the bytes must be
        // counted as they arrive.
        if (path == "/big-known") return textReply(std::string(100 * 1024, 'b'));
        if (path == "/big-unknown") {
            HttpReply r = textReply(std::string(100 * 1024, 'b'));
            r.sendLength = false;
            return r;
        }
        // 64 * 1024 = 65536, exactly the cap.
        if (path == "/at-cap") return textReply(std::string(64 * 1024, 'c'));
        // Same host, port and page, with only the scheme changed, so a refusal can be put down to
        // the scheme.
        if (path == "/to-http")
            return redirect("http://127.0.0.1:" + std::to_string(server_->port()) + "/promo");
        // hop3, hop2 and hop1 make three redirects before the text; starting at hop4 makes four,
        // one more than the client follows.
        if (path == "/hop3") return redirect("/hop2");
        if (path == "/hop2") return redirect("/hop1");
        if (path == "/hop1") return redirect(server_->url("/promo"));
        if (path == "/hop4") return redirect("/hop3");
        // These two send a header and no pixels, so the refusal by size cannot depend on a decode.
        // The forged one after them has an acceptable size and fails only when it is decoded.
        if (path == "/huge.png") return textReply(pvtest::pngHeaderOnly(5000, 5000));
        if (path == "/huge.jpg") return textReply(pvtest::jpegHeaderOnly(5000, 5000));
        if (path == "/forged.png") return textReply(pvtest::pngHeaderOnly(8, 8));
        if (path == "/page.png") return textReply("<html>not a picture</html>");
        return textReply("unknown test path", 404);
    }

    static pv::HttpClientDesc shortDesc() {
        pv::HttpClientDesc d;
        // One second is well below the ten that waitDone allows, so a stalled transfer ends by the
        // client's own timeout and not by the test giving up.
        d.connectTimeoutMs = 1000;
        d.totalTimeoutMs = 1000;
        // The server's certificate is self-signed, so without this file verification would fail
        // for each request to it.
        d.extraCaFile = *caFile_;
        return d;
    }

    // Transfers of this client only end by abort within the tests' waits.
    static pv::HttpClientDesc patientDesc() {
        // Starts from the short settings to keep the CA file, and raises both timeouts above the
        // waits used in the abort tests.
        pv::HttpClientDesc d = shortDesc();
        d.connectTimeoutMs = 30000;
        d.totalTimeoutMs = 30000;
        return d;
    }

    // Polls like the frame loop does; false when the request is still not done after the limit.
    static bool waitDone(const pv::HttpRequest& r, double seconds = 10) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!r.isDone()) {
            // Returns false and leaves the failing to the caller's assertion. The request is
            // looked at before the clock, so one that finished during the last sleep still counts
            // as done.
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Being done and being idle are separate: an aborted request is done at once, while its
    // transfer may remain in the client's count a little longer. Tests that care about freed
    // transfers wait here as well.
    static bool waitIdle(const pv::HttpClient& c, double seconds = 10) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (c.activeCount() != 0) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static std::string url(const std::string& path) { return server_->url(path); }

    static pvtest::TlsIdentity* identity_;
    static std::string* caFile_;
    static std::string* png_;
    static std::string* jpeg_;
    static std::string* poster_;
    static pvtest::TlsServer* server_;

    // Not static, so it is built before each test and destroyed after it.
    pv::HttpClient client{shortDesc()};
};

// Null until SetUpTestSuite fills them, so these helpers cannot be used from a test outside the
// suite that runs first.
pvtest::TlsIdentity* HttpTest::identity_ = nullptr;
std::string* HttpTest::caFile_ = nullptr;
std::string* HttpTest::png_ = nullptr;
std::string* HttpTest::jpeg_ = nullptr;
std::string* HttpTest::poster_ = nullptr;
pvtest::TlsServer* HttpTest::server_ = nullptr;

TEST_F(HttpTest, TextArrivesWhole) {
    auto r = client.get(url("/promo"));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_FALSE(r->isHttpError());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->body(), "https://127.0.0.1/p.png,unused,https://example.org/game\n");
    // A width of 0 is how a request says it holds no picture.
    EXPECT_EQ(r->picture().width, 0);
}

TEST_F(HttpTest, ABodyExactlyAtTheCapIsAccepted) {
    auto r = client.get(url("/at-cap"));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    // The cap is inclusive: 65536 bytes pass, and only more than that is refused.
    EXPECT_EQ(r->body().size(), 64u * 1024u);
}

TEST_F(HttpTest, PicturesBecomeTextures) {
    // Both requests are started before either is waited for, so they can be in flight together.
    auto png = client.getTexture(url("/pic.png"));
    auto jpg = client.getTexture(url("/pic.jpg"));
    ASSERT_TRUE(waitDone(*png));
    ASSERT_TRUE(waitDone(*jpg));
    ASSERT_FALSE(png->isNetworkError()) << png->error();
    ASSERT_FALSE(jpg->isNetworkError()) << jpg->error();
    auto tex = pv::Texture::fromPicture(png->picture());
    EXPECT_EQ(tex->width(), 6);
    EXPECT_EQ(tex->height(), 4);
    ASSERT_EQ(tex->pixels().size(), 6u * 4u * 4u);
    EXPECT_EQ(tex->pixels()[0], 255); // red top-left
    EXPECT_EQ(tex->pixels()[1], 0);
    // The last of 24 pixels starts at 23 * 4 = 92, and its blue byte is at 94.
    EXPECT_EQ(tex->pixels()[(4 * 6 - 1) * 4 + 2], 255); // blue bottom-right
    EXPECT_FALSE(tex->desc().mipmaps);
    EXPECT_EQ(jpg->picture().width, 16);
    EXPECT_EQ(jpg->picture().height, 8);
    EXPECT_EQ(png->body(), ""); // the picture's bytes are not kept twice
}

TEST_F(HttpTest, LargePicturesArriveScaledDownToTheirPanel) {
    // A few tens of kilobytes of PNG would otherwise hold 8 MB (a 4096 one 64 MB) for as long as
    // it is shown.
    pv::HttpClient patient(patientDesc());
    // The long timeouts keep a slow machine from failing this test for its speed, as the picture
    // is much larger than the others. The wait below is raised to match.
    auto r = patient.getTexture(url("/poster.png"));
    ASSERT_TRUE(waitDone(*r, 30));
    ASSERT_FALSE(r->isNetworkError()) << r->error();
    const pv::DecodedPicture& pic = r->picture();
    // The longer side goes from 2048 to 1024 and the shorter one is halved with it, from 1024 to
    // 512.
    EXPECT_EQ(pic.width, 1024);
    EXPECT_EQ(pic.height, 512);
    ASSERT_EQ(pic.rgba.size(), 1024u * 512u * 4u);
    // Column 512 of row 256, the middle of the scaled picture. The colour is compared exactly,
    // because averaging pixels of one colour gives that colour back.
    const uint8_t* mid = &pic.rgba[(256u * 1024u + 512u) * 4u];
    EXPECT_EQ((std::vector<int>{mid[0], mid[1], mid[2], mid[3]}), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(HttpTest, RedirectsWithinHttpsAreFollowedUpToThree) {
    auto r = client.get(url("/hop3"));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    // Part of the text behind the last hop, which shows that the body comes from the end of the
    // chain and not from one of the redirects.
    EXPECT_NE(r->body().find("example.org"), std::string::npos);
}

TEST_F(HttpTest, ManyRequestsAtOnceAllFinish) {
    // i % 3 is zero for 0, 3, 6 and 9, so four of the twelve ask for a picture and eight for text.
    std::vector<std::shared_ptr<pv::HttpRequest>> rs;
    for (int i = 0; i < 12; ++i)
        rs.push_back(i % 3 ? client.get(url("/promo")) : client.getTexture(url("/pic.png")));
    for (auto& r : rs) {
        ASSERT_TRUE(waitDone(*r));
        EXPECT_FALSE(r->isNetworkError()) << r->error();
    }
    EXPECT_TRUE(waitIdle(client));
}

// The two error flags exclude each other, so one bool names the flag that must be set and the
// other must then be clear. The reason is matched as a part of the message.
struct FailureCase {
    const char* name;
    bool picture;
    std::string path; // on the test server, or a whole address when it has "://"
    bool httpError;   // else a network error
    const char* reason;
};

TEST_F(HttpTest, EveryFailureEndsDoneWithAFlagAndAReason) {
    // Text and pictures have different caps, 65536 and 8388608 bytes, so the endless reply is
    // requested both ways. The picture rows after the redirects arrive with status 200 and fail on
    // their contents, which counts as a network error.
    const FailureCase cases[] = {
        {"404 text", false, "/missing", true, "HTTP 404"},
        {"500 text", false, "/broken", true, "HTTP 500"},
        {"404 picture", true, "/missing", true, "HTTP 404"},
        {"no answer after the handshake", false, "/stall", false, "timed out"},
        {"a body that drips forever", false, "/drip", false, "timed out"},
        {"picture that never answers", true, "/stall", false, "timed out"},
        {"text over the cap, length known", false, "/big-known", false, "larger than 65536 bytes"},
        {"text over the cap, no length", false, "/big-unknown", false, "larger than 65536 bytes"},
        {"text that never ends", false, "/endless", false, "larger than 65536 bytes"},
        {"picture that never ends", true, "/endless", false, "larger than 8388608 bytes"},
        {"redirect to http", false, "/to-http", false, "Protocol \"http\" not supported"},
        {"four redirects", false, "/hop4", false, "Maximum (3) redirects"},
        {"not a picture", true, "/page.png", false, "not a PNG or JPEG"},
        {"5000x5000 png", true, "/huge.png", false, "5000x5000 is larger than 4096x4096"},
        {"5000x5000 jpeg", true, "/huge.jpg", false, "5000x5000 is larger than 4096x4096"},
        {"png that does not decode", true, "/forged.png", false,
         "PNG picture with a chunk that runs past the end"},
        {"plain http address", false, "http://127.0.0.1:1/x", false, "Protocol \"http\" not supported"},
        {"file address", false, "file:///etc/passwd", false, "Protocol \"file\" not supported"},
        {"nonsense address", true, "not an address", false, "GET not an address"},
    };
    // All requests start before the first wait, so the rows that run into a timeout can overlap
    // with the rest.
    std::vector<std::shared_ptr<pv::HttpRequest>> rs;
    for (const auto& c : cases) {
        // Only a path that begins with a slash and has no scheme gets the server's address. The
        // nonsense row has neither, so it reaches the client unchanged.
        std::string u = c.path.find("://") == std::string::npos && c.path[0] == '/' ? url(c.path) : c.path;
        rs.push_back(c.picture ? client.getTexture(u) : client.get(u));
    }
    for (size_t i = 0; i < rs.size(); ++i) {
        // Requests were added in table order, so the same index finds the row that belongs to
        // each.
        const auto& c = cases[i];
        const auto& r = *rs[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(waitDone(r));
        EXPECT_EQ(r.isHttpError(), c.httpError) << r.error();
        EXPECT_EQ(r.isNetworkError(), !c.httpError) << r.error();
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        // The message must also name the address asked for, so that a log line is useful by
        // itself.
        EXPECT_NE(r.error().find(r.url()), std::string::npos) << r.error();
        EXPECT_EQ(r.picture().width, 0);
        // The response code is checked for HTTP errors only; several of the other rows never
        // receive a response.
        if (c.httpError) {
            EXPECT_GE(r.responseCode(), 400);
        }
    }
    EXPECT_TRUE(waitIdle(client));
}

TEST_F(HttpTest, AnHttpErrorKeepsItsBody) {
    auto r = client.get(url("/missing"));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_EQ(r->responseCode(), 404);
    // The error flag does not discard what the server sent, so a caller can still read the page
    // that came with the 404.
    EXPECT_EQ(r->body(), "no such page");
}

TEST_F(HttpTest, AServerThatNeverAcceptsTimesOut) {
    // No reply ever comes from this listener, so the client's one-second timeouts are what ends
    // the request.
    pvtest::SilentListener silent;
    auto r = client.get("https://127.0.0.1:" + std::to_string(silent.port()) + "/promo");
    ASSERT_TRUE(waitDone(*r));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(HttpTest, CertificatesAreVerified) {
    pv::HttpClientDesc d = shortDesc();
    // Without the extra file only the system's certificates are left, and the self-signed one is
    // not among them.
    d.extraCaFile.clear();
    pv::HttpClient systemOnly(d);
    auto untrusted = systemOnly.get(url("/promo"));
    // Trusted certificate, but made for 127.0.0.1, not for this host name.
    auto wrongHost = client.get("https://localhost:" + std::to_string(server_->port()) + "/promo");
    ASSERT_TRUE(waitDone(*untrusted));
    ASSERT_TRUE(waitDone(*wrongHost));
    EXPECT_TRUE(untrusted->isNetworkError());
    EXPECT_NE(untrusted->error().find("certificate"), std::string::npos) << untrusted->error();
    EXPECT_TRUE(wrongHost->isNetworkError());
    EXPECT_NE(wrongHost->error().find("localhost"), std::string::npos) << wrongHost->error();
    // Verification comes before the request is sent, so a failed one must leave no body behind.
    EXPECT_EQ(untrusted->body(), "");
}

TEST_F(HttpTest, AnUnreadableExtraCaFileFallsBackToTheSystemCertificates) {
    pv::HttpClientDesc d = shortDesc();
    // The client must still be built, and with verification on: the request to the self-signed
    // server then fails instead of going through unchecked.
    d.extraCaFile = "/nonexistent/ca.pem";
    pv::HttpClient c(d);
    auto r = c.get(url("/promo"));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_TRUE(r->isNetworkError());
}

TEST_F(HttpTest, AbortEndsTheRequestAtOnceAndFreesTheTransfer) {
    pv::HttpClient patient(patientDesc());
    auto r = patient.get(url("/stall"));
    // Gives the transfer time to get under way, so that the abort hits one in flight. The stalled
    // reply keeps it pending however slow the machine is.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(r->isDone());
    r->abort();
    // No wait comes between the abort and this check: the request has to be done when abort
    // returns, without help from the network side.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("aborted"), std::string::npos);
    r->abort(); // twice is harmless
    // Five seconds is far below this client's 30-second timeouts, so a pass means the abort freed
    // the transfer.
    EXPECT_TRUE(waitIdle(patient, 5));
}

TEST_F(HttpTest, AbortAtAnyMomentIsSafe) {
    // Aborts straight after the start, mid-transfer and after completion.
    for (int delayMs : {0, 1, 3, 10, 30}) {
        auto a = client.get(url("/promo"));
        auto b = client.getTexture(url("/pic.png"));
        auto c = client.get(url("/drip")); // data flowing, never finishes in time
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // Which of the first two are finished by now depends on the delay and the machine, so the
        // checks accept both outcomes but no third one.
        a->abort();
        b->abort();
        c->abort();
        for (auto* r : {a.get(), b.get(), c.get()}) {
            EXPECT_TRUE(r->isDone());
            // Either it finished first and stays a success, or it is an aborted failure.
            if (r->isNetworkError()) {
                // The longest delay is 30 ms and the timeouts are 1000 ms, so a timeout is not
                // expected as the reason here.
                EXPECT_NE(r->error().find("aborted"), std::string::npos) << r->error();
            }
        }
    }
    EXPECT_TRUE(waitIdle(client));
}

TEST_F(HttpTest, AbortAfterSuccessKeepsTheResult) {
    auto r = client.get(url("/promo"));
    ASSERT_TRUE(waitDone(*r));
    // Once a request is done its result is final, and a late abort changes neither the flag nor
    // the body.
    r->abort();
    EXPECT_FALSE(r->isNetworkError());
    EXPECT_FALSE(r->body().empty());
}

TEST_F(HttpTest, DroppingARequestAbortsItsTransfer) {
    pv::HttpClient patient(patientDesc());
    // The client must not own the request in a way that keeps it alive; otherwise dropping the
    // last outside pointer would leave the transfer running until its timeout.
    patient.get(url("/stall")); // the returned request dies here
    EXPECT_TRUE(waitIdle(patient, 5));
}

TEST_F(HttpTest, ShuttingTheClientDownEndsTransfersInFlight) {
    // Declared before the client, so it is still listening while the client shuts down.
    pvtest::SilentListener silent;
    auto c = std::make_unique<pv::HttpClient>(patientDesc()); // only the shutdown can end these
    std::vector<std::shared_ptr<pv::HttpRequest>> rs = {
        c->get(url("/stall")), c->get(url("/drip")), c->getTexture(url("/stall")),
        c->get("https://127.0.0.1:" + std::to_string(silent.port()) + "/x")};
    // Lets the four transfers get going; they stall, drip or get no answer, so none completes by
    // itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto begin = Clock::now();
    // The destructor has to end the transfers instead of waiting for them, as their timeouts are
    // 30 seconds and the guard below allows 5.
    c.reset();
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(5)); // a hang guard, not a speed check
    // The requests outlive their client through these pointers, so they must hold their final
    // state themselves and not reach back into the client.
    for (auto& r : rs) {
        EXPECT_TRUE(r->isDone());
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_NE(r->error().find("shut down"), std::string::npos) << r->error();
        r->abort(); // the client is gone; still harmless
    }
}

// A behaviour that fetches a record, then the picture it names, as a routine.
class Fetcher : public pv::Behaviour {
public:
    std::shared_ptr<pv::HttpRequest> record, picture;
    std::vector<std::string> steps;
    // The addresses are taken by value because the coroutine keeps its own copies across each
    // co_await; references could be left dangling once the caller's strings are gone.
    pv::Routine fetch(std::string recordUrl, std::string pictureUrl) {
        record = pv::HttpRequest::get(engine(), recordUrl);
        // Resumes when the request is done, whether it succeeded or failed, so the result has to
        // be checked afterwards.
        co_await *record;
        steps.push_back(record->isNetworkError() ? "record failed" : "record");
        // The picture is requested even after a failed record, so the list always gets a second
        // step and the waiting test can stop at two.
        picture = pv::HttpRequest::getTexture(engine(), pictureUrl);
        co_await *picture;
        steps.push_back(picture->picture().width > 0 ? "picture" : "picture failed");
    }
};

TEST_F(HttpTest, RoutinesAwaitRequestsThroughTheEnginesClient) {
    pv::types().add<Fetcher>("NetTestFetcher");
    pvtest::EngineFixture f;
    // Gives the engine the client that HttpRequest::get and getTexture look up, so the routine
    // needs no client passed to it.
    pv::installHttpClient(f.engine, shortDesc());
    ASSERT_NE(f.engine.service<pv::HttpClient>(), nullptr);
    auto& fetcher = f.scene().createNode("fetcher").addComponent<Fetcher>();
    fetcher.startRoutine(fetcher.fetch(url("/promo"), url("/pic.png")));
    // The routine is suspended at its first co_await, so nothing may be recorded until frames have
    // run.
    EXPECT_TRUE(fetcher.steps.empty());
    auto end = Clock::now() + std::chrono::seconds(10);
    // The routine moves on only while frames run, so the test drives them itself. The deadline
    // turns a hang into a short list, which the comparison below then reports.
    while (fetcher.steps.size() < 2 && Clock::now() < end) {
        f.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(fetcher.steps, (std::vector<std::string>{"record", "picture"}));
    EXPECT_EQ(fetcher.picture->picture().width, 6);
}

TEST(HttpNoClient, RequestsFailAtOnceWithoutAClient) {
    pvtest::EngineFixture f;
    // No client is installed in this engine. The caller still gets a request object, already done
    // and failed, so code that awaits it needs no separate path.
    auto r = pv::HttpRequest::get(f.engine, "https://127.0.0.1/x");
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_NE(r->error().find("no HTTP client"), std::string::npos);
}

} // namespace

TEST(LoopbackUrl, OnlyThisMachinesOwnAddressesCount) {
    struct Case {
        const char* url;
        bool loopback;
    };
    // The host has to be parsed, not matched by its beginning. The refused rows include a longer
    // name that starts like a loopback address, one placed before an @ sign where it is only user
    // information, a number above 255, and an address without a scheme. The accepted ones show
    // that letter case and port do not matter.
    for (const Case& c : {Case{"https://127.0.0.1:4433/x", true}, Case{"https://127.1.2.3/", true},
                          Case{"https://localhost/promo", true}, Case{"https://LOCALHOST:99", true},
                          Case{"https://[::1]:8443/a", true}, Case{"https://promo.pinvale.example/x", false},
                          Case{"https://127.0.0.1.evil.org/x", false}, Case{"https://1270.0.0.1/", false},
                          Case{"https://127.0.0.1@evil.org/", false}, Case{"https://128.0.0.1/", false},
                          Case{"https://127.0.0.256/", false}, Case{"127.0.0.1", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(pv::isLoopbackUrl(c.url), c.loopback);
    }
}

TEST_F(HttpTest, AnOfflineRunReachesOnlyItsOwnServers) {
    pv::HttpClientDesc d = shortDesc();
    d.loopbackOnly = true;
    pv::HttpClient offline(d);
    // The server is shared by the suite and its count keeps growing, so only the difference is
    // meaningful.
    const int before = server_->requestsServed();
    // libcurl and the worker wait for a request that can go out.
    EXPECT_FALSE(offline.started());
    // An address elsewhere fails at once, before the worker sees it: no lookup, no socket.
    auto away = offline.get("https://promo.pinvale.org/gmg/tgng-promo.php?id=29");
    // Checked without waiting: the refusal must already be complete when get returns.
    EXPECT_TRUE(away->isDone());
    EXPECT_TRUE(away->isNetworkError());
    EXPECT_NE(away->error().find("offline"), std::string::npos) << away->error();
    EXPECT_EQ(offline.activeCount(), 0u);
    auto picture = offline.getTexture("https://pictures.pinvale.org/p.png");
    EXPECT_TRUE(picture->isDone() && picture->isNetworkError());
    // Two refused requests must not have started the worker either.
    EXPECT_FALSE(offline.started());

    auto local = offline.get(url("/promo"));
    // The first request that may go out starts it, within the call to get.
    EXPECT_TRUE(offline.started());
    ASSERT_TRUE(waitDone(*local));
    EXPECT_FALSE(local->isNetworkError()) << local->error();
    // Exactly one more than before, which is the local request.
    EXPECT_EQ(server_->requestsServed(), before + 1);
}
