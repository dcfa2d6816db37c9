// Value: a parsed JSON tree (null, booleans, 64-bit integers, doubles, strings, arrays and
// objects with their members in document order, repeats kept). Used for held members and arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrinel::json {

// Declared ahead so that Object can name std::vector<Member> inside Value before Member is
// defined.
struct Member;

class Value {
  public:
    // The enumerators follow the order of the alternatives in Data because kind() casts the
    // variant index directly, so reordering either one without the other mislabels every value.
    enum class Kind {
        null,
        boolean,
        unsigned_integer,
        signed_integer,
        floating,
        string,
        array,
        object
    };
    using Array = std::vector<Value>;
    using Object = std::vector<Member>;

    // A default-made Value holds std::monostate, which kind() reports as null; null() returns one
    // of these.
    Value() = default;
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value null();
    static Value boolean(bool b);
    static Value unsigned_integer(std::uint64_t u);
    // Negative values only; non-negative integers are held as unsigned.
    static Value signed_integer(std::int64_t i);
    static Value floating(double d);
    static Value string(std::string s);
    static Value array(Array items);
    static Value object(Object members);

    // For example, a Value holding a std::string has variant index 5, which casts to Kind::string.
    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::null; }

    // Preconditions: the matching kind().
    bool as_boolean() const { return std::get<1>(data_); }
    // Each accessor reads its alternative by index with std::get, which throws
    // std::bad_variant_access when the held kind differs.
    std::uint64_t as_unsigned() const { return std::get<2>(data_); }
    std::int64_t as_signed() const { return std::get<3>(data_); }
    double as_floating() const { return std::get<4>(data_); }
    const std::string& as_string() const { return std::get<5>(data_); }
    const Array& as_array() const { return std::get<6>(data_); }
    const Object& as_object() const { return std::get<7>(data_); }

    // The first member named `name` of an object; nullptr when absent or not an object.
    const Value* find(std::string_view name) const;

  private:
    using Data = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double,
                              std::string, Array, Object>;
    // Only the static factories reach this constructor, and each places its argument at the index
    // that matches its Kind.
    explicit Value(Data data);
    Data data_;
};

// A name with its value; an Object is a plain vector of these, so nothing here checks names for
// uniqueness.
struct Member {
    std::string name;
    Value value;
};

// Defined here, where Member is complete.
inline Value::Value(const Value& other) = default;
inline Value::Value(Value&& other) noexcept = default;
inline Value& Value::operator=(const Value& other) = default;
inline Value& Value::operator=(Value&& other) noexcept = default;
inline Value::~Value() = default;
inline Value::Value(Data data) : data_(std::move(data)) {}
inline Value Value::null() {
    return Value();
}
inline Value Value::boolean(bool b) {
    // std::in_place_index picks the alternative explicitly, so overload resolution never moves a
    // bool or an integer into a different alternative.
    return Value(Data(std::in_place_index<1>, b));
}
inline Value Value::unsigned_integer(std::uint64_t u) {
    return Value(Data(std::in_place_index<2>, u));
}
inline Value Value::signed_integer(std::int64_t i) {
    return Value(Data(std::in_place_index<3>, i));
}
inline Value Value::floating(double d) {
    return Value(Data(std::in_place_index<4>, d));
}
inline Value Value::string(std::string s) {
    return Value(Data(std::in_place_index<5>, std::move(s)));
}
inline Value Value::array(Array items) {
    return Value(Data(std::in_place_index<6>, std::move(items)));
}
inline Value Value::object(Object members) {
    return Value(Data(std::in_place_index<7>, std::move(members)));
}

// Scans members from the front and stops at the first match, so each lookup is linear in the
// member count; for members a:1 then a:2, find("a") gives the value 1.
inline const Value* Value::find(std::string_view name) const {
    if (kind() != Kind::object)
        return nullptr;
    for (const Member& member : as_object()) {
        if (member.name == name)
            return &member.value;
    }
    return nullptr;
}

}  // namespace tavrinel::json
