// ValueTraits<T>: how a field of type T is read from a scene value and written back as one.
// Supported: bool, integers, enums (as numbers), floats, strings, Vec2/3/4 (arrays; a Vec4 also
// takes "#rrggbb" or "#rrggbbaa" for colours), Node* (a node path), pointers to components (the
// path of the node that carries one), std::shared_ptr<R> of resources (a resource path, loaded
// through Resources), and std::vector / std::array of any of these.
// Another type can join by specialising ValueTraits.
#pragma once

#include "platform/base/math.h"
#include "platform/core/handle.h"
#include "platform/core/result.h"
#include "platform/core/value.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pv {

class Node;
class Engine;
class Component;

// What a scene file makes the game allocate beyond its nodes, counted over the whole file (a
// prefab used a thousand times counts a thousand times); each has a limit per scene.
enum class LoadCost { MeshVertices, Particles };

// What a field reader may ask of the load under way.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Path relative to the scene root ("Canvas/InGame/CurTurnDisplay"), or null.
    virtual Node* findNode(std::string_view path) = 0;
    virtual Engine& engine() = 0;
    // The component whose fields are being read (for bindings that need their owner).
    virtual Component* owner() { return nullptr; }
    // Adds amount to the scene's running total of what; an error once it passes the limit.
    virtual Result<void> spend(LoadCost what, size_t amount) {
        (void)what;
        (void)amount;
        return {};
    }
};

// Finds a component of the given type on a node (defined in node.cpp, keeps Node out of here).
Component* findComponentOfType(Node& node, const std::type_info& type, bool (*isA)(Component*));
// Shortest text that reads back as the same number ("3", "0.25").
std::string numberToText(double d);

// Resources are loaded through the engine's cache (resources.cpp); R provides
//   static Result<std::shared_ptr<R>> loadResource(Engine&, const std::string& path);
using ResourceLoader = Result<std::shared_ptr<void>> (*)(Engine&, const std::string&);
Result<std::shared_ptr<void>> loadCachedResource(Engine& engine, const std::type_info& type,
                                                 const std::string& path, ResourceLoader loader);
template <class R>
Result<std::shared_ptr<R>> loadResourceFor(Engine& engine, const std::string& path) {
    ResourceLoader loader = [](Engine& e, const std::string& p) -> Result<std::shared_ptr<void>> {
        auto r = R::loadResource(e, p);
        if (!r) return makeError(r.error());
        return std::shared_ptr<void>(*r);
    };
    auto r = loadCachedResource(engine, typeid(R), path, loader);
    if (!r) return makeError(r.error());
    return std::static_pointer_cast<R>(*r);
}

template <class T, class Enable = void>
struct ValueTraits;

template <>
struct ValueTraits<bool> {
    static Result<void> read(bool& out, const Value& v, LoadContext&) {
        if (v.isBool())
            out = v.asBool();
        else if (v.isNumber() && (v.asNumber() == 0 || v.asNumber() == 1))
            out = v.asNumber() != 0;
        else
            return makeError(std::string("expected a bool, got a ") + v.kindName());
        return {};
    }
    static Value write(bool b) { return b; }
};

// The integer type that holds a whole-number field (an enumeration's underlying type).
template <class T>
using WholeType =
    typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;

// "expected <expected>, got <v>": the text of every range check of a read number.
std::string numberOutOfRange(const std::string& expected, double v);

// A double as T when it is a whole number in T's range (converting any other is undefined).
template <class W>
bool wholeFits(double d) {
    // max + 1 is a power of two, so it is exact where max itself may not be.
    constexpr double below = static_cast<double>(std::numeric_limits<W>::max() / 2 + 1) * 2.0;
    return std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<W>::min()) && d < below;
}

// The nearest whole number of T's range (for arguments, which are converted rather than refused).
template <class T>
T saturatedWhole(double d) {
    using W = WholeType<T>;
    if (!(d == d)) return static_cast<T>(0);
    d = std::trunc(d);
    if (d < static_cast<double>(std::numeric_limits<W>::min()))
        return static_cast<T>(std::numeric_limits<W>::min());
    if (!wholeFits<W>(d)) return static_cast<T>(std::numeric_limits<W>::max());
    return static_cast<T>(static_cast<W>(d));
}

template <class T>
struct ValueTraits<
    T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static Result<void> read(T& out, const Value& v, LoadContext&) {
        using W = WholeType<T>;
        if (!v.isNumber()) return makeError(std::string("expected a whole number, got a ") + v.kindName());
        const double d = v.asNumber();
        if (!wholeFits<W>(d))
            return makeError(numberOutOfRange("a whole number from " +
                                                  std::to_string(std::numeric_limits<W>::min()) + " to " +
                                                  std::to_string(std::numeric_limits<W>::max()),
                                              d));
        out = static_cast<T>(static_cast<W>(d));
        return {};
    }
    static Value write(T i) { return static_cast<double>(static_cast<WholeType<T>>(i)); }
};

// A number for a float: beyond the float range is an error rather than infinity.
Result<float> readFloat(double d);

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Result<void> read(T& out, const Value& v, LoadContext&) {
        if (!v.isNumber()) return makeError(std::string("expected a number, got a ") + v.kindName());
        if constexpr (std::is_same_v<T, float>) {
            auto f = readFloat(v.asNumber());
            if (!f) return makeError(f.error());
            out = *f;
        } else {
            out = static_cast<T>(v.asNumber());
        }
        return {};
    }
    static Value write(T f) { return static_cast<double>(f); }
};

template <>
struct ValueTraits<std::string> {
    static Result<void> read(std::string& out, const Value& v, LoadContext&) {
        if (!v.isString()) return makeError(std::string("expected a string, got a ") + v.kindName());
        out = v.asString();
        return {};
    }
    static Value write(const std::string& s) { return s; }
};

Result<void> readFloats(float* out, int n, const Value& v);
Result<void> readColour(Vec4& out, const Value& v);

template <>
struct ValueTraits<Vec2> {
    static Result<void> read(Vec2& out, const Value& v, LoadContext&) { return readFloats(&out.x, 2, v); }
    static Value write(Vec2 a) { return Value::Array{a.x, a.y}; }
};
template <>
struct ValueTraits<Vec3> {
    static Result<void> read(Vec3& out, const Value& v, LoadContext&) { return readFloats(&out.x, 3, v); }
    static Value write(Vec3 a) { return Value::Array{a.x, a.y, a.z}; }
};
template <>
struct ValueTraits<Vec4> {
    static Result<void> read(Vec4& out, const Value& v, LoadContext&) { return readColour(out, v); }
    static Value write(Vec4 a) { return Value::Array{a.x, a.y, a.z, a.w}; }
};

Result<Node*> readNodePath(const Value& v, LoadContext& ctx);

template <>
struct ValueTraits<Node*> {
    static Result<void> read(Node*& out, const Value& v, LoadContext& ctx) {
        Result<Node*> r = readNodePath(v, ctx);
        if (!r) return makeError(r.error());
        out = *r;
        return {};
    }
    static Value write(Node*) { return Value(); }
};

template <class C>
struct ValueTraits<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static Result<void> read(C*& out, const Value& v, LoadContext& ctx) {
        Result<Node*> r = readNodePath(v, ctx);
        if (!r) return makeError(r.error());
        if (!*r) {
            out = nullptr;
            return {};
        }
        Component* c =
            findComponentOfType(**r, typeid(C), [](Component* x) { return dynamic_cast<C*>(x) != nullptr; });
        if (!c) return makeError("node '" + v.asString() + "' has no component of the field's type");
        out = static_cast<C*>(c);
        return {};
    }
    static Value write(C*) { return Value(); }
};

template <class C>
struct ValueTraits<Handle<C>> {
    static Result<void> read(Handle<C>& out, const Value& v, LoadContext& ctx) {
        C* c = nullptr;
        if (auto r = ValueTraits<C*>::read(c, v, ctx); !r) return r;
        out.reset(c);
        return {};
    }
    static Value write(const Handle<C>&) { return Value(); }
};

template <class R>
struct ValueTraits<std::shared_ptr<R>> {
    static Result<void> read(std::shared_ptr<R>& out, const Value& v, LoadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return {};
        }
        if (!v.isString()) return makeError(std::string("expected a resource path, got a ") + v.kindName());
        auto r = loadResourceFor<R>(ctx.engine(), v.asString());
        if (!r) return makeError(r.error());
        out = *r;
        return {};
    }
    static Value write(const std::shared_ptr<R>&) { return Value(); }
    static void preload(const Value& v, Engine& engine) {
        if (v.isString()) (void)loadResourceFor<R>(engine, v.asString());
    }
};

// Containers of resources preload each item.
template <class E>
void preloadItems(const Value& v, Engine& engine) {
    if constexpr (requires(const Value& x, Engine& e) { ValueTraits<E>::preload(x, e); })
        if (v.isArray())
            for (const Value& item : v.asArray())
                ValueTraits<E>::preload(item, engine);
}

template <class E>
struct ValueTraits<std::vector<E>> {
    static Result<void> read(std::vector<E>& out, const Value& v, LoadContext& ctx) {
        if (!v.isArray()) return makeError(std::string("expected an array, got a ") + v.kindName());
        std::vector<E> items(v.asArray().size());
        for (size_t i = 0; i < items.size(); ++i) {
            auto r = ValueTraits<E>::read(items[i], v.asArray()[i], ctx);
            if (!r) return makeError("[" + std::to_string(i) + "]: " + r.error());
        }
        out = std::move(items);
        return {};
    }
    static void preload(const Value& v, Engine& engine) { preloadItems<E>(v, engine); }
    static Value write(const std::vector<E>& items) {
        Value::Array a;
        for (const E& e : items)
            a.push_back(ValueTraits<E>::write(e));
        return a;
    }
};

template <class E, size_t N>
struct ValueTraits<std::array<E, N>> {
    static Result<void> read(std::array<E, N>& out, const Value& v, LoadContext& ctx) {
        if (!v.isArray() || v.asArray().size() != N)
            return makeError("expected an array of " + std::to_string(N) + " items");
        for (size_t i = 0; i < N; ++i) {
            auto r = ValueTraits<E>::read(out[i], v.asArray()[i], ctx);
            if (!r) return makeError("[" + std::to_string(i) + "]: " + r.error());
        }
        return {};
    }
    static void preload(const Value& v, Engine& engine) { preloadItems<E>(v, engine); }
    static Value write(const std::array<E, N>& items) {
        Value::Array a;
        for (const E& e : items)
            a.push_back(ValueTraits<E>::write(e));
        return a;
    }
};

} // namespace pv
