// Reflection registry: for every component type its name, a factory, its public fields (instance
// and static) and its public methods that take no argument or one int/float/bool/string.
// It serves the scene loader (field values, event bindings), delayed calls and callbacks by name,
// host messages and by-name field lookup. Each class lists its members in one static function:
//
//   void fallTrigger::bind(pv::TypeBuilder<fallTrigger>& t) {
//       t.field("pinIndex", &fallTrigger::pinIndex);
//       t.method("reset", &fallTrigger::reset);
//   }
//   pv::types().add<fallTrigger>("fallTrigger");
//
// Private members are simply not listed. Names are resolved once (at load or when a call is
// scheduled), never per frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/method_key.h"
#include "platform/core/result.h"
#include "platform/core/value.h"
#include "platform/core/value_traits.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace pv {

enum class ArgKind { None, Int, Float, Bool, String };

struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isStatic = false;
    // Address of the field in obj (ignored for static fields).
    std::function<void*(Component* obj)> address;
    std::function<Result<void>(void* field, const Value&, LoadContext&)> read;
    std::function<Value(const void* field)> write;
    // For resource fields: loads (and caches) what the value names, so that a scene load can
    // decode files on its worker thread before the scene is built. Null for other fields.
    std::function<void(const Value&, Engine&)> preload;

    template <class T>
    T* get(Component* obj) const {
        return type == typeid(T) ? static_cast<T*>(address(obj)) : nullptr;
    }
    // Plain values (numbers, bools, strings, vectors) as a Value; null for references.
    Value value(Component* obj) const { return write(address(obj)); }
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    MethodKey key; // the member pointer it was registered with
    // Converts the argument as needed; a missing or mismatched argument becomes the type's zero.
    std::function<void(Component* obj, const Value& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
    // The registered method with this member pointer (null when it was not registered).
    const MethodInfo* method(const MethodKey& key) const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.address = [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); };
        addCodec<F>(f);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class F>
    TypeBuilder& staticField(std::string name, F* variable) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.isStatic = true;
        f.address = [variable](Component*) -> void* { return variable; };
        addCodec<F>(f);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R>
    TypeBuilder& method(std::string name, R (T::*fn)()) {
        info_.methods.push_back({std::move(name), ArgKind::None, MethodKey::of(fn),
                                 [fn](Component* c, const Value&) { (static_cast<T*>(c)->*fn)(); }});
        return *this;
    }

    template <class R, class A>
    TypeBuilder& method(std::string name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.methods.push_back(
            {std::move(name), argKindOf<Arg>(), MethodKey::of(fn),
             [fn](Component* c, const Value& v) { (static_cast<T*>(c)->*fn)(argFrom<Arg>(v)); }});
        return *this;
    }

    // Copies the members already registered for a base class.
    template <class Base>
    TypeBuilder& inherit();

private:
    template <class F>
    static void addCodec(FieldInfo& f) {
        f.read = [](void* p, const Value& v, LoadContext& ctx) {
            return ValueTraits<F>::read(*static_cast<F*>(p), v, ctx);
        };
        f.write = [](const void* p) { return ValueTraits<F>::write(*static_cast<const F*>(p)); };
        if constexpr (requires(const Value& v, Engine& e) { ValueTraits<F>::preload(v, e); })
            f.preload = [](const Value& v, Engine& e) { ValueTraits<F>::preload(v, e); };
    }
    template <class A>
    static constexpr ArgKind argKindOf() {
        if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
            return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return ArgKind::Float;
        else {
            static_assert(std::is_same_v<A, std::string>,
                          "methods take none or one int, float, bool or string");
            return ArgKind::String;
        }
    }
    template <class A>
    static A argFrom(const Value& v) {
        if constexpr (std::is_same_v<A, bool>)
            return v.isBool() ? v.asBool() : (v.isNumber() && v.asNumber() != 0);
        else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
            if (v.isNumber()) return saturatedWhole<A>(v.asNumber());
            if (v.isString()) return saturatedWhole<A>(std::strtod(v.asString().c_str(), nullptr));
            return static_cast<A>(0);
        } else if constexpr (std::is_floating_point_v<A>) {
            if (v.isNumber()) return static_cast<A>(v.asNumber());
            if (v.isString()) return static_cast<A>(std::atof(v.asString().c_str()));
            return A(0);
        } else {
            if (v.isString()) return v.asString();
            if (v.isNumber()) return numberToText(v.asNumber());
            if (v.isBool()) return v.asBool() ? std::string("true") : std::string("false");
            return std::string();
        }
    }

    TypeInfo& info_;
};

class Registry {
public:
    // Registers T under name, running T::bind(builder) when T has one.
    template <class T>
    TypeInfo& add(std::string name) {
        if (TypeInfo* existing = findMutable(typeid(T))) return *existing;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        TypeInfo* raw = info.get();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->factory = [raw]() -> std::unique_ptr<Component> {
                auto c = std::make_unique<T>();
                c->type_ = raw;
                return c;
            };
        }
        byName_[raw->name] = raw;
        byType_[raw->type] = raw;
        infos_.push_back(std::move(info));
        if constexpr (requires(TypeBuilder<T> & b) { T::bind(b); }) {
            TypeBuilder<T> builder(*raw);
            T::bind(builder);
        }
        return *raw;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::unique_ptr<Component> create(std::string_view name) const;

private:
    TypeInfo* findMutable(std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> infos_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The process-wide registry. Type information only: it holds no game state.
Registry& types();

template <class T>
template <class Base>
TypeBuilder<T>& TypeBuilder<T>::inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo* base = types().find(typeid(Base));
    if (!base) return *this;
    for (const FieldInfo& f : base->fields)
        info_.fields.push_back(f);
    for (const MethodInfo& m : base->methods)
        info_.methods.push_back(m);
    return *this;
}

} // namespace pv
