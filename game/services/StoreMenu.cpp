/*
 * Builds the store screen and sells its products: an unlockables tab, and a boost-pack tab of two
 * pages. The constructor makes all the widgets and files them in cells, which later code walks to
 * refresh labels, fit heights and show one page at a time. Every update asks for ownership, sale
 * settings and prices again, so changes appear without being announced. A press is either a pack
 * purchase, found through the pack table, or one of the cases in ButtonDepress. Page changes go
 * through the active scroll area, whose page then decides which arrows and cells are visible.
 */
#include "game/services/StoreMenu.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/AppStoreManager.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/StoreMenuContainer.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// A boost pack: its button, its name, its regular and sale products and the
// behaviour-control setting that puts it on sale.
struct Pack {
    // Links the table to the widgets: presses and label updates both find their pack by this id.
    int buttonId;
    int nameId;
    const wchar_t* name;
    // The table holds addresses, so the product strings are read when used and not while the table
    // is being initialised.
    const std::wstring* product;
    const std::wstring* saleProduct;
    // A getter called on the behaviour control at each use, so a newly arrived setting takes
    // effect without rebuilding the table.
    int (Qv3BehaviorControl::*saleLevel)();
};

// The packs in the order their labels are refreshed.
const Pack kPacks[] = {
    {StoreMenu::kClassicPack, 2035, L"Classic Pack", &StoreMenu::PRODUCT_PACK_CLASSIC,
     &StoreMenu::PRODUCT_PACK_CLASSIC_SALE, &Qv3BehaviorControl::GetPackClassicSaleLevel},
    {StoreMenu::kButterflyPack, 2036, L"Butterfly Pack", &StoreMenu::PRODUCT_PACK_BFLY,
     &StoreMenu::PRODUCT_PACK_BFLY_SALE, &Qv3BehaviorControl::GetPackButterflySaleLevel},
    {StoreMenu::kDigPack, 2037, L"Diamond Pack", &StoreMenu::PRODUCT_PACK_DIG, &StoreMenu::PRODUCT_PACK_DIG_SALE,
     &Qv3BehaviorControl::GetPackDigSaleLevel},
    {StoreMenu::kLightningPack, 2038, L"Lightning Pack", &StoreMenu::PRODUCT_PACK_LIGHT,
     &StoreMenu::PRODUCT_PACK_LIGHT_SALE, &Qv3BehaviorControl::GetPackLightningSaleLevel},
    {StoreMenu::kPokerPack, 2039, L"Poker Pack", &StoreMenu::PRODUCT_PACK_POKER,
     &StoreMenu::PRODUCT_PACK_POKER_SALE, &Qv3BehaviorControl::GetPackPokerSaleLevel},
    {StoreMenu::kMegaPack, 2040, L"Super Pack", &StoreMenu::PRODUCT_PACK_MEGA, &StoreMenu::PRODUCT_PACK_MEGA_SALE,
     &Qv3BehaviorControl::GetPackMegaSaleLevel},
    {StoreMenu::kIcePack, 2044, L"Icestorm Pack", &StoreMenu::PRODUCT_PACK_ICE, &StoreMenu::PRODUCT_PACK_ICE_SALE,
     &Qv3BehaviorControl::GetPackIcestormSaleLevel},
};

// Null means the id belongs to no pack, and ButtonDepress goes on to its other cases.
const Pack* FindPack(int buttonId) {
    for (const Pack& pack : kPacks)
        if (pack.buttonId == buttonId) return &pack;
    return nullptr;
}

Qv3BehaviorControl* BehaviorControl() { return gApp != nullptr ? gApp->mBehaviorControl.get() : nullptr; }

// Whether the behaviour control puts the product on sale (level 1).
bool OnSale(int (Qv3BehaviorControl::*saleLevel)()) {
    Qv3BehaviorControl* control = BehaviorControl();
    return control != nullptr && (control->*saleLevel)() == 1;
}

// Price labels and purchases both choose the product here, so they follow the same sale rule. The
// reference is to a static string and outlives the call.
const std::wstring& PackProduct(const Pack& pack) { return OnSale(pack.saleLevel) ? *pack.saleProduct : *pack.product; }

const std::wstring& PokerProduct() {
    return OnSale(&Qv3BehaviorControl::GetPokerSaleLevel) ? StoreMenu::PRODUCT_POKER_SALE : StoreMenu::PRODUCT_POKER;
}

bool PokerUnlocked() { return gApp != nullptr && gApp->mPokerPurchased; }

// "name - state".
std::wstring Joined(const std::wstring& name, const std::wstring& state) {
    return StrFormat(L"%s - %s", name.c_str(), state.c_str());
}

} // namespace

StoreMenuLayout StoreMenuLayout::ScaledTo(int artRes) const {
    StoreMenuLayout d = *this;
    // The pointers lead into the copy, so the layout this is called on stays unchanged. A field
    // missing from the list keeps its unscaled value. Multiplying before dividing keeps the
    // precision: 100 at art height 640 gives 64000 / 768 = 83, where 640 / 768 on its own would be
    // 0.
    for (int* value : {&d.PURCHASE_W,    &d.PURCHASE_H,     &d.PLAY_W,          &d.PLAY_H,       &d.ALL_X,
                       &d.MODE_COL_1,    &d.MODE_COL_2,     &d.MODE_ROW_1,      &d.MODE_ROW_2,   &d.ROW_1,
                       &d.BOOST_OFFSET_Y, &d.ICON_OFFSET_X, &d.ICON_OFFSET_Y,   &d.PURCHASE_X,   &d.PURCHASE_Y,
                       &d.PLAY_X,        &d.PLAY_Y,         &d.PLAY_LABEL_X,    &d.PLAY_LABEL_Y, &d.PLAY_LABEL_WIDTH,
                       &d.SLIDE_L_X,     &d.SLIDE_R_X,      &d.SLIDE_Y,         &d.ROW_HEADER,   &d.ROW_TABS,
                       &d.TAB_X_OFFSET,  &d.TAB_W})
        *value = *value * artRes / 768;
    return d;
}

StoreMenu::StoreMenu() : Qv3Widget(23, true, 20) {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    Resize(PROFILEMENU_X, PROFILEMENU_Y, PROFILEMENU_WIDTH, PROFILEMENU_HEIGHT + 50);
    mRestX = mTargetX = PROFILEMENU_X;
    mDrawFrameAsOverlay = true;
    const int W = mWidth;
    // Scaling happens before any widget is made, as the constructor and AddCell both take their
    // positions from mLayout. It must run once only, since a second pass would scale the scaled
    // values.
    if (gApp != nullptr) mLayout = mLayout.ScaledTo(gApp->mArtRes);
    const StoreMenuLayout& L = mLayout;
    // The screen is laid out on the narrow menu's width, centred on the wider
    // panel it stands in.
    const int inner = (W - MENU_DEFAULT_WIDTH_NARROW) / 2;

    mHeader = new Label(FONT_HUGE, 0, 0);
    mHeader->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeader->SetText(Localised(13205, L"Game Store"));
    mHeader->Resize(inner + L.ALL_X, L.ROW_HEADER, 0, 0);
    mHeader->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    AddWidget(mHeader);

    // Makes one tab button. It gets its size before it is centred, and its id is what
    // ButtonDepress receives.
    auto tab = [&](int id, int textId, const wchar_t* text, int centreX) {
        auto* button = new Qv3Button(id, this, 4, false);
        button->SetLabel(Localised(textId, text));
        button->Resize(0, 0, L.TAB_W, L.PURCHASE_H);
        CenterWidgetAt(centreX, L.ROW_TABS, button, true, true);
        AddWidget(button);
        return button;
    };
    mUnlockablesTab = tab(kUnlockablesTab, 2049, L"Unlockables", inner + MENU_DEFAULT_WIDTH_NARROW / 2 - L.TAB_X_OFFSET);
    mBoostPacksTab = tab(kBoostPacksTab, 2050, L"Boost Packs", inner + MENU_DEFAULT_WIDTH_NARROW / 2 + L.TAB_X_OFFSET);

    mUnlockables = new StoreMenuContainer();
    mUnlockables->Resize(0, 0, MENU_DEFAULT_WIDTH_NARROW, MENU_DEFAULT_HEIGHT);
    mBoostPacks = new StoreMenuContainer();
    // Two pages wide, matching the two entries of mPackPages; the scroll area in front of it shows
    // one page width at a time.
    mBoostPacks->Resize(0, 0, 2 * MENU_DEFAULT_WIDTH_NARROW, MENU_DEFAULT_HEIGHT);
    auto scroll = [&](StoreMenuContainer* container, bool bounce, bool paging) {
        // The area stands under the tabs (170 at the 768 art height) and ends
        // at the panel's bottom edge at most.
        const int top = 170 * (gApp != nullptr ? gApp->mArtRes : 768) / 768;
        auto* area = new Qv3ScrollWidget(this, false);
        // With a top of 170 in a panel 700 high, the area gets at most 530, so it does not run out
        // of the panel below.
        area->Resize(inner, top, MENU_DEFAULT_WIDTH_NARROW, std::min(MENU_DEFAULT_HEIGHT, mHeight - top));
        area->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
        area->SetScrollInsets(Insets(0, 0, 0, 0));
        area->EnableBounce(bounce);
        area->EnablePaging(paging);
        area->AddWidget(container);
        AddWidget(area);
        return area;
    };
    mUnlockablesScroll = scroll(mUnlockables, true, false);
    mBoostPacksScroll = scroll(mBoostPacks, false, true);

    mSlideLeft = new Qv3Button(kSlideLeft, this, 11, false);
    mSlideLeft->Resize(inner + L.SLIDE_L_X, L.SLIDE_Y, 0, 0);
    AddWidget(mSlideLeft);
    mSlideRight = new Qv3Button(kSlideRight, this, 12, false);
    mSlideRight->Resize(inner + MENU_DEFAULT_WIDTH_NARROW + L.SLIDE_R_X, L.SLIDE_Y, 0, 0);
    // Inside the panel where its art, rounded on its own, is wider than the margin.
    mSlideRight->Move(std::min(mSlideRight->mX, W - mSlideRight->mWidth), mSlideRight->mY);
    AddWidget(mSlideRight);

    const float labelScale = GetPreferredOSLang() == "en" ? 0.95f : 0.8f;
    const int col1 = L.MODE_COL_1, col2 = L.MODE_COL_2, row1 = L.MODE_ROW_1, row2 = L.MODE_ROW_2;
    // These two start without a label, because UpdateButtons writes theirs on every update whether
    // or not a price is known. The packs below need their names now, as they are relabelled only
    // once a price is there.
    mPoker = AddCell(mUnlockables, col1, row1, IMAGE_STORE_MODE_POKER_ID, kPokerButton, L"", labelScale);
    mRemoveAds = AddCell(mUnlockables, col2, row1, IMAGE_STORE_MODE_REMOVEADS_ID, kRemoveAdsButton, L"", labelScale);

    // The second page's cells stand one page (the scroll area's width) to
    // the right, where the page shows them in the places of the first's.
    const int pageWidth = MENU_DEFAULT_WIDTH_NARROW;
    // A pack with a super-tool icon ("20") left of its button's centre and a
    // tool icon ("40") right of it.
    auto pack = [&](int page, int x, int y, int buttonId, int nameId, const wchar_t* name, int superTool, int tool) {
        // With pages 800 wide, a cell at x 200 on page 1 is placed at 1000 in the container.
        Cell cell = AddCell(mBoostPacks, x + page * pageWidth, y, IMAGE_STORE_MODE_BOOSTS_ID, buttonId,
                            Localised(nameId, name), labelScale);
        const int centreX = x + page * pageWidth + L.PURCHASE_X, iconY = y + L.BOOST_OFFSET_Y;
        AddIcon(mBoostPacks, cell, centreX - BOARD_UI_TOOL_WIDTH, iconY, superTool, L"20");
        AddIcon(mBoostPacks, cell, centreX + BOARD_UI_TOOL_WIDTH, iconY, tool, L"40");
        // The vector takes a copy of the cell, so this has to follow the icons; one added
        // afterwards would be missing from the copy and would not be hidden with its page.
        mPackPages[page].push_back(cell);
    };
    pack(0, col1, row1, kClassicPack, 2035, L"Classic Pack", IMAGE_BOOSTS_POWERGEM_ID, IMAGE_BOOSTS_SHUFFLE_ID);
    pack(0, col2, row1, kButterflyPack, 2036, L"Butterfly Pack", IMAGE_BOOSTS_RESET_ID, IMAGE_BOOSTS_FREEZE_ID);
    pack(0, col1, row2, kDigPack, 2037, L"Diamond Pack", IMAGE_BOOSTS_DIGGER_ID, IMAGE_BOOSTS_TIMEBONUS_ID);
    pack(0, col2, row2, kLightningPack, 2038, L"Lightning Pack", IMAGE_BOOSTS_TIMEEXTENDER_ID, IMAGE_BOOSTS_SHUFFLE_ID);
    pack(1, col1, row1, kPokerPack, 2039, L"Poker Pack", IMAGE_BOOSTS_WILDCARD_ID, IMAGE_BOOSTS_SHUFFLE_ID);
    // The Mega pack: five super-tool icons on two lines. At the other packs'
    // icon size and spacing the grid and its counts run past the pack's box:
    // it is laid three quarters as large and as far apart. The two lines of
    // icons stand apart by the icons' height at least, so that no icon lies
    // over another where the sizes round.
    {
        const int x = col2 + pageWidth, y = row1;
        Cell cell = AddCell(mBoostPacks, x, y, IMAGE_STORE_MODE_BOOSTS_ID, kMegaPack, Localised(2040, L"Mega Pack"),
                            labelScale);
        // An ICON_OFFSET_X of 60 gives a step of 45, so the three columns stand at -45, 0 and 45
        // from the button's centre.
        const int dx = L.ICON_OFFSET_X * 3 / 4, centreX = x + L.PURCHASE_X, line = y + L.BOOST_OFFSET_Y;
        const struct {
            int column, row, imageId;
        } icons[] = {{-1, 0, IMAGE_BOOSTS_DIGGER_ID}, {0, 0, IMAGE_BOOSTS_TIMEEXTENDER_ID},
                     {1, 0, IMAGE_BOOSTS_POWERGEM_ID}, {-1, 1, IMAGE_BOOSTS_RESET_ID}, {0, 1, IMAGE_BOOSTS_WILDCARD_ID}};
        for (const auto& icon : icons) {
            Qv3Button* button = AddIcon(mBoostPacks, cell, centreX + icon.column * dx, line, icon.imageId, L"20", 3);
            // The offset is the gap between the middle line and the near edge of each row. With
            // ICON_OFFSET_Y 60 and icons 50 high it is 45 - 25 = 20: the rows cover -70 to -20 and
            // 20 to 70. With icons 100 high it would be -5, so it becomes 0 and the rows just
            // touch.
            const int offset = std::max(L.ICON_OFFSET_Y * 3 / 4 - button->mHeight / 2, 0);
            button->Move(button->mX, icon.row == 0 ? line - offset - button->mHeight : line + offset);
        }
        mPackPages[1].push_back(cell);
    }
    pack(1, col1, row2, kIcePack, 2044, L"Icestorm Pack", IMAGE_BOOSTS_TIMEFREEZE_ID, IMAGE_BOOSTS_SHUFFLE_ID);

    mTopButtonStyle = 18;
    // Needs both containers and all the cells to exist, because it links the containers and then
    // resizes the button of each cell.
    LinkUpAssets();
    mDrawFrameAsOverlay = true;
    mUnlockablesScroll->ClientSizeChanged();
    mBoostPacksScroll->ClientSizeChanged();
    // Set before SetUpSlideButtons below, which reads it to decide on the right arrow.
    mUnlockablesActive = true;
    mUnlockablesScroll->SetVisible(true);
    mBoostPacksScroll->SetVisible(false);
    mCurrentPage = 0;
    ActiveScroll()->SetPageHorizontal(0, true);
    SetUpSlideButtons();
}

StoreMenu::~StoreMenu() { RemoveAllWidgets(true, true); }

// Places a picture centred on x, y and a purchase button centred at a fixed offset from it, both
// in the container's coordinates. The container gets the widgets and the returned cell keeps
// pointers to them; its icon list starts empty and is filled by AddIcon.
StoreMenu::Cell StoreMenu::AddCell(StoreMenuContainer* container, int x, int y, int imageId, int buttonId,
                                   const std::wstring& label, float labelScale) {
    const StoreMenuLayout& L = mLayout;
    Cell cell;
    cell.image = new ImageWidget(imageId, false);
    CenterWidgetAt(x, y, cell.image, true, true);
    container->AddWidget(cell.image);
    cell.button = new Qv3Button(buttonId, this, 30, false);
    cell.button->Resize(0, 0, L.PURCHASE_W, L.PURCHASE_H);
    cell.button->SetLabel(label);
    cell.button->mTextScale = labelScale;
    CenterWidgetAt(x + L.PURCHASE_X, y + L.PURCHASE_Y, cell.button, true, true);
    container->AddWidget(cell.button);
    return cell;
}

// Each icon goes both into the container, which shows it, and into the cell, through which
// SetUpSlideButtons hides it with its page. The size is given in quarters: 3 parts of a tool 80
// wide make 60.
Qv3Button* StoreMenu::AddIcon(StoreMenuContainer* container, Cell& cell, int x, int y, int imageId,
                              const wchar_t* count, int parts) {
    auto* icon = new Qv3Button(kBoostIcon, this, 31, false);
    icon->mKeepsSize = parts < 4; // smaller than its picture
    icon->SetupCustomButton(GetImageById(imageId), 0, 0, BOARD_UI_TOOL_WIDTH * parts / 4,
                            BOARD_UI_TOOL_HEIGHT * parts / 4);
    icon->SetLabel(count);
    // The count at the icon's lower right: (20, 30) of the 1024x768 layout.
    icon->mContentOffsetX = boardapp::FromLayout768(20);
    icon->mContentOffsetY = boardapp::FromLayout768(30);
    CenterWidgetAt(x, y, icon, true, true);
    container->AddWidget(icon);
    cell.icons.push_back(icon);
    return icon;
}

// Labels are refreshed before the base class updates, so its pass already sees the current texts
// and button states.
void StoreMenu::Update() {
    UpdateButtons();
    Qv3Widget::Update();
}

void StoreMenu::Draw(Graphics* g) { DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, false, false, nullptr); }

// The panel at full alpha hides the menu behind it; faded in or out, or
// left undrawn while a frame is left, it hides nothing.
TRect<int> StoreMenu::GetOpaqueRect() {
    if (GetCurveAlpha() != 1.0f || mLeaveFrame || !RES_PRESENT(IMAGE_DIALOG_DIALOG_BG)) return {};
    return Graphics::ImageBoxOpaqueRect(TRect<int>(0, 0, mWidth, mHeight), IMAGE_DIALOG_DIALOG_BG);
}

void StoreMenu::KeyDown(KeyCode key) {
    if (key == kBackKey)
        ButtonDepress(kBackButton);
    else
        Qv3Widget::KeyDown(key); // Escape closes the store as its top button does
}

void StoreMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mUnlockables->LinkUpAssets();
    mBoostPacks->LinkUpAssets();
    FitButtonsToFaces();
}

// Gives the purchase buttons the height of their picture, or the layout's height while the picture
// is absent. The top edge and width stay: going from 60 to 72 high, a button grows downward by 12.
// Running it again changes nothing, so both LinkUpAssets and Show may call it.
void StoreMenu::FitButtonsToFaces() {
    const int height = IMAGE_STORE_PURCHASE != nullptr ? IMAGE_STORE_PURCHASE->GetCelHeight() : mLayout.PURCHASE_H;
    auto fit = [height](const Cell& cell) {
        cell.button->Resize(cell.button->mX, cell.button->mY, cell.button->mWidth, height);
    };
    fit(mPoker);
    fit(mRemoveAds);
    for (const std::vector<Cell>& page : mPackPages)
        for (const Cell& cell : page) fit(cell);
}

void StoreMenu::Show() {
    FitButtonsToFaces();
    mUnlockables->Show();
    mBoostPacks->Show();
    Qv3Widget::Show();
    Transition_FadeIn();
    // Only recorded here; UpdateButtons applies it on the next update.
    mTopButtonStyle = 20;
}

void StoreMenu::Hide() {
    mUnlockables->Hide();
    mBoostPacks->Hide();
    Qv3Widget::Hide();
}

void StoreMenu::UpdateButtons() {
    double price = 0;
    if (PokerUnlocked()) {
        mPoker.button->SetLabel(Joined(Localised(584, L"Poker"), Localised(13203, L"Owned")));
        mPoker.button->SetDisabled(true);
    } else {
        const std::wstring text = AppStoreManager::GetProductPrice(PokerProduct(), price);
        // Without a positive price the button shows just the name, which also replaces an earlier
        // price.
        mPoker.button->SetLabel(price > 0 ? Joined(Localised(584, L"Poker"), text) : Localised(584, L"Poker"));
    }

    std::wstring state;
    if (gAppNoAdPurchased) {
        state = Localised(13203, L"Owned");
        mRemoveAds.button->SetDisabled(true);
    } else {
        state = AppStoreManager::GetProductPrice(PRODUCT_REMOVE_ADS, price);
    }
    const std::wstring removeAds = Localised(5001, L"REMOVE ADS");
    // Here the text decides and not the price: an owned product has a state but no price to show.
    mRemoveAds.button->SetLabel(state.empty() ? removeAds : Joined(removeAds, state));

    for (const Pack& pack : kPacks) {
        const std::wstring text = AppStoreManager::GetProductPrice(PackProduct(pack), price);
        // A pack without a price keeps the label it has, either the name from the constructor or
        // the last price shown.
        if (price <= 0) continue;
        for (const std::vector<Cell>& page : mPackPages)
            for (const Cell& cell : page)
                if (cell.button->mId == pack.buttonId)
                    cell.button->SetLabel(Joined(Localised(pack.nameId, pack.name), text));
    }
    SetTopButtonType(mTopButtonStyle);
}

// Hands over the product with the texts for the dialogs around a purchase; only the success
// message varies by product. Nothing is unlocked here: the menu learns of ownership when
// UpdateButtons next reads the purchase flags.
void StoreMenu::Buy(const std::wstring& product, int successTextId, const wchar_t* successText) {
    AppStoreManager::Purchase(product, Localised(5002, L"In-App Purchase Disabled"),
                              Localised(5003, L"Please change your device restrictions to make a purchase."),
                              Localised(5004, L"Error"),
                              Localised(5005, L"Purchase could not be completed. Please try again."),
                              Localised(5006, L"Purchase Successful!"), Localised(successTextId, successText),
                              Localised(5008, L"Cancel"), Localised(5009, L"OK"), nullptr);
}

void StoreMenu::ButtonDepress(int id) {
    if (const Pack* pack = FindPack(id)) {
        Buy(PackProduct(*pack), 5065, L"Thank you! Enjoy playing Quorvin");
        return;
    }
    switch (id) {
    case kPokerButton:
        // Checked again at the press, so poker already owned starts no second purchase.
        if (!PokerUnlocked()) Buy(PokerProduct(), 5064, L"Thank you! Enjoy Poker mode!");
        break;
    case kRemoveAdsButton:
        Buy(PRODUCT_REMOVE_ADS, 5007, L"Thank you supporting Quorvin! All third-party ads have been removed!");
        break;
    case kBackButton:
    case 10001:
        // This exit also changes the top button's style, unlike the one for 10002, which leaves it
        // as it is.
        mTopButtonStyle = 18;
        if (gApp != nullptr) gApp->DoMainMenu(false);
        Transition_SlideOut();
        break;
    case 10002:
        if (gApp != nullptr) gApp->DoMainMenu(true);
        Transition_SlideOut();
        break;
    // GoToPage does not limit the page. The arrows stay in range because SetUpSlideButtons hides
    // and disables each one where there is no page in its direction.
    case kSlideLeft: GoToPage(ActiveScroll()->GetPageHorizontal() - 1); break;
    case kSlideRight: GoToPage(ActiveScroll()->GetPageHorizontal() + 1); break;
    case kUnlockablesTab: ShowTab(true); break;
    case kBoostPacksTab: ShowTab(false); break;
    default: break;
    }
}

// The flag changes first, since GoToPage ends in SetUpSlideButtons, which reads it. Either tab
// opens at its first page, wherever it was left.
void StoreMenu::ShowTab(bool unlockables) {
    mUnlockablesActive = unlockables;
    mUnlockablesScroll->SetVisible(unlockables);
    mBoostPacksScroll->SetVisible(!unlockables);
    GoToPage(0);
}

// The scroll area is moved before the arrows are set up, because they are derived from its page
// and not from mCurrentPage.
void StoreMenu::GoToPage(int page) {
    mCurrentPage = page;
    ActiveScroll()->SetPageHorizontal(page, true);
    SetUpSlideButtons();
}

void StoreMenu::PageChanged(Qv3ScrollWidget*, int page, int) {
    // Remembered so that ScrollTargetReached does nothing for a page already reported here.
    mLastPage = page;
    SetUpSlideButtons();
}

void StoreMenu::ScrollTargetReached(ScrollWidget* scroll) {
    const int page = scroll->GetPageHorizontal();
    if (page == mLastPage) return;
    mLastPage = page;
    ActiveScroll()->SetPageHorizontal(page, true);
}

void StoreMenu::SetUpSlideButtons() {
    const int page = ActiveScroll()->GetPageHorizontal();
    auto show = [](Widget* widget, bool on) {
        widget->SetVisible(on);
        DisableWidget(widget, !on);
    };
    show(mSlideLeft, page > 0);
    // The unlockables have a single page and get no right arrow. The packs show only the right
    // arrow on page 0 and only the left one on page 1. A third page would need this bound, the
    // loop below and the container's width changed together.
    show(mSlideRight, !mUnlockablesActive && page < 1);
    for (int p = 0; p < 2; ++p)
        for (const Cell& cell : mPackPages[p]) {
            // Picture, button and icons change together, so nothing of the other page stays
            // visible beside the current one.
            cell.image->SetVisible(page == p);
            cell.button->SetVisible(page == p);
            for (Qv3Button* icon : cell.icons) icon->SetVisible(page == p);
        }
}

} // namespace Vilo
