#include "platform/core/background_task.h"

#include <SDL_thread.h>

namespace pv {

void BackgroundTask::run() {
    {
        std::unique_lock lock(mutex_);
        if (state_ == State::Running) finished_.wait(lock, [&] { return state_ == State::Done; });
        if (state_ == State::Done) return;
        state_ = State::Running;
    }
    // Done without the lock, so isDone() does not block meanwhile.
    work();
    {
        std::lock_guard lock(mutex_);
        state_ = State::Done;
    }
    finished_.notify_all();
}

bool BackgroundTask::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

BackgroundJobs::~BackgroundJobs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Waiting tasks are dropped, but join() still waits for those already running.
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void BackgroundJobs::post(const std::shared_ptr<BackgroundTask>& task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(task);
        // Threads start one per post until the limit is reached.
        if (threads_.size() < size_t(threadCount_)) threads_.emplace_back([this] { loop(); });
    }
    wake_.notify_one();
}

void BackgroundJobs::loop() {
    for (;;) {
        std::shared_ptr<BackgroundTask> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            task = queue_.front().lock();
            queue_.pop_front();
        }
        if (task) task->run();
    }
    // A decoder that failed left SDL's error text in this thread's storage, which SDL frees by
    // itself only on threads it made: without this, every worker leaked it at exit.
    SDL_TLSCleanup();
}

} // namespace pv
