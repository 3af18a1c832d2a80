// fallTrigger: reports pins that leave their standing volume to the game controller.
#include "match/fallTrigger.h"

#include "match/mainScript.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

#include <charconv>
#include <string>

namespace {
// "pin7" -> 7; -1 when the rest of the name is not a decimal number.
int pinNumber(const std::string& name) {
    if (name.size() <= 3) return -1;
    int n = -1;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    auto [end, err] = std::from_chars(first, last, n);
    return err == std::errc() && end == last ? n : -1;
}
} // namespace

void fallTrigger::start() {
    pv::Node* ball = scene().find("ball");
    if (!ball) ball = scene().findByName("ball");
    mainScriptScript = ball ? ball->getComponent<mainScript>() : nullptr;
    if (!mainScriptScript) pv::log("fallTrigger '", node().path(), "': no mainScript on the node 'ball'");
}

void fallTrigger::onTriggerExit(pv::Collider& other) {
    if (other.node().tag() != "pinTag" || !mainScriptScript) return;
    int n = pinNumber(other.node().name());
    // A pin built of several colliders: the number is on the pin's own (body) node.
    if (n < 0)
        if (pv::RigidBody* body = other.attachedRigidBody()) n = pinNumber(body->node().name());
    if (n < 0) {
        pv::log("fallTrigger: a pin collider on '", other.node().path(), "' has no number in its name");
        return;
    }
    if (pinIndex >= 0 && n != pinIndex) return;
    mainScriptScript->fallTriggerOnExit(n);
}

void fallTrigger::bind(pv::TypeBuilder<fallTrigger>& t) {
    t.field("mainScriptScript", &fallTrigger::mainScriptScript).field("pinIndex", &fallTrigger::pinIndex);
}
