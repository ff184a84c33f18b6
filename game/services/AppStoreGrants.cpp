/*
 * Describes what each product grants and turns a grant into named values that can be planned,
 * compared and set. PlanGrant changes nothing; it returns the values before and after, and
 * SetGrantValues applies such a set later. Each name leads to its own storage: a global flag, the
 * profile's map, the profile's counters or the preferences. Because the planned values are
 * absolute totals and not additions, setting the same set twice gives the same result.
 */
#include "game/services/AppStoreGrants.h"

#include <algorithm>
#include <limits>

#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGlobals.h"
#include "hostkit/archive/Archive.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"

namespace Vilo {

namespace prefs = hostkit::prefs;

namespace {

constexpr int kClassic = 0, kDig = 2, kButterflies = 3, kLightning = 4, kIceStorm = 5, kPoker = 6;

// The charge count of 0 keeps PlanGrant from adding counters for these products.
constexpr ProductGrant Permanent(GrantKind kind, std::string_view name) { return {kind, name, {}, 0}; }

// A pack: 20 super-tool charges, then 40 tool charges, of one mode.
constexpr ProductGrant Pack(int mode) { return {GrantKind::Charges, {}, {{{mode, true, 20}, {mode, false, 40}}}, 2}; }

// A boost: 10 charges of one counter.
constexpr ProductGrant Boost(int mode, bool super) { return {GrantKind::Charges, {}, {{{mode, super, 10}}}, 1}; }

// The Mega pack: 20 super-tool charges each for Classic, Butterflies,
// Diamond Mine, Poker and Lightning, in that order.
constexpr ProductGrant Mega() {
    return {GrantKind::Charges,
            {},
            {{{kClassic, true, 20}, {kButterflies, true, 20}, {kDig, true, 20}, {kPoker, true, 20}, {kLightning, true, 20}}},
            5};
}

// In the order of StoreProductIndex.
constexpr std::array<ProductGrant, kStoreProductCount> kProductGrants{{
    Permanent(GrantKind::NoAds, "NoAds"),
    Permanent(GrantKind::Poker, "Poker"),
    Permanent(GrantKind::Poker, "PokerSale"),
    Permanent(GrantKind::Bundle, "Bundle"),
    Permanent(GrantKind::ExtraTime, "DMExtraTime"),
    Pack(kClassic),
    Pack(kButterflies),
    Pack(kDig),
    Pack(kLightning),
    Pack(kPoker),
    Mega(),
    Pack(kClassic),
    Pack(kButterflies),
    Pack(kDig),
    Pack(kLightning),
    Pack(kPoker),
    Mega(),
    Boost(kClassic, true),
    Boost(kClassic, false),
    Boost(kButterflies, false),
    Boost(kButterflies, true),
    Boost(kLightning, true),
    Boost(kDig, false),
    Boost(kDig, true),
    Boost(kPoker, true),
    Permanent(GrantKind::IceStorm, "IceStorm"),
    Boost(kIceStorm, true),
    Pack(kIceStorm),
    Pack(kIceStorm),
}};

constexpr char kCreditKey[] = "DMCCache";
constexpr char kNoAds[] = "noAds";
constexpr char kPokerMode[] = "poker";
constexpr char kPurchaseCount[] = "purchaseCount";
constexpr char kCredit[] = "dmcCache";

// The charge {0, true, 20} gives "super.0"; the count is not part of the name.
std::string ChargeName(const ChargeGrant& charge) {
    return (charge.super ? "super." : "tool.") + std::to_string(charge.mode);
}

// The counter behind a "tool.<mode>" or "super.<mode>" name, or null.
int64_t* Counter(const std::string& name, Profile& profile) {
    // Exactly one character must follow the dot, so a mode has a single digit: in "tool.3" the dot
    // is at 4 and the size is 6. A mode of 10 or more would need another format.
    const size_t dot = name.find('.');
    if (dot == std::string::npos || dot + 2 != name.size()) return nullptr;
    const int mode = name[dot + 1] - '0';
    const std::string kind = name.substr(0, dot);
    if (kind == "tool") return profile.ToolCounter(mode);
    if (kind == "super") return profile.SuperToolCounter(mode);
    return nullptr;
}

// A name with no counter behind it reads as 0, the same as an empty counter.
int64_t ReadValue(const std::string& name, Profile& profile) {
    if (name == kNoAds) return gAppNoAdPurchased ? 1 : 0;
    // The presence of the key decides, whatever text is stored under it.
    if (name == kPokerMode) return profile.mStoredMap.count(kPokerPurchasedKey) != 0 ? 1 : 0;
    if (name == kPurchaseCount) return profile.mPurchaseCount;
    if (name == kCredit) return ReadExtraTimeCredit();
    const int64_t* counter = Counter(name, profile);
    return counter != nullptr ? *counter : 0;
}

void SetValue(const std::string& name, int64_t value, Profile& profile) {
    if (name == kNoAds) {
        gAppNoAdPurchased = value != 0;
    } else if (name == kPokerMode) {
        if (value != 0) profile.mStoredMap[kPokerPurchasedKey] = L"1";
        // The app keeps its own flag beside the profile's entry, so both are set here to agree
        // within the running game.
        if (gApp != nullptr) gApp->mPokerPurchased = value != 0;
    } else if (name == kPurchaseCount) {
        profile.mPurchaseCount = static_cast<int8_t>(value);
    } else if (name == kCredit) {
        WriteExtraTimeCredit(value);
    } else if (int64_t* counter = Counter(name, profile)) {
        *counter = value;
    }
}

prefs::Domain* Defaults() { return hostkit::prefs::Open("standard"); }

} // namespace

// The lookup throws for kStoreProductCount, so callers must rule out an unknown product first.
const ProductGrant& GrantOf(StoreProductIndex product) { return kProductGrants.at(product); }

// The index is the distance of the found entry from the start of kStoreProducts. It also selects
// the grant, so both tables must keep the same order.
StoreProductIndex ProductIndexOf(std::string_view id) {
    const StoreProduct* product = FindStoreProduct(id);
    return product != nullptr ? static_cast<StoreProductIndex>(product - kStoreProducts.data()) : kStoreProductCount;
}

// Reads the profile as it is now, so the plan must be applied before anything else changes these
// values. A grant may name a counter just once: two entries for the same counter would each start
// from the current value, and the later one would replace the earlier instead of adding to it.
GrantChange PlanGrant(const ProductGrant& grant, bool purchased, bool extraTimeAsCredit, Profile& profile) {
    GrantChange change;
    const auto set = [&](const std::string& name, int64_t value) {
        change.before.emplace(name, ReadValue(name, profile));
        change.after[name] = value;
    };
    if (grant.kind == GrantKind::NoAds || grant.kind == GrantKind::Bundle) set(kNoAds, 1);
    if (grant.kind == GrantKind::Poker || grant.kind == GrantKind::Bundle) set(kPokerMode, 1);
    // With a Diamond Mine game running the time goes to the board, and no credit is planned.
    if (grant.kind == GrantKind::ExtraTime && extraTimeAsCredit) set(kCredit, ReadExtraTimeCredit() + 1);
    // The sum is narrowed here just as SetValue narrows it, so that the planned value equals the
    // one read back later. A count of 127 is planned as -128, not 128.
    if (purchased && !grant.reportName.empty())
        set(kPurchaseCount, static_cast<int8_t>(profile.mPurchaseCount + 1));
    // For the Diamond Mine pack, with 3 super-tool and 5 tool charges left, before holds super.2 =
    // 3 and tool.2 = 5, and after holds 23 and 45.
    for (int i = 0; i < grant.chargeCount; ++i) {
        const std::string name = ChargeName(grant.charges[i]);
        set(name, ReadValue(name, profile) + grant.charges[i].count);
    }
    return change;
}

// The names come from the map's keys; its values are ignored, so a record's after map can be
// passed as it is.
GrantValues ReadGrantValues(const GrantValues& names, Profile& profile) {
    GrantValues values;
    for (const auto& [name, unused] : names) values[name] = ReadValue(name, profile);
    return values;
}

void SetGrantValues(const GrantValues& values, Profile& profile) {
    for (const auto& [name, value] : values) SetValue(name, value, profile);
}

int64_t ReadExtraTimeCredit() {
    prefs::Domain* defaults = Defaults();
    const std::optional<prefs::Value> stored = defaults != nullptr ? defaults->Get(kCreditKey) : std::nullopt;
    if (!stored) return 0;
    // The preference holds archived bytes. A value of another type gives null here and ends in the
    // logged case below, as do bytes that do not decode to a number.
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&*stored);
    const std::optional<hostkit::Value> decoded =
        bytes != nullptr ? hostkit::archive::Decode(*bytes) : std::optional<hostkit::Value>();
    const hostkit::Number* number = decoded ? decoded->Num() : nullptr;
    // The accepted range is the one WriteExtraTimeCredit writes, so a credit stored by it passes
    // this check.
    if (number == nullptr || number->IsFloat() || number->AsInt() < std::numeric_limits<int32_t>::min() ||
        number->AsInt() > std::numeric_limits<int32_t>::max()) {
        hostkit::log::Write(hostkit::log::Stream::Err, "AppStoreManager: \"DMCCache\" is not an archived number; read as 0");
        return 0;
    }
    return number->AsInt();
}

// A credit beyond the 32-bit range is stored as the nearest limit. The result is false when the
// preferences cannot be opened or do not take the value.
bool WriteExtraTimeCredit(int64_t credit) {
    prefs::Domain* defaults = Defaults();
    const int32_t value = static_cast<int32_t>(
        std::clamp<int64_t>(credit, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return defaults != nullptr && defaults->Set(kCreditKey, hostkit::archive::Encode(hostkit::Value(value)));
}

} // namespace Vilo
