// MethodKey: names a method by the bits of its member pointer, so that code can schedule and
// cancel its own methods with the compiler checking the name (invoke(&mainScript::resetBall, 3.5f))
// while calls scheduled by name from data find the same entries.
#pragma once

#include <array>
#include <cstring>

namespace pv {

struct MethodKey {
    std::array<unsigned char, 16> bits{};

    template <class F>
    static MethodKey of(F fn) {
        static_assert(sizeof(F) <= sizeof(bits), "member pointers are at most two words");
        MethodKey k;
        std::memcpy(k.bits.data(), &fn, sizeof(F));
        return k;
    }
    template <class F>
    F as() const {
        F fn;
        std::memcpy(&fn, bits.data(), sizeof(F));
        return fn;
    }
    bool operator==(const MethodKey&) const = default;
};

} // namespace pv
