/*
 * Runs the screen after a finished game: a score line, swipeable pages and the buttons that lead
 * to another game or the main menu. Init builds the parts, SetMode fits them to the mode, and
 * GetStatsFromBoard then fills them; that order matters, because the figures are chosen by the
 * mode last set. The two breakdown contents take turns in one shared page, and mModePageContent
 * records which of them is in the widget tree, which decides who deletes what. Update keeps the
 * title in step with the selected page.
 */
#include "game/menus/EndGameMenu.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/EndGameMenuContainer.h"
#include "game/menus/EndGameMenuPages.h"
#include "game/menus/MenuSupport.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Label.h"
#include "game/ui/PageScroller.h"
#include "game/ui/PageWidget.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

namespace {

constexpr int kLightning = 4;
constexpr int kPoker = 6;

// The title of each page of the paged area: the high scores, the statistics
// and the mode's breakdown.
std::wstring PageTitle(int page) {
    switch (page) {
    case 0: return Localised(4001, L"HIGHSCORES");
    case 1: return Localised(3296, L"STATS");
    default: return Localised(4002, L"BREAKDOWN");
    }
}

} // namespace

// Returns 0 for a mode without a leaderboard, which ButtonDepress takes as nothing to open. The
// results do not follow the mode's number: mode 6 gives 5 and mode 5 gives 7.
int LeaderboardOfMode(int gameMode) {
    switch (gameMode) {
    case 0: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 6: return 5;
    case 5: return 7;
    default: return 0;
    }
}

EndGameMenu::EndGameMenu() : Qv3Widget(6, false, 17) { Init(); }

EndGameMenu::~EndGameMenu() {
    // A recursive removal above may have deleted the tree already, the
    // breakdown page and the content in it with it; what stands outside the
    // tree is this menu's to delete.
    const bool treeIntact =
        std::find(mChildren.begin(), mChildren.end(), mPageScroller) != mChildren.end();
    // ClearModePage calls into the scroller, which is gone if the tree was deleted first.
    if (treeIntact) ClearModePage();
    RemoveAllWidgets(true, true);
    // A null content means the page stood outside the scroller, so RemoveAllWidgets has not
    // deleted it. A content still recorded as in the page went with the tree, and the loop below
    // skips it.
    if (mModePageContent == nullptr) delete mModePage;
    for (Qv3Widget* content : {static_cast<Qv3Widget*>(mPokerStatsContainer), static_cast<Qv3Widget*>(mLightningStatsWidget)})
        if (content != mModePageContent) delete content;
}

void EndGameMenu::Init() {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    mStartingNewGame = false;
    mMode = 0;
    // The board's deferred overlays (its effects, Ice Storm's snow and
    // frost) are drawn before the menu, under it, never over it.
    mPriority = 10;
    // The score follows "FINAL SCORE" on its line, in the large font.
    mScoreLabel = new Label(FONT_HUGE, L"", 1, 0);
    mScoreLabel->SetScale(ENDGAMEMENU_SCORE_FONT_SCALE);
    AddWidget(mScoreLabel);
    mFinalScoreLabel = new Label(FONT_SUBHEADER, Localised(3578, L"FINAL SCORE"), 1, 0);
    mFinalScoreLabel->Resize(ENDGAMEMENU_TITLE_X, ENDGAMEMENU_TITLE_Y, 0, 0);
    AddWidget(mFinalScoreLabel);
    // The page's title ends the score's line, as far in from the panel's
    // right as "FINAL SCORE" starts from its left.
    mPageTitleLabel = new Label(FONT_SUBHEADER, Localised(3672, L"GAME OVER"), 2, 0);
    mPageTitleLabel->Resize(ENDGAMEMENU_WIDTH - ENDGAMEMENU_TITLE_X, ENDGAMEMENU_TITLE_Y, 0, 0);
    AddWidget(mPageTitleLabel);
    mDrawFrameAsOverlay = true;
    mPlayAgainButton = new Qv3Button(0, this, 26, true);
    mPlayAgainButton->Resize(0, 0, PAUSEMENU_BUTTON_WIDTH, mPlayAgainButton->mHeight);
    AddWidget(mPlayAgainButton);
    mMainMenuButton = new Qv3Button(1, this, 27, true);
    mMainMenuButton->Resize(0, 0, PAUSEMENU_BUTTON_WIDTH, mMainMenuButton->mHeight);
    mMainMenuButton->SetLabel(Localised(3293, L"MAIN MENU"));
    AddWidget(mMainMenuButton);
    mPageScroller = new PageScroller();
    // The pages' view spans the swipe strip the scroller draws, so the pages
    // beside the selected one show on the strip only; the first page's
    // offset keeps the selected page where it stood on the whole width.
    mPageScroller->mInsets.left = mPageScroller->mInsets.right = MENU_INSIDE_CLIPPING_OFFSET_LEFT;
    mPageScroller->Resize(0, QV3WIDGET_HEADER_IMAGE_HEIGHT_SWIPE, ENDGAMEMENU_WIDTH, ENDGAMEMENU_INLAY_HEIGHT);
    mPageScroller->SetOffsets(ENDGAMEMENU_PAGE_DISTANCE - MENU_INSIDE_CLIPPING_OFFSET_LEFT, ENDGAMEMENU_PAGE_GAP);
    // Both contents and the shared page are made once, whatever the mode, and stay without a
    // parent until SetMode needs them.
    mPokerStatsContainer = new EndGameMenuPokerStatsContainer();
    mLightningStatsWidget = new EndGameMenuLightningStatsWidget();
    mModePage = new PageWidget(mPageScroller);
    mHighScoresWidget = new HighScoresWidget(TRect<int>(LISTBOX_BG_OFFSET_NON_SHADOW_LEFT, LISTBOX_BG_OFFSET_NON_SHADOW_TOP,
                                                        ENDGAMEMENU_HIGHSCORES_WIDTH, ENDGAMEMENU_HIGHSCORES_HEIGHT),
                                             false, ENDGAMEMENU_SCROLLWIDGET_CORRECTION);
    mHighScoresWidget->SetMaxNameWidth(ENDGAMEMENU_HIGHSCORES_POST_GAME_NAME_WIDTH);
    mHighScoresPage = new PageWidget(mPageScroller);
    mHighScoresPage->SizeToWidget(mHighScoresWidget, ENDGAMEMENU_HIGHSCORES_X, ENDGAMEMENU_HIGHSCORES_Y,
                                  LISTBOX_BG_OFFSET_NON_SHADOW_LEFT + LISTBOX_BG_OFFSET_NON_SHADOW_RIGHT,
                                  LISTBOX_BG_OFFSET_NON_SHADOW_TOP + LISTBOX_BG_OFFSET_NON_SHADOW_BOTTOM);
    mHighScoresPage->AddWidget(mHighScoresWidget);
    // Pages are numbered in the order they are added: 0 for the high scores, 1 for the statistics
    // and 2 for a breakdown that SetMode appends. PageTitle and Show count on these numbers.
    mPageScroller->AddPage(mHighScoresPage);
    mStatsContainer = new EndGameMenuContainer(this);
    mStatsPage = new PageWidget(mPageScroller);
    mStatsPage->SizeToWidget(mStatsContainer, 0, 0, 0, 0);
    mStatsPage->AddWidget(mStatsContainer);
    mPageScroller->AddPage(mStatsPage);
    AddWidget(mPageScroller);
    if (gApp != nullptr && gApp->mGameCenterIsAvailable) {
        mGameCenterButton = new Qv3Button(2, this, 0, true);
        mGameCenterButton->SetupCustomButton(IMAGE_ADS_SUPPORT_UI_GAMECENTER_LEADERBOARDS, 0, 0, -1, -1);
        CenterWidgetAt(ENDGAMEMENU_GAMECENTER_X, ENDGAMEMENU_GAMECENTER_Y, mGameCenterButton, true, true);
        AddWidget(mGameCenterButton);
    }
    // Comes after the children are built, since Resize calls LinkUpAssets, which uses both
    // buttons, the labels and the scroller as soon as the play button exists.
    Resize(ENDGAMEMENU_X, ENDGAMEMENU_Y, ENDGAMEMENU_WIDTH, ENDGAMEMENU_HEIGHT);
    mRestX = mTargetX = ENDGAMEMENU_X;
    mScreenCover = AddScreenCover(this);
}

// Answers for the mode now set, while mModePageContent holds what is in the page at the moment.
// The two differ inside SetMode, where mMode has changed but the old content is still in place.
Qv3Widget* EndGameMenu::ModePageContent() {
    if (mMode == kLightning) return mLightningStatsWidget;
    if (mMode == kPoker) return mPokerStatsContainer;
    return nullptr;
}

// Takes the page out of the scroller and the content out of the page without deleting either, so
// both can be used again. With no breakdown in place it does nothing, so repeated calls do no
// harm.
void EndGameMenu::ClearModePage() {
    if (mModePageContent == nullptr) return;
    mPageScroller->RemovePage(mModePage);
    mModePage->RemoveWidget(mModePageContent);
    mModePageContent = nullptr;
}

void EndGameMenu::SetMode(int gameMode) {
    // ButtonDepress raises this flag round DoNewGame, so a call made from there leaves the pages
    // of the finished game in place for the slide-out.
    if (mStartingNewGame) return;
    mMode = gameMode;
    mScoreLabel->SetMaximumWidth(0, 0);
    PlaceScoreLabel();
    mHighScoresWidget->SetMode(gameMode);
    mHighScoresWidget->SetHeading(Qv3App::GetModeHeading(gameMode));
    // The old breakdown goes first, as the page holds one content at a time. Going from mode 4 to
    // 6 swaps the lightning widget for the poker one; going to mode 0 leaves two pages.
    ClearModePage();
    if (Qv3Widget* content = ModePageContent()) {
        mModePage->SizeToWidget(content, 0, 0, 0, 0);
        mModePage->AddWidget(content);
        mPageScroller->AddPage(mModePage);
        mModePageContent = content;
        content->Show();
    }
    mStatsContainer->Show();
    mStatsContainer->SetMode(gameMode);
    mPlayAgainButton->SetLabel(Localised(3292, L"PLAY AGAIN"));
    CenterWidgetAt(ENDGAMEMENU_PLAYBUTTON_X, ENDGAMEMENU_PLAYBUTTON_Y, mPlayAgainButton, true, true);
    CenterWidgetAt(ENDGAMEMENU_BACKBUTTON_X, ENDGAMEMENU_PLAYBUTTON_Y, mMainMenuButton, true, true);
    mPlayAgainButton->SetVisible(true);
}

void EndGameMenu::GetStatsFromBoard(Board* board) {
    mStatsContainer->GetStatsFromBoard(board);
    if (board != nullptr) {
        // Mode 1 leaves the label's text as it was, mode 2 shows the level points total and the
        // others show mPoints.
        switch (mMode) {
        case 1:
            break;
        case 2:
            mScoreLabel->SetText(StrFormat(L"%s", CommaSeperate(board->GetLevelPointsTotal()).c_str()));
            break;
        default:
            mScoreLabel->SetText(CommaSeperate(board->mPoints));
            break;
        }
    }
    if (mMode == kLightning) {
        mLightningStatsWidget->mBreakdownContainer->GetStatsFromBoard(board);
        // The breakdown has just taken new figures, so its scroll view is told that the content's
        // size may have changed.
        mLightningStatsWidget->mBreakdownScroll->ClientSizeChanged();
    } else if (mMode == kPoker) {
        mPokerStatsContainer->GetStatsFromBoard(board);
    }
    BringToFront(mScoreLabel);
    if (board != nullptr && gApp != nullptr && gApp->mProfile != nullptr) gApp->mProfile->UpdateRank(board, false);
}

void EndGameMenu::DoRankUp() { mStatsContainer->RestartRankUpCurve(); }

// Counts the PageWidgets and skips other children, so the result is a page number and not a child
// index. Returns -1 when no page is selected.
int EndGameMenu::GetSelectedPage() {
    int index = 0;
    for (Widget* child : mPageScroller->mContainer->mChildren) {
        auto* page = dynamic_cast<PageWidget*>(child);
        if (page == nullptr) continue;
        if (page->IsSelected()) return index;
        ++index;
    }
    return -1;
}

void EndGameMenu::PlaceScoreLabel() {
    Font* font = FONT_SUBHEADER;
    const auto width = [font](const std::wstring& text) { return font != nullptr ? font->StringWidth(text) : 0; };
    const int left = mFinalScoreLabel->mAnchorX + width(mFinalScoreLabel->mText) + ENDGAMEMENU_SCORE_GAP_X;
    // The score fills the room between "FINAL SCORE" and the widest title
    // the page's title takes, so that it keeps its size as the pages are
    // swiped; a score longer than the room shrinks to fit it.
    int widestTitle = width(mPageTitleLabel->mText);
    for (int page = 0; page < 3; ++page) widestTitle = std::max(widestTitle, width(PageTitle(page)));
    // With "FINAL SCORE" starting at 100 and 200 wide, a gap of 20, the title's right end at 1400
    // and a widest title of 250, the score starts at 320 and has 1400 - 250 - 20 - 320 = 810 to
    // fill.
    const int room = mPageTitleLabel->mAnchorX - widestTitle - ENDGAMEMENU_SCORE_GAP_X - left;
    mScoreLabel->Resize(left, mFinalScoreLabel->mAnchorY, 0, 0);
    mScoreLabel->SetMaximumWidth(std::min(DIALOG_HEADING_LABEL_MAX_WIDTH, room), DIALOG_HEADING_LABEL_SPLIT_Y);
}

void EndGameMenu::SetUpSlideButtons() {
    PlaceScoreLabel();
    // With no page selected the title keeps its last text.
    if (const int page = GetSelectedPage(); page >= 0) mPageTitleLabel->SetText(PageTitle(page));
    BringToFront(mPageTitleLabel);
}

void EndGameMenu::RequestGameOverInterstitial() {
    if (gApp != nullptr && gApp->mAdController != nullptr)
        gApp->mAdController->ShowInterstitial("GameOver_IronSource", "GameStart_IronSource", nullptr);
}

void EndGameMenu::ButtonDepress(int id) {
    switch (id) {
    case 0: {
        RequestGameOverInterstitial();
        if (gApp == nullptr) return;
        gApp->StartAdTimer();
        // The next board of the same mode keeps using the mode's content.
        if (gApp->mBoard != nullptr) gApp->mBoard->mNeedsUnloadContent = false;
        mStartingNewGame = true;
        gApp->DoNewGame(mMode);
        // The pointer is read and tested again, since DoNewGame may have put another board in its
        // place.
        if (gApp->mBoard != nullptr) gApp->mBoard->mCurve.SetConstant(1);
        SetTopButtonType(19);
        // Lowered once the new game is set up, so that later SetMode calls take effect again.
        mStartingNewGame = false;
        Transition_SlideOut();
        if (gApp->mMetrics != nullptr) gApp->mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
        break;
    }
    case 1:
    // This id takes the same way out as the main menu button. The timer stopped here is the one
    // that starting a new game sets going.
    case 10001:
        RequestGameOverInterstitial();
        if (gApp == nullptr) return;
        if (gApp->mAdController != nullptr) gApp->mAdController->StopTimer();
        gApp->DoMainMenu(false);
        Transition_SlideOut();
        break;
    case 2:
        if (gApp != nullptr && LeaderboardOfMode(mMode) != 0) gApp->GameCenterButtonPressed(LeaderboardOfMode(mMode));
        break;
    default:
        break;
    }
}

void EndGameMenu::Show() {
    // Tested before the base Show below, to tell a menu that is coming up from one already on
    // screen.
    if (!mVisible) SetTopButtonType(20);
    LinkUpAssets();
    Qv3Widget::Show();
    mCurve.SetConstant(1);
    Transition_SlideThenFadeIn();
    if (gApp != nullptr) {
        // The slot can be empty; a pause menu that does exist is taken off the screen so that the
        // two menus are not up together.
        if (Qv3Widget* pause = gApp->mInterfaceWidgets[kPauseMenuSlot]) {
            pause->SetVisible(false);
            pause->Hide();
        }
    }
    mHighScoresWidget->CenterOnUser();
    // Page 1 is the statistics, so the menu opens there whatever page was selected last.
    mPageScroller->GoToPage(1, false);
    ResetFadedBack(true);
}

void EndGameMenu::Hide() {
    Qv3Widget::Hide();
    mStatsContainer->Hide();
    // SetMode does nothing while a new game is being started, so mMode still names the content
    // that is in the page.
    if (Qv3Widget* content = ModePageContent()) content->Hide();
}

void EndGameMenu::HideCompleted() {
    mHighScoresWidget->UnNewScore();
    if (Qv3Widget* content = ModePageContent()) content->HideCompleted();
    mStatsContainer->HideCompleted();
    Qv3Widget::HideCompleted();
}

void EndGameMenu::AllowSlideIn(bool allow, Qv3Button* button) {
    Qv3Widget::AllowSlideIn(allow, button);
    if (button != nullptr) SetTopButtonType(button->GetType());
    SetTopButtonType(20);
}

void EndGameMenu::Update() {
    Qv3Widget::Update();
    // Repeated on each update so that the title follows a swipe from page to page.
    SetUpSlideButtons();
}

void EndGameMenu::UpdateAll(ModalFlags* flags) {
    // A hidden menu stops here, so this call updates neither the menu nor its children.
    if (mVisible) Qv3Widget::UpdateAll(flags);
}

void EndGameMenu::Resize(int x, int y, int width, int height) {
    Qv3Widget::Resize(x, y, width, height);
    LinkUpAssets();
}

void EndGameMenu::LinkUpAssets() {
    // Runs from the base's construction too, before the children exist.
    if (mPlayAgainButton == nullptr) return;
    mPlayAgainButton->LinkUpAssets();
    mMainMenuButton->LinkUpAssets();
    SetUpSlideButtons();
    Qv3Widget::LinkUpAssets();
}

void EndGameMenu::Draw(Graphics* g) {
    const Color previous = g->GetColor();
    const int width = gApp != nullptr ? gApp->mWidth : mWidth;
    const int height = gApp != nullptr ? gApp->mHeight : mHeight;
    // The cover darkens with the curve, from clear at 0 to solid black at 1; 0.5 gives an alpha of
    // 127.
    g->SetColor(Color(0, 0, 0, static_cast<int>(GetCurveAlpha() * 255)));
    g->FillRect(0, 0, width, height);
    // Put back before the box is drawn, so that the black does not carry over to it.
    g->SetColor(previous);
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
}

void EndGameMenu::DrawFrame(Graphics* g) {
    // White at the curve's alpha leaves the frame's colours as they are and fades it at the same
    // rate as the cover in Draw.
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g, TRect<int>(0, 0, mWidth, mHeight), 1, 2, nullptr);
}

} // namespace Vilo
