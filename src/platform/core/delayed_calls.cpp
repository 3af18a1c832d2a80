/*
 * Keeps a list of pending calls and, on each pass, runs those whose due time on the game clock has
 * come. Scheduling appends an entry with a rising sequence number; a name is first resolved to a
 * registered method, whose key then identifies the entry. Cancelling only marks entries dead,
 * queries skip the dead ones, and a pass removes them at its end.
 */
#include "platform/core/delayed_calls.h"

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

#include <algorithm>

namespace pv {

const MethodInfo* DelayedCalls::resolve(const Behaviour* target, std::string_view method) {
    // Null covers an unregistered type, an unknown name and a method that takes an argument.
    const MethodInfo* m = target->type() ? target->type()->method(method) : nullptr;
    return m && m->arg == ArgKind::None ? m : nullptr;
}

void DelayedCalls::runByName(Behaviour* target, const Entry& e) {
    e.method->call(target, Value());
}

void DelayedCalls::add(Behaviour* target, const MethodKey& key, Runner runner, const MethodInfo* method,
                       float delay, float interval) {
    // A negative delay counts as 0, which makes the call due at the current time.
    entries_.push_back(
        Entry{nextSeq_++, target, key, runner, method, time_.time + std::max(0.0f, delay), interval});
}

void DelayedCalls::schedule(Behaviour* target, std::string_view method, float delay, float interval) {
    const MethodInfo* m = resolve(target, method);
    if (!m) {
        log("invoke: ", target->typeName(), " has no method '", method,
            "' without arguments; nothing scheduled");
        return;
    }
    add(target, m->key, &runByName, m, delay, interval);
}

void DelayedCalls::cancel(const Behaviour* target, std::string_view method) {
    if (const MethodInfo* m = resolve(target, method)) cancel(target, m->key);
}

void DelayedCalls::cancel(const Behaviour* target, const MethodKey& key) {
    for (Entry& e : entries_)
        if (e.target == target && e.key == key) e.dead = true;
}

void DelayedCalls::cancelAll(const Behaviour* target) {
    for (Entry& e : entries_)
        if (e.target == target) e.dead = true;
}

bool DelayedCalls::isInvoking(const Behaviour* target, std::string_view method) const {
    const MethodInfo* m = resolve(target, method);
    return m && isInvoking(target, m->key);
}

bool DelayedCalls::isInvoking(const Behaviour* target, const MethodKey& key) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.target == target && e.key == key; });
}

bool DelayedCalls::isInvoking(const Behaviour* target) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.target == target; });
}

size_t DelayedCalls::pending() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

void DelayedCalls::run() {
    if (running_) return;
    running_ = true;
    const double now = time_.time + 1e-9;
    const uint64_t lastSeq = nextSeq_;
    // Indices stay valid through the pass: calls made meanwhile only append, cancels only mark.
    struct Due {
        double due;
        uint64_t seq;
        size_t index;
    };
    std::vector<Due> due;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.dead && e.seq < lastSeq && e.due <= now) due.push_back({e.due, e.seq, i});
    }
    // Earliest first; equal times keep scheduling order, so due 2.0 with seq 3 runs before due 2.0
    // with seq 5.
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const Due& d : due) {
        Entry& e = entries_[d.index];
        if (e.dead) continue;
        // The entry is updated before its call, so a one-shot method no longer counts as pending
        // while it runs. A repeating one moves on by a single interval: due 1.0 with interval 0.5
        // at time 2.2 becomes 1.5, and the missed run follows on the next pass.
        if (e.interval < 0) {
            e.dead = true;
        } else {
            // Repeating: at most one run per frame; an interval shorter than a frame runs every frame.
            e.due += std::max(e.interval, 0.0f);
            // Just past this pass's cutoff of time + 1e-9, so the call waits until the clock
            // moves; at time scale 0 it does not repeat.
            if (e.interval <= 0) e.due = time_.time + 1e-6;
        }
        // The call may append to entries_ (which can move e): run from a copy.
        const Entry call = e;
        call.runner(call.target, call);
    }
    // Removal waits until here because it would shift the indices held in due.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    running_ = false;
}

} // namespace pv
