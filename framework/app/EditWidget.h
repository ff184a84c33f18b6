#pragma once

#include <string>
#include <vector>

#include "framework/app/Widget.h"

namespace Vilo {

class Font;

// Asks the owner of an edit field about keys, characters and every change
// of its text, and reports the return key.
class EditListener {
public:
    virtual void EditWidgetText(int, const std::wstring&) {}
    virtual bool AllowKey(int, int) { return true; }
    virtual bool AllowChar(int, wchar_t) { return true; }
    // Refusing undoes the edit.
    virtual bool AllowText(int, const std::wstring&) { return true; }

protected:
    ~EditListener() = default;
};

// A single-line text field: caret and selection, horizontal scrolling,
// optional password mask, limits on characters and drawn width, one undo
// step, clipboard copy, cut and paste, and word selection by double click.
// It wants focus and shows the on-screen keyboard while it has it.
class EditWidget : public Widget {
public:
    // A further font the text must fit in, within a pixel limit (0 or less:
    // the field's mPixelLimit).
    struct WidthCheck {
        Font* mFont; // owned
        int mWidth;
    };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    using Widget::MarkDirty;
    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(KeyCode key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // One editing step: a key code, or a typed character (with key 0).
    virtual void ProcessKey(KeyCode key, wchar_t ch);
    // Selects the word around the caret.
    virtual void HiliteWord();
    // Keeps a private copy of the font; a second font becomes the only width check.
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    // Replaces the text and selects all of it; scrollToStart shows its start
    // rather than the caret.
    virtual void SetText(const std::wstring& text, bool scrollToStart);
    virtual bool IsPartOfWord(wchar_t ch);
    // The caret index for a point of the field.
    virtual int GetCharAt(int x, int y);
    // Scrolls so that the caret shows, in steps of 10 characters or of 1.
    virtual void FocusCursor(bool bigJump);

    // The text as shown: masked in a password field.
    std::wstring GetDisplayString();
    void AddWidthCheckFont(Font* font, int maxPixels);
    void ClearWidthCheckFonts();
    // Cuts the text at its end until it fits every pixel limit.
    void EnforceMaxPixels();

    int mId;
    std::wstring mText;
    std::wstring mMaskedText;
    Font* mFont = nullptr; // owned
    int mClipInsetX = 4;
    int mTextX = 4;
    int mSelectionOffsetX = 0;
    int mSelectionExtraWidth = 0;
    std::vector<WidthCheck> mWidthChecks;
    EditListener* mEditListener;
    bool mCaretVisible = false;
    bool mAlwaysShowSelection = false;
    bool mWordSelectPending = false;
    int mCaret = 0;
    int mAnchor = -1; // the other end of the selection; -1 for none
    int mBlinkTicks = 0;
    int mBlinkPeriod = 40;
    int mFirstVisible = 0;
    int mCharLimit = -1;
    int mPixelLimit = -1;
    wchar_t mMaskChar = 0;
    std::wstring mUndoText;
    int mUndoCaret = 0;
    int mUndoAnchor = 0;
    int mLastEditIndex = 0;

private:
    Font* EnsureFont();
    // Width in the field's font of the displayed characters [from, to).
    int DisplayWidth(const std::wstring& shown, int from, int to);
    bool HasSelection() const { return mAnchor != -1 && mAnchor != mCaret; }
    // Replaces the selection with the text and puts the caret after it.
    void ReplaceSelection(const std::wstring& text);
    void CopySelection(const std::wstring& shown);
    bool DeleteCharacter(bool before);
    void MoveCaret(KeyCode key, bool shift);
    // Without a listener everything is allowed.
    template <class Ask>
    bool Allows(Ask ask);
};

} // namespace Vilo
