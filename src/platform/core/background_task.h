// BackgroundTask: work that may be done ahead on a background thread (BackgroundJobs) or, if its
// result is wanted first, by the one who wants it, on the spot. It runs once: a caller that
// finds it running waits for it, a caller that finds it still queued runs it itself, so nobody
// ever waits behind a queue. A task still queued when the pool goes is simply left for its owner.
//
//   auto decode = std::make_shared<Lazy<Result<Pixels>>>([bytes] { return decodePng(bytes); });
//   engine.resources().prepareSoon(decode);  // a worker may start on it now
//   ...
//   Result<Pixels>& px = decode->get();      // done here if no worker has got to it
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pv {

class BackgroundTask {
public:
    virtual ~BackgroundTask() = default;
    // Runs the work here, or waits while another thread runs it; returns once it is done.
    void run();
    bool isDone() const;

protected:
    virtual void work() = 0;

private:
    enum class State { Queued, Running, Done };
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::Queued;
};

// A task with a result, read through get() (which runs or waits first).
template <class T>
class Lazy : public BackgroundTask {
public:
    explicit Lazy(std::function<T()> fn) : fn_(std::move(fn)) {}
    T& get() {
        run();
        return *value_;
    }

private:
    void work() override {
        value_.emplace(fn_());
        fn_ = nullptr; // whatever the work held (file bytes) goes now
    }
    std::function<T()> fn_;
    std::optional<T> value_;
};

// A few worker threads for tasks posted ahead of need. Threads start with the first task; a task
// whose owner has let go of it before a worker got to it is skipped.
class BackgroundJobs {
public:
    explicit BackgroundJobs(int threads) : threadCount_(threads < 1 ? 1 : threads) {}
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    void post(const std::shared_ptr<BackgroundTask>& task);

private:
    void loop();

    int threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<BackgroundTask>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace pv
