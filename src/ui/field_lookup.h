// Reads a public field of a behaviour by the behaviour's type name and the field's name (for
// interface elements that show the controller's values without code). Null when the node has
// no such behaviour, or its type no such public field.
#pragma once

#include "platform/core/value.h"

#include <optional>
#include <string>

namespace pv {
class Node;
struct FieldInfo;
} // namespace pv

struct FieldValue {
    pv::Value value;
    const pv::FieldInfo* field = nullptr;
};

std::optional<FieldValue> readFieldByName(pv::Node* target, const std::string& type,
                                          const std::string& field);

// The text an interface shows for a value: whole numbers in decimal, floats in their short form,
// strings as they are, "True"/"False", and nothing for no value.
std::string fieldText(const FieldValue& v);
