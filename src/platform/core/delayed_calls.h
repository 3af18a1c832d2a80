// DelayedCalls: methods run after a delay in game time, once or repeating. Code schedules its own
// methods through member pointers (checked by the compiler); data (scene files, message-box
// callbacks) schedules registered methods by name, resolved when the call is scheduled: an
// unknown name is logged and runs nothing. Both kinds of entry name their method by its
// MethodKey, so a call scheduled one way is found and cancelled the other way.
// The queue is only changed between runs: a call scheduled while the queue runs (even with delay
// 0) waits for the next frame, and a cancelled call never runs, even later in the same pass.
#pragma once

#include "platform/core/method_key.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class Behaviour;
struct MethodInfo;
struct Time;

class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}

    // interval < 0: run once.
    void schedule(Behaviour* target, std::string_view method, float delay, float interval = -1.0f);
    template <class T>
    void schedule(T* target, void (T::*fn)(), float delay, float interval = -1.0f) {
        add(target, MethodKey::of(fn), &runMember<T>, nullptr, delay, interval);
    }
    void cancel(const Behaviour* target, std::string_view method);
    void cancel(const Behaviour* target, const MethodKey& key);
    void cancelAll(const Behaviour* target);
    bool isInvoking(const Behaviour* target, std::string_view method) const;
    bool isInvoking(const Behaviour* target, const MethodKey& key) const;
    bool isInvoking(const Behaviour* target) const;
    size_t pending() const;

    // Runs every call whose time has come and that was scheduled before this pass.
    void run();

private:
    struct Entry;
    using Runner = void (*)(Behaviour*, const Entry&);
    struct Entry {
        uint64_t seq;
        Behaviour* target;
        MethodKey key;
        Runner runner;
        const MethodInfo* method; // by-name entries only
        double due;
        float interval;
        bool dead = false;
    };
    template <class T>
    static void runMember(Behaviour* target, const Entry& e) {
        (static_cast<T*>(target)->*e.key.template as<void (T::*)()>())();
    }
    static void runByName(Behaviour* target, const Entry& e);
    void add(Behaviour* target, const MethodKey& key, Runner runner, const MethodInfo* method, float delay,
             float interval);
    // The key of a registered method of target's type without arguments; null when there is none.
    static const MethodInfo* resolve(const Behaviour* target, std::string_view method);

    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 0;
    bool running_ = false;
};

} // namespace pv
