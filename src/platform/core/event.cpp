/*
 * Turns a scene file's list of bindings into component and method pairs ready to call. Each item
 * has its fields checked, then its node, component, method and argument in turn, since each lookup
 * needs the one before. The first failure returns an error that names the item, such as
 * [2].method, and no partial list.
 */
#include "platform/core/event.h"

#include "platform/core/node.h"

namespace pv {

Result<std::vector<EventBinding>> readBindings(const Value& v, LoadContext& ctx) {
    if (!v.isArray()) return makeError(std::string("expected an array of bindings, got a ") + v.kindName());
    std::vector<EventBinding> out;
    for (size_t i = 0; i < v.asArray().size(); ++i) {
        const Value& b = v.asArray()[i];
        std::string at = "[" + std::to_string(i) + "]";
        const Value* target = b.find("target");
        const Value* type = b.find("type");
        const Value* method = b.find("method");
        if (!target || !target->isString() || !type || !type->isString() || !method || !method->isString())
            return makeError(at + ": a binding needs string fields target, type and method");
        // Unknown fields are refused, so a misspelt arg is reported instead of being ignored.
        for (const auto& [key, value] : b.asObject())
            if (key != "target" && key != "type" && key != "method" && key != "arg")
                return makeError(at + ": unknown binding field '" + key + "'");
        Node* node = ctx.findNode(target->asString());
        if (!node) return makeError(at + ".target: no node at path '" + target->asString() + "'");
        Component* comp = node->getComponent(type->asString());
        if (!comp)
            return makeError(at + ".type: node '" + target->asString() + "' has no " + type->asString());
        const MethodInfo* m = comp->type()->method(method->asString());
        if (!m)
            return makeError(at + ".method: " + type->asString() + " has no method '" + method->asString() +
                             "'");
        EventBinding eb{comp, m, Value()};
        if (const Value* arg = b.find("arg")) {
            // A method without arguments matches none of these, so giving it an arg is an error.
            // Leaving arg out is accepted whatever the method takes, which leaves the argument to
            // the event when it is invoked.
            bool fits = (m->arg == ArgKind::Int && arg->isInteger()) ||
                        (m->arg == ArgKind::Float && arg->isNumber()) ||
                        (m->arg == ArgKind::Bool && arg->isBool()) ||
                        (m->arg == ArgKind::String && arg->isString());
            if (!fits) return makeError(at + ".arg: does not fit the argument of " + method->asString());
            eb.arg = *arg;
        }
        out.push_back(std::move(eb));
    }
    return out;
}

} // namespace pv
