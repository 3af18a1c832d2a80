// Host bridge calls (failures dropped), answers into the scene, and the desktop host.
#include "platform/host/host_bridge.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/recording_host.h"
#include "platform/host/send_message.h"

namespace pv {

void HostBridge::call(std::string_view method) noexcept {
    try {
        deliver(HostCall{std::string(method), {}});
    } catch (...) {
        // Building the call itself failed (out of memory): dropped like any host failure.
    }
}

void HostBridge::call(std::string_view method, std::string_view a, std::string_view b,
                      std::string_view c) noexcept {
    try {
        deliver(HostCall{std::string(method), {std::string(a), std::string(b), std::string(c)}});
    } catch (...) {
    }
}

void HostBridge::deliver(HostCall call) noexcept {
    // No host, no such method or a fault in the host: the game goes on as if the call was made.
    try {
        send(call);
    } catch (...) {
    }
}

int HostBridge::sendMessage(std::string_view nodeName, std::string_view methodName, std::string_view value) {
    Scene* scene = engine_.scene();
    if (!scene) {
        log("message ", methodName, " for node '", nodeName, "': no scene");
        return 0;
    }
    return pv::sendMessage(*scene, nodeName, methodName, value);
}

bool HostBridge::openURL(std::string_view address) {
    std::string why = checkURL(address);
    if (!why.empty()) return pv::openURL(address, nullptr); // logs the refusal
    try {
        return open(std::string(address));
    } catch (...) {
        log("cannot open ", address);
        return false;
    }
}

void DesktopHost::send(const HostCall& call) {
    if (call.args.size() != 3) return;
    // Answered at the frame's safe point, as a host's answer would come: never inside the
    // panel's own enable.
    engine().atSafePoint([this, node = call.args[0], method = call.args[1]] {
        sendMessage(node, method, "-1");
        return true;
    });
}

bool DesktopHost::open(const std::string& address) {
    return pv::openURL(address, launcher_);
}

HostBridge& installHost(Engine& engine, bool opensPages) {
    if (opensPages) return engine.setService<HostBridge>(std::make_unique<DesktopHost>(engine));
    return engine.setService<HostBridge>(std::make_unique<DesktopHost>(engine, Launcher()));
}

bool openOutbound(Engine& engine, std::string_view address) {
    if (HostBridge* host = engine.service<HostBridge>()) return host->openURL(address);
    return pv::openURL(address, nullptr);
}

RecordingHost& installRecordingHost(Engine& engine) {
    auto host = std::make_unique<RecordingHost>(engine);
    RecordingHost& ref = *host;
    engine.setService<HostBridge>(std::move(host));
    return ref;
}

} // namespace pv
