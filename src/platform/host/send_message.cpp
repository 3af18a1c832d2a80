// Message to a node by name, through the reflection registry.
#include "platform/host/send_message.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

#include <exception>
#include <vector>

namespace pv {

namespace {

// Depth first in hierarchy order; the first active match wins, else the first inactive one.
void findNamed(Node& parent, std::string_view name, Node*& active, Node*& inactive) {
    for (size_t i = 0; i < parent.childCount() && !active; ++i) {
        Node& n = parent.child(i);
        // A destroyed node is skipped together with its subtree, because the recursion below is
        // not reached.
        if (n.isDestroyed()) continue;
        if (n.name() == name) {
            if (n.activeInHierarchy()) {
                active = &n;
                return;
            }
            // Only the first inactive match is kept, and the search goes on into its children and
            // later siblings because an active node may still turn up. The loop condition tests
            // active so that a hit deep in the tree ends the loops of the outer calls too.
            if (!inactive) inactive = &n;
        }
        findNamed(n, name, active, inactive);
    }
}

} // namespace

int sendMessage(Scene& scene, std::string_view nodeName, std::string_view methodName,
                std::string_view value) {
    Node* active = nullptr;
    Node* inactive = nullptr;
    findNamed(scene.root(), nodeName, active, inactive);
    Node* node = active ? active : inactive;
    if (!node) {
        log("message ", methodName, " for node '", nodeName, "': no such node in scene ", scene.name());
        return 0;
    }
    // Collected first: a method may add components to the node while we go.
    std::vector<std::pair<Component*, const MethodInfo*>> targets;
    // Affects only the log text below: if one component takes a string and another does not, the
    // first still runs and nothing is logged about the second.
    bool wrongArgument = false;
    for (size_t i = 0; i < node->componentCount(); ++i) {
        Component& c = node->component(i);
        if (c.isDestroyed() || !c.type()) continue;
        const MethodInfo* m = c.type()->method(methodName);
        if (!m) continue;
        if (m->arg != ArgKind::String) {
            wrongArgument = true;
            continue;
        }
        targets.emplace_back(&c, m);
    }
    if (targets.empty()) {
        log("message ", methodName, " for node '", nodeName,
            "': ", wrongArgument ? "the method does not take a string" : "no component has this method");
        return 0;
    }
    Value arg{std::string(value)};
    int ran = 0;
    for (auto [component, method] : targets) {
        // A method run earlier in this loop may have destroyed this component after it was
        // collected, so the flag is tested again.
        if (component->isDestroyed()) continue;
        // A throwing method is logged and left out of the count, and the remaining components
        // still get the message: three targets with the second throwing return 2.
        try {
            method->call(component, arg);
            ++ran;
        } catch (const std::exception& e) {
            log("message ", methodName, " for node '", nodeName, "' failed: ", e.what());
        } catch (...) {
            log("message ", methodName, " for node '", nodeName, "' failed");
        }
    }
    return ran;
}

} // namespace pv
