// The host bridge over JNI: calls into the activity, answers queued for the frame's safe point.
#include "platform/host/jni_host.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/utf8.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pv {

// Where Java threads leave answers for the engine's thread. The host owns it through a shared_ptr,
// so a weak_ptr can tell whether the host still exists, while the Java side holds its bare address
// as a number.
struct JniHost::Inbox {
    std::mutex mutex;
    std::vector<std::array<std::string, 3>> answers; // node, method, value
};

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr const char* kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Logs and clears a pending Java exception; true when there was one. The exception's own text
// (Throwable.toString) says what went wrong on the Java side.
bool dropException(JNIEnv* env, std::string_view what) {
    // Must run after a Java call that can throw: until the exception is cleared, most JNI calls
    // are not allowed.
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the text is fetched, since the lookups below are such calls. The reference
    // taken above keeps the exception reachable.
    env->ExceptionClear();
    std::string text = "a Java exception";
    if (thrown) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        jmethodID toString =
            throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
        jobject s = toString ? env->CallObjectMethod(thrown, toString) : nullptr;
        // Describing the exception can itself throw; that second one is dropped and the general
        // text stays.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (s)
            text = fromJavaString(env, static_cast<jstring>(s));
        // Released by hand, because a native thread that does not return to Java would otherwise
        // keep these references.
        if (s) env->DeleteLocalRef(s);
        if (throwable) env->DeleteLocalRef(throwable);
        env->DeleteLocalRef(thrown);
    }
    log(what, " failed: ", text);
    return true;
}

// A Java method name: letters, digits, '_' and '$', not starting with a digit. Anything else
// would be cut at a NUL or misread as modified UTF-8 by GetMethodID.
bool isJavaName(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '$';
        if (!ok) return false;
    }
    return true;
}

// Copies the strings and queues them; nothing touches the scene here. The inbox number is the
// address given to attach in the constructor, so it must not be used after attach(0).
void JNICALL nativeSendMessage(JNIEnv* env, jclass, jlong inbox, jstring node, jstring method,
                               jstring value) {
    // Any Java thread. Nothing may unwind into the JVM.
    try {
        // Converted before the lock is taken, so the lock covers little more than the push.
        std::array<std::string, 3> answer{fromJavaString(env, node), fromJavaString(env, method),
                                          fromJavaString(env, value)};
        auto* box = reinterpret_cast<JniHost::Inbox*>(static_cast<intptr_t>(inbox));
        std::lock_guard lock(box->mutex);
        box->answers.push_back(std::move(answer));
    } catch (...) {
        log("host answer dropped: out of memory");
    }
}

} // namespace

// Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which differs for NUL
// and for characters above U+FFFF. The result is a local reference, or null with an exception
// pending.
jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::u16string units;
    // Enough in each case: a character takes at least as many UTF-8 bytes as UTF-16 units.
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t len = 1;
        char32_t c = utf8::decode(utf8, i, len);
        i += len;
        if (c >= 0x10000) {
            // Splits the character into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
    // A null reference reads as an empty string, so callers need no check of their own.
    if (!text) return {};
    jsize n = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(n));
    // Copies the units out, so there is nothing to release afterwards.
    if (n > 0) env->GetStringRegion(text, 0, n, units.data());
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // Joins a pair again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i passes over the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD; // a lone surrogate
        }
        utf8::append(out, c);
    }
    return out;
}

JniHost::JniHost(Engine& engine, JavaVM* vm, jobject gameHost)
    : HostBridge(engine), vm_(vm), inbox_(std::make_shared<Inbox>()) {
    JNIEnv* e = env();
    // Leaves the host unbound: no task is registered, and send and open return early.
    if (!e || !gameHost) {
        log("host: no Java host; calls go nowhere");
        return;
    }
    jclass cls = e->GetObjectClass(gameHost);
    // Name and signature must match the Java declaration exactly. J is the inbox address, followed
    // by node, method and value.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("nativeSendMessage"),
         const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&nativeSendMessage)},
    };
    jmethodID activity = nullptr;
    // Each lookup runs just when the one before succeeded, as none may run with an exception
    // pending. A set openUrl_ therefore means that everything was found.
    if (e->RegisterNatives(cls, natives, 1) == 0) {
        activity = e->GetMethodID(cls, "activity", "()Ljava/lang/Object;");
        if (activity) attach_ = e->GetMethodID(cls, "attach", "(J)V");
        if (attach_) openUrl_ = e->GetMethodID(cls, "openUrl", "(Ljava/lang/String;)Z");
    }
    jobject target = openUrl_ ? e->CallObjectMethod(gameHost, activity) : nullptr;
    if (dropException(e, "host: binding org.pinvale3d.GameHost") || !target) {
        attach_ = openUrl_ = nullptr;
        e->DeleteLocalRef(cls);
        return;
    }
    // Global references, because the local ones end with this call or thread while the host keeps
    // using these objects.
    host_ = e->NewGlobalRef(gameHost);
    activity_ = e->NewGlobalRef(target);
    e->DeleteLocalRef(target);
    e->DeleteLocalRef(cls);
    // Last step of the binding: from here on Java may queue answers, so the inbox has to exist
    // already.
    e->CallVoidMethod(host_, attach_, static_cast<jlong>(reinterpret_cast<intptr_t>(inbox_.get())));
    dropException(e, "host: attaching");

    // Answers run where the engine lets work from outside touch the scene. The task ends with
    // the host.
    engine.atSafePoint([this, alive = std::weak_ptr<Inbox>(inbox_)] {
        // Tested before this is touched, since the host may be gone by now. Returning true ends
        // the task; false keeps it for the next safe point.
        if (alive.expired()) return true;
        runAnswers();
        return false;
    });
}

JniHost::~JniHost() {
    JNIEnv* e = host_ ? env() : nullptr;
    // Runs before the members are destroyed, so the inbox still exists while attach(0) takes its
    // address away from Java.
    if (e) {
        // Waits for an answer being queued right now (both are synchronized on the GameHost).
        e->CallVoidMethod(host_, attach_, jlong{0});
        dropException(e, "host: detaching");
        e->DeleteGlobalRef(activity_);
        e->DeleteGlobalRef(host_);
    }
}

// The JNIEnv belongs to one thread, so it is asked for at each use and not stored. A thread
// unknown to the JVM is attached; null means there is no VM or it refused.
JNIEnv* JniHost::env() const {
    if (!vm_) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), kJniVersion);
    if (rc == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
        rc = vm_->AttachCurrentThread(&e, nullptr);
#else
        rc = vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
#endif
    }
    return rc == JNI_OK ? e : nullptr;
}

size_t JniHost::pendingAnswers() const {
    std::lock_guard lock(inbox_->mutex);
    return inbox_->answers.size();
}

void JniHost::runAnswers() {
    std::vector<std::array<std::string, 3>> answers;
    {
        std::lock_guard lock(inbox_->mutex);
        // Swapped out so the methods run without the lock. A method that leads to a new answer
        // then cannot deadlock, and that answer waits for the next run.
        answers.swap(inbox_->answers);
    }
    for (const auto& [node, method, value] : answers)
        sendMessage(node, method, value);
}

void JniHost::send(const HostCall& call) {
    // Null when the constructor found no Java host; the call is dropped without a log line.
    if (!activity_) return;
    std::string what = "host call " + call.method;
    if (!isJavaName(call.method)) {
        log(what, ": not a Java method name");
        return;
    }
    JNIEnv* e = env();
    if (!e) {
        log(what, ": this thread cannot reach the Java host");
        return;
    }
    // Every handle of the call goes with its frame.
    if (e->PushLocalFrame(8) != 0) {
        dropException(e, what);
        return;
    }
    const bool three = call.args.size() == 3;
    jclass cls = e->GetObjectClass(activity_);
    // A method the activity lacks gives null and a pending NoSuchMethodError, which dropException
    // logs below.
    jmethodID method = e->GetMethodID(cls, call.method.c_str(), three ? kThreeStrings : "()V");
    if (method && three) {
        // Each string is made just if the one before it was, since a failure leaves an exception
        // pending.
        jstring a = newJavaString(e, call.args[0]);
        jstring b = a ? newJavaString(e, call.args[1]) : nullptr;
        jstring c = b ? newJavaString(e, call.args[2]) : nullptr;
        if (c) e->CallVoidMethod(activity_, method, a, b, c);
    } else if (method) {
        e->CallVoidMethod(activity_, method);
    }
    // Comes before the frame is popped, so the handles it makes are released with the rest.
    dropException(e, what);
    e->PopLocalFrame(nullptr);
}

bool JniHost::open(const std::string& address) {
    JNIEnv* e = host_ ? env() : nullptr;
    if (!e) return false;
    log("opening ", address);
    jstring text = newJavaString(e, address);
    bool opened = text && e->CallBooleanMethod(host_, openUrl_, text);
    // After an exception the returned value means nothing, so it counts as not opened.
    if (dropException(e, "opening " + address)) opened = false;
    if (text) e->DeleteLocalRef(text);
    return opened;
}

JniHost& installJniHost(Engine& engine, JavaVM* vm, jobject gameHost) {
    auto host = std::make_unique<JniHost>(engine, vm, gameHost);
    // Taken before the move; the engine owns the host afterwards, so the reference lasts as long
    // as the service stays installed.
    JniHost& ref = *host;
    engine.setService<HostBridge>(std::move(host));
    return ref;
}

} // namespace pv
