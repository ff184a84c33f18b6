/*
 * Builds, lays out and draws a message box and turns its buttons' reports into one answer. The
 * constructor creates the buttons as children that report back to the dialog. GetPreferredHeight
 * measures the stack of header, body, footer and button row that Draw paints and Resize places, so
 * a change to a gap or inset must be made in each of them. ButtonDepress stores the answer and
 * passes it to the listener, while WaitForResult runs application steps until that answer appears
 * or the dialog is gone.
 */
#include "framework/app/Dialog.h"

#include <algorithm>

#include "framework/app/DialogButton.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/platform/ios/IAppDriver.h"

namespace Vilo {

const std::wstring DIALOG_YES_STRING = L"YES";
const std::wstring DIALOG_NO_STRING = L"NO";
const std::wstring DIALOG_OK_STRING = L"OK";
const std::wstring DIALOG_CANCEL_STRING = L"CANCEL";

namespace {

constexpr int kFirstButtonId = 1000;
constexpr int kSecondButtonId = 1001;
// How far a dragged dialog may hang beyond the edges of the screen.
constexpr int kDragMargin = 8;

// Header, body, footer, button label, button label under the pointer, frame
// fill, frame outline. The button colours depend on the button image.
const int gDialogColors[7][3] = {
    {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {80, 80, 80}, {255, 255, 255},
};

bool IsStandardButton(int id) { return id == kFirstButtonId || id == kSecondButtonId; }

} // namespace

// Modes 1, 2, 4 and 5 fetch their labels through gViloAppBase, so it must be set before such a
// dialog is built. The same pointer becomes the listener.
Dialog::Dialog(Image* boxImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
               const std::wstring& lines, const std::wstring& footer, int buttonMode)
    : mListener(gViloAppBase), mBoxImage(boxImage), mHeader(header), mFooter(footer), mButtonSet(buttonMode),
      mId(id), mModal(modal) {
    mHasTransparencies = true;
    mHasAlpha = true;
    mPriority = 1;

    auto makeButton = [&](int buttonId, const std::wstring& label) {
        DialogButton* button = new DialogButton(buttonImage, buttonId, this);
        button->mLabel = label;
        button->SetGamepadParent(this);
        AddWidget(button);
        return button;
    };
    // Modes outside 1 to 5 leave both button pointers null, and mode 3 leaves the second one null,
    // which is why later code tests each pointer before use.
    if (buttonMode == 1 || buttonMode == 2 || buttonMode == 4 || buttonMode == 5) {
        std::wstring first, second;
        if (buttonMode == 1) {
            first = gViloAppBase->GetString("DIALOG_BUTTON_YES", DIALOG_YES_STRING);
            second = gViloAppBase->GetString("DIALOG_BUTTON_NO", DIALOG_NO_STRING);
        } else if (buttonMode == 2) {
            first = gViloAppBase->GetString("DIALOG_BUTTON_OK", DIALOG_OK_STRING);
            second = gViloAppBase->GetString("DIALOG_BUTTON_CANCEL", DIALOG_CANCEL_STRING);
        } else {
            first = gViloAppBase->mLocalisedStrings.GetString(2002, L"BUY 10");
            second = gViloAppBase->mLocalisedStrings.GetString(2003, L"GET 1 FREE");
            mButtonStyle = 3;
        }
        mFirstButton = makeButton(kFirstButtonId, first);
        mSecondButton = makeButton(kSecondButtonId, second);
        // Gamepad direction 3 leads from the first button to the second, 2 back.
        mFirstButton->SetGamepadLinks(nullptr, nullptr, nullptr, mSecondButton);
        mSecondButton->SetGamepadLinks(nullptr, nullptr, mFirstButton, nullptr);
    } else if (buttonMode == 3) {
        mFirstButton = makeButton(kFirstButtonId, footer);
    }

    mBody = lines;
    // The row takes its height from the button image, and without one it keeps the default of 24.
    if (buttonImage != nullptr) mButtonRowHeight = buttonImage->GetCelHeight();
    int colors[7][3];
    std::copy(&gDialogColors[0][0], &gDialogColors[0][0] + 7 * 3, &colors[0][0]);
    // Rows 3 and 4 are the label colours: white on a button image, black without one.
    const int buttonLabel = buttonImage != nullptr ? 255 : 0;
    for (int row : {3, 4}) std::fill(colors[row], colors[row] + 3, buttonLabel);
    SetColors(colors, 7);
}

Dialog::~Dialog() {
    // A running WaitForResult holds its own reference to this state, so it can still read the
    // answer after the dialog's members are gone.
    if (mWaitState) {
        mWaitState->mDeleted = true;
        mWaitState->mAnswer = mAnswer;
    }
    RemoveAllWidgets(true, false);
    delete mHeaderFont;
    delete mBodyFont;
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    if (index != 3 && index != 4) return;
    // Dialog colours 3 and 4 become button colours 0 and 1, the label and the label under the
    // pointer.
    for (DialogButton* button : {mFirstButton, mSecondButton})
        if (button != nullptr) button->SetColor(index - 3, color);
}

void Dialog::SetButtonFont(Font* font) {
    for (DialogButton* button : {mFirstButton, mSecondButton})
        if (button != nullptr) button->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
    delete mHeaderFont;
    // The font is dereferenced here, so unlike ButtonWidget::SetFont this needs a non-null
    // argument.
    mHeaderFont = font->Duplicate();
}

void Dialog::SetLinesFont(Font* font) {
    delete mBodyFont;
    mBodyFont = font->Duplicate();
}

// Runs before measuring and before drawing, so both use the same fonts even if none was ever set.
void Dialog::EnsureFonts() {
    if (mHeaderFont == nullptr) mHeaderFont = NewFallbackFont(14);
    if (mBodyFont == nullptr) mBodyFont = NewFallbackFont(12);
}

int Dialog::GetPreferredHeight(int width) {
    EnsureFonts();
    const Insets& b = mBackgroundInsets;
    const Insets& c = mTextInsets;
    int height = c.top + c.bottom + b.top + b.bottom;
    bool placed = false;
    // Adds a part, with the given gap after whatever is above it.
    auto place = [&](int gap, int partHeight) {
        // The first part gets no gap. With zero background insets, default text insets, no header
        // or footer, a 40 pixel body and a 24 pixel button row, the height is 48 + 40 + 8 + 32 =
        // 128.
        if (placed) height += gap;
        height += partHeight;
        placed = true;
    };
    if (!mHeader.empty()) place(0, mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding());
    if (!mBody.empty()) {
        Graphics g;
        g.SetFont(mBodyFont);
        // The width here must equal that of the body rectangle in Draw, including the 4 pixels of
        // side padding, or the text would wrap differently from how it was measured.
        place(mHeaderGap, GetWordWrappedHeight(&g, width - c.left - c.right - b.left - b.right - 4, mBody,
                                               mBodyFont->GetLineSpacing() + mBodyLineGap));
    }
    // In mode 3 the footer text is the button's label, so it takes no line of its own.
    if (!mFooter.empty() && mButtonSet != 3) place(8, mHeaderFont->GetLineSpacing());
    if (mFirstButton != nullptr) place(8, mButtonRowHeight + 8);
    return height;
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    const Insets& b = mBackgroundInsets;
    const Insets& c = mTextInsets;
    const int w = mWidth, h = mHeight;
    const TRect<int> background(b.left, b.top, w - b.left - b.right, h - b.top - b.bottom);
    if (mBoxImage != nullptr && mStretchBackground) {
        g->DrawImage(mBoxImage, background, TRect<int>(0, 0, mBoxImage->GetWidth(), mBoxImage->GetHeight()));
    } else if (mBoxImage != nullptr) {
        g->DrawImageBox(background, mBoxImage);
    } else {
        // A frame 12 pixels inside the edges with a shadow right and below.
        g->SetColor(GetColor(6));
        // With a width of 200 the fill covers x 13 to 186 and the shadow 188 to 199, leaving the
        // outline's right edge at 12 + 175 = 187 between them.
        g->DrawRect(12, 12, w - 25, h - 25);
        g->SetColor(GetColor(5));
        g->FillRect(13, 13, w - 26, h - 26);
        g->SetColor(Color(0, 0, 0, 128));
        // This strip ends at h - 12, where the bottom strip begins. They never overlap, so the
        // half-transparent black is not doubled in the corner.
        g->FillRect(w - 12, 24, 12, h - 36);
        g->FillRect(24, h - 12, w - 24, 12);
    }

    int y = c.top + b.top;
    if (!mHeader.empty()) {
        // Moves y down by the ascent without its padding to write the line, then by the rest of
        // the font height below. The sum is the header height that GetPreferredHeight counts.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(0));
        WriteCenteredLine(g, y, mHeader);
        y += mHeaderFont->GetHeight() - mHeaderFont->GetAscent();
        y += mHeaderGap;
    }
    g->SetFont(mBodyFont);
    g->SetColor(GetColor(1));
    y += WriteWordWrapped(g, TRect<int>(b.left + c.left + 2, y, w - c.left - c.right - b.left - b.right - 4, 0),
                          mBody, mBodyFont->GetLineSpacing() + mBodyLineGap, mBodyAlign);
    if (!mFooter.empty() && mButtonSet != 3) {
        y += 8;
        y += mHeaderFont->GetLineSpacing();
        g->SetFont(mHeaderFont);
        g->SetColor(GetColor(2));
        WriteCenteredLine(g, y, mFooter);
    }
}

void Dialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    const Insets& b = mBackgroundInsets;
    const Insets& c = mTextInsets;
    const int contentWidth = width - c.left - c.right - b.left - b.right;
    const int rowY = height - c.bottom - b.bottom - mButtonRowHeight;
    if (mFirstButton != nullptr && mSecondButton != nullptr) {
        // The two buttons share what is left after the insets and the gap. For width 300 with text
        // insets of 24 and no other insets, each is (252 - 8) / 2 = 122 wide, at x 24 and 154.
        const int buttonWidth = (contentWidth - 2 * mButtonRowInset - mButtonGap) / 2;
        const int firstX = b.left + c.left + mButtonRowInset;
        mFirstButton->Resize(firstX, rowY, buttonWidth, mButtonRowHeight);
        mSecondButton->Resize(firstX + buttonWidth + mButtonGap, rowY, buttonWidth, mButtonRowHeight);
    } else if (mFirstButton != nullptr) {
        mFirstButton->Resize(c.left + b.left, rowY, contentWidth, mButtonRowHeight);
    }
}

void Dialog::GotFocus() {
    Widget::GotFocus();
    // Each time the dialog gains focus, the gamepad selection starts again at the first button;
    // null is passed when there are no buttons.
    if (mManager != nullptr) mManager->SetGamepadSelection(mFirstButton ? mFirstButton : mSecondButton, 0);
}

void Dialog::MouseDown(int x, int y, int button, int clickCount) {
    if (clickCount == 1) {
        gViloAppBase->SetCursor(2);
        mDragging = true;
        // The grab point is kept in the dialog's own coordinates, so MouseDrag can work out where
        // the dialog must go to stay under the pointer.
        mGrabX = x;
        mGrabY = y;
    }
    Widget::MouseDown(x, y, button, clickCount);
}

void Dialog::MouseDrag(int x, int y) {
    if (!mDragging || mManager == nullptr) return;
    // Keeps one coordinate within the manager's area, give or take the margin.
    auto limit = [](int position, int size, int area) {
        // A dialog 300 wide in an area of 480 can be placed from x -8 to 188.
        if (position < -kDragMargin) return -kDragMargin;
        if (position + size > area + kDragMargin) return area - size + kDragMargin;
        return position;
    };
    const int newX = limit(mX + x - mGrabX, mWidth, mManager->mWidth);
    const int newY = limit(mY + y - mGrabY, mHeight, mManager->mHeight);
    // When the limit stops the dialog, the grab point follows the pointer, so dragging back moves
    // it at once. It is kept off the edges, between 8 and 291 for a width of 300. This must happen
    // before Move, because it needs the old position.
    mGrabX = std::max(kDragMargin, std::min(mX + x - newX, mWidth - 9));
    mGrabY = std::max(kDragMargin, std::min(mY + y - newY, mHeight - 9));
    Move(newX, newY);
}

void Dialog::MouseUp(int x, int y, int button, int clickCount) {
    if (mDragging) {
        gViloAppBase->SetCursor(0);
        mDragging = false;
    }
    Widget::MouseUp(x, y, button, clickCount);
}

void Dialog::ButtonPress(int id) {
    // A press is passed on but does not answer the dialog; that happens on the release.
    if (IsStandardButton(id) && mListener != nullptr) mListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
    if (!IsStandardButton(id)) return;
    // The answer is stored before the listener runs, because the listener may delete the dialog
    // and the destructor then copies mAnswer for a waiting loop. Nothing here touches the dialog
    // after that call.
    mAnswer = id;
    if (mListener != nullptr) mListener->DialogButtonDepress(mId, id);
}

// The steps run the whole application, so the listener may kill this dialog,
// and delete it, during any of them: the wait state outlives the dialog and
// tells the loop when it must not touch the dialog again.
int Dialog::WaitForResult(bool autoKill) {
    ViloAppBase* app = gViloAppBase;
    app->mAppDriver->TouchesCanceled();
    if (!mWaitState) mWaitState = std::make_shared<WaitState>();
    // This local reference keeps the state alive when the dialog's own reference is destroyed.
    // Nested waits on one dialog share the same state.
    const std::shared_ptr<WaitState> state = mWaitState;
    // mDeleted must be tested first, because the other conditions read members of a dialog that
    // the last step may have deleted. A dialog that already has an answer skips the loop.
    while (!state->mDeleted && mManager != nullptr && mAnswer == INT_MAX)
        if (!app->UpdateAppStep(nullptr)) break;
    if (state->mDeleted) return state->mAnswer;
    // Copied before the kill, since the dialog may not exist afterwards.
    const int answer = mAnswer;
    // A newer dialog may hold the id by now; only this one is killed.
    if (autoKill && app->GetDialog(mId) == this) app->KillDialog(mId);
    return answer;
}

} // namespace Vilo
