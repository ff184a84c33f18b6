#pragma once

#include <array>
#include <string_view>

namespace Vilo {

// One product the store sells: its id, whether it can be bought again and
// again, and its price in US dollars (the products file's price, the
// simulator's catalogue base).
struct StoreProduct {
    std::string_view id;
    bool consumable;
    double usdPrice;
};

// Positions in kStoreProducts, which is also the order the product request
// names them in.
enum StoreProductIndex {
    kProductNoAds,
    kProductPoker,
    kProductPokerSale,
    kProductBundle,
    kProductDMExtraTime,
    kProductPackClassic,
    kProductPackBfly,
    kProductPackDig,
    kProductPackLight,
    kProductPackPoker,
    kProductPackMega,
    kProductPackClassicSale,
    kProductPackBflySale,
    kProductPackDigSale,
    kProductPackLightSale,
    kProductPackPokerSale,
    kProductPackMegaSale,
    kProductBoostPowergem,
    kProductBoostShuffle,
    kProductBoostFreeze,
    kProductBoostReset,
    kProductBoostTimeExtender,
    kProductBoostTimeBonus,
    kProductBoostDigger,
    kProductBoostWildcard,
    kProductIceStorm,
    kProductBoostFreezeTime,
    kProductPackIce,
    kProductPackIceSale,
    kStoreProductCount
};

// The game's own products share this prefix; the others are the publisher's.
inline constexpr std::string_view kOwnProductPrefix = "com.qo.gp.qv3";

// Every product the game knows, in request order.
inline constexpr std::array<StoreProduct, kStoreProductCount> kStoreProducts{{
    {"com.qo.gp.qv3.noads", false, 2.99},
    {"com.qo.gp.qv3.poker", false, 1.99},
    {"com.qo.gp.qv3.poker.sale", false, 0.99},
    {"com.qo.gp.qv3.bundle01", false, 3.99},
    {"com.qo.gp.qv3.dm.extratime", true, 0.99},
    {"com.tandrel.qv3hd.pack.classic", true, 1.99},
    {"com.tandrel.qv3hd.pack.butterflies", true, 1.99},
    {"com.tandrel.qv3hd.pack.diamondmine", true, 1.99},
    {"com.tandrel.qv3hd.pack.lightning", true, 1.99},
    {"com.tandrel.qv3hd.pack.poker", true, 1.99},
    {"com.tandrel.qv3hd.pack.mega", true, 4.99},
    {"com.tandrel.qv3hd.pack.classic.sale", true, 0.99},
    {"com.tandrel.qv3hd.pack.butterflies.sale", true, 0.99},
    {"com.tandrel.qv3hd.pack.diamondmine.sale", true, 0.99},
    {"com.tandrel.qv3hd.pack.lightning.sale", true, 0.99},
    {"com.tandrel.qv3hd.pack.poker.sale", true, 0.99},
    {"com.tandrel.qv3hd.pack.mega.sale", true, 2.99},
    {"com.tandrel.qv3hd.boost.powergem", true, 0.99},
    {"com.tandrel.qv3hd.boost.shuffle", true, 0.99},
    {"com.tandrel.qv3hd.boost.freeze", true, 0.99},
    {"com.tandrel.qv3hd.boost.reset", true, 0.99},
    {"com.tandrel.qv3hd.boost.timeextender", true, 0.99},
    {"com.tandrel.qv3hd.boost.timebonus", true, 0.99},
    {"com.tandrel.qv3hd.boost.digger", true, 0.99},
    {"com.tandrel.qv3hd.boost.wildcard", true, 0.99},
    {"com.tandrel.qv3hd.icestorm", false, 1.99},
    {"com.tandrel.qv3hd.boost.freezetime", true, 0.99},
    {"com.tandrel.qv3hd.pack.icestorm", true, 1.99},
    {"com.tandrel.qv3hd.pack.icestorm.sale", true, 0.99},
}};

// The entry with this id, or null.
const StoreProduct* FindStoreProduct(std::string_view id);

} // namespace Vilo
