/*
 * Runs a dialog from opening to closing. The constructor builds the labels and buttons, starts the
 * curves and locks the children; Update waits on the curves and then either unlocks the dialog or,
 * after Kill, runs the close sequence. mSlideInDone marks the current phase, opening or closing,
 * as completed, and Kill and Resize clear it. LinkUpAssets places the children from the present
 * size, while SizeToContent measures the content first and then resizes. DrawAll draws the whole
 * child tree between the pushes made in PreDraw and its own pops.
 */
#include "game/ui/Qv3Dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/app/DialogButton.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UnderDialogWidget.h"

namespace Vilo {

namespace {

// Zero without an application; SizeToContent then asks for height 0 and Resize raises it to
// DIALOGBOX_MIN_HEIGHT.
int ScreenWidth() { return gViloAppBase != nullptr ? gViloAppBase->mWidth : 0; }
int ScreenHeight() { return gViloAppBase != nullptr ? gViloAppBase->mHeight : 0; }

// Copies a curve-table entry into the value and restarts it.
void StartCurve(CurvedVal& curve, int entry) {
    // A missing application or an invalid entry leaves the curve as it was.
    if (gApp == nullptr || !PreCalculatedCurvedValManager::IsEntry(entry)) return;
    curve = gApp->mCurveTable->mCurvedVals[entry];
    // The copy brings the table's start time with it, so the start is moved to the present count;
    // otherwise the curve could begin part of the way through.
    if (curve.mUpdateCounter != nullptr) curve.mStartUpdate = *curve.mUpdateCounter;
}

constexpr KeyCode kEnterKey = 13, kEscapeKey = 27;

bool Answers(const Widget* button) { return button != nullptr && button->mVisible && !button->mDisabled; }

// A curve of type 0 counts as ended, so a dialog whose curve was never started does not wait for
// it.
bool CurveAtEnd(CurvedVal& curve) { return curve.mCurveType == 0 || curve.GetInVal() == curve.mInMax; }

// Replaces a framework button by a game button of the same id and label.
Qv3Button* Replace(Qv3Dialog* dialog, DialogButton*& slot, Qv3ButtonType type) {
    // An empty slot means the base made no such button; the constructor then adds nothing for it.
    if (slot == nullptr) return nullptr;
    // The id has to carry over, because AnswerButton finds the answers by id.
    auto* button = new Qv3Button(slot->mId, dialog, type, false);
    button->SetLabel(slot->mLabel);
    dialog->RemoveWidget(slot);
    if (gViloAppBase != nullptr)
        gViloAppBase->SafeDeleteWidget(slot);
    else
        delete slot;
    // The slot is a reference to the base class's own pointer, which must not go on naming the
    // button just removed.
    slot = button;
    return button;
}

} // namespace

Qv3Dialog::Qv3Dialog(int id, bool modal, const std::wstring& header, const std::wstring& lines,
                     const std::wstring& footer, int buttonMode, Qv3ButtonType yesType, Qv3ButtonType noType,
                     Qv3ButtonType)
    : Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode) {
    if (gApp != nullptr && gApp->mTooltipManager) gApp->mTooltipManager->ClearTooltipsWithAnimation();
    Qv3Widget::mLeaveFrame = false;
    if (gApp != nullptr && gApp->mUnderDialogWidget && gApp->mUnderDialogWidget->mParent != nullptr)
        gApp->mUnderDialogWidget->mParent->BringToFront(gApp->mUnderDialogWidget.get());

    mCloseButton = new Qv3Button(10002, this, 23, false);
    AddWidget(mCloseButton);

    mAlphaCurve.SetConstant(1.0f);
    mZOrder = 3;
    mClip = false;
    SetColor(0, Color::White);
    SetColor(1, Color::Black);
    // Sizes scale with the art resolution, multiplying before dividing to limit rounding loss. At
    // 1200 the header gap is 45 and the line gap -6; at 768 the header gap is 768 * 45 / 1200 =
    // 28.
    const int A = boardapp::ArtRes();
    mHeaderGap = A * 45 / 1200;
    mTextInsets = Insets(A * 90 / 1200, A * 22 / 1200, A * 90 / 1200, A * 45 / 1200);
    mButtonGap = A / 120;
    mButtonRowInset = A / 48;
    mBodyLineGap = -(A / 200);

    mHeaderLabel = new Label(FONT_HUGE, header, 0, 0);
    mHeaderLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mMessageLabel = new Label(FONT_DIALOG, lines, 0, 0);
    mMessageLabel->SetTextBlockEnabled(true);
    AddWidget(mHeaderLabel);
    AddWidget(mMessageLabel);

    // The order matters: the first button becomes mButtons[0], and LinkUpAssets places buttons by
    // index.
    for (auto [slot, type] : {std::pair{&mFirstButton, yesType}, std::pair{&mSecondButton, noType}}) {
        if (Qv3Button* button = Replace(this, *slot, type)) {
            mButtons.push_back(button);
            AddWidget(button);
        }
    }

    StartCurve(mScaleCurve, 33);
    // The lock walks the children present at this moment, so it comes after they are all added; a
    // child added later is not covered by it.
    SetMouseLock(true);
    LinkUpAssets();

    // A true result from SlideCurrent holds the dialog back: it is built and measured but stays
    // hidden until AllowSlideIn(true) is called.
    const bool allowed = !mSlideCurrentMenu || !Qv3Widget::SlideCurrent(true, this, TopButtonType());
    // During construction virtual calls reach this class's versions, so a derived dialog's
    // LinkUpAssets or Resize takes no part in this first layout.
    SizeToContent();
    Qv3Widget* current = Qv3Widget::mCurrentSlidingMenu;
    AllowSlideIn(allowed, current != nullptr ? current->mLinkedTopButton : nullptr);
    if (gViloAppBase != nullptr) gViloAppBase->ClearUpdateBacklog(false);
}

Qv3Dialog::~Qv3Dialog() {
    RemoveAllWidgets(true, true);
    // These pointers belong to the base class, whose destructor runs next; they are cleared so
    // that it finds no stale buttons.
    mFirstButton = mSecondButton = nullptr;
    Qv3Widget::ClearSlide(this);
    Qv3Widget::ForgetDialog(this);
}

Qv3ButtonType Qv3Dialog::TopButtonType() const { return mTopBarButton != nullptr ? mTopBarButton->GetType() : 17; }

void Qv3Dialog::SetMouseLock(bool locked) {
    mMouseLocked = locked;
    // The lambda takes itself as a parameter because it cannot name itself in order to recurse.
    auto walk = [this, locked](auto& self, WidgetContainer* node) -> void {
        for (Widget* child : node->mChildren) {
            // Skipping comes before the recursion, so an exempt widget keeps its whole subtree out
            // as well, for unlocking as for locking.
            if (std::find(mMouseLockExempt.begin(), mMouseLockExempt.end(), child) != mMouseLockExempt.end()) continue;
            child->mHitTestable = !locked;
            self(self, child);
        }
    };
    walk(walk, this);
}

// Visibility changes at once, and the alpha curve starts beside it. Allowing an already allowed
// dialog does not restart the fade-in. The back fade is requested while this dialog is allowed or
// the current sliding menu has faded the back itself.
void Qv3Dialog::AllowSlideIn(bool allow, Qv3Button*) {
    const bool was = mSlideInAllowed;
    mSlideInAllowed = allow;
    SetVisible(allow);
    if (!allow)
        StartCurve(mAlphaCurve, 27);
    else if (!was)
        StartCurve(mAlphaCurve, 23);
    if (gApp != nullptr) {
        Qv3Widget* current = Qv3Widget::mCurrentSlidingMenu;
        gApp->mBackFadeRequested = allow || (current != nullptr && current->mFadedBack);
    }
}

void Qv3Dialog::Kill() {
    if (mKilled) return;
    mKilled = true;
    // Read before StartCurve overwrites the curve. As the closing curve's mOutMax it ties the
    // closing to the present zoom: a dialog killed while still opening at 0.8 closes from 0.8
    // instead of jumping to full size.
    const float zoom = mScaleCurve.GetOutVal();
    StartCurve(mScaleCurve, 34);
    mScaleCurve.mOutMax = zoom;
    StartCurve(mAlphaCurve, 27);
    // Clearing this opens the way for FinishClosing, which Update and CloseAtOnce call only while
    // it is false.
    mSlideInDone = false;
    if (gApp != nullptr) {
        Qv3Widget* current = Qv3Widget::mCurrentSlidingMenu;
        gApp->mBackFadeRequested = current != nullptr && current->mFadedBack;
    }
}

bool Qv3Dialog::ButtonsEnabled() { return std::abs(mX - mTargetX) < 0.8f; }

// Steps the curves and notices the end of a phase. A curve with an increment is advanced by hand
// here. The position is reset to mTargetX on each update, so code that moves the dialog must
// change mTargetX too.
void Qv3Dialog::Update() {
    Widget::Update();
    if (!mScaleCurve.HasBeenTriggered()) MarkDirty();
    if (mAlphaCurve.mInIncrement != 0) mAlphaCurve.IncInVal(mAlphaCurve.mInIncrement);
    mX = mTargetX;
    const bool faded = mAlphaCurve.HasBeenTriggered() || CurveAtEnd(mAlphaCurve);
    if (mSlideInDone && (mScaleCurve.mCurveType == 0 || CurveAtEnd(mScaleCurve))) return;
    if (mScaleCurve.mInIncrement != 0) mScaleCurve.IncInVal(mScaleCurve.mInIncrement);
    // The wait ends as soon as either curve is over: a finished fade is enough even if the zoom
    // still runs, and the other way round.
    if (!faded && mScaleCurve.mCurveType != 0 && !CurveAtEnd(mScaleCurve)) return;
    if (mKilled) {
        // Once the close sequence has run the application deletes the dialog.
        if (!mSlideInDone) FinishClosing();
        return;
    }
    // Unlocking comes before RehupMouse, so that the widget under a resting pointer is looked up
    // with the children hit-testable again. Resize clears mSlideInDone, so resizing an open dialog
    // leads through here again and calls SlideInFinished once more; overrides must accept that.
    SetMouseLock(false);
    if (mManager != nullptr) mManager->RehupMouse();
    SlideInFinished();
    Qv3Widget::NotifyCurrentDialogFinishedSlidingIn(this, TopButtonType());
    mSlideInDone = true;
}

// Kill clears mSlideInDone, so the close sequence runs inside this call. If the dialog is already
// closing, Kill returns early and the sequence is only brought forward; if it has finished, the
// flag is true and nothing runs twice.
void Qv3Dialog::CloseAtOnce() {
    Kill();
    if (!mSlideInDone) FinishClosing();
}

// Tells the panel and the board first, then runs KilledFinished, and only then hands the dialog to
// the application. Members are still used after KillDialog, so the object has to outlive that
// call. The flag set at the end keeps the sequence from running again.
void Qv3Dialog::FinishClosing() {
    const Qv3ButtonType type = TopButtonType();
    Qv3Widget::NotifyCurrentDialogFinished(this, type);
    if (mSlideCurrentMenu) Qv3Widget::SlideCurrent(false, this, type);
    if (gApp != nullptr && gApp->mBoard != nullptr) gApp->mBoard->DialogClosed(mId);
    KilledFinished();
    if (gViloAppBase != nullptr) gViloAppBase->KillDialog(this);
    Qv3Widget::NotifyCurrentDialogFinishedSlidingIn(this, type);
    mSlideInDone = true;
}

// Enters the present interface state again, then opens the confirmed website if one was asked for.
// An override that does not call this version loses both.
void Qv3Dialog::KilledFinished() {
    if (gApp == nullptr) return;
    gApp->GoToInterfaceState(gApp->mInterfaceState, true);
    if (mOpenWebsiteOnClose) gApp->OpenLastConfirmedWebsite();
}

void Qv3Dialog::ButtonPress(int id) {
    if (mKilled) return;
    Dialog::ButtonPress(id);
}

void Qv3Dialog::ButtonDepress(int id) {
    // INT_MAX stands for no answer yet.
    if (mAnswer != INT_MAX) return;
    if (id == 1002) {
        // Recorded before the listener is called, so a further press made from inside the listener
        // is dropped. Unlike the other ids, 1002 is accepted even when the dialog is already
        // closing.
        mAnswer = 1002;
        if (mListener != nullptr) mListener->DialogButtonDepress(mId, 1002);
        return;
    }
    if (!mKilled) Dialog::ButtonDepress(id);
}

// The base version is not called, so a press on the dialog does not begin a drag.
void Qv3Dialog::MouseDown(int, int, int, int) { mDragging = false; }

// The dialog's button of that id, else its only button; a button that
// cannot be pressed answers nothing.
ButtonWidget* Qv3Dialog::AnswerButton(int id) const {
    // A lone button answers for any id: with one button of id 5, both Enter and Escape press it.
    // With two buttons of ids 1000 and 7, Escape looks for 1001 and finds nothing. A match that is
    // hidden or disabled gives null, with no fall back to another button.
    auto it = std::find_if(mButtons.begin(), mButtons.end(), [id](DialogButton* b) { return b->mId == id; });
    ButtonWidget* button = it != mButtons.end() ? *it : mButtons.size() == 1 ? mButtons.front() : nullptr;
    return Answers(button) ? button : nullptr;
}

ButtonWidget* Qv3Dialog::DefaultButton() const { return AnswerButton(1000); }

ButtonWidget* Qv3Dialog::CancelButton() const {
    // The constructor gives the close button id 10002, so Escape reaches it here only once its id
    // is 1002.
    if (Answers(mCloseButton) && mCloseButton->mId == 1002) return mCloseButton;
    return AnswerButton(1001);
}

void Qv3Dialog::KeyDown(KeyCode key) {
    if (key != kEnterKey && key != kEscapeKey) {
        Dialog::KeyDown(key);
        return;
    }
    // Keys wait, as touches do, until the dialog has opened.
    if (mKilled || mMouseLocked) return;
    ButtonWidget* button = key == kEnterKey ? DefaultButton() : CancelButton();
    if (button == nullptr) return;
    // The id is copied first, so the button is not read again after the handlers of ButtonPress
    // have run.
    const int id = button->mId;
    ButtonPress(id);
    ButtonDepress(id);
}

void Qv3Dialog::SetHeaderFont(Font* font) {
    if (font == nullptr) return;
    Dialog::SetHeaderFont(font);
    mHeaderLabel->SetFont(font);
}

void Qv3Dialog::SetLinesFont(Font* font) {
    if (font == nullptr) return;
    Dialog::SetLinesFont(font);
    mMessageLabel->SetFont(font);
}

// Unlike SetLinesFont, this leaves the base class's font alone and refits the dialog to the new
// text size at once.
void Qv3Dialog::SetMessageFont(Font* font) {
    mMessageLabel->SetFont(font);
    SizeToContent();
}

// The position asked for is ignored: the dialog is centred on the screen. At 1024 by 768, a dialog
// of 600 by 400 stands at 212, 184. Width has only a lower limit; height has both.
void Qv3Dialog::Resize(int, int, int width, int height) {
    width = std::max(width, DIALOGBOX_MIN_WIDTH);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    height = std::clamp(height, DIALOGBOX_MIN_HEIGHT, std::max(DIALOGBOX_MIN_HEIGHT, DIALOGBOX_MAX_HEIGHT));
    mTargetX = ScreenWidth() / 2 - width / 2;
    Widget::Resize(mTargetX, ScreenHeight() / 2 - height / 2, width, height);
    mSlideInDone = false;
    PlaceHeader(width);
    LinkUpAssets();
}

void Qv3Dialog::PlaceHeader(int width) {
    mHeaderLabel->SetMaximumWidth(0, DIALOG_HEADING_LABEL_SPLIT_Y);
    mHeaderLabel->Resize(width / 2, MENU_HEADING_BAND_Y, 0, 0);
    mHeaderLabel->SetMaximumWidth(width - DIALOGBOX_HEADING_LABEL_MAX_WIDTH_OFFSET, DIALOGBOX_HEADING_LABEL_SPLIT_Y);
}

void Qv3Dialog::LinkUpAssets() {
    mBoxImage = nullptr;
    const int widest = !mButtons.empty() && mButtons.front() != nullptr ? ButtonColumnWidth() : 0;
    const int W = mWidth, H = mHeight;
    auto place = [](DialogButton* button, int x, int yFromBottom, int H, int width) {
        // The first call lets the button settle its own height, which the second needs to measure
        // up from the dialog's bottom edge.
        button->Resize(x, 0, width, 0);
        button->Resize(x, H - yFromBottom - button->mHeight, width, 0);
    };
    const size_t n = mButtons.size();
    if (n == 1) {
        DialogButton* b = mButtons[0];
        const int extra = mExtraPadding ? QV3DIALOG_BUTTON_OFFSET_Y : 0;
        b->Resize(W / 2 - DIALOGBOX_BUTTON_WIDTH_1_BUTTON / 2, 0, DIALOGBOX_BUTTON_WIDTH_1_BUTTON, 0);
        b->Resize(b->mX, H - DIALOGBOX_BUTTON_1_Y_1_BUTTON - b->mHeight + extra, DIALOGBOX_BUTTON_WIDTH_1_BUTTON, 0);
    } else if (n == 2 && mHorizontalButtons) {
        // The row keeps inside the inner border of the dialog's background at
        // its sides, as far in as the menus' insides, and its faces clear of
        // that border by half the space between them (not flush with it).
        const int g = DIALOGBOX_BUTTON_DIST_2_BUTTONS_HORIZONTAL;
        const int m = std::max(DIALOGBOX_BUTTON_WIDTH_2_BUTTONS_HORIZONTAL, MENU_INSIDE_CLIPPING_OFFSET_LEFT) + g;
        // With W = 600, m = 40 and g = 10 each button is 300 - 50 = 250 wide: the first spans 40
        // to 290, the second 310 to 560, leaving 2 * g between them.
        const int w2 = W / 2 - (m + g);
        place(mButtons[0], m, DIALOGBOX_BUTTON_1_Y_2_BUTTONS_HORIZONTAL, H, w2);
        place(mButtons[1], W - m - w2, DIALOGBOX_BUTTON_1_Y_2_BUTTONS_HORIZONTAL, H, w2);
    } else if (n == 2 || n == 3) {
        // A column of answers, each centred on the dialog at the width it
        // takes (a button style may widen a button past the widest label).
        auto centred = [&](DialogButton* button, int yFromBottom) {
            place(button, 0, yFromBottom, H, widest);
            button->Resize(W / 2 - button->mWidth / 2, button->mY, button->mWidth, button->mHeight);
        };
        centred(mButtons[0], n == 2 ? DIALOGBOX_BUTTON_1_Y_2_BUTTONS : DIALOGBOX_BUTTON_1_Y_3_BUTTONS);
        centred(mButtons[1], n == 2 ? DIALOGBOX_BUTTON_2_Y_2_BUTTONS : DIALOGBOX_BUTTON_2_Y_3_BUTTONS);
        if (n == 3) centred(mButtons[2], DIALOGBOX_BUTTON_3_Y_3_BUTTONS);
    }
    // Runs after the buttons have been placed afresh from the bottom edge, so repeated layouts do
    // not add one lift to another. With no buttons or more than three, neither the placing above
    // nor the lift moves anything.
    KeepButtonsInside();
    const int top = DIALOGBOX_MESSAGE_PADDING_TOP + (mExtraPadding ? QV3DIALOG_TEXT_BODY_OFFSET_Y : 0);
    mMessageLabel->SetTextBlock(
        TRect<int>(DIALOGBOX_TEXT_INSET_X, top, W - 2 * DIALOGBOX_TEXT_INSET_X, H - DIALOGBOX_MESSAGE_PADDING_TOP), false);
    // The answers write their labels at one size: that of the one that
    // shrinks most to fit its face.
    float fit = 1.0f;
    for (DialogButton* button : mButtons)
        if (auto* game = dynamic_cast<Qv3Button*>(button); game != nullptr && game->mVisible)
            fit = std::min(fit, game->LabelFit(game->mTextScale));
    // Hidden buttons did not count towards the limit but still receive it, so they match if shown
    // later.
    for (DialogButton* button : mButtons)
        if (auto* game = dynamic_cast<Qv3Button*>(button)) {
            game->mClipToParent = false;
            game->mLabelFitLimit = fit;
        }
    if (mCloseButton != nullptr) {
        BringToFront(mCloseButton);
        mCloseButton->Resize(W - MENU_CLOSE_BUTTON_X, MENU_CLOSE_BUTTON_Y, 0, 0);
    }
}

void Qv3Dialog::KeepButtonsInside() {
    // The lowest button stands inside the inner border of the background
    // too, as far above the bottom as the menus' insides reach in: the
    // buttons rise together, and the preferred height grows by as much.
    int lowest = 0;
    for (DialogButton* button : mButtons) lowest = std::max(lowest, button->mY + button->mHeight);
    const size_t n = mButtons.size();
    // With a height of 400 and an inset of 30 the limit is 370; a lowest edge at 385 gives a lift
    // of 15.
    mButtonLift = n >= 1 && n <= 3 ? std::max(0, lowest - (mHeight - MENU_INSIDE_CLIPPING_OFFSET_LEFT)) : 0;
    for (DialogButton* button : mButtons)
        if (mButtonLift > 0) button->Resize(button->mX, button->mY - mButtonLift, button->mWidth, button->mHeight);
}

int Qv3Dialog::GetPreferredHeight(int width) {
    const int w = std::max(width, DIALOGBOX_MIN_WIDTH);
    // Brings the text block's top and mButtonLift up to date, since both enter the sum below.
    LinkUpAssets();
    const int saved = mMessageLabel->mTextBlock.width;
    // The label is measured at the width asked for, not the present one, and its block width is
    // put back afterwards.
    mMessageLabel->mTextBlock.width = w - 2 * DIALOGBOX_TEXT_INSET_X;
    const int t = mMessageLabel->GetVisibleHeight(w - 2 * DIALOGBOX_TEXT_INSET_X);
    mMessageLabel->mTextBlock.width = saved;
    int n = static_cast<int>(mButtons.size());
    // Two buttons side by side take the height of one. With text at 100, 120 high, 40 extra, 60 a
    // button and no lift, a column needs 380 and a row 320.
    if (mHorizontalButtons && n == 2) n = 1;
    const int h =
        mMessageLabel->mTextBlock.y + t + DIALOGBOX_EXTRA_HEIGHT + n * DIALOGBOX_BUTTON_MEASURE_HEIGHT + mButtonLift;
    return std::max(h, DIALOGBOX_MIN_HEIGHT);
}

void Qv3Dialog::SizeToContent() {
    int h = GetPreferredHeight(mWidth);
    int y = mY;
    if (h > ScreenHeight()) {
        y = 0;
        h = ScreenHeight();
    } else {
        y += (mHeight - h) / 2;
    }
    Resize(mX, y, mWidth, h);
}

// Goes to Widget::Resize because this class's Resize would centre on the screen; a later Resize or
// SizeToContent does so and drops this place. On a screen 1024 wide, a dialog of 500 over an area
// at 700, 300 wide, wants x = 600 and is held at 524. One larger than the screen starts at 0.
void Qv3Dialog::CentreOver(const TRect<int>& area) {
    const int x = std::clamp(area.x + (area.width - mWidth) / 2, 0, std::max(0, ScreenWidth() - mWidth));
    const int y = std::clamp(area.y + (area.height - mHeight) / 2, 0, std::max(0, ScreenHeight() - mHeight));
    mTargetX = x;
    Widget::Resize(x, y, mWidth, mHeight);
}

void Qv3Dialog::SetButtonLayOutHorizontal(bool horizontal) {
    mHorizontalButtons = horizontal;
    LinkUpAssets();
}

// Lays out again within the present height; SizeToContent has to follow if the dialog should grow
// for the new button.
void Qv3Dialog::AddButton(DialogButton* button) {
    if (button == nullptr) return;
    mButtons.push_back(button);
    AddWidget(button);
    LinkUpAssets();
}

void Qv3Dialog::SetButtonPosition(DialogButton* button, int index) {
    // All buttons are taken out and added again below, so that the order of the children follows
    // the order of the list.
    for (DialogButton* b : mButtons) RemoveWidget(b);
    auto it = std::find(mButtons.begin(), mButtons.end(), button);
    if (it != mButtons.end()) {
        mButtons.erase(it);
        // Clamped after the erase: with three buttons, index 9 becomes 2, the last place.
        const int place = std::clamp(index, 0, static_cast<int>(mButtons.size()));
        mButtons.insert(mButtons.begin() + place, button);
    }
    for (DialogButton* b : mButtons) AddWidget(b);
    LinkUpAssets();
}

void Qv3Dialog::SetTopButtonType(Qv3ButtonType type) {
    if (mTopBarButton == nullptr) return;
    mTopBarButton->SetType(type);
    mTopBarButton->SetDisabled(false);
}

// Call this once the buttons are in, as the widening is worked out only here. The dialog keeps the
// pointers and does not delete the images, so they must outlive it.
void Qv3Dialog::SetDecorImages(std::vector<Image*> images, float angle) {
    std::erase(images, nullptr);
    if (images.size() > 3) images.resize(3);
    mDecorImages = std::move(images);
    mDecorCount = static_cast<signed char>(mDecorImages.size());
    mDecorAngle = angle;
    // A single picture stands beside the answers, on their right and an
    // eighth of its width clear of the dialog's inner border: the dialog
    // widens as far as it needs, on both sides, so that the centred answers
    // keep clear of the picture.
    if (mDecorCount != 1 || mButtons.size() < 2 || mHorizontalButtons) return;
    const int room = (mWidth - ButtonColumnWidth()) / 2 - MENU_INSIDE_CLIPPING_OFFSET_LEFT;
    // With a width of 600, a column of 300 and an inset of 30 the room is 120. A picture 160 wide
    // wants 180, so 60 is added on each side and the width becomes 720.
    const int wanting = mDecorImages.front()->GetWidth() * 9 / 8 - room;
    if (wanting > 0) Resize(mX - wanting, mY, mWidth + 2 * wanting, mHeight);
}

int Qv3Dialog::ButtonColumnWidth() const {
    int widest = 0;
    // Only game buttons count; without one the width is 0.
    for (DialogButton* button : mButtons)
        if (auto* game = dynamic_cast<Qv3Button*>(button)) widest = std::max(widest, game->GetButtonWidth());
    return widest;
}

void Qv3Dialog::Draw(Graphics* g) {
    Qv3Widget::DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 1, 0, nullptr);
    if (mId == 52 || mId == 79 || mId == 80)
        mCloseButton->DrawCrossButton(g);
    else
        Qv3Widget::DrawDividerLine(g, mWidth, 0, false);
}

// Pushes the fade and, where needed, the zoom for all that DrawAll draws next. A nonzero
// mZoomCenterX selects the given centre, y included; otherwise the zoom is about the dialog's
// middle.
void Qv3Dialog::PreDraw(Graphics* g) {
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(mOverlayPriority);
    const float cx = mZoomCenterX != 0 ? static_cast<float>(mZoomCenterX) : mX + mWidth / 2.0f;
    const float cy = mZoomCenterX != 0 ? static_cast<float>(mZoomCenterY) : mY + mHeight / 2.0f;
    g->SetColor(Color(255, 255, 255, static_cast<int>(mAlphaCurve.GetOutVal() * 255)));
    g->PushColorMult();
    const float zoom = mScaleCurve.GetOutVal();
    // Kept for DrawAll, which must pop exactly what was pushed.
    mScalePushed = zoom != 1.0f && g->Get3D() != nullptr;
    if (mScalePushed) {
        const float offsetX = gViloAppBase != nullptr && gViloAppBase->mWidgetManager != nullptr
                                  ? static_cast<float>(gViloAppBase->mWidgetManager->mWidgetSpaceRect.x)
                                  : 0.0f;
        const float px = cx - offsetX, py = cy;
        ViloMatrix3 scale;
        scale.LoadIdentity();
        scale.m[0][0] = zoom;
        scale.m[1][1] = zoom;
        // The shift keeps the centre still: at zoom 0.5 about 400, x becomes 0.5 * x + 200, so 400
        // stays and 600 moves to 500.
        scale.m[0][2] = px - zoom * px;
        scale.m[1][2] = py - zoom * py;
        g->Get3D()->PushTransform(scale, true);
    }
}

void Qv3Dialog::DrawAll(ModalFlags* flags, Graphics* g) {
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(10);
    PreDraw(g);
    Dialog::DrawAll(flags, g);
    auto buttonAt = [this](size_t k) -> DialogButton* { return k < mButtons.size() ? mButtons[k] : nullptr; };
    auto drawDecor = [&](size_t image, DialogButton* button, int dx, int dyFactor) {
        // An image whose button does not exist is left out. dyFactor counts quarters of the
        // image's height: -1 raises an image 80 high by 20.
        if (image >= mDecorImages.size() || button == nullptr) return;
        Image* decor = mDecorImages[image];
        const float y = static_cast<float>(button->mY + dyFactor * decor->GetHeight() / 4);
        g->DrawImageRotatedF(decor, static_cast<float>(button->mX + button->mWidth - dx), y, mDecorAngle);
    };
    // The pictures are drawn after the children, so they lie over the buttons, yet before the
    // pops, so they fade and zoom with the dialog.
    if (mDecorCount == 1) {
        // Beside the button, level with its middle (SetDecorImages made the room).
        if (DialogButton* button = buttonAt(1)) {
            Image* decor = mDecorImages.front();
            g->DrawImageRotatedF(decor, static_cast<float>(button->mX + button->mWidth),
                                 static_cast<float>(button->mY + button->mHeight / 2 - decor->GetHeight() / 2),
                                 mDecorAngle);
        }
    } else if (mDecorCount > 1) {
        drawDecor(0, buttonAt(2), DM_CONTINUE_BUTTON_EXTRA_1, -1);
        drawDecor(1, buttonAt(2), DM_CONTINUE_BUTTON_EXTRA_2, 1);
        drawDecor(2, buttonAt(1), DM_CONTINUE_BUTTON_EXTRA_1, 0);
    }
    if (mScalePushed) g->Get3D()->PopTransform();
    g->PopColorMult();
}

} // namespace Vilo
