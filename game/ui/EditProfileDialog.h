#pragma once

#include <string>

#include "framework/app/ScrollWidget.h"
#include "game/menus/ProfileMenuBase.h"
#include "game/ui/Qv3EditWidget.h"

namespace Vilo {

class EditProfileDialog;
class Label;
class Qv3Button;

// The grid of the 30 preset pictures on the edit-profile panel. It ignores
// touches while the on-screen keyboard is up, and its buttons draw past
// the scroll frame around it.
class EditProfileDialogImageContainer : public Qv3Widget {
public:
    static constexpr int kPictures = 30;

    explicit EditProfileDialogImageContainer(EditProfileDialog* dialog);

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void LinkUpAssets() override;
    void Show() override;
    void ShowCompleted() override;

    Qv3Button* mPictureButtons[kPictures] = {}; // children
    EditProfileDialog* mDialog;
    bool mKeyboardShowing = false;
};

// The full-screen panel for the player's name and picture, for the first
// player (first time) or the current one. Saving renames the profile and
// stores the picture on show; a blank name or one the profile refuses is
// answered with a dialog and nothing is stored.
class EditProfileDialog : public ProfileMenuBase, public ScrollWidgetListener, public Qv3EditListener {
public:
    EditProfileDialog();
    ~EditProfileDialog() override;

    using ProfileMenuBase::MouseDown;

    void Draw(Graphics* g) override;
    void GotFocus() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    bool ButtonsEnabled() override;
    void DrawFrame(Graphics* g) override;
    // Enter saves; Escape cancels where the cancel button shows.
    Qv3Button* EnterButton() override { return mSaveButton; }
    Qv3Button* EscapeButton() override { return mCancelButton; }
    void SetUpPlayerImage(int id) override;
    void UnloadPlayerImages(int keep) override;

    virtual void SetupForFirstShow(bool firstTime);
    bool AllowText(int id, const std::wstring& text) override;
    void EditWidgetText(int id, const std::wstring& text) override;

    void SetDisplayedName(const std::wstring& name) { mDisplayedName = name; }
    void ResetDisplayedPicture() { mSelectedPicture = -1; }
    void HighlightSelectedButton();
    // Ends the typing in the name field; the panel keeps the keys, so that
    // Enter still saves.
    void TakeFocusAway();

    bool mDrawnSincePress = false;
    Label* mInstructionLabel;                                 // child
    Qv3Button* mSaveButton;                                   // child
    ScrollWidget* mScrollWidget;                              // child
    EditProfileDialogImageContainer* mImageContainer;        // child of the scroll widget
    int mSelectedPicture = -1;
    Label* mHeadingLabel;                                     // child
    Qv3Button* mCancelButton;                                 // child
    Qv3EditWidget* mNameEdit;                                 // child
    bool mNameCapitalised = false;
    std::wstring mDisplayedName;
    bool mFirstTime = false;
    // The panel hands the focus it gets to the name field: at a first show,
    // until the typing ends.
    bool mFieldTakesFocus = false;

private:
    void Save();
};

} // namespace Vilo
