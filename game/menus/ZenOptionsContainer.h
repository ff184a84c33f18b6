#pragma once

#include <string>
#include <vector>

#include "framework/app/Checkbox.h"
#include "framework/app/Slider.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class Qv3Checkbox;
class Qv3Slider;
class Qv3ZenOptionsButton;

// The three pages of the Zen options panel: ambient sounds (ids 24-31),
// mantras (ids 34-40) and breathing modulation. Every choice is applied at
// once to the profile, the application's Zen volumes and a running Zen
// board. The stored file names always come from the table entry of the
// stored (repaired) id, so a profile names no other file.
class ZenOptionsContainer : public Qv3Widget, public SliderListener, public CheckboxListener {
public:
    static constexpr int kAmbientNone = 24;
    static constexpr int kMantraNone = 34;

    ZenOptionsContainer();
    ~ZenOptionsContainer() override;

    void Update() override;
    void Draw(Graphics*) override {}
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void ShowCompleted() override;
    void PlayMenuMusic() override {}
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;
    void SliderVal(int id, double value) override;
    void CheckboxChecked(int id, bool checked) override;
    // The slide selectors' choices (ids 13 and 9); no control of the game sends them.
    void SlideSelectorChanged(int id, int value);

    // Shows one page (0 ambient, 1 mantras, 2 breathing): its controls enabled, the others disabled.
    void SetMode(int mode);
    void GrayOutOptions();
    void AmbientSoundChanged(int id);
    void MantraSelected(int id);
    // Stores the ambient choice; whether a running Zen board now holds an ambient sound.
    bool AmbientLoadSound(int id);
    // Stores and loads the ambient choice and, when a sound came of it, the
    // ambience is on and the application not muted, starts the Zen board's loop.
    void LoadAndPlayAmbient(int id);

    // The localised names of the choices; empty outside the tables.
    static std::wstring GetAmbienceName(int id);
    static std::wstring GetMantraName(int id);
    // The file a choice stores: empty for "None" and outside the tables.
    static std::string AmbientFile(int id);
    static std::string MantraFile(int id);

    int mMode = 0;
    std::vector<Widget*> mAmbientWidgets;
    std::vector<Widget*> mMantraWidgets;
    std::vector<Widget*> mBreathingWidgets;
    Label* mBreathingDescription = nullptr;
    Qv3Checkbox* mBreathingSwitch = nullptr;   // id 0
    Label* mBreathingSwitchLabel = nullptr;
    Label* mIndicatorLabel = nullptr;
    Qv3Checkbox* mIndicatorSwitch = nullptr;   // id 6
    Label* mBreathingSpeedLabel = nullptr;
    Qv3Slider* mBreathingSpeedSlider = nullptr; // id 7
    Label* mBreathingVolumeLabel = nullptr;
    Qv3Slider* mBreathingVolumeSlider = nullptr; // id 8
    int mAmbientDelay = 0;
    int mPendingAmbientId = -1;
    Label* mAmbientDescription = nullptr;
    Label* mAmbientVolumeLabel = nullptr;
    Qv3Slider* mAmbientVolumeSlider = nullptr; // id 10
    Qv3ZenOptionsButton* mAmbientButtons[8] = {};
    Qv3ZenOptionsButton* mSelectedAmbientButton = nullptr;
    Label* mMantrasDescription = nullptr;
    Label* mSubliminalLabel = nullptr;
    Qv3Checkbox* mSubliminalSwitch = nullptr; // id 11
    Label* mAffirmationSliderLabel = nullptr;
    Qv3Slider* mAffirmationSlider = nullptr; // id 12
    Qv3ZenOptionsButton* mMantraButtons[7] = {};
    Qv3ZenOptionsButton* mSelectedMantraButton = nullptr;

private:
    void SelectButton(Qv3ZenOptionsButton*& selected, Qv3ZenOptionsButton* button);
    void ShowAffirmationSliderValue(int labelIdVisibility, int labelIdSpeed);
};

} // namespace Vilo
