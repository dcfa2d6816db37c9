// Result<T>: a value or one human-readable error message; the error type of every module.
// Errors are values: nothing in the core throws across a module boundary.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrinel {

// The failure side of a Result: one message text, shown or logged verbatim.
struct Error {
    std::string message;
};

inline Error fail(std::string message) {
    return Error{std::move(message)};
}

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Precondition: ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Precondition: !ok().
    const std::string& error() const { return std::get<1>(state_).message; }
    Error take_error() && { return std::get<1>(std::move(state_)); }

  private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Precondition: !ok().
    const std::string& error() const { return error_->message; }
    Error take_error() && { return std::move(*error_); }

  private:
    std::optional<Error> error_;
};

using Status = Result<void>;

inline Status ok_status() {
    return {};
}

}  // namespace tavrinel

// Propagates a failed Result out of the enclosing function, which must return a Result.
// NOLINTBEGIN(bugprone-macro-parentheses): `tmp` is a name and `decl` a declaration.
#define TAVRINEL_CONCAT_INNER(a, b) a##b
#define TAVRINEL_CONCAT(a, b) TAVRINEL_CONCAT_INNER(a, b)
#define TAVRINEL_TRY_IMPL(tmp, decl, expr)  \
    auto tmp = (expr);                      \
    if (!tmp.ok())                          \
        return std::move(tmp).take_error(); \
    decl = std::move(tmp).value()
// NOLINTEND(bugprone-macro-parentheses)
// TAVRINEL_TRY(auto x, compute()); declares x from a successful Result.
#define TAVRINEL_TRY(decl, expr) \
    TAVRINEL_TRY_IMPL(TAVRINEL_CONCAT(try_result_, __LINE__), decl, expr)
// TAVRINEL_CHECK(status_expr); returns the error of a failed Status or Result.
#define TAVRINEL_CHECK(expr)                              \
    do {                                                  \
        auto check_result_ = (expr);                      \
        if (!check_result_.ok())                          \
            return std::move(check_result_).take_error(); \
    } while (false)
