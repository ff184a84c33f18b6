/*
 * Runs a full-screen panel where the player types a name and picks one of 30 preset pictures,
 * either for a first player or for the current profile. SetupForFirstShow chooses between the two
 * modes and has to run before Show, which reads that choice to fill the name field. A press on a
 * picture is held in mSelectedPicture, where -1 means the picture stored in the profile, and
 * reaches the profile only through Save. Linking assets and setting up the large picture call each
 * other, with mSettingUpImage keeping that from going round again. The typing focus passes between
 * the panel and the name field under mFieldTakesFocus.
 */
#include "game/ui/EditProfileDialog.h"

#include <cwctype>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/player/Profile.h"
#include "game/services/AgeGateView.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/UnderDialogWidget.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Picture buttons take the ids from here up, 100000 to 100029 for the 30 pictures, which keeps
// them clear of the panel's other ids (0, 1, 10001 and 10002) in ButtonDepress.
constexpr int kPictureButtonBase = 100000;

// Falls back to 0, the first picture, while there is no current profile, so a first player starts
// with a picture already chosen.
int ProfilePicture() {
    Profile* profile = boardapp::CurrentProfile();
    return profile != nullptr ? profile->GetProfilePictureId() : 0;
}

void SetEditColours(Qv3EditWidget* field) {
    field->SetColor(0, Color(0, 0, 0, 0));
    field->SetColor(1, Color(0, 0, 0, 0));
    field->SetColor(2, Color::White);
    field->SetColor(3, Color::White);
    field->SetColor(4, Color::Black);
}

} // namespace

// ---------------------------------------------------------------- picture grid

EditProfileDialogImageContainer::EditProfileDialogImageContainer(EditProfileDialog* dialog)
    : Qv3Widget(17, false, 17), mDialog(dialog) {
    // The grid's size is its rows and columns of items: each layout value is
    // scaled to the art set on its own, so a list size kept beside the item
    // size would round apart from it and cut the last row.
    Resize(0, 0, EDITPROFILEMENU_IMAGE_LIBRARY_COLUMNS * EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_X,
           EDITPROFILEMENU_IMAGE_LIBRARY_ROWS * EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_Y);
    mAlwaysUpdate = true;
    // A part of the edit-profile panel: it shows with it, never as the current sliding menu.
    mIsSlidingMenu = false;
    int column = 0, row = 0;
    // Fills the grid row by row. With six columns, say, button 7 would land in column 1 of row 1.
    // The presses go to the dialog, not to the grid.
    for (int i = 0; i < kPictures; ++i) {
        auto* button = new Qv3Button(kPictureButtonBase + i, dialog, 13, false);
        button->Resize(column * EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_X, row * EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_Y,
                       EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_X, EDITPROFILEMENU_IMAGE_LIBRARY_ITEM_SIZE_Y);
        AddWidget(button);
        mPictureButtons[i] = button;
        if (++column >= EDITPROFILEMENU_IMAGE_LIBRARY_COLUMNS) {
            column = 0;
            ++row;
        }
    }
}

void EditProfileDialogImageContainer::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    // A picture whose group is not loaded yet stays empty until the dialog
    // loads the pictures (assets are linked after every group load).
    for (int i = 0; i < kPictures; ++i) {
        // The picture ids follow one another from IMAGE_PP0_ID, so picture 4 is IMAGE_PP0_ID + 4.
        // Each picture has a group of its own to ask about, so the grid can fill in piece by piece
        // as the groups arrive.
        const bool loaded = Qv3App::IsGroupLoaded(ProfileMenuBase::PictureGroup(i));
        mPictureButtons[i]->mNormalImage = loaded ? GetImageById(IMAGE_PP0_ID + i) : nullptr;
    }
}

void EditProfileDialogImageContainer::Show() {
    Qv3Widget::Show();
    // Puts the grid at the left edge of its parent whatever x it had, and keeps its y.
    Move(0, mY);
}

// The grid stays on screen and answers while the name is typed: the host's
// keyboard covers none of it, and choosing a picture ends the typing.
void EditProfileDialogImageContainer::ShowCompleted() {
    Qv3Widget::ShowCompleted();
    // Takes the keyboard's present state as the starting point, so that Update reacts only to
    // changes made after the grid is fully shown.
    mKeyboardShowing = gApp != nullptr && gApp->IsKeyboardShowing();
}

void EditProfileDialogImageContainer::Update() {
    Qv3Widget::Update();
    if (mWidgetState != STATE_SHOWN || gApp == nullptr) return;
    const bool showing = gApp->IsKeyboardShowing();
    // Only a change counts. Going from hidden to showing is just recorded; going from showing to
    // hidden carries on below, once, and ends the typing.
    if (showing == mKeyboardShowing) return;
    mKeyboardShowing = showing;
    if (showing) return;
    // A keyboard put away ends the typing, the panel keeping the keys.
    if (mDialog != nullptr)
        mDialog->TakeFocusAway();
    else if (mManager != nullptr)
        mManager->SetFocus(nullptr);
}

// Draws nothing in the normal pass; the drawing is put off to the overlay pass, where DrawOverlay
// sets up the graphics.
void EditProfileDialogImageContainer::Draw(Graphics*) { DeferOverlay(0); }

void EditProfileDialogImageContainer::DrawOverlay(Graphics* g, int) {
    const TPoint<int> abs = GetAbsPos();
    const TRect<int> origin = mManager != nullptr ? mManager->mWidgetSpaceRect : TRect<int>();
    // The translation is set outright, not added to, so nothing left from an earlier widget
    // counts. A grid at 300 in a widget space that starts at 20 gets 280. Clearing the clip then
    // lets the buttons draw beyond the scroll widget's edges.
    g->mTransX = static_cast<float>(abs.x - origin.x);
    g->mTransY = static_cast<float>(abs.y - origin.y);
    g->ClearClipRect();
}

// ---------------------------------------------------------------- panel

EditProfileDialog::EditProfileDialog() : ProfileMenuBase(17, false, 20) {
    // The application lock is held until the constructor returns, so the whole panel is built
    // under it.
    AutoCrit lock(AppLock());
    Resize(0, 0, gViloAppBase != nullptr ? gViloAppBase->mWidth : 0,
           gViloAppBase != nullptr ? gViloAppBase->mHeight : 0);
    mRestX = 0;
    mDrawFrameAsOverlay = true;
    mAlwaysUpdate = true;

    mHeadingLabel = new Label(FONT_HUGE, L"", 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(EDITPROFILEMENU_HEADING_X, EDITPROFILEMENU_HEADING_Y, 0, 0);
    mHeadingLabel->SetMaximumWidth(DIALOG_HEADING_LABEL_MAX_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    mHeadingLabel->SetMaximumWidth(EDITPROFILEMENU_HEADING_WIDTH, DIALOG_HEADING_LABEL_SPLIT_Y);
    mHeadingLabel->SetClippingEnabled(false);
    AddWidget(mHeadingLabel);

    mInstructionLabel = new Label(FONT_SUBHEADER, Localised(3284, L"Choose a profile picture:"), 0, 0);
    mInstructionLabel->Resize(EDITPROFILEMENU_GET_PIC_X, EDITPROFILEMENU_GET_PIC_Y, 0, 0);
    mInstructionLabel->SetTextBlock(TRect<int>(EDITPROFILEMENU_GET_PIC_X, EDITPROFILEMENU_GET_PIC_Y,
                                               EDITPROFILEMENU_GET_PIC_W, EDITPROFILEMENU_GET_PIC_H),
                                    true);
    mInstructionLabel->SetTextBlockEnabled(true);
    AddWidget(mInstructionLabel);

    mSaveButton = new Qv3Button(0, this, 4, false);
    mSaveButton->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH, 0);
    CenterWidgetAt(EDITPROFILEMENU_SAVE_X, EDITPROFILEMENU_SAVE_Y, mSaveButton, true, false);
    AddWidget(mSaveButton);

    mCancelButton = new Qv3Button(10002, this, 3, false);
    mCancelButton->SetLabel(Localised(3571, L"CANCEL"));
    mCancelButton->Resize(0, 0, EDITPROFILEMENU_BUTTON_WIDTH, 0);
    CenterWidgetAt(EDITPROFILEMENU_CANCEL_X, EDITPROFILEMENU_CANCEL_Y, mCancelButton, true, false);
    AddWidget(mCancelButton);

    mNameEdit = new Qv3EditWidget(1, this);
    SetEditColours(mNameEdit);
    mNameEdit->mCharLimit = Profile::MAX_CHARS;
    mNameEdit->mTextX -= 5;
    mNameEdit->SetText(L"", true);
    mNameEdit->Resize(EDITPROFILEMENU_EDIT_NAME_X, EDITPROFILEMENU_EDIT_NAME_Y, EDITPROFILEMENU_EDIT_NAME_W, 0);
    AddWidget(mNameEdit);

    // No picture until the chosen picture's group has loaded.
    mPlayerImage = new ImageWidget(-1, true);
    mPlayerImage->Resize(EDITPROFILEMENU_PLAYER_IMAGE_X, EDITPROFILEMENU_PLAYER_IMAGE_Y, LARGE_PROFILE_PICTURE_SIZE,
                         LARGE_PROFILE_PICTURE_SIZE);
    mPlayerImage->mScale = EDITPROFILEMENU_IMAGE_SCALE;
    AddWidget(mPlayerImage);

    mScrollWidget = new ScrollWidget(this);
    // The grid has to exist before the scroll widget is sized, since its own width and height,
    // worked out from rows and columns, are used. The two are then equally large and there is
    // nothing to scroll, hence the mode without scrolling.
    mImageContainer = new EditProfileDialogImageContainer(this);
    mScrollWidget->Resize(EDITPROFILEMENU_IMAGE_LIBRARY_X, EDITPROFILEMENU_IMAGE_LIBRARY_Y, mImageContainer->mWidth,
                          mImageContainer->mHeight);
    mScrollWidget->AddWidget(mImageContainer);
    mScrollWidget->SetScrollMode(ScrollWidget::SCROLL_MODE_NONE);
    AddWidget(mScrollWidget);
}

EditProfileDialog::~EditProfileDialog() {
    // The application's pointer is cleared only if it still points here; a newer dialog registered
    // in its place is left alone.
    if (gApp != nullptr && gApp->mEditProfileDialog == this) gApp->mEditProfileDialog = nullptr;
    RemoveAllWidgets(true, true);
}

// Prepares the panel for a first player or for editing the current one. It may be called
// repeatedly on the same panel, so each text and position that one mode sets is set by the other
// as well.
void EditProfileDialog::SetupForFirstShow(bool firstTime) {
    ShowBackButton(!firstTime);
    mFirstTime = firstTime;
    // At a first show the name field takes the focus as soon as the panel gets it; when editing,
    // the player has to tap the name first.
    mFieldTakesFocus = firstTime;
    mPlayerImage->Resize(firstTime ? EDITPROFILEMENU_PLAYER_IMAGE_X_FIRSTTIME : EDITPROFILEMENU_PLAYER_IMAGE_X,
                         firstTime ? EDITPROFILEMENU_PLAYER_IMAGE_Y_FIRSTTIME : EDITPROFILEMENU_PLAYER_IMAGE_Y,
                         LARGE_PROFILE_PICTURE_SIZE, LARGE_PROFILE_PICTURE_SIZE);
    mSaveButton->SetType(5);
    if (firstTime) {
        mHeadingLabel->SetText(Localised(3673, L"WELCOME TO QUORVIN HD!"));
        mSaveButton->SetLabel(Localised(3286, L"CONTINUE"));
        CenterWidgetAt(EDITPROFILEMENU_SAVE_X_FIRST_TIME, EDITPROFILEMENU_SAVE_Y, mSaveButton, true, false);
        mInstructionLabel->SetText(Localised(3574, L"Enter your name and select a picture to create a new player"));
        SetTopButtonType(19);
    } else {
        mHeadingLabel->SetText(Localised(3674, L"EDIT PROFILE"));
        mSaveButton->SetLabel(Localised(3675, L"OK"));
        CenterWidgetAt(EDITPROFILEMENU_SAVE_X, EDITPROFILEMENU_SAVE_Y, mSaveButton, true, false);
        mInstructionLabel->SetText(
            Localised(3577, L"Tap on your name to edit it or change your picture by selecting a new one"));
        SetTopButtonType(20);
    }
    DisableWidget(mCancelButton, true);
}

void EditProfileDialog::Show() {
    Profile* profile = boardapp::CurrentProfile();
    mDisplayedName = profile != nullptr ? profile->mName : L"";
    // Drops a choice left from an earlier visit, so the panel opens on the profile's stored
    // picture.
    mSelectedPicture = -1;
    mImageContainer->Show();
    ProfileMenuBase::Show();
    mNameEdit->SetText(mFirstTime ? Localised(3572, L"Player") : mDisplayedName, true);
    Transition_FadeIn();
    if (gApp != nullptr && gApp->mUnderDialogWidget != nullptr && mParent != nullptr) {
        // The order matters: the under-dialog widget comes to the front first and the panel after
        // it, which leaves the panel directly above. The widget is moved only if both have the
        // same parent.
        if (gApp->mUnderDialogWidget->mParent == mParent) mParent->BringToFront(gApp->mUnderDialogWidget.get());
        mParent->BringToFront(this);
    }
}

void EditProfileDialog::Hide() {
    // A picture chosen but not saved is forgotten here.
    mSelectedPicture = -1;
    mImageContainer->Hide();
    ProfileMenuBase::Hide();
}

void EditProfileDialog::HideCompleted() {
    ProfileMenuBase::HideCompleted();
    // A new player, just named, is signed in to Game Center.
    if (mFirstTime && gApp != nullptr) gApp->ShowGameCenterLogin(false);
}

// Puts picture n in the large frame and asks for the groups of all the pictures. A negative n
// stands for the profile's own picture. With n at 0 and a profile whose picture is not a preset,
// the image is left as it is. Does nothing while the panel is hidden.
void EditProfileDialog::SetUpPlayerImage(int n) {
    if (mWidgetState == STATE_HIDDEN || mPlayerImage == nullptr) return;
    const bool wasSettingUp = mSettingUpImage;
    mSettingUpImage = true;
    if (n != 0 || boardapp::CurrentProfile() == nullptr || boardapp::CurrentProfile()->UsesPresetProfilePicture()) {
        if (n < 0) n = ProfilePicture();
        // Indexes from stored data outside the 30 pictures show none.
        if (n >= 0 && n < EditProfileDialogImageContainer::kPictures) {
            mPlayerImageId = n;
            if (gApp != nullptr)
                for (int i = 0; i < EditProfileDialogImageContainer::kPictures; ++i)
                    gApp->LoadContent(PictureGroup(i), false);
            mPlayerImage->SetImage(IMAGE_PP0_ID + n);
        }
    }
    // Only the outermost call links the assets. LinkUpAssets calls back into this method, and that
    // inner call finds the flag already set and stops here; without the check the two would call
    // each other without end.
    if (!wasSettingUp) LinkUpAssets();
    mSettingUpImage = false;
}

void EditProfileDialog::UnloadPlayerImages(int keep) {
    // Only -2 is passed on, turned into -1 for the base class. Any other value, -1 included,
    // unloads nothing, so the grid keeps its pictures.
    if (keep == -2) ProfileMenuBase::UnloadPlayerImages(-1);
}

void EditProfileDialog::LinkUpAssets() {
    mSaveButton->LinkUpAssets();
    // Comes before the grid is linked, because it asks for the picture groups and the grid shows
    // only those already loaded.
    SetUpPlayerImage(mSelectedPicture);
    mImageContainer->LinkUpAssets();
    ProfileMenuBase::LinkUpAssets();
    HighlightSelectedButton();
    if (mTopButton != nullptr) {
        BringToFront(mTopButton);
        // Measured back from the panel's right edge: with a panel at 100, 800 wide, and an offset
        // of 60, the button goes to x 840.
        mTopButton->Move(EDITPROFILEMENU_X + EDITPROFILEMENU_WIDTH - MENU_CLOSE_BUTTON_X,
                         EDITPROFILEMENU_Y + MENU_CLOSE_BUTTON_Y);
    }
}

void EditProfileDialog::HighlightSelectedButton() {
    // A choice made in this visit wins over the stored picture. An index outside the 30 leaves no
    // button selected.
    const int index = mSelectedPicture >= 0 ? mSelectedPicture : ProfilePicture();
    for (int i = 0; i < EditProfileDialogImageContainer::kPictures; ++i)
        mImageContainer->mPictureButtons[i]->mSelected = i == index;
}

void EditProfileDialog::TakeFocusAway() {
    // Cleared before the focus moves: GotFocus would otherwise hand the focus straight back to the
    // name field.
    mFieldTakesFocus = false;
    if (mManager != nullptr) mManager->SetFocus(this);
}

void EditProfileDialog::ButtonDepress(int id) {
    // Blocks further presses through ButtonsEnabled until Draw has run again, so a quick second
    // tap cannot act on a panel that has not yet shown the result of the first.
    mDrawnSincePress = false;
    TakeFocusAway();
    if (id >= kPictureButtonBase) {
        // Button 100007 gives picture 7. The choice changes only what is on show; the profile gets
        // it in Save.
        mSelectedPicture = id - kPictureButtonBase;
        SetUpPlayerImage(mSelectedPicture);
        HighlightSelectedButton();
    } else if (id == 0) {
        Save();
    } else if (id == 1) {
        if (gApp != nullptr) gApp->DoRenameUserDialog();
    } else if (id == 10001 || id == 10002) {
        if (gApp != nullptr) gApp->DoMainMenu(false);
        Transition_SlideOut();
    }
}

void EditProfileDialog::Save() {
    // Spaces around the name are trimmed first, so a name made of spaces alone counts as blank and
    // gets the dialog below.
    mDisplayedName = Trim(mNameEdit->mText);
    Profile* profile = boardapp::CurrentProfile();
    const bool blank = mDisplayedName.empty();
    if (!blank && profile != nullptr && !profile->RenameProfile(profile->mName, mDisplayedName)) {
        // A name the profile refuses: nothing is stored and the panel stays.
        if (gApp != nullptr)
            gApp->DoDialog(0, true, Localised(83, L"ENTER NAME"), Localised(3201, L"You must enter a valid name!"),
                           Localised(85, L"OK"), 3);
        return;
    }
    if (blank) {
        if (gApp != nullptr)
            gApp->DoDialog(0, true, Localised(83, L"ENTER NAME"), Localised(84, L"You must enter your name!"),
                           Localised(85, L"OK"), 3);
        return;
    }
    if (profile != nullptr) {
        // The picture is read back from the large frame, not from mSelectedPicture, which is -1 if
        // the player chose nothing. An image id outside the presets leaves the stored picture id
        // unchanged.
        const int shown = mPlayerImage->GetImageId() - IMAGE_PP0_ID;
        if (shown >= 0 && shown < EditProfileDialogImageContainer::kPictures) profile->SetProfilePictureId(shown);
        // The list is written only after the profile itself was written; if either fails, the
        // panel stays open.
        const bool written = profile->WriteProfile() && profile->WriteProfileList();
        if (!written) {
            // The panel stays, so the player can try again.
            hostkit::log::Write(hostkit::log::Stream::Err, "Could not write the profile " + profile->GetProfilePath());
            return;
        }
    }
    mSelectedPicture = -1;
    if (gApp != nullptr) gApp->DoMainMenu(false);
    Transition_SlideOut();
}

bool EditProfileDialog::ButtonsEnabled() {
    return ProfileMenuBase::ButtonsEnabled() && !mSettingUpImage && !AgeGateView::IsShowing() && mDrawnSincePress;
}

bool EditProfileDialog::AllowText(int, const std::wstring& text) {
    // Makes the first letter a capital once: a lone "a" becomes "A". The flag then stays set, so a
    // player who deletes it and types a small letter keeps the small letter.
    if (text.size() == 1 && !mNameCapitalised) {
        mNameEdit->mText[0] = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(mNameEdit->mText[0])));
        mNameCapitalised = true;
    }
    return true;
}

// Finishing the entry only ends the typing. Save reads the text from the field itself, so nothing
// has to be kept here.
void EditProfileDialog::EditWidgetText(int, const std::wstring&) { TakeFocusAway(); }

void EditProfileDialog::GotFocus() {
    ProfileMenuBase::GotFocus();
    if (mFieldTakesFocus && mManager != nullptr) mManager->SetFocus(mNameEdit);
}

void EditProfileDialog::MouseDown(int x, int y, int button, int clickCount) {
    ProfileMenuBase::MouseDown(x, y, button, clickCount);
    // A touch on the panel ends the typing, except at a first show, where the name field keeps the
    // focus.
    if (!mFirstTime) TakeFocusAway();
}

void EditProfileDialog::Draw(Graphics* g) {
    // Overlays deferred so far are drawn now, before the dialog box, so that they end up beneath
    // it.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(10);
    const TRect<int> box(EDITPROFILEMENU_X, EDITPROFILEMENU_Y, EDITPROFILEMENU_WIDTH, EDITPROFILEMENU_HEIGHT);
    DrawDialogBox(g, box, false, 0, 0, nullptr);
    g->Translate(box.x, box.y);
    DrawDividerLine(g, EDITPROFILEMENU_WIDTH, 0, false);
    DrawDividerLine(g, EDITPROFILEMENU_WIDTH, EDITPROFILEMENU_HEIGHT, true);
    // Undoes the shift to the box's corner, since the picture's position below is relative to the
    // panel.
    g->Translate(-box.x, -box.y);
    if (Image* picture = mPlayerImage->GetImage())
        Utils::DrawImageCentered(g, IMAGE_PROFILE_PICS_LARGE_BEVEL,
                                 mPlayerImage->mX + EDITPROFILEMENU_IMAGE_SCALE * picture->GetWidth() / 2,
                                 mPlayerImage->mY + EDITPROFILEMENU_IMAGE_SCALE * picture->GetHeight() / 2);
    // The panel has been drawn since the last press, so ButtonsEnabled may let the next one
    // through.
    mDrawnSincePress = true;
}

void EditProfileDialog::DrawFrame(Graphics* g) {
    // The frame fades along with the panel: a curve alpha of 0.5 gives 127, the fraction being cut
    // off. Colorizing has to be on for the images to take this alpha.
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetCurveAlpha() * 255)));
    g->SetColorizeImages(true);
    DrawDialogFrame(g,
                    TRect<int>(EDITPROFILEMENU_X, EDITPROFILEMENU_Y, EDITPROFILEMENU_WIDTH, EDITPROFILEMENU_HEIGHT), 1,
                    0, mTopButton);
}

} // namespace Vilo
