#include "game/menus/HighScoresMenu.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/RecordsLinks.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

constexpr int kColumnModes[HighScoresMenuContainer::kColumns] = {0, 2, 3, 4, 6, 5};

// The strip's height: enough for a column's ten rows whole also where its
// parts, each rounded to the art set on its own, add up to more than the
// strip's height rounded as a whole.
int StripHeight() {
    return std::max(HIGHSCORES_MENU_CONTAINER_HEIGHT,
                    HIGHSCORES_MENU_MODE_PADDING_TOP + HIGHSCORESWIDGET_BOX_Y + 10 * HIGHSCORESWIDGET_ITEM_HEIGHT +
                        HIGHSCORESWIDGET_BOTTOM_OFFSET + HIGHSCORES_MENU_MODE_PADDING_BOTTOM);
}

} // namespace

int HighScoresMenuContainer::ColumnMode(int column) {
    return column >= 0 && column < kColumns ? kColumnModes[column] : 0;
}

HighScoresMenuContainer::HighScoresMenuContainer() : Qv3Widget(16, false, 17) {
    // Each column keeps half a gap on either side, so that a page of three
    // columns is centred in the view and the next page starts a whole step on.
    const int step = HIGHSCORES_MENU_MODEWIDTH + HIGHSCORES_MENU_MODE_PADDING_X;
    const int halfGap = HIGHSCORES_MENU_MODE_PADDING_X / 2;
    const int height = StripHeight();
    Resize(0, 0, kColumns * step, height);
    mIsSlidingMenu = false;
    for (int k = 0; k < kColumns; ++k) {
        auto* column = new HighScoresWidget(
            TRect<int>(halfGap + k * step, HIGHSCORES_MENU_MODE_PADDING_TOP, HIGHSCORES_MENU_MODEWIDTH,
                       height - HIGHSCORES_MENU_MODE_PADDING_TOP - HIGHSCORES_MENU_MODE_PADDING_BOTTOM),
            true, HIGHSCORES_MENU_SCROLLWIDGET_CORRECTION);
        column->SetHeading(Qv3App::GetModeHeading(kColumnModes[k]));
        column->SetMode(kColumnModes[k]);
        mColumns[k] = column;
    }
    for (HighScoresWidget* column : mColumns) AddWidget(column);
}

void HighScoresMenuContainer::Update() {
    mTargetX = mX; // the scroll view places the strip
    Qv3Widget::Update();
}

void HighScoresMenuContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    for (HighScoresWidget* column : mColumns) column->LinkUpAssets();
}

void HighScoresMenuContainer::Show() {
    Qv3Widget::Show();
    mRestX = mTargetX = 0;
    Move(0, mY);
}

HighScoresMenu::HighScoresMenu() : Qv3Widget(16, BOOL_IPHONE_TRUE != 0, 17) {
    // Placed centred on the screen (the top-score cards' x belongs to the
    // profile strip), tall enough for the columns' ten rows.
    Resize(HIGHSCORES_MENU_X, HIGHSCORES_MENU_Y, PROFILEMENU_HIGHSCORE_SECTION_WIDTH, HIGHSCORES_MENU_HEIGHT);
    mContainer = new HighScoresMenuContainer();
    mScrollWidget = new Qv3ScrollWidget(this, false);
    mScrollWidget->Resize(HIGHSCORES_MENU_CONTAINER_PADDING_X, HIGHSCORES_MENU_CONTAINER_TOP,
                          mWidth - 2 * HIGHSCORES_MENU_CONTAINER_PADDING_X,
                          mHeight - HIGHSCORES_MENU_CONTAINER_TOP - HIGHSCORES_MENU_CONTAINER_BOTTOM);
    // Horizontal drags page the strip too: a layout without the top button still pages.
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->EnablePaging(true);
    mScrollWidget->SetScrollInsets(Insets(0, 0, 0, 0));
    mScrollWidget->AddWidget(mContainer);
    mScrollWidget->SetPageHorizontal(0, false);
    AddWidget(mScrollWidget);

    // Back (0) and the page buttons (1, 2) under the strip.
    const int y = mHeight - HIGHSCORES_MENU_CONTAINER_BOTTOM / 2;
    mBackButton = new Qv3Button(0, this, 4, false);
    mBackButton->SetLabel(Localised(3440, L"BACK"));
    mBackButton->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH, 0);
    CenterWidgetAt(mWidth / 2, y, mBackButton, true, true);
    AddWidget(mBackButton);
    const wchar_t* arrows[2] = {L"<", L">"};
    for (int i = 0; i < 2; ++i) {
        mPageButtons[i] = new Qv3Button(1 + i, this, 3, false);
        mPageButtons[i]->SetLabel(arrows[i]);
        mPageButtons[i]->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH / 3, 0);
        CenterWidgetAt(i == 0 ? mWidth / 6 : mWidth * 5 / 6, y, mPageButtons[i], true, true);
        AddWidget(mPageButtons[i]);
    }
}

int HighScoresMenu::PageCount() const {
    const int view = std::max(mScrollWidget->mWidth, 1);
    return (mContainer->mWidth + view - 1) / view;
}

void HighScoresMenu::Update() {
    Qv3Widget::Update();
    // No page button leads before the first page or past the last.
    const int page = mScrollWidget->GetPageHorizontal();
    mPageButtons[0]->SetVisible(page > 0);
    mPageButtons[1]->SetVisible(page < PageCount() - 1);
}

void HighScoresMenu::DrawOverlay(Graphics* g, int priority) {
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * mCurve.GetOutVal())));
    Qv3Widget::DrawOverlay(g, priority);
}

void HighScoresMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mContainer->LinkUpAssets();
    mScrollWidget->SetPageHorizontal(mCurrentPage, true);
}

void HighScoresMenu::Show() {
    mContainer->Show();
    Qv3Widget::Show();
    Transition_FadeIn();
}

void HighScoresMenu::ScrollTargetReached(ScrollWidget* scroll) {
    const int page = scroll->GetPageHorizontal();
    if (page == mCurrentPage) return;
    mCurrentPage = page;
    LinkUpAssets();
}

void HighScoresMenu::ButtonDepress(int id) {
    if (LeaveForMainMenu(this, id) || gApp == nullptr) return;
    if (id == 1 || id == 2) {
        mRequestedPage = mScrollWidget->GetPageHorizontal() + (id == 1 ? -1 : 1);
        mScrollWidget->SetPageHorizontal(mRequestedPage, true);
    } else if (id == 0) {
        gApp->DoProfileMenu();
        Transition_SlideOut();
    }
}

} // namespace Vilo
