/*
 * Shows a game mode's top scores as a scrolling list of rows with place, picture, name and score.
 * The outer box owns the heading and a scroll widget around the row container; SetMode chooses the
 * table, and the container's LinkUpAssets copies its entries into the labels. That pass also finds
 * the new row and the player's row, which Draw and CenterOnUser rely on, so SetMode has to come
 * before them. Sizes flow the other way, from the box's Resize through ChangeWidth down to each
 * row.
 */
#include "game/ui/HighScoresWidget.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

// The picture images must have consecutive ids from IMAGE_PPS0_ID on, since LinkUpAssets adds the
// picture index to that id.
constexpr int kPictures = 30;

Label* RowLabel(Widget* parent, Label_Alignment_Horizontal align, const Color& color) {
    auto* label = new Label(FONT_DIALOG, L"", align, 0);
    label->SetFillWithOutline(color);
    parent->AddWidget(label);
    return label;
}

} // namespace

// ---------------------------------------------------------------- rows

HighScoresContainer::HighScoresContainer() : mMaxNameWidth(HIGHSCORESWIDGET_NAME_WIDTH) {
    // Places and scores use alignment 2 and names alignment 1. LinkUpAssets relies on the scores
    // ending at their x position when it works out the room for the name.
    for (int i = 0; i < kRows; ++i) {
        // Clipped with the rows: a picture scrolled out of the list is not seen.
        mPictures[i] = new ImageWidget(IMAGE_PPS0_ID, true);
        AddWidget(mPictures[i]);
        mPlaceLabels[i] = RowLabel(this, 2, Qv3Widget::COLOR_DIALOG_WHITE);
        mScoreLabels[i] = RowLabel(this, 2, Qv3Widget::COLOR_DIALOG_4_FILL);
        mNameLabels[i] = RowLabel(this, 1, Qv3Widget::COLOR_DIALOG_WHITE);
    }
}

void HighScoresContainer::ChangeWidth(int width) {
    const int item = HIGHSCORESWIDGET_ITEM_HEIGHT, T = HIGHSCORESWIDGET_ITEM_TEXT_OFFSET;
    // The height is that of all rows less the container offset at the top and bottom; Draw shifts
    // the row backgrounds up by the same offset.
    Widget::Resize(mX, mY, width, kRows * item - 2 * HIGHSCORESWIDGET_CONTAINER_OFFSET_Y);
    for (int i = 0; i < kRows; ++i) {
        mPlaceLabels[i]->Resize(HIGHSCORESWIDGET_ENTRYNUMBER_X, T + HIGHSCORESWIDGET_ENTRYNUMBER_Y + i * item, 0, 0);
        mNameLabels[i]->Resize(NameX(), T + HIGHSCORESWIDGET_NAME_Y + i * item, 0, 0);
        mScoreLabels[i]->Resize(width - HIGHSCORESWIDGET_POINTS_X, T + HIGHSCORESWIDGET_POINTS_Y + i * item, 0, 0);
        // The picture is scaled to a square inside its row.
        const int side = HIGHSCORESWIDGET_PICTURE_SIZE;
        Image* picture = mPictures[i]->GetImage();
        const int celHeight = picture != nullptr ? picture->GetCelHeight() : 0;
        // A side of 40 and an image 80 high give a scale of 0.5. The check avoids dividing by zero
        // when there is no image, and the scale is then 1.
        mPictures[i]->mScale = celHeight > 0 ? static_cast<float>(side) / static_cast<float>(celHeight) : 1.0f;
        // The picture is centred in its row: with rows of 60, a side of 40 and no offset, row 1
        // starts at 30 + 60 - 20 = 70.
        mPictures[i]->Resize(HIGHSCORESWIDGET_PICTURE_X, item / 2 + i * item - HIGHSCORESWIDGET_PICTURE_Y_OFFSET - side / 2,
                             side, side);
    }
}

int HighScoresContainer::NameX() {
    // The name starts at its layout position or a gap after the picture's right edge, whichever is
    // further right, so a larger picture pushes it along.
    return std::max(HIGHSCORESWIDGET_NAME_X,
                    HIGHSCORESWIDGET_PICTURE_X + HIGHSCORESWIDGET_PICTURE_SIZE + HIGHSCORESWIDGET_NAME_GAP);
}

void HighScoresContainer::LinkUpAssets() {
    // With no table the labels and row numbers stay as they were. Otherwise the name widths below
    // are worked out from mWidth, so ChangeWidth must have run first.
    if (mTable == nullptr) return;
    mNewRow = mUserRow = -1;
    Graphics measure;
    measure.SetFont(FONT_DIALOG);
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    bool changed = false;
    for (int k = 0; k < kRows; ++k) {
        HighScoreTable::Entry& entry = mTable->mEntries[k];
        const std::wstring score = CommaSeperate(entry.mScore);
        mPlaceLabels[k]->SetText(std::to_wstring(k + 1) + L".");
        mScoreLabels[k]->SetText(score);
        // The player's own entries take over the profile's present name and picture. This edits
        // the table itself, not just the labels, which is why the scores are saved after the loop,
        // once for all rows.
        if (profile != nullptr && entry.mPlayerEntry && entry.mProfileId == profile->GetProfileId()) {
            // Keeps the first, and so highest, row of the player; a new entry found further down
            // replaces it.
            if (mUserRow < 0) mUserRow = k;
            if (entry.mName != profile->mName || entry.mPicture != profile->GetProfilePictureId()) {
                entry.mName = profile->mName;
                entry.mPicture = profile->GetProfilePictureId();
                changed = true;
            }
        }
        const int scoreWidth = FONT_DIALOG != nullptr ? FONT_DIALOG->StringWidth(score) : 0;
        // The name ends a gap short of the score, and never passes the widest name.
        const int scoreLeft = mWidth - HIGHSCORESWIDGET_POINTS_X - scoreWidth;
        // The smaller limit wins. With a widest name of 300, a score 80 wide starting at 400, a
        // gap of 10 and names starting at 100, the limits are 220 and 290, so the name gets 220.
        const int room = std::min(mMaxNameWidth - scoreWidth, scoreLeft - HIGHSCORESWIDGET_NAME_GAP - NameX());
        mNameLabels[k]->SetText(FONT_DIALOG != nullptr ? Utils::GetEllipsisString(&measure, entry.mName, room)
                                                       : entry.mName);
        // A picture index from the stored table outside the 30 pictures shows none.
        const bool known = entry.mPicture >= 0 && entry.mPicture < kPictures;
        mPictures[k]->SetImage(known ? IMAGE_PPS0_ID + entry.mPicture : -1);
        mPictures[k]->SetVisible(known);
        const bool fresh = entry.mNew;
        // A new score takes over both row numbers, so CenterOnUser goes to it and not to an older
        // entry of the player. If several are new, the last one counts.
        if (fresh) mNewRow = mUserRow = k;
        mPlaceLabels[k]->SetFillWithOutline(fresh ? Qv3Widget::COLOR_DIALOG_4_FILL : Qv3Widget::COLOR_DIALOG_WHITE);
        mNameLabels[k]->SetFillWithOutline(fresh ? Qv3Widget::COLOR_DIALOG_4_FILL : Qv3Widget::COLOR_DIALOG_WHITE);
        mScoreLabels[k]->SetFillWithOutline(fresh ? Qv3Widget::COLOR_SUBHEADING_1_FILL : Qv3Widget::COLOR_DIALOG_4_FILL);
    }
    // With no entry of the player in the list, the first row stands in, so that CenterOnUser has a
    // valid row.
    if (mUserRow < 0) mUserRow = 0;
    if (changed && gApp != nullptr) gApp->SaveHighscores(true);
}

void HighScoresContainer::Draw(Graphics* g) {
    const int item = HIGHSCORESWIDGET_ITEM_HEIGHT;
    // The clip is narrowed directly for the row fills and lines and put back below, so the shadow
    // is drawn under the original clip.
    const TRect<int> clip = g->mClipRect;
    g->mClipRect = TRect<int>(clip.x, clip.y + HIGHSCORESWIDGET_LINE_CLIP_OFFSET, clip.width,
                              clip.height - HIGHSCORESWIDGET_LINE_CLIP_OFFSET - HIGHSCORESWIDGET_LINE_CLIP_OFFSET_BOTTOM);
    g->Translate(0, -HIGHSCORESWIDGET_CONTAINER_OFFSET_Y);
    for (int i = 0; i < kRows; ++i) {
        // The new row's colour goes before the alternating pair; even row indices take the first
        // colour of that pair and odd ones the second.
        g->SetColor(i == mNewRow ? Color(247, 175, 115) : i % 2 == 0 ? Color(173, 120, 75) : Color(204, 137, 80));
        g->FillRect(LISTBOX_DIVIDER_OFFSET_1, i * item, mWidth - 2 * LISTBOX_DIVIDER_OFFSET_1, item);
    }
    g->SetColor(Color(252, 203, 153));
    const int lineWidth = mWidth - 2 * LISTBOX_LINE_OFFSET_1;
    int y = -LISTBOX_DIVIDER_OFFSET_2 / 2;
    // Each pass draws the lines of two rows, so five passes cover ten rows. The count is fixed
    // here and does not follow kRows, so the two have to be changed together.
    for (int i = 0; i < 5; ++i) {
        g->FillRect(LISTBOX_LINE_OFFSET_1, y, lineWidth, LISTBOX_LINE_HEIGHT);
        g->FillRect(LISTBOX_LINE_OFFSET_1, y + item + HIGHSCORESWIDGET_ITEM_LINE_OFFSET_ODD, lineWidth,
                    LISTBOX_LINE_HEIGHT);
        y += 2 * item;
    }
    // After the loop y lies ten rows below its start, which puts the closing line under the last
    // row.
    g->FillRect(LISTBOX_LINE_OFFSET_1, y, lineWidth, LISTBOX_LINE_HEIGHT_2);
    g->Translate(0, HIGHSCORESWIDGET_CONTAINER_OFFSET_Y);
    g->mClipRect = clip;
    g->SetColor(Color::White);
    // The shadow stays still while the rows scroll.
    Qv3Widget::DrawImageBoxTileCenter(
        g,
        TRect<int>(LISTBOX_SHADOW_X, LISTBOX_SHADOW_Y - mY, mWidth - 2 * LISTBOX_SHADOW_X,
                   mScrollHeight + LISTBOX_SHADOW_Y_BOTTOM - LISTBOX_SHADOW_Y),
        IMAGE_DIALOG_LISTBOX_SHADOW, false, 0, 0);
}

// ---------------------------------------------------------------- box

HighScoresWidget::HighScoresWidget(TRect<int> rect, bool flag, int touchCorrection) : mFlag(flag) {
    mHeadingLabel = new Label(FONT_SUBHEADER, Localised(3346, L"TOP SCORES"), 0, 0);
    AddWidget(mHeadingLabel);
    mContainer = new HighScoresContainer();
    mContainer->ChangeWidth(mWidth);
    mScrollWidget = new Qv3ScrollWidget(mContainer, true);
    mScrollWidget->EnableBounce(true);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_VERTICAL);
    mScrollWidget->mVerticalBias = touchCorrection;
    mScrollWidget->AddWidget(mContainer);
    AddWidget(mScrollWidget);
    // Must come last, as Resize uses the label, the container and the scroll widget created above.
    // It also replaces the provisional container width.
    Resize(rect.x, rect.y, rect.width, rect.height);
}

HighScoresWidget::~HighScoresWidget() { RemoveAllWidgets(true, true); }

void HighScoresWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    mHeadingLabel->Resize(width / 2, HIGHSCORESWIDGET_TOPSCORES_HEADING_Y, 0, 0);
    mContainer->ChangeWidth(width);
    // The list gets what is left between the box's top position and the bottom margin.
    const int scrollHeight = height - HIGHSCORESWIDGET_BOX_Y - HIGHSCORESWIDGET_BOTTOM_OFFSET;
    mScrollWidget->Resize(0, HIGHSCORESWIDGET_BOX_Y, width, scrollHeight);
    mContainer->mScrollHeight = scrollHeight;
    // Called after the container and the scroll widget have their new sizes, so the scroll range
    // is worked out from both.
    mScrollWidget->ClientSizeChanged();
}

void HighScoresWidget::SetMode(int gameMode) {
    mMode = gameMode;
    // Tables are looked up by the mode's heading text, so two modes with the same heading share
    // one table. Without the application or its score manager the table is null and the rows are
    // not refilled.
    mContainer->mTable = gApp != nullptr && gApp->mHighScoreMgr != nullptr
                             ? gApp->mHighScoreMgr->GetOrCreateTable(gApp->GetModeHeading(gameMode))
                             : nullptr;
    mContainer->LinkUpAssets();
    mScrollWidget->ScrollToMin(false);
}

void HighScoresWidget::SetHeading(const std::wstring& heading) { mHeadingLabel->SetText(heading); }

void HighScoresWidget::UnNewScore() {
    // Clears the marks in the table, so the next LinkUpAssets finds no new row. mUserRow is kept,
    // and CenterOnUser still goes to the same row.
    if (mContainer->mTable != nullptr)
        for (HighScoreTable::Entry& entry : mContainer->mTable->mEntries) entry.mNew = false;
    mContainer->mNewRow = -1;
}

void HighScoresWidget::CenterOnUser() {
    // With rows of 60, a box height of 400 and no offset, row 6 gives 7 * 60 - 200 = 220. Row 0
    // gives -140, which becomes 0.
    int y = (mContainer->mUserRow + 1) * HIGHSCORESWIDGET_ITEM_HEIGHT - mHeight / 2 + HIGHSCORESWIDGET_SCROLL_TO_OFFSET;
    // The upper limit is applied before the lower one: if the list is shorter than its view, this
    // limit is negative and the next line still turns it into 0.
    y = std::min(y, mContainer->mHeight - mScrollWidget->mHeight);
    if (y < 0) y = 0;
    mScrollWidget->ScrollToPoint(TPoint<float>(0, static_cast<float>(y)), false);
}

void HighScoresWidget::LinkUpAssets() {
    Qv3WidgetBase::LinkUpAssets();
    mContainer->LinkUpAssets();
}

void HighScoresWidget::TouchEnded(Touch* touch) {
    Qv3WidgetBase::TouchEnded(touch);
    // The touch is passed on in the scroll widget's coordinates: with the list 50 below the box's
    // top, y 120 becomes 70. Current and previous positions shift alike, so the movement between
    // them is unchanged. The caller's touch object itself is modified, so the base class has to
    // handle it first.
    const TPoint<int> offset = mScrollWidget->GetAbsPos() - GetAbsPos();
    touch->mX -= offset.x;
    touch->mY -= offset.y;
    touch->mPrevX -= offset.x;
    touch->mPrevY -= offset.y;
    mScrollWidget->TouchEnded(touch);
}

void HighScoresWidget::DrawAll(ModalFlags* flags, Graphics* g) {
    // Darkens the box and its children together: a fade amount of 1 gives 255, 0.5 gives 205 and 0
    // gives 155, so it never goes black within that range.
    const int a = static_cast<int>(255 - (1 - mFadeAmount) * 100);
    g->SetColor(Color(a, a, a, 255));
    g->PushColorMult();
    Qv3WidgetBase::DrawAll(flags, g);
    // Has to match the push above, or the darkening would carry over to whatever is drawn next.
    g->PopColorMult();
}

void HighScoresWidget::Draw(Graphics* g) {
    Qv3Widget::DrawInlayBox(g, TRect<int>(0, 0, mWidth, mHeight), 0, mCardBackground);
    DeferOverlay(0);
}

} // namespace Vilo
