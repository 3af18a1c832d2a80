// Enumerations that scene files spell by name ("MiddleCenter", "Sliced") or by number.
// An enum joins with:  template <> struct ValueTraits<E> : NamedEnumTraits<E> {};
// and a constexpr table enumNames(E{}) returning std::array<std::pair<const char*, E>, N>.
#pragma once

#include "platform/core/value_traits.h"

#include <string>

namespace pv {

template <class E>
struct NamedEnumTraits {
    static Result<void> read(E& out, const Value& v, LoadContext&) {
        constexpr auto names = enumNames(E{});
        if (v.isNumber()) {
            for (const auto& [name, value] : names)
                if (static_cast<double>(value) == v.asNumber()) {
                    out = value;
                    return {};
                }
        } else if (v.isString()) {
            for (const auto& [name, value] : names)
                if (v.asString() == name) {
                    out = value;
                    return {};
                }
        }
        std::string allowed;
        for (const auto& [name, value] : names)
            allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        return makeError("expected one of " + allowed);
    }
    static Value write(E e) {
        for (const auto& [name, value] : enumNames(E{}))
            if (value == e) return name;
        return static_cast<double>(e);
    }
};

} // namespace pv
