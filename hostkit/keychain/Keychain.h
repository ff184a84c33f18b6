#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The keychain: generic-password items kept in one file,
// <data>/Library/keychain.json, mode 0600, rewritten atomically on each
// change. The access group is stored and matched, not enforced: the whole
// file belongs to this one process. Item data never reaches a log or record.
namespace hostkit::keychain {

using Bytes = std::vector<uint8_t>;

// The platform's status codes.
inline constexpr int kSuccess = 0;
inline constexpr int kDuplicateItem = -25299;
inline constexpr int kItemNotFound = -25300;
inline constexpr int kIoError = -36; // the file could not be written
inline constexpr int kParam = -50;    // an attribute is not UTF-8 text

// An item. In a query, an empty attribute matches any value; an item's
// identity is all four attributes together.
struct Item {
    std::string service;
    std::string account;
    std::string accessGroup;
    std::string genericAttr;
    Bytes data;
    bool operator==(const Item&) const = default;
};

// kDuplicateItem when an item with the same four attributes exists, kParam
// when an attribute is not UTF-8. Fault point "keychain.write" (kIoError).
int Add(const Item& item);
// Replaces the data of every item matching the query; kItemNotFound when none.
int Update(const Item& query, const Bytes& data);
// The data of the first matching item.
int Copy(const Item& query, Bytes& data);
// Removes every matching item; kItemNotFound when none.
int Remove(const Item& query);
// Every matching item, in the order they were added.
std::vector<Item> List(const Item& query);

// Where the items live.
std::string FilePath();

} // namespace hostkit::keychain
