#pragma once

#include <array>
#include <string>

#include "framework/app/Checkbox.h"
#include "framework/app/Slider.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class OptionsHelpContainer;
class Qv3Button;
class Qv3Checkbox;
class Qv3Slider;

// The settings controls of the options and pause menus: four check boxes
// (auto-hint, mute, in-game help, promotions), the music, sound and voice
// sliders, and the restore-purchases button that the options menu shows.
// Every change takes effect at once; the owning menu saves on leaving.
class OptionsContainer : public Qv3Widget, public CheckboxListener, public SliderListener {
public:
    OptionsContainer();
    ~OptionsContainer() override;

    void Draw(Graphics*) override {}
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void LinkUpAssets() override;
    void Show() override;
    void PlayMenuMusic() override {}
    void ButtonDepress(int id) override;
    void CheckboxChecked(int id, bool checked) override;
    void SliderVal(int id, double value) override;
    void SliderReleased(int id, double value) override;

    // Enables, disables and greys the sliders and their labels.
    void UpdateControls();
    // Lifts the voice and music rows and shows the restore button; the
    // same positions however often it runs.
    virtual void ReorganizeLayout();

    // The success title and message, failure title and message, cancel and
    // confirm labels of a purchase restore, in the store's order.
    static std::array<std::wstring, 6> RestorePurchaseTexts();

    Label* mMuteLabel = nullptr;
    Qv3Checkbox* mMuteCheckbox = nullptr;
    Label* mHelpLabel = nullptr;
    Qv3Checkbox* mHelpCheckbox = nullptr;
    Label* mPromotionsLabel = nullptr;
    Qv3Checkbox* mPromotionsCheckbox = nullptr;
    Label* mAutoHintLabel = nullptr;
    Qv3Checkbox* mAutoHintCheckbox = nullptr;
    Qv3Slider* mMusicSlider = nullptr;
    Qv3Slider* mSoundSlider = nullptr;
    Qv3Slider* mVoiceSlider = nullptr;
    Label* mMusicLabel = nullptr;
    Label* mSoundLabel = nullptr;
    Label* mVoiceLabel = nullptr;
    Qv3Button* mRestoreButton = nullptr;
    // Times the layout was reorganised.
    int mLayoutCount = 0;
};

// The options screen (interface slot 9, state 2): the settings, the basic
// how-to-play pages and the way to the about screen. Leaving through a
// button saves the profile and the settings store.
class OptionsMenu : public Qv3Widget {
public:
    OptionsMenu();
    ~OptionsMenu() override;

    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ButtonDepress(int id) override;
    // The settings container is a member: it leaves the tree before the rest goes.
    void RemoveAllWidgets(bool doDelete, bool recursive) override;

    Qv3Button* mAboutButton = nullptr;             // child
    Label* mHeadingLabel = nullptr;                // child
    OptionsHelpContainer* mHelpContainer = nullptr; // child
    OptionsContainer mOptionsContainer;  // child
};

// Writes the profile and the settings store, as every menu does when the
// player leaves it; a profile that cannot be written is logged.
void SaveSettingsOnLeaving();

} // namespace Vilo
