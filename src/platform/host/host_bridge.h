// Host bridge: one-way calls from the game to the platform's host (the activity that embeds the
// game on a phone), and the host's answers, which run a one-string method on a named node.
//
//   engine.service<pv::HostBridge>()->call("ShowStats");
//   host.call("SetEmail", node().name(), "setEmail", TestValue);
//   // later, from the host: host.sendMessage("EmailPanel", "setEmail", "service");
//
// A call never returns a value and never fails in a way the game sees: whatever goes wrong in
// the host is caught and dropped. The desktop build has no host, so its calls do nothing.
// Opening an address also goes through here, so tests can see which links the game opens.
#pragma once

#include "platform/host/open_url.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class Engine;

struct HostCall {
    std::string method;
    std::vector<std::string> args; // none, or the three strings in order
    bool operator==(const HostCall&) const = default;
};

class HostBridge {
public:
    explicit HostBridge(Engine& engine) : engine_(engine) {}
    virtual ~HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    void call(std::string_view method) noexcept;
    void call(std::string_view method, std::string_view a, std::string_view b, std::string_view c) noexcept;

    // The host's answer: runs methodName(value) on the node of that name in the current scene.
    // Main thread only. Returns how many components ran it (0 with a log line when none).
    int sendMessage(std::string_view nodeName, std::string_view methodName, std::string_view value);

    // Checks the address and opens it; false (with a log line) when refused or not started.
    bool openURL(std::string_view address);

    Engine& engine() const { return engine_; }

protected:
    // Delivers one call to the host; may throw, the bridge drops it.
    virtual void send(const HostCall& call) = 0;
    // Opens an address that passed the check.
    virtual bool open(const std::string& address) = 0;

private:
    void deliver(HostCall call) noexcept;
    Engine& engine_;
};

// The desktop build's host: there is none, so calls go nowhere. Addresses open with xdg-open
// through the launcher (replaceable for tests).
class DesktopHost : public HostBridge {
public:
    explicit DesktopHost(Engine& engine, Launcher launcher = launchDetached)
        : HostBridge(engine), launcher_(std::move(launcher)) {}

protected:
    // There is no host to show a page of its own (mail, more games, policy, account): every
    // request that names a node and its answer method is answered "-1", so those panels hide.
    void send(const HostCall& call) override;
    bool open(const std::string& address) override;

private:
    Launcher launcher_;
};

// Installs the desktop host as the engine's HostBridge service. Runs without a window (bots,
// pictures, tests) pass opensPages = false: an address is checked and logged, and no browser
// starts behind them.
HostBridge& installHost(Engine& engine, bool opensPages = true);

// Opens an outbound address through the engine's host (its allow-list decides). With no host
// installed there is nowhere to open it: the address is checked and logged only.
bool openOutbound(Engine& engine, std::string_view address);

} // namespace pv
