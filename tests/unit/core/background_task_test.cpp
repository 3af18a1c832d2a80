// Background tasks: done once whoever comes first, never waited for behind a queue, skipped when
// their owner lets go, and left for the owner when the pool goes.
#include "platform/core/background_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace {

using pv::BackgroundJobs;
using pv::Lazy;

// A task that holds a worker until released.
struct Blocker {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::shared_ptr<Lazy<int>> task = std::make_shared<Lazy<int>>([this] {
        started.set_value();
        released.wait();
        return 0;
    });
};

TEST(BackgroundTask, RunsOnceWhoeverAsksFirst) {
    std::atomic<int> runs{0};
    auto task = std::make_shared<Lazy<int>>([&] {
        ++runs;
        return 42;
    });
    {
        BackgroundJobs jobs(2);
        jobs.post(task);
        EXPECT_EQ(task->get(), 42); // run here, or waited for while a worker runs it
        jobs.post(task);            // done already: a worker finds nothing to do
    }
    EXPECT_EQ(task->get(), 42);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_TRUE(task->isDone());
}

TEST(BackgroundTask, OwnerRunsAQueuedTaskItselfAndTheWorkerSkipsIt) {
    Blocker blocker;
    BackgroundJobs jobs(1);
    jobs.post(blocker.task);
    blocker.started.get_future().wait(); // the only worker is busy from here on
    std::atomic<int> runs{0};
    auto task = std::make_shared<Lazy<int>>([&] { return ++runs; });
    jobs.post(task);
    EXPECT_EQ(task->get(), 1); // does not wait for the blocked worker
    blocker.release.set_value();
    blocker.task->get();
    EXPECT_EQ(runs.load(), 1);
}

TEST(BackgroundTask, DroppedTasksAreSkippedAndQueuedOnesOutliveThePool) {
    Blocker blocker;
    std::atomic<int> runs{0};
    auto kept = std::make_shared<Lazy<int>>([&] { return ++runs; });
    {
        BackgroundJobs jobs(1);
        jobs.post(blocker.task);
        blocker.started.get_future().wait();
        auto dropped = std::make_shared<Lazy<int>>([&] { return ++runs; });
        jobs.post(dropped);
        jobs.post(kept);
        dropped.reset();
        blocker.release.set_value();
        blocker.task->get();
        // The pool may or may not reach kept before it goes; either way it runs once.
    }
    EXPECT_EQ(kept->get(), 1);
    EXPECT_EQ(runs.load(), 1);
}

} // namespace
