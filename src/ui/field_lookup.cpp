/*
 * Looks up a component and its field by name through reflection, and turns the value read into
 * display text.
 */
#include "ui/field_lookup.h"

#include "platform/core/node.h"
#include "platform/core/reflection.h"

#include <cstdio>
#include <cstdlib>

std::optional<FieldValue> readFieldByName(pv::Node* target, const std::string& type,
                                          const std::string& field) {
    if (!target) return std::nullopt;
    pv::Component* c = target->getComponent(type);
    if (!c || !c->type()) return std::nullopt;
    const pv::FieldInfo* f = c->type()->field(field);
    if (!f) return std::nullopt;
    // The field's description travels with the value so that fieldText can tell a float from other
    // numbers.
    return FieldValue{f->value(c), f};
}

std::string fieldText(const FieldValue& v) {
    if (v.value.isString()) return v.value.asString();
    if (v.value.isBool()) return v.value.asBool() ? "True" : "False";
    if (!v.value.isNumber()) return "";
    const double d = v.value.asNumber();
    char buf[64];
    if (v.field && v.field->type == typeid(float)) {
        // The shortest text that reads back as the same float.
        for (int precision = 1; precision <= 9; ++precision) {
            // 0.1f gives "0.1" at precision 1, where 17 digits would show 0.10000000149011612.
            // Nine significant digits are enough for any finite float.
            std::snprintf(buf, sizeof buf, "%.*g", precision, d);
            if (std::strtof(buf, nullptr) == static_cast<float>(d)) break;
        }
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}
