#pragma once

#include <list>
#include <string>
#include <vector>

#include "framework/app/Dialog.h"
#include "framework/foundation/CurvedVal.h"
#include "game/ui/Qv3ButtonListener.h"
#include "game/ui/UiTypes.h"

namespace Vilo {

class ButtonWidget;
class DialogButton;
class Image;
class Label;
class Qv3Button;

// The game's dialog: the framework dialog with a header label and a wrapped
// message label, game buttons, the game's frame, a fade and zoom on opening
// and closing, its children locked while it opens, the veil behind it, and a
// close sequence that tells the current panel, the board and the application.
// Only its first answer counts.
class Qv3Dialog : public Dialog, public virtual Qv3ButtonListener {
public:
    Qv3Dialog(int id, bool modal, const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
              int buttonMode, Qv3ButtonType yesType, Qv3ButtonType noType, Qv3ButtonType thirdType);
    ~Qv3Dialog() override;

    using Dialog::MouseDown;
    using Dialog::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void GotFocus() override { Widget::GotFocus(); }
    void MouseDown(int x, int y, int button, int clickCount) override;
    // Enter gives the default answer, Escape the cancelling one.
    void KeyDown(KeyCode key) override;
    void SetButtonFont(Font*) override {}
    void SetHeaderFont(Font* font) override;
    void SetLinesFont(Font* font) override;
    int GetPreferredHeight(int width) override;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;

    virtual void SlideInFinished() {}
    virtual void KilledFinished();
    // Begins closing; later calls do nothing.
    virtual void Kill();
    // Closes without the fade-out, for a dialog that something covering the
    // whole screen (a full-screen ad) takes away: the close sequence runs now.
    void CloseAtOnce();
    virtual void LinkUpAssets();
    // The heading centred on a dialog of that width, fitted inside its rims.
    void PlaceHeader(int width);
    // Shows (and fades in) or hides (and fades out) the dialog.
    virtual void AllowSlideIn(bool allow, Qv3Button* button);
    // True once the dialog stands at its place.
    bool ButtonsEnabled() override;

    void PreDraw(Graphics* g);
    void SizeToContent();
    // Stands the dialog centred on an area of the screen (a panel it is
    // opened over), kept on the screen.
    void CentreOver(const TRect<int>& area);
    void SetMessageFont(Font* font);
    void EnableDialogExtraPadding() { mExtraPadding = true; }
    void SetButtonLayOutHorizontal(bool horizontal);
    void AddButton(DialogButton* button);
    // Moves the button to that place in the list (clamped to the list); a
    // button not in the list leaves the order as it is.
    void SetButtonPosition(DialogButton* button, int index);
    void SetTopButtonType(Qv3ButtonType type);
    // Decoration images beside the buttons: at most three, and only those
    // given. One stands on the right of the buttons, the dialog widened for it.
    void SetDecorImages(std::vector<Image*> images, float angle);
    // Whether the opening's mouse lock is on.
    bool IsMouseLocked() const { return mMouseLocked; }

    std::vector<DialogButton*> mButtons;
    Label* mHeaderLabel = nullptr;  // child
    Label* mMessageLabel = nullptr; // child
    int mTargetX = 0;
    bool mSlideInDone = false;
    bool mSlideInAllowed = false;
    CurvedVal mAlphaCurve;
    CurvedVal mScaleCurve;
    bool mSlideCurrentMenu = true;
    Qv3Button* mTopBarButton = nullptr;
    int mOverlayPriority = -1;
    bool mKilled = false;
    int mZoomCenterX = 0, mZoomCenterY = 0;
    std::list<Widget*> mMouseLockExempt;
    bool mOpenWebsiteOnClose = false;
    bool mExtraPadding = false;
    Qv3Button* mCloseButton = nullptr; // child
    bool mHorizontalButtons = false;
    std::vector<Image*> mDecorImages;
    signed char mDecorCount = 0;
    float mDecorAngle = 0;

protected:
    // Raises the buttons together as far as the lowest needs to stand inside
    // the inner border of the background, and keeps that lift.
    void KeepButtonsInside();
    // How far the buttons were raised to stand inside the inner border.
    int mButtonLift = 0;

private:
    // The width the column of answers takes: its widest button's.
    int ButtonColumnWidth() const;
    Qv3ButtonType TopButtonType() const;
    ButtonWidget* AnswerButton(int id) const;
    // The button Enter presses: the yes/OK button, else the only one.
    ButtonWidget* DefaultButton() const;
    // The button Escape presses: a close button that answers, else the
    // no/cancel button, else the only one.
    ButtonWidget* CancelButton() const;
    // The end of the close sequence: the panel, the board and the
    // application are told, and the application takes the dialog away.
    void FinishClosing();
    // Makes every descendant not exempt mouse-invisible (lock) or visible again.
    void SetMouseLock(bool locked);
    bool mMouseLocked = false;
    bool mScalePushed = false;
};

} // namespace Vilo
