// DelayedCalls: methods run by name after a delay in game time, once or repeating.
// Names are resolved when the call is scheduled; an unknown name is logged and runs nothing.
// The queue is only changed between runs: a call scheduled while the queue runs (even with delay
// 0) waits for the next frame, and a cancelled call never runs, even later in the same pass.
#pragma once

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
    void cancel(const Behaviour* target, std::string_view method);
    void cancelAll(const Behaviour* target);
    bool isInvoking(const Behaviour* target, std::string_view method) const;
    bool isInvoking(const Behaviour* target) const;
    size_t pending() const;

    // Runs every call whose time has come and that was scheduled before this pass.
    void run();

private:
    struct Entry {
        uint64_t seq;
        Behaviour* target;
        const MethodInfo* method;
        double due;
        float interval;
        bool dead = false;
    };
    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 0;
    bool running_ = false;
};

} // namespace pv
