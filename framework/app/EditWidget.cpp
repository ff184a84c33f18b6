/*
 * Turns keys, characters and mouse points into edits of mText and draws the result scrolled
 * sideways. KeyDown and KeyChar both lead to ProcessKey, which changes text, caret and anchor,
 * then applies the length and width limits, scrolls through FocusCursor and lets the listener
 * refuse the result. Caret, anchor and first visible index count characters of the displayed
 * string, which is as long as mText even when masked, so one index serves both. SetText goes past
 * the limits and the listener.
 */
#include "framework/app/EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"

namespace Vilo {

namespace {

// Background, outline, text, caret and selection box, text inside the box.
const int gEditWidgetColors[][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

// Typed control characters and key codes.
constexpr wchar_t kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26;
constexpr int kBackspace = 8, kReturn = 13, kShift = 16, kControl = 17, kDelete = 46, kIgnoredKey = 240;
constexpr int kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

// The application cursors an edit field shows.
constexpr int kArrowCursor = 0;
constexpr int kTextCursor = 3;

int Length(const std::wstring& text) { return static_cast<int>(text.size()); }

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mEditListener(listener) {
    SetColors(gEditWidgetColors, 5);
}

EditWidget::~EditWidget() {
    delete mFont;
    ClearWidthCheckFonts();
}

template <class Ask>
bool EditWidget::Allows(Ask ask) {
    return mEditListener == nullptr || ask(*mEditListener);
}

// The field makes its fallback font when it first needs one, which may be a
// key typed before its first draw.
Font* EditWidget::EnsureFont() {
    if (mFont == nullptr) mFont = NewFallbackFont(10);
    return mFont;
}

// Both ends are clamped to the string and the end is never before the start, so a reversed range
// measures an empty string and substr gets no start past the end.
int EditWidget::DisplayWidth(const std::wstring& shown, int from, int to) {
    from = std::clamp(from, 0, Length(shown));
    to = std::clamp(to, from, Length(shown));
    return EnsureFont()->StringWidth(shown.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

std::wstring EditWidget::GetDisplayString() {
    if (mMaskChar == 0) return mText;
    // A mask shows nothing but the length of the text, so the cached copy is refilled when the
    // lengths differ.
    if (mMaskedText.size() != mText.size()) mMaskedText.assign(mText.size(), mMaskChar);
    return mMaskedText;
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    delete mFont;
    mFont = font->Duplicate();
    ClearWidthCheckFonts();
    if (widthCheckFont != nullptr) AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(Font* font, int maxPixels) {
    mWidthChecks.push_back({font->Duplicate(), maxPixels});
}

void EditWidget::ClearWidthCheckFonts() {
    // The entries hold plain pointers, so clearing the vector alone would leak the fonts.
    for (WidthCheck& check : mWidthChecks) delete check.mFont;
    mWidthChecks.clear();
}

void EditWidget::SetText(const std::wstring& text, bool scrollToStart) {
    mText = text;
    // Caret at the end and anchor at 0 select everything; for an empty text both are 0, which
    // HasSelection counts as no selection.
    mCaret = Length(mText);
    mAnchor = 0;
    if (scrollToStart)
        mFirstVisible = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

bool EditWidget::IsPartOfWord(wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9')
           || (ch >= 191 && ch <= 711) || ch == L'_';
}

// Once a check font exists, the field's own font is no longer measured. Each check starts from the
// text the earlier ones have already shortened, and a limit of 0 or less cuts nothing.
void EditWidget::EnforceMaxPixels() {
    auto cut = [this](Font* font, int limit) {
        while (!mText.empty() && font->StringWidth(mText) > limit) mText.pop_back();
    };
    if (mWidthChecks.empty()) {
        if (mPixelLimit > 0) cut(EnsureFont(), mPixelLimit);
        return;
    }
    for (WidthCheck& check : mWidthChecks) {
        const int limit = check.mWidth > 0 ? check.mWidth : mPixelLimit;
        if (limit > 0) cut(check.mFont, limit);
    }
}

// Without a selection, start and end both sit at the caret, so this is a plain insertion. Example:
// "abcdef" with caret 2 and anchor 5, replaced by "X", becomes "abXf" with the caret at 3.
void EditWidget::ReplaceSelection(const std::wstring& text) {
    const int length = Length(mText);
    int start = mCaret, end = mCaret;
    if (HasSelection()) {
        start = std::min(mCaret, mAnchor);
        end = std::max(mCaret, mAnchor);
    }
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    mText.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
    mCaret = start + Length(text);
    mAnchor = -1;
}

// Takes the displayed string rather than mText, so copying or cutting in a masked field puts mask
// characters on the clipboard. The callers check HasSelection first, because an anchor of -1 would
// be taken as a position.
void EditWidget::CopySelection(const std::wstring& shown) {
    const int start = std::min(mCaret, mAnchor), end = std::max(mCaret, mAnchor);
    gViloAppBase->CopyToClipboard(ViloStringToString(shown.substr(
        static_cast<size_t>(std::clamp(start, 0, Length(shown))), static_cast<size_t>(std::max(end - start, 0)))));
}

// Deletes the selection, else the character before (backspace) or at the
// caret; returns whether this starts a new undo step.
bool EditWidget::DeleteCharacter(bool before) {
    if (HasSelection()) {
        ReplaceSelection(std::wstring());
        return true;
    }
    bool newUndoStep = false;
    if (before) {
        // Consecutive backspaces make one undo step.
        if (mCaret > 0) mText.erase(static_cast<size_t>(mCaret - 1), 1);
        // At caret 0 this gives -1, which ProcessKey clamps back to 0. The anchor must go too:
        // with shift held it was set at the old caret and would now leave a selection.
        --mCaret;
        mAnchor = -1;
        newUndoStep = mCaret != mLastEditIndex;
        // Backspace at caret 5 leaves the caret at 4 and stores 3; the next one moves the caret to
        // 3, which matches, so no new undo step starts.
        mLastEditIndex = mCaret - 1;
    } else {
        // Consecutive deletes at one place make one undo step.
        if (mCaret < Length(mText)) mText.erase(static_cast<size_t>(mCaret), 1);
        newUndoStep = mCaret != mLastEditIndex;
        mLastEditIndex = mCaret;
    }
    return newUndoStep;
}

// The arrows step the caret, Home and Up take it to the start, End and Down
// to the end; without shift a selection collapses to the end the arrow
// points at.
void EditWidget::MoveCaret(KeyCode key, bool shift) {
    const bool collapse = !shift && HasSelection();
    const int start = std::min(mCaret, mAnchor), end = std::max(mCaret, mAnchor);
    switch (key) {
    case kLeft: mCaret = collapse ? start : mCaret - 1; break;
    case kRight: mCaret = collapse ? end : mCaret + 1; break;
    case kHome:
    case kUp: mCaret = 0; break;
    default: mCaret = Length(mText); break;
    }
}

void EditWidget::ProcessKey(KeyCode key, wchar_t ch) {
    // A bare shift or control press is no edit, so it returns before the limits, the scrolling and
    // the AllowText question at the end.
    if (key == kShift || key == kControl || key == kIgnoredKey) return;
    const bool shift = mManager != nullptr && mManager->mKeyDown[kShift];
    // The anchor is planted before anything moves, so shift with an arrow selects from the old
    // caret position.
    if (shift && mAnchor == -1) mAnchor = mCaret;
    // Without shift the selection is dropped at the end of the step, unless
    // the step leaves it alone.
    bool keepSelection = shift;
    // This snapshot serves twice: it is put back when the listener refuses the text, and it
    // becomes the undo state when a new undo step begins.
    const std::wstring oldText = mText;
    const int oldCaret = mCaret, oldAnchor = mAnchor, oldFirstVisible = mFirstVisible;
    bool newUndoStep = false;
    const std::wstring shown = GetDisplayString();

    if (ch == kCopy) {
        if (HasSelection()) CopySelection(shown);
        keepSelection = true;
    } else if (ch == kCut) {
        if (HasSelection()) {
            CopySelection(shown);
            ReplaceSelection(std::wstring());
            newUndoStep = true;
        }
    } else if (ch == kPaste) {
        const std::wstring clip = StringToViloString(gViloAppBase->GetClipboard());
        if (!clip.empty()) {
            std::wstring taken;
            // A paste stops at the first line break, since the field has one line, and drops
            // characters that the font gives no width or the listener refuses.
            for (wchar_t c : clip) {
                if (c == 13 || c == 10) break;
                if (EnsureFont()->CharWidth(c) != 0
                    && Allows([&](EditListener& listener) { return listener.AllowChar(mId, c); }))
                    taken += c;
            }
            ReplaceSelection(taken);
            newUndoStep = true;
        }
    } else if (ch == kUndo) {
        // Swapping makes a second undo bring back what the first one removed.
        std::swap(mText, mUndoText);
        std::swap(mCaret, mUndoCaret);
        std::swap(mAnchor, mUndoAnchor);
        mLastEditIndex = -1;
        keepSelection = true;
    } else if (key == kBackspace || key == kDelete) {
        if (!mText.empty()) newUndoStep = DeleteCharacter(key == kBackspace);
    } else if (key == kReturn) {
        if (mEditListener != nullptr) mEditListener->EditWidgetText(mId, mText);
    } else if (key >= kEnd && key <= kDown) {
        MoveCaret(key, shift);
    } else {
        const int maxChar = gViloAppBase->mAllowExtendedChars ? 255 : 127;
        if (ch >= 32 && ch <= maxChar && EnsureFont()->StringWidth(std::wstring(1, ch)) >= 1
            && Allows([&](EditListener& listener) { return listener.AllowChar(mId, ch); })) {
            if (HasSelection()) {
                ReplaceSelection(std::wstring(1, ch));
                newUndoStep = true;
            } else {
                // Typing at successive places makes one undo step.
                newUndoStep = mCaret != mLastEditIndex + 1;
                // Typing at caret 5 stores 5 and moves the caret to 6; the next character finds 6
                // == 5 + 1 and joins the same undo step.
                mLastEditIndex = mCaret;
                mText.insert(static_cast<size_t>(std::clamp(mCaret, 0, Length(mText))), 1, ch);
                ++mCaret;
                // A capital typed with shift held has planted the anchor at the old caret; left
                // there, it would select the character just typed.
                mAnchor = -1;
            }
            FocusCursor(false);
        } else {
            // Control characters and key codes without an editing meaning land here and must not
            // drop the selection.
            keepSelection = true;
        }
    }

    // The limit cuts at the end, not at the caret: with a limit of 5, typing x at index 2 of
    // "abcde" gives "abxcde" and then "abxcd". A negative limit means none.
    if (mCharLimit >= 0 && Length(mText) > mCharLimit) mText.resize(static_cast<size_t>(mCharLimit));
    EnforceMaxPixels();
    // The step may have left the caret at -1 or beyond the shortened text.
    mCaret = std::clamp(mCaret, 0, Length(mText));
    if (mCaret != oldCaret) {
        // A moved caret restarts its blink in the visible phase, so it can be followed while it
        // moves.
        mBlinkTicks = 0;
        mCaretVisible = true;
    }
    FocusCursor(true);
    if (!keepSelection || mAnchor == mCaret) mAnchor = -1;
    // Asked after the limits, so the listener judges the text as it would stay. A refusal also
    // restores the scroll position, which FocusCursor may have changed.
    if (!Allows([&](EditListener& listener) { return listener.AllowText(mId, mText); })) {
        mText = oldText;
        mCaret = oldCaret;
        mAnchor = oldAnchor;
        mFirstVisible = oldFirstVisible;
    } else if (newUndoStep) {
        // Saved only at the start of a step, so undoing a typed run goes back to the text before
        // its first character.
        mUndoText = oldText;
        mUndoCaret = oldCaret;
        mUndoAnchor = oldAnchor;
    }
    MarkDirty();
}

void EditWidget::KeyDown(KeyCode key) {
    // Key codes 65 to 89 are letters, which arrive as characters.
    if ((key < 65 || key > 89) && Allows([&](EditListener& listener) { return listener.AllowKey(mId, key); }))
        ProcessKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t ch) {
    ProcessKey(0, ch);
    Widget::KeyChar(ch);
}

void EditWidget::FocusCursor(bool bigJump) {
    const int step = bigJump ? 10 : 1;
    while (mCaret < mFirstVisible) {
        mFirstVisible = std::max(mFirstVisible - step, 0);
        MarkDirty();
    }
    // Scrolling left needs no measuring; scrolling right does, so it waits until the field has a
    // font.
    if (mFont == nullptr) return;
    const std::wstring shown = GetDisplayString();
    const int room = mWidth - 8;
    // Ends when scrolling no longer changes anything, so a field too narrow
    // for one character does not scroll forever.
    while (room > 0 && DisplayWidth(shown, 0, mCaret) - DisplayWidth(shown, 0, mFirstVisible) >= room) {
        const int next = std::max(0, std::min(mFirstVisible + step, Length(shown) - 1));
        if (next == mFirstVisible) break;
        mFirstVisible = next;
        MarkDirty();
    }
}

int EditWidget::GetCharAt(int x, int) {
    const std::wstring shown = GetDisplayString();
    int result = 0;
    for (int i = mFirstVisible; i < Length(shown); ++i) {
        const int before = DisplayWidth(shown, mFirstVisible, i);
        const int after = DisplayWidth(shown, mFirstVisible, i + 1);
        if (x >= (before + after) / 2 + 5) result = i + 1;
    }
    return result;
}

// The character under the caret is always selected, word or not.
void EditWidget::HiliteWord() {
    const std::wstring shown = GetDisplayString();
    const int length = Length(shown);
    if (mCaret >= length) return;
    // With "ab cd" and caret 1 the anchor walks to 0, the caret stays at 1 because a space
    // follows, and the last step makes it 2, selecting "ab".
    mAnchor = mCaret;
    while (mAnchor > 0 && IsPartOfWord(shown[static_cast<size_t>(mAnchor - 1)])) --mAnchor;
    while (mCaret + 1 < length && IsPartOfWord(shown[static_cast<size_t>(mCaret + 1)])) ++mCaret;
    if (mCaret < length) ++mCaret;
}

void EditWidget::MouseDown(int x, int y, int button, int clickCount) {
    Widget::MouseDown(x, y, button, clickCount);
    gViloAppBase->ShowKeyboard();
    mAnchor = -1;
    mCaret = GetCharAt(x, y);
    if (clickCount > 1) {
        // MouseUp selects the word again at the release point, since a drag in between may have
        // changed the selection.
        mWordSelectPending = true;
        HiliteWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
    Widget::MouseDrag(x, y);
    if (mAnchor == -1) mAnchor = mCaret;
    mCaret = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    if (mAnchor == mCaret) mAnchor = -1;
    if (mWordSelectPending) {
        mAnchor = -1;
        mCaret = GetCharAt(x, y);
        mWordSelectPending = false;
        HiliteWord();
    }
    MarkDirty();
}

void EditWidget::MouseEnter() {
    Widget::MouseEnter();
    gViloAppBase->SetCursor(kTextCursor);
}

void EditWidget::MouseLeave() {
    Widget::MouseLeave();
    gViloAppBase->SetCursor(kArrowCursor);
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    gViloAppBase->ShowKeyboard();
    mCaretVisible = true;
    mBlinkTicks = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    gViloAppBase->HideKeyboard();
    mCaretVisible = false;
    MarkDirty();
}

void EditWidget::Update() {
    Widget::Update();
    if (!mHasFocus) return;
    // The count must exceed the period: with 40 the caret toggles on every 41st focused update.
    if (++mBlinkTicks > mBlinkPeriod) {
        MarkDirty();
        mBlinkTicks = 0;
        mCaretVisible = !mCaretVisible;
    }
}

void EditWidget::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    FocusCursor(false);
}

// A translucent background shows what lies under the field, which must then
// be redrawn too.
void EditWidget::MarkDirty() {
    if (GetColor(0).mAlpha == 255)
        Widget::MarkDirty();
    else
        MarkDirtyFull();
}

void EditWidget::Draw(Graphics* g) {
    Font* font = EnsureFont();
    const int w = mWidth, h = mHeight;
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, w, h);

    const std::wstring shown = GetDisplayString();
    // The clamp keeps substr from throwing when the text has become shorter than the scroll
    // position.
    const std::wstring visible = shown.substr(static_cast<size_t>(std::clamp(mFirstVisible, 0, Length(shown))));
    const int textY = (h - font->GetHeight()) / 2 + font->GetAscent();
    const bool highlighted = mHasFocus || mAlwaysShowSelection;
    const bool selection = HasSelection();
    // Pass 0 draws the text; pass 1 draws the caret or the selection box with
    // the text over it, clipped to the box.
    for (int pass = 0; pass < 2; ++pass) {
        g->PushState();
        g->SetFont(font);
        if (pass == 0) {
            g->ClipRect(mClipInsetX, 0, w - 2 * mClipInsetX, h);
        } else {
            // Positions are measured from the start of the text and shifted back by the
            // scrolled-off width, so an anchor far left of the view gets a negative x and is
            // clamped to 0.
            const int scroll = DisplayWidth(shown, 0, mFirstVisible);
            int caretX = DisplayWidth(shown, 0, mCaret) - scroll + mTextX;
            int farX = selection ? DisplayWidth(shown, 0, mAnchor) - scroll + mTextX : caretX + 2;
            // Without a selection the caret is 2 pixels wide, say from 40 to 42. Hidden, its left
            // side moves to 42 as well and the clip becomes empty.
            if (!mCaretVisible) caretX += 2;
            auto clampX = [w](int x) { return std::max(0, std::min(x, w - 8)); };
            caretX = clampX(caretX);
            farX = clampX(farX);
            g->ClipRect(mClipInsetX + std::min(caretX, farX) + mSelectionOffsetX, (h - font->GetHeight()) / 2,
                        std::abs(farX - caretX) + (selection ? mSelectionExtraWidth : 0), font->GetHeight());
            if (highlighted) {
                g->SetColor(GetColor(3));
                g->FillRect(0, 0, w, h);
            }
        }
        g->SetColor(GetColor(pass == 1 && highlighted ? 4 : 2));
        g->DrawString(visible, mTextX, textY);
        g->PopState();
    }
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, w - 1, h - 1);
}

} // namespace Vilo
