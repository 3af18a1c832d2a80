// Behaviour: base of every game class. Adds the per-frame hooks, physics and render callbacks,
// delayed calls by method name and stepwise routines to Component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/routine.h"

#include <string>
#include <string_view>

namespace pv {

struct Collision;
class Collider;
class Camera;
struct Time;
class Input;

class Behaviour : public Component {
public:
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onWillRenderObject(Camera&) {}

    bool started() const { return started_; }

    // Shortcuts to the engine's clocks and input.
    Time& time() const;
    Input& input() const;

    // Delayed calls by method name (registered methods without arguments). Due in game time;
    // never run inside the scheduling call; a call whose time has come runs even at time scale 0.
    void invoke(std::string_view method, float delay);
    void invokeRepeating(std::string_view method, float delay, float interval);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // Runs the routine's first step now; later steps after its waits. Returns an id for stopRoutine.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class Scene;
    bool started_ = false;
};

} // namespace pv
