/*
 * Typed readers for archived fields, built on one lookup that yields a pointer or null, so a
 * missing key and a value of another kind end the same way.
 */
#include "Session/StoreRecord.h"

namespace terms::field {

namespace {
// The pointer leads into the dictionary and lasts only as long as the entry. Obj passes such a
// pointer on, while Text, Num and When return copies.
const hostkit::Value* At(const hostkit::Dict& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
}
} // namespace

std::optional<std::string> Text(const hostkit::Dict& fields, const std::string& key) {
    const hostkit::Value* v = At(fields, key);
    if (v && v->Text())
        return *v->Text();
    return std::nullopt;
}

std::optional<hostkit::Number> Num(const hostkit::Dict& fields, const std::string& key) {
    const hostkit::Value* v = At(fields, key);
    if (v && v->Num())
        return *v->Num();
    return std::nullopt;
}

std::optional<hostkit::Date> When(const hostkit::Dict& fields, const std::string& key) {
    const hostkit::Value* v = At(fields, key);
    if (v && v->When())
        return *v->When();
    return std::nullopt;
}

bool Flag(const hostkit::Dict& fields, const std::string& key) {
    const hostkit::Value* v = At(fields, key);
    // The kind is tested before AsBool, so a text or a date reads as false and is never converted.
    return v && (v->Num() || v->Bool()) && v->AsBool();
}

const hostkit::Object* Obj(const hostkit::Dict& fields, const std::string& key) {
    const hostkit::Value* v = At(fields, key);
    return v ? v->Obj() : nullptr;
}

} // namespace terms::field
