// The store screen's product constants, taken from the product table so the
// ids exist in one place only.
#include "game/services/StoreMenu.h"
#include "game/services/StoreProducts.h"

namespace Vilo {

namespace {

// Widens the id one char at a time, which keeps the text intact because the table's ids are plain
// ASCII; a multi-byte character would be split. The index is not checked and must be below
// kStoreProductCount.
std::wstring ProductId(StoreProductIndex index) {
    const std::string_view id = kStoreProducts[index].id;
    return std::wstring(id.begin(), id.end());
}

} // namespace

// These strings are built during static initialisation. The constexpr table is ready before them,
// but a static initialiser in another source file may run earlier and must not read them. Entries
// are picked by position alone, so the enum and the table must be reordered together.
const std::wstring StoreMenu::PRODUCT_REMOVE_ADS = ProductId(kProductNoAds);
const std::wstring StoreMenu::PRODUCT_POKER = ProductId(kProductPoker);
// A sale is a separate product with its own id and price, here 0.99 against 1.99.
const std::wstring StoreMenu::PRODUCT_POKER_SALE = ProductId(kProductPokerSale);
const std::wstring StoreMenu::PRODUCT_PACK_CLASSIC = ProductId(kProductPackClassic);
const std::wstring StoreMenu::PRODUCT_PACK_BFLY = ProductId(kProductPackBfly);
const std::wstring StoreMenu::PRODUCT_PACK_DIG = ProductId(kProductPackDig);
const std::wstring StoreMenu::PRODUCT_PACK_LIGHT = ProductId(kProductPackLight);
const std::wstring StoreMenu::PRODUCT_PACK_POKER = ProductId(kProductPackPoker);
const std::wstring StoreMenu::PRODUCT_PACK_MEGA = ProductId(kProductPackMega);
const std::wstring StoreMenu::PRODUCT_PACK_CLASSIC_SALE = ProductId(kProductPackClassicSale);
const std::wstring StoreMenu::PRODUCT_PACK_BFLY_SALE = ProductId(kProductPackBflySale);
const std::wstring StoreMenu::PRODUCT_PACK_DIG_SALE = ProductId(kProductPackDigSale);
const std::wstring StoreMenu::PRODUCT_PACK_LIGHT_SALE = ProductId(kProductPackLightSale);
const std::wstring StoreMenu::PRODUCT_PACK_POKER_SALE = ProductId(kProductPackPokerSale);
const std::wstring StoreMenu::PRODUCT_PACK_MEGA_SALE = ProductId(kProductPackMegaSale);
const std::wstring StoreMenu::PRODUCT_BOOST_POWERGEM = ProductId(kProductBoostPowergem);
const std::wstring StoreMenu::PRODUCT_BOOST_SHUFFLE = ProductId(kProductBoostShuffle);
const std::wstring StoreMenu::PRODUCT_BOOST_RESET = ProductId(kProductBoostReset);
const std::wstring StoreMenu::PRODUCT_BOOST_TIMEEXTENDER = ProductId(kProductBoostTimeExtender);
const std::wstring StoreMenu::PRODUCT_BOOST_TIMEBONUS = ProductId(kProductBoostTimeBonus);
const std::wstring StoreMenu::PRODUCT_BOOST_WILDCARD = ProductId(kProductBoostWildcard);
const std::wstring StoreMenu::PRODUCT_BOOST_DIGGER = ProductId(kProductBoostDigger);
const std::wstring StoreMenu::PRODUCT_BOOST_FREEZE = ProductId(kProductBoostFreeze);
const std::wstring StoreMenu::PRODUCT_BOOST_FREEZETIME = ProductId(kProductBoostFreezeTime);
// Entry 27, the consumable pack, not kProductIceStorm at 25, whose id also ends in "icestorm" but
// which can't be bought again.
const std::wstring StoreMenu::PRODUCT_PACK_ICE = ProductId(kProductPackIce);
const std::wstring StoreMenu::PRODUCT_PACK_ICE_SALE = ProductId(kProductPackIceSale);

} // namespace Vilo
