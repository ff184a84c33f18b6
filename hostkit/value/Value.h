#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one value type of the host: what the platform's property lists, keyed
// archives, notification payloads, bundle dictionaries and recorded calls
// hold. A value is null, a truth value, a typed number, a UTF-8 text, a UTF-16
// text (lone surrogates kept), bytes, a date, an array, a dictionary, an
// object (a class name over a dictionary) or an error.
//
// Its JSON form is tagged, so every kind and number type survives a round
// trip: {"t":"i32","v":7}, {"t":"s","v":"abc"}, {"t":"d","v":{"k":{...}}}.
namespace hostkit {

class Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;
using Bytes = std::vector<uint8_t>;

// A number with the platform's type code: 'c' (8-bit), 's' (16-bit), 'i'
// (32-bit), 'q' (64-bit), their unsigned forms 'C', 'S', 'I' and 'Q', 'f'
// (float), 'd' (double) or 'B' (a truth value kept as a number).
struct Number {
    char typeCode = 'q';
    int64_t i = 0;   // integer codes ('Q' keeps the bits of its unsigned value)
    double d = 0.0;  // 'f' and 'd'

    bool IsFloat() const { return typeCode == 'f' || typeCode == 'd'; }
    // A 'Q' value above the signed range reads as the largest signed value.
    int64_t AsInt() const;
    // Negative values read as 0.
    uint64_t AsUInt() const;
    double AsDouble() const;
    bool operator==(const Number& o) const;
};

// Seconds since 1 January 1970 (UTC).
struct Date {
    double seconds = 0.0;
    bool operator==(const Date& o) const { return seconds == o.seconds; }
};

struct Object;
struct Error;

class Value {
public:
    enum class Kind { Null, Bool, Number, Text, WText, Bytes, Date, Array, Dict, Object, Error };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : mData(b) {}
    Value(int32_t n) : mData(Number{'i', n, 0.0}) {}
    Value(int64_t n) : mData(Number{'q', n, 0.0}) {}
    Value(double n) : mData(Number{'d', 0, n}) {}
    Value(Number n);
    Value(std::string s) : mData(std::move(s)) {}
    Value(const char* s) : mData(std::string(s)) {}
    Value(std::string_view s) : mData(std::string(s)) {}
    Value(std::u16string s) : mData(std::move(s)) {}
    Value(Bytes b) : mData(std::move(b)) {}
    Value(Date d) : mData(d) {}
    Value(Array a) : mData(std::move(a)) {}
    Value(Dict d) : mData(std::move(d)) {}
    Value(Object o);
    Value(Error e);

    // A number of the given integer type code ('c', 's', 'i', 'q', 'C', 'S',
    // 'I', 'Q' or 'B'), cut to that type's width.
    static Value Int(int64_t n, char typeCode = 'q');
    // An unsigned 64-bit number ('Q').
    static Value UInt(uint64_t n);
    // A floating number, 'f' or 'd'.
    static Value Float(double n, char typeCode = 'd');

    Kind kind() const { return static_cast<Kind>(mData.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // Typed views: null when the value is of another kind.
    const bool* Bool() const { return std::get_if<bool>(&mData); }
    const hostkit::Number* Num() const { return std::get_if<hostkit::Number>(&mData); }
    const std::string* Text() const { return std::get_if<std::string>(&mData); }
    const std::u16string* WText() const { return std::get_if<std::u16string>(&mData); }
    const hostkit::Bytes* Data() const { return std::get_if<hostkit::Bytes>(&mData); }
    const hostkit::Date* When() const { return std::get_if<hostkit::Date>(&mData); }
    const hostkit::Array* List() const { return std::get_if<hostkit::Array>(&mData); }
    const hostkit::Dict* Map() const { return std::get_if<hostkit::Dict>(&mData); }
    const hostkit::Object* Obj() const;
    const hostkit::Error* Err() const;
    hostkit::Array* List() { return std::get_if<hostkit::Array>(&mData); }
    hostkit::Dict* Map() { return std::get_if<hostkit::Dict>(&mData); }

    // Lenient readers: the fallback when the value is of another kind.
    // Numbers and number-kept truth values read as either.
    bool AsBool(bool fallback = false) const;
    int64_t AsInt(int64_t fallback = 0) const;
    double AsDouble(double fallback = 0.0) const;
    std::string AsText(std::string fallback = {}) const;

    // The member of a dictionary (or of an object's fields), or null.
    const Value* Find(std::string_view key) const;
    // The member, a dictionary made of a null value first.
    Value& operator[](const std::string& key);

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    // Tagged JSON form and back. FromJson answers nothing for any form it does
    // not know (unknown tag, wrong member type, depth over 256), never throws.
    nlohmann::json ToJson() const;
    static std::optional<Value> FromJson(const nlohmann::json& j);

    // Plain JSON (settings files, scripts): objects become dictionaries,
    // integers 'q' numbers, other numbers 'd'. ToPlainJson writes bytes as
    // Base64 text, dates as seconds and objects and errors as dictionaries.
    static Value FromPlainJson(const nlohmann::json& j);
    nlohmann::json ToPlainJson() const;

private:
    std::variant<std::monostate, bool, hostkit::Number, std::string, std::u16string, hostkit::Bytes,
                 hostkit::Date, hostkit::Array, hostkit::Dict, std::shared_ptr<const hostkit::Object>,
                 std::shared_ptr<const hostkit::Error>>
        mData;
};

struct Object {
    std::string className;
    Dict fields;
    bool operator==(const Object& o) const { return className == o.className && fields == o.fields; }
};

struct Error {
    std::string domain;
    int64_t code = 0;
    Dict userInfo;
    bool operator==(const Error& o) const {
        return domain == o.domain && code == o.code && userInfo == o.userInfo;
    }
};

// Base64 (standard alphabet, padded) of bytes and back; nothing for text that
// is not Base64.
std::string EncodeBase64(const Bytes& bytes);
std::optional<Bytes> DecodeBase64(std::string_view text);

} // namespace hostkit
