// Event<Args...>: a control event (a button's click, a toggle's change). It calls the bindings
// made in the scene file (a method of a component, by name, resolved at load) and listeners
// added in code, in that order. A binding with its own argument passes that; one without passes
// the event's argument when the method takes one of that kind, else nothing.
#pragma once

#include "platform/core/reflection.h"
#include "platform/core/value.h"

#include <functional>
#include <string>
#include <vector>

namespace pv {

struct EventBinding {
    Handle<Component> target; // null once the component is destroyed
    const MethodInfo* method = nullptr;
    Value arg; // null: none given
};

// Reads a binding list: [{"target": "ball", "type": "mainScript", "method": "startGame", "arg": 1}].
Result<std::vector<EventBinding>> readBindings(const Value& v, LoadContext& ctx);

template <class... Args>
class Event {
public:
    static_assert(sizeof...(Args) <= 1, "events carry at most one argument");

    void addListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    std::vector<EventBinding>& bindings() { return bindings_; }
    const std::vector<EventBinding>& bindings() const { return bindings_; }
    size_t listenerCount() const { return listeners_.size() + bindings_.size(); }

    void invoke(Args... args) const {
        // Copies: a handler may change the lists (a screen rebinding its buttons).
        auto bindings = bindings_;
        auto listeners = listeners_;
        for (const EventBinding& b : bindings) {
            Component* target = b.target.get();
            if (!target) continue;
            if (!b.arg.isNull() || b.method->arg == ArgKind::None)
                b.method->call(target, b.arg);
            else
                b.method->call(target, Value(args...));
        }
        for (const auto& f : listeners)
            f(args...);
    }

private:
    std::vector<EventBinding> bindings_;
    std::vector<std::function<void(Args...)>> listeners_;
};

template <class... Args>
struct ValueTraits<Event<Args...>> {
    static Result<void> read(Event<Args...>& out, const Value& v, LoadContext& ctx) {
        auto r = readBindings(v, ctx);
        if (!r) return makeError(r.error());
        out.bindings() = std::move(*r);
        return {};
    }
    static Value write(const Event<Args...>&) { return Value(); }
};

} // namespace pv
