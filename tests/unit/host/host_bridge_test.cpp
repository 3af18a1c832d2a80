// Host bridge: calls reach the host in order with their strings, failures inside the host are
// dropped, and the host's answers run one-string methods on named nodes.
#include "support/engine_fixture.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/host/host_bridge.h"
#include "platform/host/recording_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Notes every call it receives, in order. Its three methods take a string, an int and nothing, so
// the tests can show that an answer runs only the string one.
class Panel : public pv::Behaviour {
public:
    std::vector<std::string> got;
    void setEmail(std::string value) {
        // Noted before the node is hidden, so a test can check both the message and its effect.
        got.push_back(value);
        if (value == "-1") node().setActive(false);
    }
    void setCount(int n) { got.push_back("count " + std::to_string(n)); }
    void poke() { got.push_back("poke"); }
    static void bind(pv::TypeBuilder<Panel>& t) {
        t.method("setEmail", &Panel::setEmail);
        t.method("setCount", &Panel::setCount);
        t.method("poke", &Panel::poke);
    }
};

// Shares a method name with Panel but takes its string by const reference; both forms must count
// as taking a string.
class OtherPanel : public pv::Behaviour {
public:
    std::string last;
    void setEmail(const std::string& value) { last = value; }
    static void bind(pv::TypeBuilder<OtherPanel>& t) { t.method("setEmail", &OtherPanel::setEmail); }
};

// Never added to the type registry, so it has no methods to look up; a message to its node must
// pass over it without a log line.
class Unregistered : public pv::Behaviour {};

class HostTest : public ::testing::Test {
protected:
    // Runs before each test. The types must be registered before panelOn can create a panel by
    // name.
    void SetUp() override {
        pv::types().add<Panel>("HostTestPanel");
        pv::types().add<OtherPanel>("HostTestOtherPanel");
        pv::setLogSink([this](std::string_view l) { logs.emplace_back(l); });
    }
    // The sink writes into this fixture's logs, which are destroyed before the engine because they
    // are declared after it. Taking it away here keeps later log lines from reaching a dead
    // vector.
    void TearDown() override { pv::setLogSink({}); }
    // Creates the panel through the registry by name. The cast holds because that name is
    // registered for Panel, and the node takes ownership of the component.
    Panel& panelOn(pv::Node& n) {
        auto c = pv::types().create("HostTestPanel");
        return static_cast<Panel&>(n.addComponent(std::move(c)));
    }
    pvtest::EngineFixture f;
    // Must stay below f, since members are initialised in order and this one needs the engine.
    pv::RecordingHost& host = pv::installRecordingHost(f.engine);
    std::vector<std::string> logs;
};

using Calls = std::vector<pv::HostCall>;

TEST_F(HostTest, RecordingHostSeesMethodsAndStringsInOrder) {
    pv::HostBridge* bridge = f.engine.service<pv::HostBridge>();
    ASSERT_EQ(bridge, &host);
    bridge->call("ShowStats");
    bridge->call("SetEmail", "EmailPanel", "setEmail", "-1");
    // An empty string is still an argument: this call is recorded with three strings, while the
    // one below has none.
    bridge->call("SetMoreGame", "MoreGames", "setMoreGame", "");
    bridge->call("MoreGame");
    EXPECT_EQ(host.calls(), (Calls{{"ShowStats", {}},
                                   {"SetEmail", {"EmailPanel", "setEmail", "-1"}},
                                   {"SetMoreGame", {"MoreGames", "setMoreGame", ""}},
                                   {"MoreGame", {}}}));
}

TEST_F(HostTest, AnyFailureInsideTheHostIsDropped) {
    int n = 0;
    host.onCall = [&](const pv::HostCall& c) {
        ++n;
        if (c.method == "Throws") throw std::runtime_error("no such method");
        // An int is not a std::exception, so the host has to catch anything thrown, not just the
        // standard types.
        if (c.method == "ThrowsOdd") throw 42;
    };
    host.call("Throws");
    host.call("ThrowsOdd", "a", "b", "c");
    host.call("ShowHome");
    EXPECT_EQ(n, 3);
    // Calls are recorded even when the handler throws, and a failure does not stop the calls after
    // it.
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[2].method, "ShowHome");
    EXPECT_TRUE(logs.empty());
}

TEST_F(HostTest, DesktopHostDoesNothing) {
    pv::HostBridge& desktop = pv::installHost(f.engine);
    // Installing a host replaces the one before: the service lookup now gives the desktop host,
    // not the recording one from the fixture.
    EXPECT_EQ(f.engine.service<pv::HostBridge>(), &desktop);
    EXPECT_EQ(dynamic_cast<pv::RecordingHost*>(&desktop), nullptr);
    desktop.call("ShowStats");
    desktop.call("SetEmail", "EmailPanel", "setEmail", "-1");
    EXPECT_TRUE(logs.empty());
}

// Runs without a window (bots, pictures, the tests' own games) must never start a browser behind
// the player: only the player's desktop host runs the opener. A stand-in xdg-open on PATH writes
// down every address it is started with.
TEST_F(HostTest, OnlyThePlayersDesktopHostStartsTheOpener) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("pv-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path opened = dir / "opened";
    {
        std::ofstream script(dir / "xdg-open");
        // Appends its first argument, so every start leaves a line of its own and an unwanted one
        // cannot be overwritten.
        script << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    }
    // Without the execute permission, the search through PATH would not run the script.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    pvtest::EngineFixture bare; // no host at all
    EXPECT_FALSE(pv::openOutbound(bare.engine, "https://example.org/no-host"));
    // The flag marks the player's own run. With false, a desktop host is installed but the address
    // is refused, just as with no host.
    pv::installHost(f.engine, false);
    EXPECT_FALSE(pv::openOutbound(f.engine, "https://example.org/headless"));
    pv::installHost(f.engine, true);
    EXPECT_TRUE(pv::openOutbound(f.engine, "https://example.org/player"));

    // The opener runs detached: wait for the one expected line, then a moment for any other.
    auto lines = [&] {
        // Reads the file afresh on each call; while it does not exist yet, the list is simply
        // empty.
        std::vector<std::string> out;
        std::ifstream in(opened);
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    };
    // Waits at most 200 times 10 ms, about two seconds, and stops at the first line.
    for (int i = 0; i < 200 && lines().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Comparing the whole list also proves that the two refused addresses never arrived. The
    // checks from the PATH change on are EXPECT, since an ASSERT would return before PATH is
    // restored.
    EXPECT_EQ(lines(), (std::vector<std::string>{"https://example.org/player"}));
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
}

TEST_F(HostTest, AnswerRunsTheStringMethodOnTheNamedNode) {
    pv::Node& canvas = f.scene().createNode("Canvas");
    pv::Node& node = canvas.createChild("EmailPanel");
    Panel& panel = panelOn(node);
    OtherPanel& other = node.addComponent<OtherPanel>();
    node.addComponent<Unregistered>();
    // The result counts the methods run: one on each of the two components that have it.
    EXPECT_EQ(host.sendMessage("EmailPanel", "setEmail", "service"), 2);
    EXPECT_EQ(panel.got, (std::vector<std::string>{"service"}));
    EXPECT_EQ(other.last, "service");
    EXPECT_TRUE(logs.empty());
}

// The way the panels use it: the request goes out, the answer comes back through the host.
TEST_F(HostTest, HostAnsweringMinusOneHidesThePanel) {
    pv::Node& node = f.scene().createNode("PolicyPanel");
    Panel& panel = panelOn(node);
    host.onCall = [&](const pv::HostCall& c) {
        // The answer is sent while the call is still running, so sendMessage has to work from
        // inside the handler. The size check keeps calls without arguments from being indexed.
        if (c.args.size() == 3) host.sendMessage(c.args[0], c.args[1], c.args[2]);
    };
    host.call("SetPolicy", node.name(), "setEmail", "-1");
    EXPECT_EQ(panel.got, (std::vector<std::string>{"-1"}));
    EXPECT_FALSE(node.activeSelf());
}

struct MissCase {
    const char* node;
    const char* method;
    const char* logPart;
};

TEST_F(HostTest, MissingNodeOrMethodRunsNothingAndLogs) {
    pv::Node& node = f.scene().createNode("EmailPanel");
    Panel& panel = panelOn(node);
    // A method that exists with the wrong parameters gets a different message from one that does
    // not exist, and the last row shows that node names are case-sensitive.
    const MissCase cases[] = {
        {"NoSuchPanel", "setEmail", "no such node"},
        {"EmailPanel", "setPolicy", "no component has this method"},
        {"EmailPanel", "poke", "does not take a string"},
        {"EmailPanel", "setCount", "does not take a string"},
        {"emailpanel", "setEmail", "no such node"},
    };
    for (const MissCase& c : cases) {
        // Emptied for each row, so the count below shows exactly one line per miss.
        logs.clear();
        EXPECT_EQ(host.sendMessage(c.node, c.method, "x"), 0) << c.node << "." << c.method;
        ASSERT_EQ(logs.size(), 1u) << c.node << "." << c.method;
        EXPECT_NE(logs[0].find(c.logPart), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.node), std::string::npos) << logs[0];
    }
    EXPECT_TRUE(panel.got.empty());
}

TEST_F(HostTest, AnActiveNodeIsPreferredOverAnInactiveOneOfTheSameName) {
    pv::Node& hidden = f.scene().createNode("Panel");
    Panel& hiddenPanel = panelOn(hidden);
    hidden.setActive(false);
    // Created later and deeper than the hidden panel, so neither order nor depth may decide. The
    // result of 1 shows that only one of the two nodes is answered.
    pv::Node& shown = f.scene().createNode("Group").createChild("Panel");
    Panel& shownPanel = panelOn(shown);
    EXPECT_EQ(host.sendMessage("Panel", "setEmail", "a"), 1);
    EXPECT_TRUE(hiddenPanel.got.empty());
    EXPECT_EQ(shownPanel.got, (std::vector<std::string>{"a"}));
    // With no active one left, the inactive node still gets the answer.
    shown.setActive(false);
    f.scene().find("Group")->setActive(false);
    EXPECT_EQ(host.sendMessage("Panel", "setEmail", "b"), 1);
    EXPECT_EQ(hiddenPanel.got, (std::vector<std::string>{"b"}));
}

TEST_F(HostTest, DestroyedNodeGetsNoAnswer) {
    pv::Node& node = f.scene().createNode("Gone");
    // The returned reference is not kept, because the panel goes away with its node.
    panelOn(node);
    f.scene().destroy(node);
    f.frames(1); // removed at the frame's safe point
    EXPECT_EQ(host.sendMessage("Gone", "setEmail", "x"), 0);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no such node"), std::string::npos);
}

TEST(HostNoScene, AnswerWithoutASceneIsDropped) {
    // Built without the fixture, so the engine has no scene to search.
    pv::Engine engine(pvtest::EngineFixture::headlessDesc());
    pv::RecordingHost& host = pv::installRecordingHost(engine);
    std::vector<std::string> logs;
    pv::setLogSink([&](std::string_view l) { logs.emplace_back(l); });
    EXPECT_EQ(host.sendMessage("EmailPanel", "setEmail", "x"), 0);
    // Removed before the local logs are destroyed, which happens ahead of the engine's own
    // shutdown.
    pv::setLogSink({});
    EXPECT_EQ(logs.size(), 1u);
}

} // namespace
