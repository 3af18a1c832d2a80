// The browser build has no threads: a posted task is left for its owner, who runs it on the
// spot when the result is wanted (BackgroundTask::run), on the main loop.
#include "platform/core/background_task.h"

namespace pv {

void BackgroundTask::run() {
    if (state_ == State::Done) return;
    state_ = State::Running;
    work();
    state_ = State::Done;
}

bool BackgroundTask::isDone() const {
    return state_ == State::Done;
}

BackgroundJobs::~BackgroundJobs() = default;

void BackgroundJobs::post(const std::shared_ptr<BackgroundTask>&) {}

void BackgroundJobs::loop() {}

} // namespace pv
