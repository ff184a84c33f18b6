#pragma once

#include <climits>
#include <memory>
#include <string>

#include "framework/app/ButtonListener.h"
#include "framework/app/DialogListener.h"
#include "framework/app/Widget.h"
#include "framework/foundation/Insets.h"

namespace Vilo {

class DialogButton;
class Font;
class Image;

// Labels of the standard buttons when the application has no text for them.
extern const std::wstring DIALOG_YES_STRING;
extern const std::wstring DIALOG_NO_STRING;
extern const std::wstring DIALOG_OK_STRING;
extern const std::wstring DIALOG_CANCEL_STRING;

// The framework's message box: a header line, word-wrapped body text and a
// footer line over a background, with zero, one or two buttons (ids 1000 and
// 1001) at the bottom. It can be dragged and be modal, and reports its
// button presses, tagged with its id, to its listener (the application).
class Dialog : public Widget, public virtual ButtonListener {
public:
    // Button modes: 0 none, 1 yes/no, 2 ok/cancel, 3 one button labelled with
    // the footer, 4 and 5 the two buy-offer buttons.
    Dialog(Image* boxImage, Image* buttonImage, int id, bool modal, const std::wstring& header,
           const std::wstring& lines, const std::wstring& footer, int buttonMode);
    ~Dialog() override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;
    using ButtonListener::ButtonPress;

    void Draw(Graphics* g) override;
    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int width, int height) override;
    void GotFocus() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // Each keeps a private copy of the font.
    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    // The height the dialog needs at that width.
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() { return mModal; }
    // Runs update steps until a button answers, the dialog leaves the widget
    // tree or a step fails; returns the answer, INT_MAX without one. With
    // autoKill the dialog is then killed, if it is still registered.
    virtual int WaitForResult(bool autoKill);
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonDownTick(int) override {}
    virtual void GameAxisMove(int, int, int) {}
    virtual void GameButtonDown(int, int, unsigned) {}
    virtual void GameButtonUp(int, int, unsigned) {}

    DialogListener* mListener;
    Image* mBoxImage;
    bool mStretchBackground = false;
    DialogButton* mFirstButton = nullptr;  // child, id 1000
    DialogButton* mSecondButton = nullptr; // child, id 1001
    int mButtonStyle = 0;
    std::wstring mHeader;
    std::wstring mFooter;
    std::wstring mBody;
    int mButtonSet;
    Font* mHeaderFont = nullptr; // owned
    Font* mBodyFont = nullptr;   // owned
    int mBodyAlign = 0;
    int mBodyLineGap = 0;
    int mButtonRowHeight = 24;
    Insets mBackgroundInsets;
    Insets mTextInsets{24, 24, 24, 24};
    int mHeaderGap = 10;
    bool mDragging = false;
    int mGrabX = 0, mGrabY = 0;
    int mId;
    bool mModal;
    int mAnswer = INT_MAX;
    int mButtonGap = 8;
    int mButtonRowInset = 0;

private:
    // What a wait learns when the dialog is deleted under it.
    struct WaitState {
        bool mDeleted = false;
        int mAnswer = INT_MAX;
    };

    void EnsureFonts();
    std::shared_ptr<WaitState> mWaitState;
};

} // namespace Vilo
