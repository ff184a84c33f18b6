/*
 * Implements the number conversions, comparison, lenient readers and member access of the value
 * type, its tagged and plain JSON forms, and Base64. Writing recurses through ToJson or
 * ToPlainJson, with helpers for dictionaries; reading recurses through FromJsonAt or PlainAt,
 * which carry the depth reached. The tagged reader is strict, and one bad member anywhere makes
 * the whole document fail. The plain reader cannot fail and puts null where it has no counterpart.
 * A tag or kind added to one direction needs its match in the other.
 */
#include "hostkit/value/Value.h"

#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace hostkit {

namespace {

// The outermost value has depth 0 and each container adds one. Beyond the limit the tagged reader
// rejects the document, while the plain reader puts null there; both thereby bound their
// recursion.
constexpr int kMaxDepth = 256;

// Tag of each number type code in the JSON form.
struct NumberTag {
    char code;
    const char* tag;
};
// Searched by code when writing and by tag when reading, so both columns must stay free of
// duplicates: the first match wins. The tag "nb" is distinct from "bool", which keeps a truth
// value stored as a number apart from a real one.
constexpr NumberTag kNumberTags[] = {{'c', "i8"},  {'i', "i32"}, {'q', "i64"}, {'f', "f32"},
                                     {'d', "f64"}, {'B', "nb"},  {'C', "ui8"},  {'s', "i16"},
                                     {'S', "ui16"}, {'I', "ui32"}, {'Q', "ui64"}};

const char* TagOf(char code) {
    for (const NumberTag& t : kNumberTags)
        if (t.code == code)
            return t.tag;
    // A Number filled in by hand may hold a code outside the table. It is written as i64 and
    // therefore reads back as 'q'.
    return "i64";
}

std::optional<char> CodeOf(std::string_view tag) {
    for (const NumberTag& t : kNumberTags)
        if (tag == t.tag)
            return t.code;
    return std::nullopt;
}

// Converting an out-of-range or NaN double to an integer is undefined in C++, so those cases are
// answered before the cast. The upper literal rounds to 2^63 as a double, hence >= and not >. In
// range, the fraction is dropped: -2.7 gives -2.
int64_t Saturate(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

nlohmann::json Tagged(const char* tag, nlohmann::json v) {
    return nlohmann::json{{"t", tag}, {"v", std::move(v)}};
}

// Keys are written untagged. A key named "t" or "v" cannot be mistaken for a tag, since the
// dictionary sits inside the "v" of its own wrapper.
nlohmann::json DictToJson(const Dict& d) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : d)
        out[k] = v.ToJson();
    return out;
}

std::optional<Value> FromJsonAt(const nlohmann::json& j, int depth);

// Takes the depth of the enclosing value and adds the one level itself, so callers pass their own
// depth unchanged. The first member that fails discards those already read.
std::optional<Dict> DictFromJson(const nlohmann::json& j, int depth) {
    if (!j.is_object())
        return std::nullopt;
    Dict d;
    for (const auto& [k, v] : j.items()) {
        std::optional<Value> member = FromJsonAt(v, depth + 1);
        if (!member)
            return std::nullopt;
        d.emplace(k, std::move(*member));
    }
    return d;
}

// Checks the JSON type before each get, because nlohmann throws on a mismatch and this reader has
// to answer with nothing instead.
std::optional<Value> FromJsonAt(const nlohmann::json& j, int depth) {
    if (depth > kMaxDepth || !j.is_object())
        return std::nullopt;
    auto t = j.find("t");
    if (t == j.end() || !t->is_string())
        return std::nullopt;
    const std::string& tag = t->get_ref<const std::string&>();
    // Handled before "v" is looked up, because null is the one form written without it.
    if (tag == "null")
        return Value();
    auto vi = j.find("v");
    if (vi == j.end())
        return std::nullopt;
    const nlohmann::json& v = *vi;

    if (tag == "bool")
        return v.is_boolean() ? std::optional<Value>(v.get<bool>()) : std::nullopt;
    if (std::optional<char> code = CodeOf(tag)) {
        // A JSON integer is accepted for a floating tag too: {"t":"f64","v":7} reads as 7.0.
        if (*code == 'f' || *code == 'd')
            return v.is_number() ? std::optional<Value>(Value::Float(v.get<double>(), *code)) : std::nullopt;
        // Values above the signed range are read here, directly as unsigned.
        if (*code == 'Q' && v.is_number_unsigned())
            return Value::UInt(v.get<uint64_t>());
        if (v.is_number_integer())
            return Value::Int(v.is_number_unsigned() ? Saturate(v.get<double>()) : v.get<int64_t>(), *code);
        return std::nullopt;
    }
    if (tag == "s")
        return v.is_string() ? std::optional<Value>(v.get<std::string>()) : std::nullopt;
    if (tag == "u16") {
        if (!v.is_array())
            return std::nullopt;
        std::u16string s;
        for (const auto& unit : v) {
            // The range is checked before the narrowing cast; otherwise 0x10041 would be cut to
            // 0x41 and read as the letter A.
            if (!unit.is_number_unsigned() || unit.get<uint64_t>() > 0xFFFF)
                return std::nullopt;
            s.push_back(static_cast<char16_t>(unit.get<uint64_t>()));
        }
        return Value(std::move(s));
    }
    if (tag == "bytes") {
        if (!v.is_string())
            return std::nullopt;
        std::optional<Bytes> b = DecodeBase64(v.get_ref<const std::string&>());
        return b ? std::optional<Value>(std::move(*b)) : std::nullopt;
    }
    if (tag == "date")
        return v.is_number() ? std::optional<Value>(Date{v.get<double>()}) : std::nullopt;
    if (tag == "a") {
        if (!v.is_array())
            return std::nullopt;
        Array a;
        for (const auto& item : v) {
            std::optional<Value> member = FromJsonAt(item, depth + 1);
            if (!member)
                return std::nullopt;
            a.push_back(std::move(*member));
        }
        return Value(std::move(a));
    }
    if (tag == "d") {
        std::optional<Dict> d = DictFromJson(v, depth);
        return d ? std::optional<Value>(std::move(*d)) : std::nullopt;
    }
    if (tag == "o") {
        // The order matters: contains comes before each [], since reading a missing key of a const
        // document is undefined in nlohmann.
        if (!v.is_object() || !v.contains("class") || !v["class"].is_string() || !v.contains("fields"))
            return std::nullopt;
        std::optional<Dict> fields = DictFromJson(v["fields"], depth);
        if (!fields)
            return std::nullopt;
        return Value(Object{v["class"].get<std::string>(), std::move(*fields)});
    }
    if (tag == "err") {
        if (!v.is_object() || !v.contains("domain") || !v["domain"].is_string() || !v.contains("code") ||
            !v["code"].is_number_integer() || !v.contains("info"))
            return std::nullopt;
        std::optional<Dict> info = DictFromJson(v["info"], depth);
        if (!info)
            return std::nullopt;
        return Value(Error{v["domain"].get<std::string>(), v["code"].get<int64_t>(), std::move(*info)});
    }
    return std::nullopt;
}

// Maps untagged JSON by its own type alone. A dictionary that looks like a tagged value, such as
// {"t":"s","v":"abc"}, stays a dictionary with two members.
Value PlainAt(const nlohmann::json& j, int depth) {
    if (depth > kMaxDepth)
        return Value();
    switch (j.type()) {
    case nlohmann::json::value_t::boolean:
        return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return Value(j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return Value::Int(Saturate(j.get<double>()));
    case nlohmann::json::value_t::number_float:
        return Value(j.get<double>());
    case nlohmann::json::value_t::string:
        return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        Array a;
        for (const auto& item : j)
            a.push_back(PlainAt(item, depth + 1));
        return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
        Dict d;
        for (const auto& [k, v] : j.items())
            d.emplace(k, PlainAt(v, depth + 1));
        return Value(std::move(d));
    }
    // Covers JSON null as well as the library's binary and discarded types.
    default:
        return Value();
    }
}

nlohmann::json DictToPlain(const Dict& d) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : d)
        out[k] = v.ToPlainJson();
    return out;
}

} // namespace

// A 'Q' number stores its unsigned bits in i, so a negative i there means a value of 2^63 or more.
int64_t Number::AsInt() const {
    if (IsFloat())
        return Saturate(d);
    if (typeCode == 'Q' && i < 0)
        return std::numeric_limits<int64_t>::max();
    return i;
}

// Zero, negatives and NaN are sorted out before the cast, which is undefined for values out of
// range. The upper literal rounds to 2^64 as a double, so everything that reaches the cast fits.
uint64_t Number::AsUInt() const {
    if (IsFloat())
        return d <= 0 || std::isnan(d) ? 0 : d >= 18446744073709551615.0 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(d);
    if (typeCode == 'Q')
        return static_cast<uint64_t>(i);
    return i < 0 ? 0 : static_cast<uint64_t>(i);
}

// The step through uint64_t matters for 'Q': without it the largest unsigned value, stored as -1,
// would read as -1.0.
double Number::AsDouble() const {
    if (IsFloat())
        return d;
    return typeCode == 'Q' ? static_cast<double>(static_cast<uint64_t>(i)) : static_cast<double>(i);
}

// The type is part of the value: a 7 of type 'i' differs from a 7 of type 'q'. As usual for
// doubles, a NaN does not equal itself.
bool Number::operator==(const Number& o) const {
    if (typeCode != o.typeCode)
        return false;
    return IsFloat() ? d == o.d : i == o.i;
}

// Zeroes the field that the type code leaves unused, so no stale number is stored. Unlike Int,
// this does not cut i to the width of the code.
Value::Value(Number n) {
    if (n.IsFloat())
        n.i = 0;
    else
        n.d = 0.0;
    mData = n;
}

// Object and Error hold dictionaries of Value and are incomplete where the class is declared, so
// they live behind a pointer and their constructors are defined here. Copies of a value share one
// object, which is const for that reason.
Value::Value(Object o) : mData(std::make_shared<const Object>(std::move(o))) {}

Value::Value(Error e) : mData(std::make_shared<const Error>(std::move(e))) {}

// The casts wrap and do not saturate: 300 as 'c' becomes 44, and -1 as 'C' becomes 255. 'B' folds
// any nonzero number to 1. An unknown code, including 'f' and 'd', becomes 'q', so the result is
// an integer number whatever the caller passes.
Value Value::Int(int64_t n, char typeCode) {
    switch (typeCode) {
    case 'c':
        n = static_cast<int8_t>(n);
        break;
    case 'i':
        n = static_cast<int32_t>(n);
        break;
    case 'C':
        n = static_cast<uint8_t>(n);
        break;
    case 's':
        n = static_cast<int16_t>(n);
        break;
    case 'S':
        n = static_cast<uint16_t>(n);
        break;
    case 'I':
        n = static_cast<uint32_t>(n);
        break;
    case 'Q':
        break;
    case 'B':
        n = n != 0;
        break;
    default:
        typeCode = 'q';
    }
    return Value(Number{typeCode, n, 0.0});
}

Value Value::UInt(uint64_t n) { return Value(Number{'Q', static_cast<int64_t>(n), 0.0}); }

// An 'f' value is rounded to float precision at once, so 0.1 is held as about 0.100000001. Any
// code other than 'f' gives a 'd'.
Value Value::Float(double n, char typeCode) {
    if (typeCode == 'f')
        return Value(Number{'f', 0, static_cast<double>(static_cast<float>(n))});
    return Value(Number{'d', 0, n});
}

// The pointer is borrowed: it stays valid while this value, or a copy sharing the object, still
// holds it.
const Object* Value::Obj() const {
    auto p = std::get_if<std::shared_ptr<const Object>>(&mData);
    return p ? p->get() : nullptr;
}

const Error* Value::Err() const {
    auto p = std::get_if<std::shared_ptr<const Error>>(&mData);
    return p ? p->get() : nullptr;
}

// Text is not parsed, so "true" gives the fallback. A NaN counts as true, since it differs from 0.
bool Value::AsBool(bool fallback) const {
    if (const bool* b = Bool())
        return *b;
    if (const Number* n = Num())
        return n->IsFloat() ? n->d != 0.0 : n->i != 0;
    return fallback;
}

// Floating numbers go through the saturating conversion: 3.9 reads as 3 and NaN as 0. A date gives
// the fallback.
int64_t Value::AsInt(int64_t fallback) const {
    if (const Number* n = Num())
        return n->AsInt();
    if (const bool* b = Bool())
        return *b ? 1 : 0;
    return fallback;
}

double Value::AsDouble(double fallback) const {
    if (const Number* n = Num())
        return n->AsDouble();
    if (const bool* b = Bool())
        return *b ? 1.0 : 0.0;
    return fallback;
}

// A UTF-16 text is not converted; it gives the fallback like any other kind.
std::string Value::AsText(std::string fallback) const {
    if (const std::string* s = Text())
        return *s;
    return fallback;
}

// A null result means the key is absent or the value has no members to search; a member that holds
// null still gives a pointer. An error's userInfo is not searched. The pointer refers into the
// dictionary, so it must not outlive that member.
const Value* Value::Find(std::string_view key) const {
    const Dict* d = Map();
    if (!d) {
        const Object* o = Obj();
        if (!o)
            return nullptr;
        d = &o->fields;
    }
    auto it = d->find(std::string(key));
    return it == d->end() ? nullptr : &it->second;
}

// Any value that is not a dictionary is replaced by an empty one, so the earlier contents of an
// array or object are lost. A missing key is added with a null value.
Value& Value::operator[](const std::string& key) {
    if (!Map())
        mData = Dict{};
    return (*Map())[key];
}

bool Value::operator==(const Value& o) const {
    if (kind() != o.kind())
        return false;
    // Objects and errors are compared by content. The variant's own comparison would compare the
    // shared pointers, and two equal objects built separately would differ. The kinds already
    // match, so the other side's pointer is there too.
    if (const Object* a = Obj())
        return *a == *o.Obj();
    if (const Error* a = Err())
        return *a == *o.Err();
    return mData == o.mData;
}

nlohmann::json Value::ToJson() const {
    switch (kind()) {
    case Kind::Null:
        return nlohmann::json{{"t", "null"}};
    case Kind::Bool:
        return Tagged("bool", *Bool());
    case Kind::Number: {
        const Number& n = *Num();
        if (n.IsFloat())
            return Tagged(TagOf(n.typeCode), n.d);
        // Written through AsUInt, since i would show values of 2^63 and above as negative.
        if (n.typeCode == 'Q')
            return Tagged(TagOf(n.typeCode), n.AsUInt());
        return Tagged(TagOf(n.typeCode), n.i);
    }
    case Kind::Text:
        return Tagged("s", *Text());
    case Kind::WText: {
        // Units are written as numbers because a lone surrogate has no valid UTF-8 form and could
        // not be kept in a JSON string.
        nlohmann::json units = nlohmann::json::array();
        for (char16_t u : *WText())
            units.push_back(static_cast<unsigned>(u));
        return Tagged("u16", std::move(units));
    }
    case Kind::Bytes:
        return Tagged("bytes", EncodeBase64(*Data()));
    case Kind::Date:
        return Tagged("date", When()->seconds);
    case Kind::Array: {
        nlohmann::json items = nlohmann::json::array();
        for (const Value& v : *List())
            items.push_back(v.ToJson());
        return Tagged("a", std::move(items));
    }
    case Kind::Dict:
        return Tagged("d", DictToJson(*Map()));
    case Kind::Object:
        return Tagged("o", nlohmann::json{{"class", Obj()->className}, {"fields", DictToJson(Obj()->fields)}});
    case Kind::Error:
        return Tagged("err", nlohmann::json{{"domain", Err()->domain},
                                            {"code", Err()->code},
                                            {"info", DictToJson(Err()->userInfo)}});
    }
    return nlohmann::json{{"t", "null"}};
}

std::optional<Value> Value::FromJson(const nlohmann::json& j) { return FromJsonAt(j, 0); }

Value Value::FromPlainJson(const nlohmann::json& j) { return PlainAt(j, 0); }

// This form drops the types, so FromPlainJson does not restore them: bytes come back as text, a
// date as a number, and an object as a dictionary.
nlohmann::json Value::ToPlainJson() const {
    switch (kind()) {
    case Kind::Null:
        return nullptr;
    case Kind::Bool:
        return *Bool();
    case Kind::Number:
        if (Num()->IsFloat())
            return Num()->d;
        return Num()->typeCode == 'Q' ? nlohmann::json(Num()->AsUInt()) : nlohmann::json(Num()->i);
    case Kind::Text:
        return *Text();
    case Kind::WText: {
        nlohmann::json units = nlohmann::json::array();
        for (char16_t u : *WText())
            units.push_back(static_cast<unsigned>(u));
        return units;
    }
    case Kind::Bytes:
        return EncodeBase64(*Data());
    case Kind::Date:
        return When()->seconds;
    case Kind::Array: {
        nlohmann::json items = nlohmann::json::array();
        for (const Value& v : *List())
            items.push_back(v.ToPlainJson());
        return items;
    }
    case Kind::Dict:
        return DictToPlain(*Map());
    case Kind::Object: {
        nlohmann::json out = DictToPlain(Obj()->fields);
        // Set after the fields, so the class name takes the place of a field that is itself called
        // "class".
        out["class"] = Obj()->className;
        return out;
    }
    case Kind::Error:
        // The key here is "userInfo", while the tagged form uses "info"; the two are not
        // interchangeable.
        return nlohmann::json{
            {"domain", Err()->domain}, {"code", Err()->code}, {"userInfo", DictToPlain(Err()->userInfo)}};
    }
    return nullptr;
}

std::string EncodeBase64(const Bytes& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t w = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[w >> 18 & 63];
        out += kAlphabet[w >> 12 & 63];
        out += kAlphabet[w >> 6 & 63];
        out += kAlphabet[w & 63];
    }
    // One or two bytes are left, with the missing ones taken as zero. The single byte 0x4D gives w
    // = 0x4D0000, hence digits 19 and 16, and the text "TQ==".
    if (size_t rest = bytes.size() - i) {
        uint32_t w = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[w >> 18 & 63];
        out += kAlphabet[w >> 12 & 63];
        out += rest == 2 ? kAlphabet[w >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<Bytes> DecodeBase64(std::string_view text) {
    // The value of each byte as a digit, -1 for bytes that are no digit.
    static constexpr auto kDigits = [] {
        std::array<int8_t, 256> digits{};
        digits.fill(-1);
        for (int i = 0; i < 26; ++i) {
            digits['A' + i] = static_cast<int8_t>(i);
            digits['a' + i] = static_cast<int8_t>(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            digits['0' + i] = static_cast<int8_t>(52 + i);
        digits['+'] = 62;
        digits['/'] = 63;
        return digits;
    }();
    // The cast to uint8_t keeps bytes from 0x80 up inside the table, as char may be signed.
    auto digit = [](char c) { return static_cast<int32_t>(kDigits[static_cast<uint8_t>(c)]); };
    // Unpadded text is refused here. The check also guarantees that the loop below can read four
    // characters at each step.
    if (text.size() % 4 != 0)
        return std::nullopt;
    // One or two '=' may end the text; a '=' anywhere else is no digit.
    const size_t pad = text.empty() || text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
    // Three bytes for each group less the padding: "TQ==" gives 4 / 4 * 3 - 2 = 1. Empty text
    // gives empty bytes, which is a success and not a failure.
    Bytes out(text.size() / 4 * 3 - pad);
    uint8_t* to = out.data();
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int32_t a = digit(text[i]), b = digit(text[i + 1]);
        // Padding counts as zero only in its place at the end. Elsewhere '=' maps to -1, so "===="
        // fails on its first two characters.
        const int32_t c = last && pad == 2 ? 0 : digit(text[i + 2]);
        const int32_t d = last && pad > 0 ? 0 : digit(text[i + 3]);
        // The sign bit survives the OR, so one test catches a -1 in any of the four. It must come
        // before the shifts, which expect digits from 0 to 63.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        const uint32_t w = static_cast<uint32_t>(a << 18 | b << 12 | c << 6 | d);
        *to++ = static_cast<uint8_t>(w >> 16);
        // These two conditions skip as many bytes as pad took off the size of out; without them
        // the last group would write past its end.
        if (!last || pad < 2)
            *to++ = static_cast<uint8_t>(w >> 8);
        if (!last || pad < 1)
            *to++ = static_cast<uint8_t>(w);
    }
    return out;
}

} // namespace hostkit
