/*
 * awake() ties the visibility of the background image to the toggle's change event, and onEnable()
 * loads the named field into the toggle. The field is read here, not written: a change of the
 * toggle does not go back to it.
 */
#include "ui/toggleOnEnabled.h"

#include "platform/core/node.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "ui/field_lookup.h"

void toggleOnEnabled::awake() {
    // Looks at direct children only. If more than one is called "Background", the last decides; if
    // it has no Image, graphic is null and the listener does nothing.
    for (size_t i = 0; i < node().childCount(); ++i)
        if (node().child(i).name() == "Background") graphic = node().child(i).getComponent<pv::Image>();
    if (auto* toggle = node().getComponent<pv::Toggle>())
        toggle->onValueChanged.addListener([this](bool on) {
            if (graphic) graphic->node().setActive(!on);
        });
}

void toggleOnEnabled::onEnable() {
    auto* toggle = node().getComponent<pv::Toggle>();
    const auto v = readFieldByName(targetGameObject, targetScript, targetVariable);
    // A missing behaviour, field or a value that is no bool leaves the toggle as it is.
    if (!toggle || !v || !v->value.isBool()) return;
    toggle->setIsOn(v->value.asBool());
}

void toggleOnEnabled::bind(pv::TypeBuilder<toggleOnEnabled>& t) {
    t.field("targetGameObject", &toggleOnEnabled::targetGameObject)
        .field("targetScript", &toggleOnEnabled::targetScript)
        .field("targetVariable", &toggleOnEnabled::targetVariable);
}
