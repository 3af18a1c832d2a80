// RoutineScheduler: the running routines of one scene and the waits they are in.
#pragma once

#include "platform/core/routine.h"

#include <vector>

namespace pv {

class Behaviour;
struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Behaviour* owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Behaviour* owner);
    bool isRunning(RoutineId id) const;
    size_t count() const;
    // Drops every routine without resuming it.
    void clear();

    // Frame phases: waits on seconds and operations, then waits on the end of the frame.
    void resumeTimed();
    void resumeEndOfFrame();

    const Time& time() const { return time_; }

private:
    struct Entry {
        RoutineId id;
        Behaviour* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    void step(size_t index);
    void resumeWhere(bool endOfFramePhase);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int depth_ = 0;
};

} // namespace pv
