#pragma once

namespace Vilo {

class Image;

// The store's price labels shown on mode buttons.
class AppStorePriceLabel {
public:
    // The price label image of the Poker mode, or null while there is none.
    static Image* GetPokerLabel() { return msPokerLabel; }

    static inline Image* msPokerLabel = nullptr;
};

} // namespace Vilo
