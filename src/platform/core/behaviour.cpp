/*
 * Forwards a behaviour's requests for clocks, input, delayed calls and routines to its engine or
 * scene, passing itself as the target by which its pending calls are later found or cancelled.
 */
#include "platform/core/behaviour.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace pv {

Time& Behaviour::time() const {
    return engine().time();
}
Input& Behaviour::input() const {
    return engine().input();
}

DelayedCalls& Behaviour::delayedCalls() const {
    return scene().delayedCalls();
}

void Behaviour::invoke(std::string_view method, float delay) {
    scene().delayedCalls().schedule(this, method, delay);
}

void Behaviour::invokeRepeating(std::string_view method, float delay, float interval) {
    // To the scheduler a negative interval means run once, so -1 becomes 0 here and the call still
    // repeats.
    scene().delayedCalls().schedule(this, method, delay, interval < 0 ? 0.0f : interval);
}

void Behaviour::cancelInvoke(std::string_view method) {
    scene().delayedCalls().cancel(this, method);
}
void Behaviour::cancelInvoke() {
    scene().delayedCalls().cancelAll(this);
}
bool Behaviour::isInvoking(std::string_view method) const {
    return scene().delayedCalls().isInvoking(this, method);
}
bool Behaviour::isInvoking() const {
    return scene().delayedCalls().isInvoking(this);
}

RoutineId Behaviour::startRoutine(Routine routine) {
    // A destroyed behaviour starts nothing and gets 0 in place of an id.
    if (isDestroyed()) return 0;
    return scene().routines().start(this, std::move(routine));
}
void Behaviour::stopRoutine(RoutineId id) {
    scene().routines().stop(id);
}
void Behaviour::stopAllRoutines() {
    scene().routines().stopAll(this);
}

} // namespace pv
