/*
 * Copies the named field into the Text on the same node at activation; a later change of the field
 * shows at the next one.
 */
#include "ui/setTextFromVariable.h"

#include "platform/core/node.h"
#include "platform/ui/text.h"
#include "ui/field_lookup.h"

void setTextFromVariable::onEnable() {
    auto* text = node().getComponent<pv::Text>();
    const auto v = readFieldByName(targetGameObject, targetScript, targetVariable);
    // Without a Text or a readable field, the node keeps the text it has.
    if (text && v) text->setText(fieldText(*v));
}

void setTextFromVariable::bind(pv::TypeBuilder<setTextFromVariable>& t) {
    t.field("targetGameObject", &setTextFromVariable::targetGameObject)
        .field("targetScript", &setTextFromVariable::targetScript)
        .field("targetVariable", &setTextFromVariable::targetVariable);
}
