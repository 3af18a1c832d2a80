// Behaviour: base of every game class. Adds the per-frame hooks, physics and render callbacks,
// delayed calls by method name and stepwise routines to Component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/routine.h"

#include <cassert>
#include <string>
#include <string_view>
#include <type_traits>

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

    // Delayed calls. Due in game time; never run inside the scheduling call; a call whose time
    // has come runs even at time scale 0. Code passes its own methods (invoke(&T::m, 1.0f));
    // names are for data: registered methods without arguments.
    template <class T>
    void invoke(void (T::*method)(), float delay) {
        delayedCalls().schedule(self<T>(), method, delay);
    }
    template <class T>
    void invokeRepeating(void (T::*method)(), float delay, float interval) {
        delayedCalls().schedule(self<T>(), method, delay, interval < 0 ? 0.0f : interval);
    }
    template <class T>
    void cancelInvoke(void (T::*method)()) {
        delayedCalls().cancel(this, MethodKey::of(method));
    }
    template <class T>
    bool isInvoking(void (T::*method)()) const {
        return delayedCallsConst().isInvoking(this, MethodKey::of(method));
    }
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
    DelayedCalls& delayedCalls() const;
    const DelayedCalls& delayedCallsConst() const { return delayedCalls(); }
    template <class T>
    T* self() {
        static_assert(std::is_base_of_v<Behaviour, T>);
        assert(dynamic_cast<T*>(this) && "a behaviour schedules only its own methods");
        return static_cast<T*>(this);
    }
    bool started_ = false;
};

} // namespace pv
