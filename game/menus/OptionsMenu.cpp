/*
 * Builds the options screen and the settings panel embedded in it, and connects their controls to
 * the application and the current profile. Each control carries a numeric id that comes back in a
 * listener callback, which applies the change and, where volume or mute is involved, has
 * UpdateControls work out again which sliders are disabled or grey. LinkUpAssets runs the other
 * way and copies the stored values into the controls. The menu holds the settings panel by value
 * and passes show, hide and disable calls on to it, so teardown has to detach the panel before the
 * other widgets are deleted. SaveSettingsOnLeaving writes the profile and the registry, and the
 * menu calls it on a button press before it moves to another screen.
 */
#include "game/menus/OptionsMenu.h"

#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreManager.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3Slider.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Without an application nothing counts as muted, so the controls can still be set up.
bool Muted() { return gApp != nullptr && gApp->IsMuted(); }

Label* AddLabel(Widget* parent, int id, const wchar_t* text, int alignment, int x, int y) {
    auto* label = new Label(FONT_SUBHEADER, Localised(id, text), alignment, 0);
    label->Resize(x, y, 0, 0);
    parent->AddWidget(label);
    return label;
}

// The id is what CheckboxChecked receives later, so it must match a case there.
Qv3Checkbox* AddCheckbox(Qv3Widget* parent, CheckboxListener* listener, int id, int x, int y) {
    auto* box = new Qv3Checkbox(id, listener, IMAGE_DIALOG_CHECKBOX_ID, IMAGE_DIALOG_CHECKBOX_CHECKED_ID);
    box->mGreyWhenDisabled = false;
    box->Resize(x, y, QV3CHECKBOX_SIZE, QV3CHECKBOX_SIZE);
    parent->AddWidget(box);
    return box;
}

// All sliders share the music slider's x and one width; only y differs from row to row.
Qv3Slider* AddSlider(Qv3Widget* parent, SliderListener* listener, int id, int y) {
    auto* slider = new Qv3Slider(id, listener);
    slider->Resize(OPTIONSMENU_MUSIC_SLIDER_X, y, OPTIONSMENU_SLIDER_WIDTH, 0);
    parent->AddWidget(slider);
    return slider;
}

} // namespace

// Without an application nothing is saved, not even the profile. A missing profile is skipped, and
// a failed profile write is only logged, so the registry is still written in both cases.
void SaveSettingsOnLeaving() {
    if (gApp == nullptr) return;
    if (Profile* profile = boardapp::CurrentProfile(); profile != nullptr && !profile->WriteProfile())
        hostkit::log::Write(hostkit::log::Stream::Err, "Could not write the profile " + profile->GetProfilePath());
    gApp->WriteToRegistry();
}

// ---------------------------------------------------------------- settings

OptionsContainer::OptionsContainer() : Qv3Widget(9, false, 0) {
    mIsSlidingMenu = false;
    Resize(0, OPTIONSMENU_CONTAINER_Y, OPTIONSMENU_CONTAINER_W, OPTIONSMENU_CONTAINER_H);
    mAutoHintLabel = AddLabel(this, 3415, L"Auto-Hint", 1, OPTIONSMENU_AUTOHINT_LABEL_X, OPTIONSMENU_AUTOHINT_LABEL_Y);
    mMuteLabel = AddLabel(this, 3599, L"Mute All Sounds", 1, OPTIONSMENU_MUTE_LABEL_X, OPTIONSMENU_MUTE_LABEL_Y);
    mPromotionsLabel =
        AddLabel(this, 4000, L"Promotions", 1, OPTIONSMENU_PROMOTIONS_LABEL_X, OPTIONSMENU_PROMOTIONS_LABEL_Y);
    mHelpLabel = AddLabel(this, 3600, L"In-Game Help", 1, OPTIONSMENU_TUTORIAL_LABEL_X, OPTIONSMENU_TUTORIAL_LABEL_Y);
    mMusicLabel = AddLabel(this, 3601, L"Music", 2, OPTIONSMENU_MUSIC_LABEL_X, OPTIONSMENU_MUSIC_LABEL_Y);
    mSoundLabel = AddLabel(this, 3602, L"Sound", 2, OPTIONSMENU_FX_LABEL_X, OPTIONSMENU_FX_LABEL_Y);
    mVoiceLabel = AddLabel(this, 3603, L"Voices", 2, OPTIONSMENU_VOICE_LABEL_X, OPTIONSMENU_VOICE_LABEL_Y);
    // Check boxes, sliders and the button draw their ids from one run, 0 to 7. CheckboxChecked
    // handles 0 to 3, SliderVal 4 to 6 and ButtonDepress 7, so a changed id has to be changed in
    // its handler too.
    mAutoHintCheckbox = AddCheckbox(this, this, 0, OPTIONSMENU_AUTOHINT_CHECKBOX_X, OPTIONSMENU_AUTOHINT_CHECKBOX_Y);
    mMuteCheckbox = AddCheckbox(this, this, 1, OPTIONSMENU_MUTE_CHECKBOX_X, OPTIONSMENU_MUTE_CHECKBOX_Y);
    mHelpCheckbox = AddCheckbox(this, this, 2, OPTIONSMENU_TUTORIAL_CHECKBOX_X, OPTIONSMENU_TUTORIAL_CHECKBOX_Y);
    mPromotionsCheckbox =
        AddCheckbox(this, this, 3, OPTIONSMENU_PROMOTIONS_CHECKBOX_X, OPTIONSMENU_PROMOTIONS_CHECKBOX_Y);
    mMusicSlider = AddSlider(this, this, 4, OPTIONSMENU_MUSIC_SLIDER_Y);
    mSoundSlider = AddSlider(this, this, 5, OPTIONSMENU_FX_SLIDER_Y);
    mVoiceSlider = AddSlider(this, this, 6, OPTIONSMENU_VOICE_SLIDER_Y);
    mRestoreButton = new Qv3Button(7, this, 0, true);
    mRestoreButton->SetupCustomButton(IMAGE_ADS_SUPPORT_BTN, 0, 0, -1, -1);
    mRestoreButton->Move(BTN_RESTORE_PURCHASES_X, BTN_RESTORE_PURCHASES_Y);
    mRestoreButton->SetLabel(Localised(5014, L"RESTORE PURCHASES"));
    // With German as the preferred language the label is drawn at 0.8 of its normal scale.
    if (GetPreferredOSLang() == "de") mRestoreButton->mTextScale = 0.8f;
    // Hidden until ReorganizeLayout runs, which also lifts the voice and music rows.
    mRestoreButton->SetVisible(false);
    AddWidget(mRestoreButton);
    Qv3Widget::Show();
}

// Deletes the labels, check boxes, sliders and button created in the constructor. If the owning
// menu has already emptied the container, nothing is left to delete here.
OptionsContainer::~OptionsContainer() { RemoveAllWidgets(true, true); }

// Each position is computed from the layout constants and not from where the widget stands now, so
// a second call does not lift the rows again. The sound row keeps its place.
void OptionsContainer::ReorganizeLayout() {
    ++mLayoutCount;
    const int voiceY = OPTIONSMENU_VOICE_SLIDER_Y - OPTIONSMENU_SLIDERS_VOICE_Y_SHIFT;
    const int musicY = OPTIONSMENU_MUSIC_SLIDER_Y - OPTIONSMENU_SLIDERS_MUSIC_Y_SHIFT;
    mVoiceLabel->Resize(OPTIONSMENU_VOICE_LABEL_X, OPTIONSMENU_VOICE_LABEL_Y - OPTIONSMENU_SLIDERS_VOICE_Y_SHIFT, 0, 0);
    mVoiceSlider->Resize(OPTIONSMENU_MUSIC_SLIDER_X, voiceY, OPTIONSMENU_SLIDER_WIDTH, 0);
    mMusicLabel->Resize(OPTIONSMENU_MUSIC_LABEL_X, OPTIONSMENU_MUSIC_LABEL_Y - OPTIONSMENU_SLIDERS_MUSIC_Y_SHIFT, 0, 0);
    mMusicSlider->Resize(OPTIONSMENU_MUSIC_SLIDER_X, musicY, OPTIONSMENU_SLIDER_WIDTH, 0);
    mRestoreButton->SetVisible(true);
}

// The x held before the base call is put back as current, target and resting position, so showing
// the panel leaves it where its owner placed it, whatever the base does to these fields.
void OptionsContainer::Show() {
    const int x = mX;
    Qv3Widget::Show();
    mTargetX = mRestX = x;
    mX = x;
}

// Skips the whole subtree once its vertical offset is past the bottom of the screen. On a screen
// 320 high, an offset of 321 draws nothing while 320 still draws.
void OptionsContainer::DrawAll(ModalFlags* flags, Graphics* g) {
    const int screenHeight = gApp != nullptr ? gApp->mHeight : mHeight;
    if (g->mTransY > static_cast<float>(screenHeight)) return;
    Qv3Widget::DrawAll(flags, g);
}

// The base call goes first, so that the sliders end in the state UpdateControls derives from mute
// and music permission.
void OptionsContainer::SetDisabled(bool disabled) {
    Qv3Widget::SetDisabled(disabled);
    UpdateControls();
}

void OptionsContainer::LinkUpAssets() {
    for (Qv3Checkbox* box : {mAutoHintCheckbox, mMuteCheckbox, mPromotionsCheckbox}) box->LinkUpAssets();
    for (Qv3Slider* slider : {mMusicSlider, mSoundSlider, mVoiceSlider}) slider->LinkUpAssets();
    Profile* profile = boardapp::CurrentProfile();
    mMuteCheckbox->SetChecked(Muted(), false);
    // The box shows the reverse of the stored flag: it is ticked while tutorial 19 is not cleared,
    // and also when there is no profile.
    mHelpCheckbox->SetChecked(profile == nullptr || !profile->HasClearedTutorial(19), false);
    UpdateControls();
    Qv3Widget::LinkUpAssets();
    if (gApp != nullptr) {
        mMusicSlider->SetValue(gApp->GetMusicVolume());
        mSoundSlider->SetValue(gApp->GetSfxVolume());
        mVoiceSlider->SetValue(gApp->mVoiceVolume);
    }
    if (profile != nullptr) {
        mAutoHintCheckbox->SetChecked(profile->mAutoHint, false);
        mPromotionsCheckbox->SetChecked(profile->mPromotions, false);
    }
}

// Disabled and grey are separate states. Mute, or music not being allowed, disables a slider,
// while a volume of 0 only greys it. With music at 0 and no mute, the music row looks off but can
// still be dragged up again.
void OptionsContainer::UpdateControls() {
    const bool muted = Muted();
    // Without an application music counts as allowed, which leaves the slider usable.
    const bool musicAllowed = gApp == nullptr || gApp->IsMusicEnabled();
    mMusicSlider->SetDisabled(muted || !musicAllowed);
    mVoiceSlider->SetDisabled(muted);
    mSoundSlider->SetDisabled(muted);
    const bool musicOff = muted || !musicAllowed || (gApp != nullptr && gApp->GetMusicVolume() == 0);
    const bool voiceOff = muted || (gApp != nullptr && gApp->mVoiceVolume == 0);
    const bool soundOff = muted || (gApp != nullptr && gApp->GetSfxVolume() == 0);
    const struct {
        Qv3Slider* slider;
        Label* label;
        bool off;
    } rows[] = {{mMusicSlider, mMusicLabel, musicOff}, {mVoiceSlider, mVoiceLabel, voiceOff},
                {mSoundSlider, mSoundLabel, soundOff}};
    for (const auto& row : rows) {
        row.slider->mGreyed = row.off;
        row.label->mGreyedOut = row.off;
        row.slider->LinkUpAssets();
    }
}

void OptionsContainer::CheckboxChecked(int id, bool checked) {
    Profile* profile = boardapp::CurrentProfile();
    switch (id) {
    case 0:
        if (profile != nullptr) profile->mAutoHint = checked;
        break;
    case 1:
        // Mute requests never stack.
        if (gApp != nullptr && checked && !gApp->IsMuted()) gApp->Mute(false);
        if (gApp != nullptr && !checked && gApp->IsMuted()) gApp->Unmute(false);
        UpdateControls();
        break;
    case 2:
        // Reversed to match LinkUpAssets: ticking the box marks tutorial 19 as not cleared, and
        // unticking it marks it cleared.
        if (profile != nullptr) profile->SetTutorialCleared(19, !checked);
        break;
    case 3:
        if (profile != nullptr) profile->mPromotions = checked;
        break;
    default:
        break;
    }
}

void OptionsContainer::SliderVal(int id, double value) {
    if (gApp == nullptr || id < 4 || id > 6) return;
    switch (id) {
    case 4:
        // Set before the Zen board is told, because MusicVolumeChanged is passed no value. The
        // cast gives null for no board or another kind of board, and the call is then skipped.
        gApp->SetMusicVolume(value);
        // A Zen game's ambience keeps the music at the volume chosen now.
        if (auto* zen = dynamic_cast<ZenBoard*>(gApp->mBoard); zen != nullptr && gApp->mGameSetUp && gApp->mGameMode == 1)
            zen->MusicVolumeChanged();
        break;
    case 5: gApp->SetSfxVolume(value); break;
    case 6:
        // The value is limited to 0 to 1, so 1.2 is stored as 1.0. It is stored even while muted,
        // but reaches the sound manager only when sound is on.
        gApp->mVoiceVolume = std::clamp(value, 0.0, 1.0);
        if (!gApp->IsMuted() && gApp->mSoundManager != nullptr) gApp->mSoundManager->SetVolume(1, gApp->mVoiceVolume);
        break;
    default: break;
    }
    // A volume that reaches or leaves 0 changes whether its row is grey, so the rows are refreshed
    // on each change.
    UpdateControls();
}

// Plays an example at the end of a drag, not during it: an effect for the sound slider and a voice
// for the voice slider. The music slider has none, and nothing plays while muted.
void OptionsContainer::SliderReleased(int id, double) {
    if (gApp != nullptr && !gApp->IsMuted()) {
        if (id == 5) gApp->PlaySample(SOUND_COMBO_2, 0, 1.0, 0);
        if (id == 6) gApp->PlayVoice(SOUND_VOICE_GO, 0, 1.0, -2);
    }
    UpdateControls();
}

std::array<std::wstring, 6> OptionsContainer::RestorePurchaseTexts() {
    return {Localised(5010, L"Restore Successful!"), Localised(5011, L"Your Purchases have been restored."),
            Localised(5012, L"Restore Failed"),
            Localised(5013, L"Restore purchases could not be completed.\u00A0 Please check your connection and try again."),
            Localised(5008, L"Cancel"), Localised(5009, L"OK")};
}

void OptionsContainer::ButtonDepress(int id) {
    if (id != 7) return;
    const std::array<std::wstring, 6> texts = RestorePurchaseTexts();
    AppStoreManager::RestorePurchases(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]);
}

// ---------------------------------------------------------------- menu

OptionsMenu::OptionsMenu() : Qv3Widget(9, true, 17) {
    // Built on the loading thread: resource lookups happen under the application's lock.
    AutoCrit lock(AppLock());
    Resize(OPTIONSMENU_X, OPTIONSMENU_Y, OPTIONSMENU_WIDTH, OPTIONSMENU_HEIGHT);
    mRestX = mTargetX = OPTIONSMENU_X;
    mDrawFrameAsOverlay = true;
    // The settings are laid out for the narrower pause menu: centred here.
    mOptionsContainer.Move((OPTIONSMENU_WIDTH - OPTIONSMENU_CONTAINER_W) / 2, mOptionsContainer.mY);
    // Added by address although it is a member, not a heap object. The tree must never delete it,
    // which is why RemoveAllWidgets is overridden.
    AddWidget(&mOptionsContainer);
    // Centred on the panel, as every dialog's heading is.
    mHeadingLabel = new Label(FONT_HUGE, Localised(3604, L"HELP & OPTIONS"), 0, 0);
    mHeadingLabel->SetScale(DIALOG_HEADER_FONT_SCALE);
    mHeadingLabel->Resize(OPTIONSMENU_HEADING_X, OPTIONSMENU_HEADING_Y, 0, 0);
    AddWidget(mHeadingLabel);
    mHelpContainer =
        new OptionsHelpContainer(OPTIONSMENU_HELPSCROLLER_X, OPTIONSMENU_HELPSCROLLER_Y, OPTIONSMENU_HELPSCROLLER_WIDTH);
    AddWidget(mHelpContainer);
    // Kept at its set width (no fitting to the label), so the label centres on the face it is drawn on.
    mAboutButton = new Qv3Button(1, this, 3, false);
    mAboutButton->SetLabel(Localised(3419, L"ABOUT"));
    // The size is set before the centring below, which needs the final width. The height stays as
    // the button set it.
    mAboutButton->Resize(0, 0, OPTIONSMENU_BUTTON_WIDTH, mAboutButton->mHeight);
    CenterWidgetAt(OPTIONSMENU_ABOUT_X, OPTIONSMENU_ABOUT_Y, mAboutButton, true, true);
    AddWidget(mAboutButton);
}

// The body runs before the members are destroyed, so mOptionsContainer is still alive while it is
// detached and emptied. Its own destructor follows.
OptionsMenu::~OptionsMenu() { RemoveAllWidgets(true, true); }

// The settings container is taken out first, since a deleting base call would otherwise free a
// member. Once detached it is out of the base call's reach, so its children are removed
// separately. The parent test makes a repeated call skip this step.
void OptionsMenu::RemoveAllWidgets(bool doDelete, bool recursive) {
    if (mOptionsContainer.mParent == this) {
        RemoveWidget(&mOptionsContainer);
        mOptionsContainer.RemoveAllWidgets(doDelete, recursive);
    }
    Qv3Widget::RemoveAllWidgets(doDelete, recursive);
}

void OptionsMenu::Show() {
    // The help mode is a static shared by every help strip, so another menu may have left a
    // different one. It is set before the strip is shown, because showing builds the pages of the
    // recorded mode. Pages that are already loaded are kept.
    if (!mHelpContainer->mLoaded) mHelpContainer->SetMode(0);
    mHelpContainer->Show();
    mOptionsContainer.Show();
    Qv3Widget::Show();
    ResetFadedBack(true);
    Transition_FadeIn();
}

void OptionsMenu::Hide() {
    mOptionsContainer.Hide();
    mHelpContainer->Hide();
    Qv3Widget::Hide();
}

// The help pages are released at this point and not in Hide, so they last until hiding has
// finished.
void OptionsMenu::HideCompleted() {
    Qv3Widget::HideCompleted();
    mOptionsContainer.HideCompleted();
    mHelpContainer->HideCompleted();
}

void OptionsMenu::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    mOptionsContainer.LinkUpAssets();
}

void OptionsMenu::SetDisabled(bool disabled) {
    Qv3Widget::SetDisabled(disabled);
    mOptionsContainer.SetDisabled(disabled);
}

// Saving comes first and happens for any id, including those that lead nowhere, so the settings
// are written before another screen opens.
void OptionsMenu::ButtonDepress(int id) {
    SaveSettingsOnLeaving();
    if (gApp == nullptr) return;
    if (id == 1) {
        gApp->DoAboutMenu();
        Transition_SlideOut();
    } else if (id == 10002) {
        gApp->DoMainMenu(true);
        Transition_SlideOut();
        // Runs on every return to the main menu. Repeats only raise mLayoutCount, as the positions
        // are fixed.
        mOptionsContainer.ReorganizeLayout();
    }
}

// Painted back to front: the box, then the divider, then the inlay on top. The inlay takes its y
// and height from the help container, so it follows that widget if it is moved or resized.
void OptionsMenu::Draw(Graphics* g) {
    DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), false, 0, 0, nullptr);
    DrawDividerLine(g, mWidth, OPTIONSMENU_DIVIDER_1, false);
    DrawSwipeInlay(g, mHelpContainer->mY, mHelpContainer->mHeight, mWidth, false);
}

} // namespace Vilo
