// Recording host for tests: keeps every call and every opened address in order, and can answer
// or fail on a call through a hook.
#pragma once

#include "platform/host/host_bridge.h"

#include <functional>

namespace pv {

class RecordingHost : public HostBridge {
public:
    explicit RecordingHost(Engine& engine) : HostBridge(engine) {}

    const std::vector<HostCall>& calls() const { return calls_; }
    // Addresses that passed the check, in the order they were opened.
    const std::vector<std::string>& openedUrls() const { return urls_; }
    void clear() {
        calls_.clear();
        urls_.clear();
    }

    // Runs after each call is recorded, e.g. to answer through sendMessage or to throw.
    std::function<void(const HostCall&)> onCall;

protected:
    void send(const HostCall& call) override {
        calls_.push_back(call);
        if (onCall) onCall(call);
    }
    bool open(const std::string& address) override {
        urls_.push_back(address);
        return true;
    }

private:
    std::vector<HostCall> calls_;
    std::vector<std::string> urls_;
};

// Installs a recording host as the engine's HostBridge service.
RecordingHost& installRecordingHost(Engine& engine);

} // namespace pv
