/*
 * Looks up component types and their members, and turns loaded values into floats, colours and
 * node pointers. Registry owns the type records and finds them by name or C++ type, and create
 * uses a record's factory to build a component. The readers report bad input as an error in their
 * Result, and readColour relies on readFloats, which relies on readFloat for the range check.
 */
#include "platform/core/reflection.h"

#include "platform/core/node.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pv {

// The first match in registration order wins. If bind calls inherit before listing its own fields,
// a base field hides a later one of the same name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const MethodInfo& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::method(const MethodKey& key) const {
    for (const MethodInfo& m : methods)
        if (m.key == key) return &m;
    return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

TypeInfo* Registry::findMutable(std::type_index type) {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(std::string_view name) const {
    const TypeInfo* info = find(name);
    // A type that is abstract or has no default constructor is registered without a factory, so
    // callers must handle null even for a known name.
    if (!info || !info->factory) return nullptr;
    return info->factory();
}

Registry& types() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    static Registry registry;
    return registry;
}

std::string numberToText(double d) {
    char buf[64];
    // Whole numbers read better in full ("100000", not "1e+05").
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    // Finds the shortest text that reads back as the same double: 0.25 fails with one digit and
    // passes with two. Seventeen digits are enough for any finite double; NaN never compares equal
    // and runs the loop to its end.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

std::string numberOutOfRange(const std::string& expected, double v) {
    return "expected " + expected + ", got " + numberToText(v);
}

Result<float> readFloat(double d) {
    constexpr double limit = std::numeric_limits<float>::max();
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected along
    // with the infinities.
    if (!(d >= -limit && d <= limit))
        return makeError(numberOutOfRange("a number from -3.4e+38 to 3.4e+38", d));
    return static_cast<float>(d);
}

Result<void> readFloats(float* out, int n, const Value& v) {
    if (!v.isArray() || static_cast<int>(v.asArray().size()) != n)
        return makeError("expected an array of " + std::to_string(n) + " numbers");
    for (int i = 0; i < n; ++i) {
        if (!v.asArray()[i].isNumber())
            return makeError("expected an array of " + std::to_string(n) + " numbers");
        auto f = readFloat(v.asArray()[i].asNumber());
        if (!f) return makeError("[" + std::to_string(i) + "]: " + f.error());
        // Elements are stored as they pass, so an error at index 2 leaves the first two already
        // written to out.
        out[i] = *f;
    }
    return {};
}

Result<void> readColour(Vec4& out, const Value& v) {
    if (v.isString()) {
        const std::string& s = v.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so "#ff8000" gives 255, 128, 0, 255.
            unsigned bytes[4] = {0, 0, 0, 255};
            bool good = true;
            for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, bytes[i], 16);
                // The end pointer must be checked too: "1g" parses as 1 without an error but stops
                // after one character.
                good = good && ec == std::errc() && p == s.data() + 3 + i * 2;
            }
            if (good) {
                out = Vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
                return {};
            }
        }
        return makeError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (v.isArray() && v.asArray().size() == 3) {
        // Goes through a temporary so that out is untouched if an element fails.
        float rgb[3];
        if (auto r = readFloats(rgb, 3, v); !r) return r;
        out = Vec4(rgb[0], rgb[1], rgb[2], 1.0f);
        return {};
    }
    return readFloats(&out.x, 4, v);
}

Result<Node*> readNodePath(const Value& v, LoadContext& ctx) {
    // Null is a valid way to say "no node" and succeeds with a null pointer, while a path that
    // finds nothing is an error.
    if (v.isNull()) return static_cast<Node*>(nullptr);
    if (!v.isString()) return makeError(std::string("expected a node path, got a ") + v.kindName());
    Node* n = ctx.findNode(v.asString());
    if (!n) return makeError("no node at path '" + v.asString() + "'");
    return n;
}

} // namespace pv
