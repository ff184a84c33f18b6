#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/services/StoreProducts.h"

namespace Vilo {

class Profile;

// What a completed purchase of each product of the product table grants.
enum class GrantKind { NoAds, Poker, Bundle, IceStorm, ExtraTime, Charges };

// Charges added to one counter of a game mode (Classic 0, Diamond Mine 2,
// Butterflies 3, Lightning 4, Ice Storm 5, Poker 6).
struct ChargeGrant {
    int mode = 0;
    bool super = false;
    int count = 0;
};

struct ProductGrant {
    GrantKind kind = GrantKind::Charges;
    // The name purchases of the product are reported under; empty for packs
    // and boosts, which are not reported.
    std::string_view reportName;
    // Super-tool charges come first, then tool charges, as a pack grants them.
    std::array<ChargeGrant, 5> charges{};
    int chargeCount = 0;
};

// The grant of a product of the table, by its position.
const ProductGrant& GrantOf(StoreProductIndex product);
// The position of a product id in the table, or kStoreProductCount.
StoreProductIndex ProductIndexOf(std::string_view id);

// The durable values a grant changes, by name: "noAds", "poker",
// "purchaseCount", "tool.<mode>", "super.<mode>" and "dmcCache".
using GrantValues = std::map<std::string, int64_t>;

// The values a grant would change, as they are now and as the grant leaves
// them. A purchase (not a restore) of a reported product also counts in the
// profile's transaction count; extra time outside a Diamond Mine game becomes
// a stored credit.
struct GrantChange {
    GrantValues before;
    GrantValues after;
};
GrantChange PlanGrant(const ProductGrant& grant, bool purchased, bool extraTimeAsCredit, Profile& profile);

// The current values under the names given.
GrantValues ReadGrantValues(const GrantValues& names, Profile& profile);
// Sets the values: the profile's in memory (the caller writes the profile),
// the stored credit at once.
void SetGrantValues(const GrantValues& values, Profile& profile);

// The Poker mode's purchase, kept in the profile's key-value map.
inline constexpr wchar_t kPokerPurchasedKey[] = L"PokerPurchased";

// The stored Diamond Mine extra-time credit ("DMCCache", an archived number):
// 0 when absent or when the stored value is not an archived whole number.
int64_t ReadExtraTimeCredit();
bool WriteExtraTimeCredit(int64_t credit);

} // namespace Vilo
