/*
 * Drives coroutines that suspend themselves and are resumed in later frame phases. Awaiting stores
 * a RoutineWait in the promise; resumeWhere collects the entries whose wait is over and step
 * resumes them one by one. Routine code may start or stop routines while it runs, so depth_ counts
 * the steps and passes in progress, and stopped entries are erased only when it is back at 0.
 */
#include "platform/core/routine_scheduler.h"

#include "platform/core/time.h"

#include <cassert>

namespace pv {

namespace {
RoutineWait beginWait(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineScheduler* s = h.promise().scheduler;
    assert(s && "a routine must be started with startRoutine before it waits");
    RoutineWait w;
    w.kind = kind;
    w.frame = s->time().frameCount;
    return w;
}
} // namespace

void WaitSeconds::await_suspend(Routine::Handle h) {
    RoutineWait w = beginWait(h, RoutineWait::Kind::Seconds);
    // The end is fixed on the game clock at suspension: waiting 1 second at time 2.5 gives due
    // 3.5, however long that takes in real time.
    w.due = h.promise().scheduler->time().time + static_cast<double>(seconds);
    h.promise().wait = w;
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) {
    h.promise().wait = beginWait(h, RoutineWait::Kind::EndOfFrame);
}

void WaitOperation::await_suspend(Routine::Handle h) {
    RoutineWait w = beginWait(h, RoutineWait::Kind::Operation);
    w.operation = operation;
    h.promise().wait = w;
}

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (Entry& e : entries_)
        if (e.handle && !e.running) e.handle.destroy();
    entries_.clear();
}

// Takes over the coroutine handle; from here the scheduler destroys it. Ids count from 1, so 0 can
// report an empty routine. A routine that finishes in its first step has already stopped when its
// id is returned.
RoutineId RoutineScheduler::start(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return 0;
    Routine::Handle h = routine.release();
    h.promise().scheduler = this;
    RoutineId id = nextId_++;
    entries_.push_back(Entry{id, owner, h});
    step(entries_.size() - 1); // the first step runs inside the starting call
    return id;
}

void RoutineScheduler::step(size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.promise().wait = {};
    ++depth_;
    h.resume(); // may start routines (entries_ grows) but never compacts while depth_ > 0
    --depth_;
    // Looked up again by index, since a routine started during resume may have reallocated
    // entries_.
    Entry& e = entries_[index];
    e.running = false;
    // The coroutine stays suspended at its end (final_suspend), so its frame must be destroyed by
    // hand.
    if (h.done() || e.stopped) {
        h.destroy();
        e.handle = {};
        e.stopped = true;
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id != id || e.stopped) continue;
        e.stopped = true;
        // A routine that stops itself is destroyed once it has suspended.
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Behaviour* owner) {
    // Ids are collected first because stop may compact entries_, which would upset a loop over it.
    std::vector<RoutineId> ids;
    for (const Entry& e : entries_)
        if (e.owner == owner && !e.stopped) ids.push_back(e.id);
    for (RoutineId id : ids)
        stop(id);
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return !e.stopped;
    return false;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (const Entry& e : entries_)
        n += e.stopped ? 0 : 1;
    return n;
}

void RoutineScheduler::resumeTimed() {
    resumeWhere(false);
}
void RoutineScheduler::resumeEndOfFrame() {
    resumeWhere(true);
}

void RoutineScheduler::resumeWhere(bool endOfFramePhase) {
    // Only routines that were waiting when the phase began; one started now waits for the next pass.
    std::vector<size_t> ready;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.stopped || e.running || !e.handle) continue;
        const RoutineWait& w = e.handle.promise().wait;
        bool over = false;
        switch (w.kind) {
        case RoutineWait::Kind::Seconds:
            // The frame test makes even waitSeconds(0) begun in frame 10 last until frame 11; the
            // small tolerance absorbs rounding in the summed clock.
            over = !endOfFramePhase && w.frame < time_.frameCount && w.due <= time_.time + 1e-9;
            break;
        case RoutineWait::Kind::Operation:
            over = !endOfFramePhase && w.frame < time_.frameCount && w.operation->isDone();
            break;
        case RoutineWait::Kind::EndOfFrame:
            // There is no frame test here, so a wait begun earlier in this frame ends at its
            // close.
            over = endOfFramePhase;
            break;
        case RoutineWait::Kind::None:
            break;
        }
        if (over) ready.push_back(i);
    }
    // Indices stay valid: nothing compacts until the pass is over.
    ++depth_;
    // A routine resumed earlier in this pass may have stopped this one and destroyed its handle.
    for (size_t i : ready)
        if (!entries_[i].stopped) step(i);
    --depth_;
    compact();
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.running; });
}

} // namespace pv
