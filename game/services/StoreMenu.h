#pragma once

#include <string>

#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The store screen (interface slot 23).
class StoreMenu : public Qv3Widget {
public:
    StoreMenu() : Qv3Widget(23, true, 17) {}

    // Product ids the store screen and the board's boost dialogs buy.
    static const std::wstring PRODUCT_REMOVE_ADS;
    static const std::wstring PRODUCT_PACK_CLASSIC;
    static const std::wstring PRODUCT_PACK_BFLY;
    static const std::wstring PRODUCT_PACK_DIG;
    static const std::wstring PRODUCT_PACK_LIGHT;
    static const std::wstring PRODUCT_PACK_POKER;
    static const std::wstring PRODUCT_PACK_MEGA;
    static const std::wstring PRODUCT_PACK_CLASSIC_SALE;
    static const std::wstring PRODUCT_PACK_BFLY_SALE;
    static const std::wstring PRODUCT_PACK_DIG_SALE;
    static const std::wstring PRODUCT_PACK_LIGHT_SALE;
    static const std::wstring PRODUCT_PACK_POKER_SALE;
    static const std::wstring PRODUCT_PACK_MEGA_SALE;
    static const std::wstring PRODUCT_BOOST_POWERGEM;
    static const std::wstring PRODUCT_BOOST_SHUFFLE;
    static const std::wstring PRODUCT_BOOST_RESET;
    static const std::wstring PRODUCT_BOOST_TIMEEXTENDER;
    static const std::wstring PRODUCT_BOOST_TIMEBONUS;
    static const std::wstring PRODUCT_BOOST_WILDCARD;
    static const std::wstring PRODUCT_BOOST_DIGGER;
    static const std::wstring PRODUCT_BOOST_FREEZE;
    static const std::wstring PRODUCT_BOOST_FREEZETIME;
    static const std::wstring PRODUCT_PACK_ICE;
    static const std::wstring PRODUCT_PACK_ICE_SALE;
};

} // namespace Vilo
