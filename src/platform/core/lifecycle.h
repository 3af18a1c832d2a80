// Lifecycle: whether the game is in front of the player. The desktop window reports focus and
// minimising here; a phone's host would report its activity's pause and resume the same way.
// Listeners hear every change (the game pauses a match when it leaves Active); the frame loop
// reads drawing() and draws nothing, and waits for events, while the game is in the background.
#pragma once

#include <functional>
#include <vector>

namespace pv {

enum class AppPhase {
    Active,     // shown and receiving input
    Inactive,   // shown, but another window has the focus
    Background, // minimised or hidden: nothing to draw
};

class Lifecycle {
public:
    AppPhase phase() const { return phase_; }
    bool drawing() const { return phase_ != AppPhase::Background; }
    // Tells every listener when the phase changes; the same phase again does nothing.
    void setPhase(AppPhase phase);

    using Listener = std::function<void(AppPhase)>;
    int addListener(Listener listener);
    void removeListener(int id);

private:
    AppPhase phase_ = AppPhase::Active;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace pv
