// Opening addresses: only web, store and social addresses pass, the opener gets an argument
// vector, and a real start leaves no zombie behind.
#include "support/engine_fixture.h"

#include "build_settings.h"
#include "platform/core/log.h"
#include "platform/host/recording_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Argv = std::vector<std::string>;

// Checks which addresses may be opened and follows accepted ones to the command that opens them.
// The address tests hand in a launcher that only notes its argument vector, so no browser starts;
// the last tests start real processes to check arguments, reaping and a missing program. The
// fixture collects log lines, because the accepted and the refused list both expect exactly one
// line per address.
struct LaunchLog {
    std::vector<Argv> launched;
    pv::Launcher launcher() {
        // The returned function captures this, so the log must outlive any launcher taken from it.
        return [this](const Argv& argv) {
            launched.push_back(argv);
            return true;
        };
    }
};

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        pv::setLogSink([this](std::string_view l) { logs.emplace_back(l); });
    }
    void TearDown() override { pv::setLogSink({}); }
    LaunchLog launches;
    std::vector<std::string> logs;
};

TEST_F(OpenUrlTest, GameAddressesStartXdgOpenWithTheAddressAsOneArgument) {
    // The address must come out byte for byte as it went in, so the upper-case one is accepted
    // without being rewritten. The last entry joins user, port, percent escapes, plus and comma in
    // one address.
    const std::string accepted[] = {
        pv::build::webUrl,
        "http://www.pinvale.example/games?id=3&lang=zh#top",
        std::string("market://details?id=") + pv::build::storeIdFree,
        "market://search?q=pub:" + pv::percentEncode(pv::build::publisherName),
        std::string("fb://page/") + pv::build::facebookPage,
        "https://twitter.example/pinvale",
        "HTTPS://WWW.PINVALE.EXAMPLE/",
        "https://user@host.example:8443/a-b_c.d~e/%E7%8E%A9?x=1+2,3",
    };
    for (const std::string& url : accepted) {
        launches.launched.clear();
        logs.clear();
        EXPECT_EQ(pv::checkURL(url), "") << url;
        EXPECT_TRUE(pv::openURL(url, launches.launcher())) << url;
        EXPECT_EQ(launches.launched, (std::vector<Argv>{{"xdg-open", url}})) << url;
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(url), std::string::npos);
    }
}

TEST_F(OpenUrlTest, EverythingElseIsRefusedWithALogLine) {
    // The entry with \0 needs its length, 47, because a plain C string would end at the null and
    // leave a web address that passes. The count is 28 characters up to the slash, 1 for the null
    // and 18 for the rest. Others break a rule by little: %4 is a cut escape, %zz has no hex
    // digits, and the last is too long with 3000 letters.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "data:text/html,<script>alert(1)</script>",
        "ftp://files.example/x",
        "mailto:someone@pinvale.example",
        "xdg-open",
        "--help",
        "-https://www.pinvale.example",
        " https://www.pinvale.example",
        "https:www.pinvale.example",
        "https:/www.pinvale.example",
        "https://",
        "https:///etc/passwd",
        "https://?q=1",
        "market:details?id=x",
        "market://",
        "fb:page/1",
        // Shell tricks: harmless with an argument vector, refused all the same.
        "https://www.pinvale.example/;rm -rf ~",
        "https://www.pinvale.example/$(id)",
        "https://www.pinvale.example/`id`",
        "https://www.pinvale.example/a|b",
        "https://www.pinvale.example/a>out",
        "https://www.pinvale.example/'quoted'",
        "https://www.pinvale.example/\"quoted\"",
        "https://www.pinvale.example/a;b",
        "https://www.pinvale.example/a\\b",
        "https://www.pinvale.example/a b",
        "https://www.pinvale.example/\n--new-window",
        "https://www.pinvale.example/\t",
        "https://www.pinvale.example/\x7f",
        std::string("https://www.pinvale.example/\0file:///etc/passwd", 47),
        "https://www.pinvale.example/\xc3\xa9",
        "https://www.pinvale.example/%zz",
        "https://www.pinvale.example/%4",
        "https://www.pinvale.example/{x}",
        "https://www.pinvale.example/" + std::string(3000, 'a'),
    };
    for (const std::string& url : refused) {
        logs.clear();
        EXPECT_NE(pv::checkURL(url), "") << url;
        EXPECT_FALSE(pv::openURL(url, launches.launcher())) << url;
        ASSERT_EQ(logs.size(), 1u) << url;
        // rfind from position 0 giving 0 means the line starts with this text.
        EXPECT_EQ(logs[0].rfind("refused to open", 0), 0u) << logs[0];
        // The log line stays one printable line whatever the address held.
        for (char c : logs[0])
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << url;
    }
    EXPECT_TRUE(launches.launched.empty());
}

TEST_F(OpenUrlTest, LauncherThatFailsOrThrowsIsReportedNotFatal) {
    // A false result, an exception and an empty launcher all come back as false; the exception
    // must not leave openURL.
    EXPECT_FALSE(pv::openURL("https://a.example", [](const Argv&) { return false; }));
    EXPECT_FALSE(
        pv::openURL("https://a.example", [](const Argv&) -> bool { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(pv::openURL("https://a.example", pv::Launcher()));
}

TEST(PercentEncode, LeavesUnreservedAndEncodesTheRest) {
    EXPECT_EQ(pv::percentEncode("Pinvale Games"), "Pinvale%20Games");
    EXPECT_EQ(pv::percentEncode("a-b_c.d~e"), "a-b_c.d~e");
    // Encoding works on UTF-8 bytes: two characters of three bytes each give six escapes.
    EXPECT_EQ(pv::percentEncode("玩家"), "%E7%8E%A9%E5%AE%B6");
    EXPECT_EQ(pv::percentEncode("&=?/%"), "%26%3D%3F%2F%25");
}

TEST_F(OpenUrlTest, HostsCheckAddressesBeforeOpening) {
    pvtest::EngineFixture f;
    pv::RecordingHost& recording = pv::installRecordingHost(f.engine);
    EXPECT_TRUE(recording.openURL("fb://page/1"));
    EXPECT_FALSE(recording.openURL("javascript:alert(1)"));
    EXPECT_EQ(recording.openedUrls(), (std::vector<std::string>{"fb://page/1"}));

    // Given a launcher from the test, the desktop host can be checked without starting a program.
    pv::DesktopHost desktop(f.engine, launches.launcher());
    EXPECT_TRUE(desktop.openURL("market://details?id=x"));
    EXPECT_FALSE(desktop.openURL("file:///etc/passwd"));
    EXPECT_EQ(launches.launched, (std::vector<Argv>{{"xdg-open", "market://details?id=x"}}));
}

// Waits until the process is gone (reaped), or reports what it was last seen as.
std::string waitGone(int pid) {
    // The kernel keeps this entry for a zombie too, so it vanishes only after the child has been
    // reaped. 500 tries of 10 ms give about 5 s; on timeout the last stat line is returned, with
    // the state letter for the failure message.
    std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    std::string last;
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(stat);
        if (!in) return "";
        std::getline(in, last);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return last;
}

TEST(SpawnDetached, ArgumentsArriveUnchangedAndTheChildIsReaped) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pv-spawn-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A name full of shell syntax: if a shell were involved it would not arrive as one file.
    fs::path target = dir / "x; touch y $(id) `id` | z";
    int pid = pv::spawnDetached({"touch", target.string()});
    ASSERT_GT(pid, 0);
    // Waiting for the end also ensures touch has finished before its file is looked for.
    EXPECT_EQ(waitGone(pid), "") << "still there (a zombie shows state Z)";
    EXPECT_TRUE(fs::exists(target));
    // One entry means the whole string became a single file name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(SpawnDetached, MissingProgramIsReported) {
    std::vector<std::string> logs;
    pv::setLogSink([&](std::string_view l) { logs.emplace_back(l); });
    EXPECT_EQ(pv::spawnDetached({"pv-no-such-program-here"}), -1);
    EXPECT_FALSE(pv::launchDetached({}));
    pv::setLogSink({});
    // Only the missing program logs; the empty argument vector just returns false.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("pv-no-such-program-here"), std::string::npos);
}

} // namespace
