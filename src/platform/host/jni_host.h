// The host bridge over JNI: the game's calls reach a Java host (org.pinvale3d.GameHost, held by
// the activity that embeds the game) and its answers come back to the game.
//
//   pv::installJniHost(engine, vm, gameHost);   // gameHost: an org.pinvale3d.GameHost
//
// Calls run on the game's main thread: the activity's void method of that name is looked up
// and called with no arguments or three strings, in a local frame released at once. A Java
// exception (no such method, a fault in the activity) is logged and cleared; the game goes on.
// Answers (GameHost.sendMessage, from any Java thread) wait in a queue and run on the main
// thread at the frame's safe point, in the order they came.
#pragma once

#include "platform/host/host_bridge.h"

#include <jni.h>

#include <memory>

namespace pv {

class JniHost : public HostBridge {
public:
    // vm must outlive the host; gameHost is held as a global reference. The calling thread is
    // the game's main thread and attached to vm.
    JniHost(Engine& engine, JavaVM* vm, jobject gameHost);
    ~JniHost() override;

    // Answers queued and not yet run (for tests and the log).
    size_t pendingAnswers() const;

    struct Inbox;

protected:
    void send(const HostCall& call) override;
    bool open(const std::string& address) override;

private:
    JNIEnv* env() const;
    void runAnswers();

    JavaVM* vm_;
    jobject host_ = nullptr;     // global reference to the GameHost
    jobject activity_ = nullptr; // global reference to the object whose methods are called
    jmethodID attach_ = nullptr;
    jmethodID openUrl_ = nullptr;
    std::shared_ptr<Inbox> inbox_;
};

// Installs a JniHost as the engine's HostBridge service.
JniHost& installJniHost(Engine& engine, JavaVM* vm, jobject gameHost);

// Java strings from and to UTF-8 (JNI's own "modified UTF-8" differs for characters outside the
// Basic Multilingual Plane and for U+0000). Malformed UTF-8 turns into U+FFFD.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
std::string fromJavaString(JNIEnv* env, jstring text);

} // namespace pv
