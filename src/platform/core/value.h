// Value: a small JSON-like tree (null, bool, number, string, array, object). Scene files are parsed
// into it so that component field setters never see the JSON library; reflection also uses it to
// read and write fields by name. Objects keep the order of the file.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pv {

class Value {
public:
    using Array = std::vector<Value>;
    using Object = std::vector<std::pair<std::string, Value>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<double>(i)) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(double d) : data_(d) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}

    bool isNull() const { return data_.index() == 0; }
    bool isBool() const { return std::holds_alternative<bool>(data_); }
    bool isNumber() const { return std::holds_alternative<double>(data_); }
    bool isString() const { return std::holds_alternative<std::string>(data_); }
    bool isArray() const { return std::holds_alternative<Array>(data_); }
    bool isObject() const { return std::holds_alternative<Object>(data_); }
    // A number without a fractional part that fits an int.
    bool isInteger() const;

    bool asBool() const { return std::get<bool>(data_); }
    double asNumber() const { return std::get<double>(data_); }
    const std::string& asString() const { return std::get<std::string>(data_); }
    const Array& asArray() const { return std::get<Array>(data_); }
    Array& asArray() { return std::get<Array>(data_); }
    const Object& asObject() const { return std::get<Object>(data_); }
    Object& asObject() { return std::get<Object>(data_); }

    // Object member by key, or nullptr.
    const Value* find(const std::string& key) const;
    Value* find(const std::string& key);
    // Sets or adds an object member (the value must be an object).
    void set(const std::string& key, Value v);

    // "number", "string", ... for error messages.
    const char* kindName() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> data_;
};

} // namespace pv
