#include "platform/core/lifecycle.h"

#include <algorithm>

namespace pv {

void Lifecycle::setPhase(AppPhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    // A listener may add or remove listeners while it is told: those present when the change
    // came, and still present when their turn comes, hear it.
    std::vector<int> ids;
    for (const auto& l : listeners_)
        ids.push_back(l.first);
    for (int id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
        if (it == listeners_.end()) continue;
        Listener call = it->second;
        call(phase);
    }
}

int Lifecycle::addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Lifecycle::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

} // namespace pv
