/*
 * Runs the panel that asks for a rating, links to support and holds a carousel of other games. The
 * constructor registers a listener with the shared manager and builds the contents disabled; the
 * first Update that finds the panel visible enables them, and mDisplayed then lets Draw and
 * DrawFrame paint. In the carousel, letting go of a touch snaps to a tile and writes that game's
 * title into the panel's selection label. Button ids arrive in ButtonDepress, which hands them to
 * the application or leaves for the main menu.
 */
#include "game/ui/MoreGamesDialog.h"

#include <cmath>
#include <limits>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

// The touch state at the previous Update, which lets Update spot a release. Being static, it is
// shared by all carousels.
bool MyMoreGamesWidget::wasDown = false;

// ---------------------------------------------------------------- carousel

MyMoreGamesWidget::MyMoreGamesWidget(MoreGamesManager* manager, MoreGamesDialog* panel)
    : MoreGamesWidget(manager), mPanel(panel) {}

void MyMoreGamesWidget::Resize(int x, int y, int width, int height) {
    MoreGamesWidget::Resize(x, y, width, height);
    // Kept at half the current width, so a 400 wide carousel gets an inset of 200.
    if (mManager != nullptr) mManager->mLeadingInset = width / 2;
}

// Puts the fade in place of the current colour's alpha, 127 at a fade of 0.5, and restores the
// caller's colour afterwards.
void MyMoreGamesWidget::Draw(Graphics* g) {
    const Color saved = g->GetColor();
    g->SetColor(Color(saved.mRed, saved.mGreen, saved.mBlue, static_cast<int>(mFade * 255)));
    MoreGamesWidget::Draw(g);
    g->SetColor(saved);
}

void MyMoreGamesWidget::DrawCentredMessage(Graphics* g, const std::wstring& text) {
    if (!RES_PRESENT(FONT_SUBHEADER)) return;
    g->SetFont(FONT_SUBHEADER);
    const int width = FONT_SUBHEADER->StringWidth(text);
    const int screenWidth = gApp != nullptr ? gApp->mWidth : mWidth;
    const int screenHeight = gApp != nullptr ? gApp->mHeight : mHeight;
    const TPoint<int> abs = GetAbsPos();
    // Subtracting the absolute position turns screen coordinates into the widget's own. On a
    // screen 1000 wide, a text of 200 in a widget at 50 is drawn at 350, which is 400 on screen.
    g->DrawString(text, screenWidth / 2 - width / 2 - abs.x, screenHeight / 2 - abs.y);
}

void MyMoreGamesWidget::DrawBusy(Graphics* g) {
    DrawCentredMessage(g, Localised(3407, L"Loading, please wait..."));
}

void MyMoreGamesWidget::DrawFailMessage(Graphics* g) {
    DrawCentredMessage(g, Localised(3408, L"Oops! We were unable to contact the network.\nPlease try again later."));
}

void MyMoreGamesWidget::Update() {
    MoreGamesWidget::Update();
    const bool down = mIsDown;
    // True only in the update where the touch ends, so a resting carousel isn't snapped again and
    // again.
    if (!down && wasDown) SnapToNearestTile();
    wasDown = down;
}

// Picks the tile closest to the middle of the view, lets a flick carry it one further, then
// scrolls there and shows its title.
void MyMoreGamesWidget::SnapToNearestTile() {
    std::vector<GameInfoWidget*> tiles;
    // Only game tiles count; other children of the table are passed over. With no tile there is
    // nothing to index below, hence the early return.
    for (Widget* child : mTable->mChildren)
        if (auto* tile = dynamic_cast<GameInfoWidget*>(child)) tiles.push_back(tile);
    if (tiles.empty()) return;
    auto centre = [](const GameInfoWidget* tile) { return tile->mX + tile->mWidth / 2.0f; };
    // The offset turns negative as the carousel scrolls on: -300 in a view 400 wide puts the
    // centre at 500 in the table.
    const float viewCentre = -mOffset.x + mWidth / 2.0f;
    size_t nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const float distance = std::fabs(viewCentre - centre(tiles[i]));
        // The strict comparison leaves a tie with the earlier tile.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    const float d = viewCentre - centre(tiles[nearest]);
    const float limit = static_cast<float>(MOREGAMES_SCROLL_OFFSET_LIMIT);
    // The view must be past the tile's centre by more than the limit and still moving the same
    // way. With a limit of 30, d 40 and velocity -5 go on to the next tile, while d 20 returns to
    // the nearest. The index checks keep the first and last tiles as ends.
    if (d > limit && mVelocity.x < 0 && nearest + 1 < tiles.size())
        ++nearest;
    else if (d < -limit && mVelocity.x > 0 && nearest > 0)
        --nearest;
    // The target is measured from the first tile's centre, so the first tile is at 0. Centres at
    // 200, 350 and 500 give 0, 150 and 300.
    ScrollToPoint(TPoint<float>(centre(tiles[nearest]) - centre(tiles[0]), 0), true);
    if (mPanel != nullptr && mPanel->mSelectionLabel != nullptr && tiles[nearest]->mInfo != nullptr)
        mPanel->mSelectionLabel->SetText(tiles[nearest]->mInfo->mTitle);
}

// Captions the first game before any snap has happened. The listener is registered before the
// panel creates its selection label, so the label may still be null here.
void MyListener::GameInfoAdded(GameInfo* info, int index) {
    if (index == 0 && info != nullptr && mOwner != nullptr && mOwner->mSelectionLabel != nullptr)
        mOwner->mSelectionLabel->SetText(info->mTitle);
}

// ---------------------------------------------------------------- panel

MoreGamesDialog::MoreGamesDialog() : Qv3Widget(4, true, 20), mListener(this) {
    // Built on the loading thread: the shared manager, the property map and
    // the resource globals are touched under the application's lock.
    AutoCrit lock(AppLock());
    MoreGamesManager* manager = Manager();
    if (manager != nullptr) {
        manager->AddListener(&mListener);
        manager->SetTextFont(FONT_SUBHEADER);
    }
    mGamesWidget = std::make_unique<MyMoreGamesWidget>(manager, this);
    mGamesWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mGamesWidget->Resize(MOREGAMES_WIDGET_X, MOREGAMES_WIDGET_Y, MOREGAMES_WIDGET_WIDTH, MOREGAMES_WIDGET_HEIGHT);
    mGamesWidget->SetVisible(false);

    // Takes the offset off the height and moves down by half of it, which keeps the middle in
    // place: y 100 and height 600 with offset 40 become 120 and 560, both centred on 400.
    Resize(MOREGAMES_X, MOREGAMES_Y + MOREGAMES_HEIGHT_OFFSET / 2, MOREGAMES_WIDTH,
           MOREGAMES_HEIGHT - MOREGAMES_HEIGHT_OFFSET);
    mRestX = MOREGAMES_X;
    mDrawFrameAsOverlay = true;

    // The heading stands centred on the panel, as every panel's does.
    mHeadingLabel = new Label(FONT_HUGE, Localised(3586, L"Love Qorvin?"), 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(MOREGAMES_HEADING_X, MOREGAMES_HEADING_Y, 0, 0);

    // Sets both the anchor and the block, since resizing a label doesn't move an ordinary block.
    // The labels that are released become children of the panel; the others stay with their owning
    // members and are not in the child list.
    auto block = [](Font* font, const std::wstring& text, int x, int y, int w, int h) {
        auto label = std::make_unique<Label>(font, text, 0, 0);
        label->Resize(x, y, 0, 0);
        label->SetTextBlock(TRect<int>(x, y, w, h), false);
        label->SetTextBlockEnabled(true);
        return label;
    };
    // The message is written in the support lines' size: one body text size on the panel.
    mMessageLabel = block(FONT_SUBHEADER,
                          Localised(3587, L"We think Quorvin is a gem of a game. If you agree why not rate the game "
                                          L"or give the game as a gift?"),
                          MOREGAMES_MESSAGE_1_X, MOREGAMES_MESSAGE_1_Y, MOREGAMES_MESSAGE_1_W, MOREGAMES_MESSAGE_1_H)
                        .release();
    mMessageLabel->SetTextBlockAlignment(-1);
    mFollowLabel = block(FONT_DIALOG, Localised(3588, L"Be sure to follow us on Facebook and Twitter as well!"),
                         MOREGAMES_MESSAGE_2_X, MOREGAMES_MESSAGE_2_Y, MOREGAMES_MESSAGE_2_W, MOREGAMES_MESSAGE_2_H);
    mMoreGamesLabel = block(FONT_SCROLL_AREA, Localised(3678, L"MORE\nGAMES BY\nTANDREL"), MOREGAMES_MOREGAMES_MSG_X,
                            MOREGAMES_MOREGAMES_MSG_Y, MOREGAMES_MOREGAMES_MSG_W, MOREGAMES_MOREGAMES_MSG_H);
    mMoreGamesLabel->SetTextBlockAlignment(-1);
    mMoreGamesLabel->SetClippingEnabled(false);
    mSelectionLabel = block(FONT_SUBHEADER, L"", MOREGAMES_SELECTION_LABEL_X, MOREGAMES_SELECTION_LABEL_Y,
                            MOREGAMES_SELECTION_LABEL_W, MOREGAMES_SELECTION_LABEL_H);

    // The support text is wrapped inside the panel, left-aligned.
    mSupportLabel = block(FONT_SUBHEADER, Localised(5051, L"If you are experiencing problems with your game please visit"),
                          MOREGAMES_LINK_LABEL_X, MOREGAMES_LINK_LABEL_Y, MOREGAMES_WIDTH - 2 * MOREGAMES_LINK_LABEL_X,
                          MOREGAMES_LINK_Y - MOREGAMES_LINK_LABEL_Y)
                        .release();
    mSupportLabel->SetTextBlockAlignment(-1);
    mSupportLabel2 = new Label(FONT_SUBHEADER, Localised(5052, L"for assistance!"), 1, 0);
    mSupportLabel2->Resize(MOREGAMES_LINK_LABEL2_X, MOREGAMES_LINK_LABEL2_Y, 0, 0);

    // The ids given to the link and the rate button, 2 and 0, are the cases ButtonDepress switches
    // on.
    mSupportLink = new Qv3HyperlinkWidget(2, this);
    mSupportLink->SetFont(FONT_SUBHEADER);
    // The link reads in the light link colour with a dark outline, as the
    // about menu's links do: the subheading's link blue is the panel's own depth.
    mSupportLink->SetLayerColor(1, COLOR_HYPERLINK_FILL);
    mSupportLink->SetLayerColor(0, COLOR_SUBHEADING_4_STROKE);
    mSupportLink->mLinkColor = COLOR_HYPERLINK_FILL;
    if (gViloAppBase != nullptr) mSupportLink->mLabel = gViloAppBase->mStringProperties["SupportHyperLinkText"];

    mRateButton = new Qv3Button(0, this, 3, false);
    mRateButton->SetLabel(Localised(3593, L"RATE"));
    CenterWidgetAt(MOREGAMES_RATE_X, MOREGAMES_RATE_Y, mRateButton, true, true);

    mLoadingBall = std::make_unique<CrystalBall>(Localised(3677, L"LOADING..."), L"", L"", kLoadingBallId, nullptr,
                                                 COLOR_CRYSTALBALL_FONT, 1.0f, 1.0f);
    mLoadingBall->SetDisabled(true);
    CenterWidgetAt(MOREGAMES_LOADINGBALL_X, MOREGAMES_LOADINGBALL_Y, mLoadingBall.get(), true, true);

    // The arrow follows the caption's end. The layout's own value is 0 on
    // both screens, so it is set rather than added to: every build of the
    // panel finds the same place.
    MOREGAMES_MOREGAMES_MSG_ARROW_X = mMoreGamesLabel->mX + mMoreGamesLabel->GetVisibleWidth();

    for (Widget* child : std::initializer_list<Widget*>{mHeadingLabel, mMessageLabel, mSupportLabel, mSupportLabel2,
                                                         mSupportLink, mRateButton})
        AddWidget(child);
    // The children stay disabled until EnableContents, so nothing can be pressed before the panel
    // is displayed.
    for (Widget* child : mChildren) DisableWidget(child, true);
}

MoreGamesDialog::~MoreGamesDialog() {
    AutoCrit lock(AppLock());
    // The listener is a member of this panel, so the longer-lived manager must let go of it before
    // it is destroyed.
    if (MoreGamesManager* manager = Manager()) manager->RemoveListener(&mListener);
    // Clears the application's pointer only if it still refers to this panel; another one may have
    // taken its place.
    if (gApp != nullptr && gApp->mMoreGamesDialog == this) gApp->mMoreGamesDialog = nullptr;
}

// Null when there is no application or it has no manager, so callers test the result.
MoreGamesManager* MoreGamesDialog::Manager() { return gApp != nullptr ? gApp->mMoreGamesManager.get() : nullptr; }

void MoreGamesDialog::EnableContents() {
    if (mGamesWidget != nullptr) mGamesWidget->SetVisible(true);
    for (Widget* child : mChildren) DisableWidget(child, false);
    mDisplayed = true;
}

void MoreGamesDialog::DisplayTable() { EnableContents(); }

void MoreGamesDialog::StartRemoteLoad() {
    // 0 marks a load as pending and -1 means none. It is set before the manager is looked up;
    // without a manager the next Update puts it back to -1.
    mPendingLoad = 0;
    MoreGamesManager* manager = Manager();
    if (manager == nullptr) return;
    // With a sync due the manager asks the server rather than its cache.
    manager->LoadFromCache(L"");
    mGamesWidget->mLoaded = true;
}

void MoreGamesDialog::Update() {
    Qv3Widget::Update();
    // The load counts as over once the manager is no longer busy, whether it succeeded or not.
    if (mPendingLoad != -1 && (Manager() == nullptr || !Manager()->IsBusy())) mPendingLoad = -1;
    // The rest runs once, in the first update that finds the panel visible, because EnableContents
    // sets mDisplayed.
    if (mDisplayed || !mVisible) return;
    if (gApp != nullptr && gApp->mInterfaceWidgets[5] != nullptr) gApp->mInterfaceWidgets[5]->Show();
    // This mManager handles widget focus; it is not the games manager that Manager() returns.
    if (mManager != nullptr) mManager->SetFocus(this);
    EnableContents();
}

void MoreGamesDialog::Show() {
    // The link's touch area needs the width of its text, so it is measured at the first show that
    // has a font, and then kept.
    if (!mSupportLinkSized && mSupportLink->mFont != nullptr) {
        mSupportLink->Resize(MOREGAMES_LINK_LABEL_X, MOREGAMES_LINK_Y,
                             mSupportLink->mFont->StringWidth(mSupportLink->mLabel), mSupportLink->mFont->GetHeight());
        mSupportLinkSized = true;
    }
    // Tested before the base's Show, which may change the state, so the caption fades in only from
    // hidden.
    if (mWidgetState == STATE_HIDDEN) mMoreGamesLabel->FadeIn(1);
    mTransition = TRANSITION_NONE;
    Qv3Widget::Show();
    ResetFadedBack(true);
    Transition_FadeIn();
}

// The base's answer is dropped: true is returned only for dialog 56, the network message that
// HideCompleted opens.
bool MoreGamesDialog::SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) {
    Qv3Widget::SlideForDialog(slideAway, dialog, style);
    return dialog != nullptr && dialog->mId == 56;
}

void MoreGamesDialog::HideCompleted() {
    Qv3Widget::HideCompleted();
    // The message waits until the panel has finished hiding. The flag is cleared after the dialog
    // is opened, so one failure shows it once; without an application the flag stays set.
    if (!mNetworkFailed || gApp == nullptr) return;
    Qv3Dialog* dialog = gApp->DoDialog(56, BOOL_IPAD_TRUE != 0, Localised(3595, L"MORE GAMES"),
                                       Localised(3596, L"Oops! We were unable to contact the network. Please try "
                                                       L"again later."),
                                       Localised(3598, L"MAIN MENU"), 3, 4, 4);
    dialog->SetMessageFont(FONT_SUBHEADER);
    mNetworkFailed = false;
}

void MoreGamesDialog::CloseMenus() {
    if (gApp != nullptr) gApp->DoMainMenu(false);
    Transition_SlideOut();
    ResetFadedBack(false);
}

// Acts only in interface state 20 with a load pending. Clearing the mark first makes a second call
// do nothing.
void MoreGamesDialog::Reset() {
    if (mInterfaceState != 20 || mPendingLoad == -1) return;
    mPendingLoad = -1;
    if (gApp != nullptr) gApp->DoMainMenu(true);
    Transition_SlideOut();
}

std::string MoreGamesDialog::HelpPageURL() {
    const std::string language = GetPreferredOSLang();
    // Exact matches only: "de" gives a /de/ path, while "pt" or a longer tag such as "fr-CA" falls
    // back to /en/.
    const bool translated = language == "fr" || language == "it" || language == "de" || language == "es";
    return hostkit::settings::Get("support.helpHost", "https://support.tandrel.example") + "/"
           + (translated ? language : "en") + "/help-top-issues/?product=quorvin-classic";
}

void MoreGamesDialog::ButtonDepress(int id) {
    Qv3Widget::ButtonDepress(id);
    if (gApp == nullptr) return;
    switch (id) {
    case 0: gApp->RateGame(); break;
    case 1: gApp->HandleGifting(); break;
    case 2: gApp->OpenURLWithWarning(HelpPageURL()); break;
    case 3: gApp->HandleFacebook(); break;
    case 4: gApp->HandleTwitter(); break;
    case 10001: CloseMenus(); break;
    case 10002:
    // Both ids return to the main menu with true, where CloseMenus passes false and also resets
    // the faded back.
    case 0x10101010:
        gApp->DoMainMenu(true);
        Transition_SlideOut();
        break;
    default: break;
    }
}

void MoreGamesDialog::Draw(Graphics* g) {
    Qv3Widget::Draw(g);
    if (!mDisplayed) return;
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawDividerLine(g, mWidth, 0, false);
    DrawBorderInlay(g, TRect<int>(MOREGAMES_RATE_BOX_X, MOREGAMES_RATE_BOX_Y, MOREGAMES_RATE_BOX_W,
                                  MOREGAMES_RATE_BOX_H));
    if (RES_PRESENT(IMAGE_DIALOG_RATE)) g->DrawImage(IMAGE_DIALOG_RATE, MOREGAMES_RATE_IMG_X, MOREGAMES_RATE_IMG_Y);
}

// Moves to the panel's position itself and sets its own alpha from the transition curve, 127 at
// 0.5, as it doesn't go through Draw. Nothing is painted until the panel is displayed.
void MoreGamesDialog::DrawFrame(Graphics* g) {
    TranslateToPanel(g);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    if (mDisplayed) DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, 1, mTopButton);
}

} // namespace Vilo
