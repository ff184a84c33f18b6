/*
 * Finds values in a StructuredData tree by name, index or path and turns values into text. A path
 * such as "$.items[2].name" loses its "$" at tree level; the value-level lookup then takes one
 * name or index step per round and moves to that child. A missing child, a wrong type or a
 * malformed step ends in null, which the typed lookups turn into the caller's default or pass on.
 * Results are pointers into the tree, not copies.
 */
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "framework/foundation/Common.h"
#include "framework/foundation/StructuredData.h"

namespace Vilo {

// Writes the fewest digits that read back as the same double, whatever the locale: 0.1 gives
// "0.1". to_chars adds no terminating zero, so the text is appended by its end pointer.
void AppendShortestNumber(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    out.append(text, result.ptr);
}

namespace {

// The longest value, -9223372036854775808, takes 20 characters and fits the array.
void AppendInteger(std::string& out, long long value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    out.append(text, result.ptr);
}

// A member without a name compares as the empty name.
const char* NameOrEmpty(const char* name) {
    return name != nullptr ? name : "";
}

} // namespace

// Takes one name step and returns the rest of the path, or null if there is none: ".a.b" gives the
// name a and the rest ".b". The name is a range inside path, without a terminating zero.
const char* jpathName(const char* path, const char** nameBegin, const char** nameEnd) {
    if (path[0] == '.') {
        const char* end = path + 1 + std::strcspn(path + 1, ".[");
        *nameBegin = path + 1;
        *nameEnd = end;
        return end;
    }
    if (path[0] == '[' && path[1] == '\'') {
        // The quoted form allows dots and brackets in a name. There is no escape: the first quote
        // must be the closing one, directly before "]".
        const char* close = std::strchr(path + 2, '\'');
        if (close == nullptr || close[1] != ']') {
            return nullptr;
        }
        *nameBegin = path + 2;
        *nameEnd = close;
        return close + 2;
    }
    return nullptr;
}

// Takes one index step: "[2].name" gives 2 and ".name". A negative index is parsed here and left
// to the caller to refuse.
const char* jpathIndex(const char* path, long* index) {
    if (path[0] != '[') {
        return nullptr;
    }
    char* end;
    const long n = std::strtol(path + 1, &end, 10);
    if (*end != ']') {
        return nullptr;
    }
    *index = n;
    return end + 1;
}

// Reads the integer field for each type but Number, so callers check IsNumber first.
double StructuredData::Value::GetNumber() const {
    return type == Number ? payload.number : static_cast<double>(payload.integer);
}

// Walks from sibling to sibling, so the cost grows with the index. The range check keeps the walk
// from running past the last element.
const StructuredData::Value* StructuredData::Value::ValueAtIndex(int i) const {
    if (!IsArray() || i < 0 || i >= static_cast<int>(ChildCount())) {
        return nullptr;
    }
    const Value* v = FirstChild();
    while (i-- > 0) {
        v = v->Next();
    }
    return v;
}

// The first of several equal names wins. A value that is not an object gives null, so schema
// lookups need no type check first.
const StructuredData::Value* StructuredData::Value::ValueForName(const char* memberName) const {
    if (!IsObject()) {
        return nullptr;
    }
    memberName = NameOrEmpty(memberName);
    for (const Value* v = ChildrenBegin(); v != ChildrenEnd(); v = v->Next()) {
        if (std::strcmp(NameOrEmpty(v->name), memberName) == 0) {
            return v;
        }
    }
    return nullptr;
}

// Does not convert: a member stored as Number 3.0 gives the default, while NumberForName accepts
// both kinds.
long long StructuredData::Value::IntegerForName(const char* memberName, long long defaultValue) const {
    const Value* v = ValueForName(memberName);
    return v != nullptr && v->IsInteger() ? v->GetInteger() : defaultValue;
}

double StructuredData::Value::NumberForName(const char* memberName, double defaultValue) const {
    const Value* v = ValueForName(memberName);
    return v != nullptr && v->IsNumber() ? v->GetNumber() : defaultValue;
}

const StructuredData::Value* StructuredData::Value::ObjectForName(const char* memberName) const {
    const Value* v = ValueForName(memberName);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

bool StructuredData::Value::IsNamed(const char* begin, const char* end) const {
    const char* own = NameOrEmpty(name);
    const size_t len = static_cast<size_t>(end - begin);
    // The length test rejects longer names: "name" starts with "nam", but its fourth character is
    // not the end. A shorter name already differs in strncmp, so own[len] is not read beyond its
    // end.
    return std::strncmp(own, begin, len) == 0 && own[len] == 0;
}

const StructuredData::Value* StructuredData::Value::DefaultValueForProperty(const char*, const char*) const {
    return nullptr;
}

// The path is relative, without "$"; a null or empty one gives this value itself.
const StructuredData::Value* StructuredData::Value::ValueForPath(const char* path) const {
    const Value* v = this;
    while (v != nullptr && path != nullptr && *path != 0) {
        const char* nameBegin;
        const char* nameEnd;
        long index;
        if (const char* rest = jpathName(path, &nameBegin, &nameEnd)) {
            if (!v->IsObject()) {
                return nullptr;
            }
            const Value* found = nullptr;
            for (const Value* m = v->ChildrenBegin(); m != v->ChildrenEnd() && found == nullptr; m = m->Next()) {
                if (m->IsNamed(nameBegin, nameEnd)) {
                    found = m;
                }
            }
            v = found != nullptr ? found : v->DefaultValueForProperty(nameBegin, nameEnd);
            path = rest;
        } else if (const char* rest = jpathIndex(path, &index)) {
            // Checked before the cast to int, which could turn a large 64-bit index such as
            // 4294967296 into 0.
            if (index < 0 || index > static_cast<long>(kMaxCount)) {
                return nullptr;
            }
            v = v->ValueAtIndex(static_cast<int>(index));
            path = rest;
        } else {
            return nullptr;
        }
    }
    return v;
}

double StructuredData::Value::NumberForPath(const char* path, double defaultValue) const {
    const Value* v = ValueForPath(path);
    return v != nullptr && v->IsNumber() ? v->GetNumber() : defaultValue;
}

// Strings go out without quotes or escapes, and objects and arrays add nothing.
void StructuredData::Value::AppendValueToString(std::string& out) const {
    switch (type) {
    case Null: out += "null"; break;
    case String: out += payload.string; break;
    case Number: AppendShortestNumber(out, payload.number); break;
    case Integer: AppendInteger(out, payload.integer); break;
    case Boolean: out += payload.boolean ? "true" : "false"; break;
    default: break;
    }
}

std::string StructuredData::Value::StringValue() const {
    std::string text;
    AppendValueToString(text);
    return text;
}

// An object with a = 1 and b = [2, 3] gives "?a=1&b=2,3". Unnamed members and members that are
// objects are left out.
void StructuredData::Value::AppendToQueryString(std::string& out) const {
    if (IsObject()) {
        for (const Value* m = ChildrenBegin(); m != ChildrenEnd(); m = m->Next()) {
            if (m->HasName() && !m->IsObject()) {
                // The separator depends on out: a caller that passes existing text gets "&" first,
                // so a query can be continued.
                out += out.empty() ? '?' : '&';
                out += URLEncode(m->name);
                out += '=';
                m->AppendToQueryString(out);
            }
        }
    } else if (IsArray()) {
        for (const Value* e = ChildrenBegin(); e != ChildrenEnd(); e = e->Next()) {
            if (e != ChildrenBegin()) {
                out += ',';
            }
            e->AppendToQueryString(out);
        }
    } else if (IsString()) {
        out += URLEncode(payload.string);
    } else {
        AppendValueToString(out);
    }
}

// ---------------------------------------------------------------------------
// Tree-level lookups

const StructuredData::Value* StructuredData::ValueForPath(const char* path) const {
    // "$" alone leaves an empty rest and gives the root.
    if (values.empty() || path == nullptr || path[0] != '$') {
        return nullptr;
    }
    return Root()->ValueForPath(path + 1);
}

const char* StructuredData::StringForPath(const char* path, const char* defaultValue) const {
    const Value* v = ValueForPath(path);
    return v != nullptr && v->IsString() ? v->GetString() : defaultValue;
}

// As strict as IntegerForName: a Number found at the path gives the default.
long long StructuredData::IntegerForPath(const char* path, long long defaultValue) const {
    const Value* v = ValueForPath(path);
    return v != nullptr && v->IsInteger() ? v->GetInteger() : defaultValue;
}

const StructuredData::Value* StructuredData::ObjectForPath(const char* path) const {
    const Value* v = ValueForPath(path);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

const StructuredData::Value* StructuredData::ArrayForPath(const char* path) const {
    const Value* v = ValueForPath(path);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// A root that is not an object has no names to write, so out stays unchanged.
void StructuredData::AppendToQueryString(std::string& out) const {
    if (!values.empty() && Root()->IsObject()) {
        Root()->AppendToQueryString(out);
    }
}

} // namespace Vilo
