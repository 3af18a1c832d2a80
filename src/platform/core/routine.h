// Stepwise routines as C++20 coroutines.
//
//   pv::Routine mainScript::aiStart() {
//       ...                                  // first step: runs inside startRoutine
//       co_await pv::waitSeconds(1.0f);      // game time; stands still at time scale 0
//       co_await pv::endOfFrame();           // after this frame has been drawn
//       co_await request;                    // any AsyncOperation, e.g. a web request
//   }
//   startRoutine(aiStart());
//
// A routine belongs to the behaviour that started it and is dropped, without resuming, when that
// behaviour is destroyed or stops it. A wait never ends in the frame that began it, except
// endOfFrame, which ends at the close of the same frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace pv {

class RoutineScheduler;

// Something that finishes later (a web request, a scene load). Polled once per frame.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

using RoutineId = uint64_t;

struct RoutineWait {
    enum class Kind { None, Seconds, EndOfFrame, Operation };
    Kind kind = Kind::None;
    double due = 0; // Seconds: game time at which it ends
    const AsyncOperation* operation = nullptr;
    uint64_t frame = 0; // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Their suspend step records the wait; the scheduler resumes the routine later.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitOperation {
    const AsyncOperation* operation;
    bool await_ready() const noexcept { return operation == nullptr || operation->isDone(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
    return {seconds};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}
inline WaitOperation waitFor(const AsyncOperation& op) {
    return {&op};
}
inline WaitOperation operator co_await(const AsyncOperation& op) {
    return {&op};
}

} // namespace pv
