// Result<T>: a value or an error text, for loads and other operations at the edges that can fail.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace pv {

// A type of its own, so that Result<std::string> can tell an error text from a value.
struct Error {
    std::string message;
};

inline Error makeError(std::string message) {
    return Error{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can return either a plain value or
    // makeError(...).
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error.message)) {}

    // Success depends on value_ alone; an error with an empty message still counts as a failure.
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

    T& value() {
        assert(ok());
        return *value_;
    }
    const T& value() const {
        assert(ok());
        return *value_;
    }
    T* operator->() { return &value(); }
    T& operator*() { return value(); }

private:
    std::optional<T> value_;
    std::string error_;
};

// There is no value to test here, so a flag records failure. A default-constructed result means
// success, which is what "return {};" yields.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failed_(true), error_(std::move(error.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

} // namespace pv
