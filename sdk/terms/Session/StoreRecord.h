#pragma once

#include "hostkit/value/Value.h"

#include <memory>
#include <optional>
#include <string>

// A record kept in a data store: archived through its own keys under its
// class name (a hostkit::Object inside the store's archive).
namespace terms {

// Records are made with std::make_shared: a store holds them by reference.
class StoreRecord : public std::enable_shared_from_this<StoreRecord> {
public:
    virtual ~StoreRecord() = default;
    virtual std::string ClassName() const = 0;
    // The record's archive keys with their values.
    virtual hostkit::Dict Encode() const = 0;

    hostkit::Value Archive() const { return hostkit::Object{ClassName(), Encode()}; }
};

// Readers of archived fields: a missing key, or a value of another kind,
// reads as none (or false).
namespace field {
std::optional<std::string> Text(const hostkit::Dict& fields, const std::string& key);
std::optional<hostkit::Number> Num(const hostkit::Dict& fields, const std::string& key);
std::optional<hostkit::Date> When(const hostkit::Dict& fields, const std::string& key);
// The truth value of a number (or a truth value); false otherwise.
bool Flag(const hostkit::Dict& fields, const std::string& key);
const hostkit::Object* Obj(const hostkit::Dict& fields, const std::string& key);

// Writers: an absent object as the archive's null value, a flag as a number
// holding a bool.
inline hostkit::Value Of(const std::optional<std::string>& v) { return v ? hostkit::Value(*v) : hostkit::Value(); }
inline hostkit::Value Of(const std::optional<hostkit::Number>& v) { return v ? hostkit::Value(*v) : hostkit::Value(); }
inline hostkit::Value Of(const std::optional<hostkit::Date>& v) { return v ? hostkit::Value(*v) : hostkit::Value(); }
inline hostkit::Value OfFlag(bool b) { return hostkit::Value::Int(b ? 1 : 0, 'B'); }
} // namespace field

} // namespace terms
