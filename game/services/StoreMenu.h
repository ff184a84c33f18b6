#pragma once

#include <string>
#include <vector>

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class ImageWidget;
class Label;
class Qv3BehaviorControl;
class Qv3Button;
class StoreMenuContainer;

// The store screen's own layout values in pixels of the 1024-wide layout;
// other screens scale every one of them to their height (the 2048-wide
// layout doubles them).
struct StoreMenuLayout {
    int PURCHASE_W = 320, PURCHASE_H = 150, PLAY_W = 143, PLAY_H = 102, ALL_X = 400;
    // The second row stands 35 higher than at first, so that its price
    // buttons end inside the panel's inlay.
    int MODE_COL_1 = 30, MODE_COL_2 = 405, MODE_ROW_1 = 20, MODE_ROW_2 = 255;
    int ROW_1 = 30, BOOST_OFFSET_Y = 70, ICON_OFFSET_X = 120, ICON_OFFSET_Y = 40;
    int PURCHASE_X = 175, PURCHASE_Y = 225, PLAY_X = 320, PLAY_Y = 130;
    int PLAY_LABEL_X = 335, PLAY_LABEL_Y = 65, PLAY_LABEL_WIDTH = 200;
    int SLIDE_L_X = 10, SLIDE_R_X = -40, SLIDE_Y = 340;
    int ROW_HEADER = 20, ROW_TABS = 75, TAB_X_OFFSET = 170, TAB_W = 300;

    // Every value at the art height (768 keeps them, 1536 doubles them), truncating.
    StoreMenuLayout ScaledTo(int artRes) const;
};

// The store screen (interface slot 23, state 19): a panel titled "Game
// Store" with two tabs. "Unlockables" sells the Poker mode and the removal
// of ads; "Boost Packs" sells seven packs of charges on two swipeable pages.
// Each product button shows its name with the product's price, chooses the
// sale product when the behaviour control puts that pack on sale, and buys
// through the store; owned products are disabled and marked "Owned".
class StoreMenu : public Qv3Widget, public Qv3ScrollWidgetListener {
public:
    // Button ids.
    enum {
        kPokerButton = 1, kRemoveAdsButton = 3, kBackButton = 7, kButterflyPack = 8, kDigPack = 9,
        kClassicPack = 10, kPokerPack = 11, kLightningPack = 12, kMegaPack = 13, kIcePack = 14, kBoostIcon = 15,
        kSlideLeft = 16, kSlideRight = 17, kUnlockablesTab = 18, kBoostPacksTab = 19
    };
    // Back key code.
    static constexpr int kBackKey = 8;

    StoreMenu();
    ~StoreMenu() override;

    void Update() override;
    void Draw(Graphics* g) override;
    TRect<int> GetOpaqueRect() override;
    void KeyDown(KeyCode key) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void PageChanged(Qv3ScrollWidget* scroll, int page, int) override;
    void ScrollTargetReached(ScrollWidget* scroll) override;
    void ScrollTargetInterrupted(ScrollWidget*) override {}

    // The product buttons' labels (name and price, or "Owned") and states.
    void UpdateButtons();
    // Slide buttons for the active tab and page; the page's cells shown.
    void SetUpSlideButtons();

    // The active tab's scroll area.
    Qv3ScrollWidget* ActiveScroll() const { return mUnlockablesActive ? mUnlockablesScroll : mBoostPacksScroll; }

    // A product cell: its picture, its button and the charge icons of a pack.
    struct Cell {
        ImageWidget* image = nullptr;
        Qv3Button* button = nullptr;
        std::vector<Qv3Button*> icons;
    };

    StoreMenuLayout mLayout;
    Label* mHeader = nullptr;                       // child
    Qv3Button* mUnlockablesTab = nullptr;           // child, id 18
    Qv3Button* mBoostPacksTab = nullptr;            // child, id 19
    StoreMenuContainer* mUnlockables = nullptr;     // child of its scroll area
    StoreMenuContainer* mBoostPacks = nullptr;      // child of its scroll area
    Qv3ScrollWidget* mUnlockablesScroll = nullptr;  // child
    Qv3ScrollWidget* mBoostPacksScroll = nullptr;   // child
    Qv3Button* mSlideLeft = nullptr;                // child, id 16
    Qv3Button* mSlideRight = nullptr;               // child, id 17
    Cell mPoker, mRemoveAds;                        // Unlockables
    std::vector<Cell> mPackPages[2];                // Boost Packs pages 0 and 1
    bool mUnlockablesActive = true;
    int mLastPage = 0;
    int mCurrentPage = 0;
    Qv3ButtonType mTopButtonStyle = 18;

    // Product ids the store screen and the board's boost dialogs buy.
    static const std::wstring PRODUCT_REMOVE_ADS;
    static const std::wstring PRODUCT_POKER;
    static const std::wstring PRODUCT_POKER_SALE;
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

private:
    // Makes the active scroll area go to the page, animated.
    void GoToPage(int page);
    // Makes the tab active, its scroll area shown, and goes to page 0.
    void ShowTab(bool unlockables);
    // A cell at (x, y) of the container: picture, product button and icons.
    Cell AddCell(StoreMenuContainer* container, int x, int y, int imageId, int buttonId, const std::wstring& label,
                 float labelScale);
    // A charge icon centred at (x, y) drawn from the boost image, with its count.
    // A pack's icon centred at (x, y), size parts of the tool buttons' size.
    Qv3Button* AddIcon(StoreMenuContainer* container, Cell& cell, int x, int y, int imageId, const wchar_t* count,
                       int parts = 4);
    // Each product button as tall as the face it draws at its corner (its
    // top stays put), so that it takes no touch below its face, where the
    // next row's pack lies.
    void FitButtonsToFaces();
    // Buys the product with the store's texts and the success message.
    void Buy(const std::wstring& product, int successTextId, const wchar_t* successText);
};

} // namespace Vilo
