#include "framework/online/MoreGamesCache.h"
#include "framework/online/MoreGamesManager.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Label.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/net/Net.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

namespace gametest {
namespace {

class MoreGamesDialogTest : public GameAppTest {
protected:
    MoreGamesDialogTest() {
        for (Font** font : {&FONT_HUGE, &FONT_DIALOG, &FONT_SUBHEADER, &FONT_SCROLL_AREA, &FONT_CRYSTALBALL})
            BindFont(*font);
        app->mInterfaceStateTable[20].mShownSlots = 1u << 20;
        app->mInterfaceStateTable[1].mShownSlots = 0;
        app->SetString("SupportHyperLinkText", L"support.example");
        panel = Add(std::make_unique<MoreGamesDialog>());
        app->mInterfaceWidgets[20] = panel;
        app->mMoreGamesDialog = panel;
    }
    ~MoreGamesDialogTest() override {
        app->mInterfaceWidgets[20] = nullptr;
        MOREGAMES_MOREGAMES_MSG_ARROW_X = savedArrowX;
    }

    MoreGamesManager& Manager() { return *app->mMoreGamesManager; }
    // A catalogue entry whose tile is 200 x 100.
    GameInfo* AddGame(const std::wstring& title) {
        auto info = std::make_unique<GameInfo>();
        info->mTitle = title;
        info->mProductImage = widgettest::SolidImage(200, 100, Argb(0, 0, 255));
        return Manager().AddGameInfo(std::move(info));
    }

    int savedArrowX = MOREGAMES_MOREGAMES_MSG_ARROW_X;
    MoreGamesDialog* panel;
};

TEST_F(MoreGamesDialogTest, BuiltWithItsContentsOffAndRegisteredWithTheCatalogue) {
    EXPECT_EQ(panel->mX, MOREGAMES_X);
    EXPECT_EQ(panel->mY, MOREGAMES_Y + MOREGAMES_HEIGHT_OFFSET / 2);
    EXPECT_EQ(panel->mHeight, MOREGAMES_HEIGHT - MOREGAMES_HEIGHT_OFFSET);
    ASSERT_NE(panel->mTopButton, nullptr);
    EXPECT_EQ(panel->mChildren.size(), 7u); // six contents and the top button
    for (Widget* child : panel->mChildren) {
        EXPECT_TRUE(child->mDisabled);
        EXPECT_FALSE(child->mVisible);
    }
    // Built but placed nowhere.
    for (Widget* loose : std::initializer_list<Widget*>{panel->mLoadingBall.get(), panel->mGamesWidget.get(),
                                                        panel->mSelectionLabel.get(), panel->mFollowLabel.get()})
        EXPECT_EQ(loose->mParent, nullptr);
    EXPECT_TRUE(panel->mLoadingBall->mDisabled);
    EXPECT_EQ(panel->mLoadingBall->mId, MoreGamesDialog::kLoadingBallId);
    EXPECT_EQ(Manager().GetTextFont(), FONT_SUBHEADER);
    EXPECT_EQ(Manager().mLeadingInset, MOREGAMES_WIDGET_WIDTH / 2);
    EXPECT_EQ(panel->mSupportLink->mLabel, L"support.example");
    // The caption's arrow follows its end, on every build of the panel alike.
    const int arrowX = panel->mMoreGamesLabel->mX + panel->mMoreGamesLabel->GetVisibleWidth();
    EXPECT_GT(arrowX, 0);
    EXPECT_EQ(MOREGAMES_MOREGAMES_MSG_ARROW_X, arrowX);
    { MoreGamesDialog again; }
    EXPECT_EQ(MOREGAMES_MOREGAMES_MSG_ARROW_X, arrowX);
    // The first game's name shows in the selection label; later ones do not.
    AddGame(L"Gem Quest");
    AddGame(L"Other");
    EXPECT_EQ(panel->mSelectionLabel->GetText(), L"Gem Quest");
}

TEST_F(MoreGamesDialogTest, AMissingLinkTextGivesAnEmptyLinkAndAnEmptyProperty) {
    app->mStringProperties.erase("SupportHyperLinkText");
    auto second = std::make_unique<MoreGamesDialog>();
    EXPECT_EQ(second->mSupportLink->mLabel, L"");
    EXPECT_EQ(app->mStringProperties.count("SupportHyperLinkText"), 1u);
    // Going away, it leaves the catalogue's listeners.
    const size_t listeners = Manager().mListeners.size();
    second.reset();
    EXPECT_EQ(Manager().mListeners.size(), listeners - 2); // the panel's listener and its carousel
}

TEST_F(MoreGamesDialogTest, TheFirstUpdateWhileShownEnablesTheContentsAndKeepsTheLinkSize) {
    app->GoToInterfaceState(20, false);
    EXPECT_FALSE(panel->mDisplayed);
    Step();
    EXPECT_TRUE(panel->mDisplayed);
    EXPECT_EQ(manager()->mFocusWidget, panel);
    Step(150);
    EXPECT_EQ(panel->GetWidgetState(), Qv3Widget::STATE_SHOWN);
    EXPECT_TRUE(panel->mGamesWidget->mVisible);
    for (Widget* child : panel->mChildren) {
        EXPECT_FALSE(child->mDisabled);
        EXPECT_TRUE(child->mVisible);
    }
    const TRect<int> link(panel->mSupportLink->mX, panel->mSupportLink->mY, panel->mSupportLink->mWidth,
                          panel->mSupportLink->mHeight);
    EXPECT_EQ(link, TRect<int>(MOREGAMES_LINK_LABEL_X, MOREGAMES_LINK_Y,
                               font.StringWidth(L"support.example"), font.GetHeight()));
    DrawScreen();
    // Opened a second time with another text, the link keeps its first size.
    app->GoToInterfaceState(1, false);
    Step(150);
    panel->mSupportLink->mLabel = L"a much longer support address";
    app->GoToInterfaceState(20, false);
    Step(150);
    EXPECT_EQ(panel->mSupportLink->mWidth, link.width);
}

TEST_F(MoreGamesDialogTest, ButtonsRateLinkToTheHelpPageInTheDeviceLanguageAndClose) {
    app->GoToInterfaceState(20, false);
    Step(150);
    panel->ButtonDepress(0);
    EXPECT_EQ(hostkit::record::Calls("url").back().name, "RequestReview");
    EXPECT_EQ(app->mRatePromptState, 1);

    hostkit::settings::Override("support.helpHost", "https://help.test");
    for (const auto& [language, page] : {std::pair{"fr-FR", "fr"}, std::pair{"es", "es"}, std::pair{"de-AT", "de"},
                                         std::pair{"pt-BR", "en"}, std::pair{"it", "it"}}) {
        hostkit::settings::Override("locale.languages", nlohmann::json::array({language}));
        panel->ButtonDepress(2);
        EXPECT_EQ(app->mPendingURL, "https://help.test/" + std::string(page) + "/help-top-issues/?product=quorvin-classic")
            << language;
        ASSERT_NE(app->GetDialog(51), nullptr);
        app->KillDialog(51);
    }

    panel->ButtonDepress(10002);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(panel->mTransition, Qv3Widget::TRANSITION_OUT);
}

TEST_F(MoreGamesDialogTest, OpeningLoadsTheCacheOnceOrShowsTheNoNetworkDialog) {
    // Checked today: no sync, so the catalogue comes from the cache, once.
    Vilo::MoreGames::WriteFinishMarker(MoreGamesManager::GetTime());
    app->DoMoreGamesDialog();
    EXPECT_EQ(app->mInterfaceState, 20);
    EXPECT_EQ(Manager().mMode, 2);
    EXPECT_TRUE(panel->mGamesWidget->mLoaded);
    EXPECT_TRUE(panel->mDisplayed);
    AddGame(L"Kept");
    app->DoMoreGamesDialog();
    EXPECT_EQ(Manager().GetItemCount(), 1);

    // Due for a sync with a network: the panel opens with a remote load pending.
    app->GoToInterfaceState(1, false);
    Vilo::MoreGames::DeleteCacheFile(Vilo::MoreGames::GetCachesDir() + "finish.ok");
    ASSERT_TRUE(app->IsNetworkAvailable());
    app->DoMoreGamesDialog();
    EXPECT_EQ(app->mInterfaceState, 20);
    EXPECT_EQ(panel->mPendingLoad, 0);

    // Without one: dialog 56, whose button leads back to the main menu.
    app->GoToInterfaceState(1, false);
    hostkit::net::sim::SetReachability(0);
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_FALSE(app->IsNetworkAvailable());
    app->DoMoreGamesDialog();
    EXPECT_EQ(app->mInterfaceState, 1);
    auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(56));
    ASSERT_NE(dialog, nullptr);
    app->GoToInterfaceState(20, false);
    app->DialogButtonDepress(56, 1000);
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(panel->mTransition, Qv3Widget::TRANSITION_OUT);
}

TEST_F(MoreGamesDialogTest, APendingLoadIsDroppedWhenTheApplicationLosesFocus) {
    app->GoToInterfaceState(20, false);
    panel->Reset(); // nothing pending: stays
    EXPECT_EQ(app->mInterfaceState, 20);
    panel->StartRemoteLoad();
    panel->Reset();
    EXPECT_EQ(app->mInterfaceState, 1);
    EXPECT_EQ(panel->mPendingLoad, -1);
}

TEST_F(MoreGamesDialogTest, AFailedNetworkShowsDialog56AfterHidingOnce) {
    EXPECT_FALSE(panel->SlideForDialog(true, nullptr, 0));
    app->GoToInterfaceState(20, false);
    Step(150);
    panel->mNetworkFailed = true;
    app->GoToInterfaceState(1, false);
    Step(150);
    auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(56));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(panel->mNetworkFailed);
    EXPECT_TRUE(panel->SlideForDialog(true, dialog, 0));
}

// The carousel's snap after a release: the tile nearest the view's centre,
// or its neighbour when the release is past the offset limit and the fling
// goes that way.
TEST_F(MoreGamesDialogTest, TheCarouselSnapsToTheNearestTileOrItsNeighbourInTheFlingsDirection) {
    Manager().mDefaultItemGap = 10;
    for (const wchar_t* title : {L"A", L"B", L"C"}) AddGame(title);
    MyMoreGamesWidget& carousel = *panel->mGamesWidget;
    carousel.SetVisible(true);
    carousel.mTable->Update(); // the table notices the three entries
    ASSERT_EQ(carousel.mTable->mChildren.size(), 3u);
    const int limit = MOREGAMES_SCROLL_OFFSET_LIMIT;
    struct Case {
        int pastSecond; // view centre minus the second tile's centre at the release
        float velocity; // the release's own update moves the strip by a tenth of a pixel
        const wchar_t* selected;
    };
    for (const Case& c : {Case{limit + 1, -10, L"C"}, Case{limit + 1, 10, L"B"}, Case{limit - 1, -10, L"B"},
                          Case{-limit - 1, 10, L"A"}, Case{-limit - 1, -10, L"B"}, Case{5, 0, L"B"}}) {
        // Tiles 200 wide with a gap of 10: centres 210 apart, the first at the inset.
        const float secondCentre = static_cast<float>(Manager().mLeadingInset + 210);
        carousel.mOffset.x = -(secondCentre + c.pastSecond - carousel.mWidth / 2.0f);
        carousel.mVelocity.x = c.velocity;
        carousel.mAnimating = false;
        MyMoreGamesWidget::wasDown = true; // released since the last frame
        carousel.Update();
        EXPECT_EQ(panel->mSelectionLabel->GetText(), c.selected) << c.pastSecond << " " << c.velocity;
        const float target = c.selected[0] == L'A' ? 0.0f : c.selected[0] == L'B' ? 210.0f : 420.0f;
        EXPECT_EQ(carousel.mTargetOffset.x, -target);
        EXPECT_FALSE(MyMoreGamesWidget::wasDown);
    }
}

} // namespace
} // namespace gametest

namespace gametest {
namespace {

// A font of 20-pixel characters, measured as it draws: the support line no
// longer fits on one line. Each character is a box drawn at the context's
// scale about its scale origin, as an image font's glyphs are, so a scaled
// text covers the width it is measured at times the scale.
class WideFont : public widgettest::TestFont {
public:
    int StringWidth(const std::wstring& text) override { return 20 * static_cast<int>(text.size()); }
    int CharWidth(wchar_t c) override { return StringWidth(std::wstring(1, c)); }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color&, const TRect<int>&) override {
        // The scale origin is held in translated pixels.
        auto scaled = [&](float at, float trans, float origin, float scale) {
            return static_cast<int>(std::floor(origin + (at + trans - origin) * scale - trans));
        };
        for (size_t i = 0; i < text.size(); ++i, x += 20) {
            const int left = scaled(static_cast<float>(x + 1), g->mTransX, g->mScaleOriginX, g->mScaleX);
            const int right = scaled(static_cast<float>(x + 19), g->mTransX, g->mScaleOriginX, g->mScaleX);
            const int top = scaled(static_cast<float>(y - 8), g->mTransY, g->mScaleOriginY, g->mScaleY);
            const int bottom = scaled(static_cast<float>(y), g->mTransY, g->mScaleOriginY, g->mScaleY);
            g->FillRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
        }
    }
    Font* Duplicate() override { return new WideFont(*this); }
};

// What the panel draws stays inside it, and its heading stands at its centre.
TEST_F(MoreGamesDialogTest, TheTextsAreDrawnInsideThePanelAndTheHeadingIsCentred) {
    WideFont wide;
    Font* saved = FONT_SUBHEADER;
    FONT_SUBHEADER = FONT_HUGE = FONT_DIALOG = &wide;
    app->mInterfaceWidgets[20] = nullptr;
    manager()->RemoveWidget(panel);
    MoreGamesDialog* wideFontPanel = Add(std::make_unique<MoreGamesDialog>());
    app->mInterfaceWidgets[20] = wideFontPanel;
    FONT_SUBHEADER = FONT_HUGE = FONT_DIALOG = saved;
    app->GoToInterfaceState(20, false);
    Step(150);
    ASSERT_TRUE(wideFontPanel->mDisplayed);
    const TRect<int> box(wideFontPanel->mX, wideFontPanel->mY, wideFontPanel->mWidth, wideFontPanel->mHeight);
    // The panel is laid out for 1024x768: the screen holds all of it, so
    // that nothing it draws is cut by the widget kit's smaller screen.
    screen.Create(std::max(screen.GetWidth(), box.x + box.width + 100),
                  std::max(screen.GetHeight(), box.y + box.height + 100));
    DrawScreen();
    int outside = 0;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x) outside += Pixel(x, y) != Argb(0, 0, 0) && !box.Contains(x, y);
    EXPECT_EQ(outside, 0);
    // The heading's boxes: what it draws, read from the frame drawn with it
    // and without it.
    Label* heading = wideFontPanel->mHeadingLabel;
    const std::vector<uint32_t> shown(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
    heading->mVisible = false;
    DrawScreen();
    heading->mVisible = true;
    int left = INT_MAX, right = -1;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (shown[static_cast<size_t>(y * screen.GetWidth() + x)] != Pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the heading draws nothing";
    EXPECT_NEAR((left + right + 1) / 2.0, box.x + box.width / 2.0, 3) << "heading drawn from " << left << " to " << right;
    app->mInterfaceWidgets[20] = nullptr;
}

} // namespace
} // namespace gametest
