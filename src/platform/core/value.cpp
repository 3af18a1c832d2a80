/*
 * Implements lookup, update and type naming for the Value tree.
 */
#include "platform/core/value.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace pv {

bool Value::isInteger() const {
    if (!isNumber()) return false;
    double d = asNumber();
    // 3.0 passes and 3.5 fails. NaN fails the first comparison, and infinity passes it but fails
    // the range.
    return std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max();
}

const Value* Value::find(const std::string& key) const {
    if (!isObject()) return nullptr;
    for (const auto& [k, v] : asObject())
        if (k == key) return &v;
    return nullptr;
}

Value* Value::find(const std::string& key) {
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

void Value::set(const std::string& key, Value v) {
    assert(isObject() || isNull());
    if (isNull()) data_ = Object{};
    if (Value* existing = find(key)) {
        *existing = std::move(v);
        return;
    }
    // Appending keeps insertion order but may move the members, so pointers obtained from find do
    // not survive it.
    asObject().emplace_back(key, std::move(v));
}

const char* Value::kindName() const {
    // The case numbers follow the order of the alternatives in data_, so both must change
    // together.
    switch (data_.index()) {
    case 0:
        return "null";
    case 1:
        return "bool";
    case 2:
        return "number";
    case 3:
        return "string";
    case 4:
        return "array";
    default:
        return "object";
    }
}

} // namespace pv
