/*
 * Builds the controls of three option pages and turns taps, slider moves and checkbox changes into
 * writes to the profile, the application's volumes and the running Zen board. Two constant tables
 * tie a choice's id to its name, file and picture, and an id minus the table's first id indexes
 * both the table and the matching button array. An ambient choice made during a Zen game passes
 * through a pending id and a countdown that Update runs down. LinkUpAssets works in the other
 * direction: it repairs the stored settings, then copies them into the controls.
 */
#include "game/menus/ZenOptionsContainer.h"

#include <algorithm>

#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Checkbox.h"
#include "game/ui/Qv3Slider.h"
#include "game/ui/Qv3ZenOptionsButton.h"

namespace Vilo {

namespace {

// One tile of a page. The picture is held as the address of the global image pointer, not its
// value, so LinkUpAssets reads whatever image is loaded at that moment.
struct Choice {
    int nameId;
    const wchar_t* name;
    const char* file;
    Image** image;
};

// The position in the table is the id minus kAmbientNone, so entries can't be reordered without
// changing what a stored id means. The length also appears as a literal 8 in the constructor, in
// LinkUpAssets and in the size of mAmbientButtons.
const Choice kAmbient[8] = {
    {3461, L"None", "", &IMAGE_ZEN_OPTIONS_AMBIENT_NONE},
    {3462, L"Random", "*", &IMAGE_ZEN_OPTIONS_RANDOM},
    {3463, L"Ocean Surf", "Ocean Surf.caf", &IMAGE_ZEN_OPTIONS_OCEAN_SURF},
    {3464, L"Crickets", "Crickets.caf", &IMAGE_ZEN_OPTIONS_CRICKETS},
    {3465, L"Rain Leaves", "Rain Leaves.caf", &IMAGE_ZEN_OPTIONS_RAIN},
    {3466, L"Waterfall", "Waterfall.caf", &IMAGE_ZEN_OPTIONS_WATERFALL},
    {3467, L"Coastal", "Coastal.caf", &IMAGE_ZEN_OPTIONS_COASTAL},
    {3468, L"Forest", "Forest.caf", &IMAGE_ZEN_OPTIONS_FOREST},
};

// Indexed in the same way from kMantraNone: id 36 is entry 2, "Positive Thinking". The line breaks
// belong to the tile captions only; the file names have none. Its length of 7 is repeated wherever
// the table is walked and in mMantraButtons.
const Choice kMantras[7] = {
    {3713, L"None", "", &IMAGE_ZEN_OPTIONS_MANTRA_NONE},
    {3714, L"General", "General.txt", &IMAGE_ZEN_OPTIONS_GENERAL},
    {3715, L"Positive\nThinking", "Positive Thinking.txt", &IMAGE_ZEN_OPTIONS_POSITIVE_THINKING},
    {3716, L"Quit Bad\nHabits", "Quit Bad Habits.txt", &IMAGE_ZEN_OPTIONS_QUIT_BAD_HABITS},
    {3717, L"Prosperity", "Prosperity.txt", &IMAGE_ZEN_OPTIONS_PROSPERITY},
    {3718, L"Self-\nConfidence", "Self Confidence.txt", &IMAGE_ZEN_OPTIONS_SELF_CONFIDENCE},
    {3719, L"Weight Loss", "Weight Loss.txt", &IMAGE_ZEN_OPTIONS_WEIGHT_LOSS},
};

// The table entry of an id of a table whose first id is firstId; null outside it.
template <size_t N>
const Choice* ChoiceOf(const Choice (&table)[N], int firstId, int id) {
    // With firstId 24 and eight entries, id 27 gives entry 3 (Crickets), while 23 and 32 give
    // null. The callers use the null result as their range check before they index a button array.
    return id >= firstId && id < firstId + static_cast<int>(N) ? &table[id - firstId] : nullptr;
}

const Choice* AmbientChoice(int id) { return ChoiceOf(kAmbient, ZenOptionsContainer::kAmbientNone, id); }
const Choice* MantraChoice(int id) { return ChoiceOf(kMantras, ZenOptionsContainer::kMantraNone, id); }

// Goes through the string table by id, with the name in the table handed along as the second
// argument; an id outside the table arrives here as null and gives an empty name.
std::wstring NameOf(const Choice* choice) { return choice != nullptr ? Localised(choice->nameId, choice->name) : L""; }
std::string FileOf(const Choice* choice) { return choice != nullptr ? choice->file : ""; }

// Exact comparison with the file names of the table. LinkUpAssets uses it to decide whether a
// stored name may stay.
bool IsTableFile(const Choice* choices, int count, const std::string& file) {
    return std::any_of(choices, choices + count, [&](const Choice& choice) { return file == choice.file; });
}

// Null when there is no application, no board, or a board of another mode, since dynamic_cast
// gives null for a null pointer and for a wrong type. A non-null result therefore also proves that
// gApp is set.
ZenBoard* CurrentZenBoard() { return gApp != nullptr ? dynamic_cast<ZenBoard*>(gApp->mBoard) : nullptr; }

// While the application is muted the sound manager is left alone; SliderVal has already stored the
// new volume in the application by then, so the setting isn't lost.
void SetGroupVolume(int group, double volume) {
    if (gApp != nullptr && !gApp->IsMuted() && gApp->mSoundManager != nullptr)
        gApp->mSoundManager->SetVolume(group, volume);
}

} // namespace

std::wstring ZenOptionsContainer::GetAmbienceName(int id) { return NameOf(AmbientChoice(id)); }
std::wstring ZenOptionsContainer::GetMantraName(int id) { return NameOf(MantraChoice(id)); }
std::string ZenOptionsContainer::AmbientFile(int id) { return FileOf(AmbientChoice(id)); }
std::string ZenOptionsContainer::MantraFile(int id) { return FileOf(MantraChoice(id)); }

ZenOptionsContainer::ZenOptionsContainer() : Qv3Widget(21, false, 0) {
    mIsSlidingMenu = false;
    Resize(0, 0, ZENOPTIONS_WIDTH, gApp != nullptr ? gApp->mHeight : mHeight);
    // Each widget is registered twice: as a child of this container and in the list of its page,
    // which SetMode walks. A control left out of its list would stay enabled on the other pages.
    // The widget's own type is returned so that the members can be assigned directly.
    auto add = [this](std::vector<Widget*>& page, auto* widget) {
        AddWidget(widget);
        page.push_back(widget);
        return widget;
    };
    auto description = [&](std::vector<Widget*>& page, int id, const wchar_t* text) {
        auto* label = new Label(FONT_DIALOG, Localised(id, text), 1, 0);
        label->SetTextBlock(
            TRect<int>(ZENOPTIONS_DESC_BLOCK_X, ZENOPTIONS_DESC_BLOCK_Y, ZENOPTIONS_DESC_BLOCK_W, ZENOPTIONS_DESC_BLOCK_H),
            false);
        label->SetTextBlockEnabled(true);
        return add(page, label);
    };
    auto label = [&](std::vector<Widget*>& page, int id, const wchar_t* text, int alignment, int x, int y) {
        auto* l = new Label(FONT_SUBHEADER, Localised(id, text), alignment, 0);
        l->Resize(x, y, 0, 0);
        return add(page, l);
    };
    auto slider = [&](std::vector<Widget*>& page, int id, int x, int y) {
        auto* s = new Qv3Slider(id, this);
        s->Resize(x, y, ZENOPTIONS_SLIDER_W, 0);
        s->SetThreshold(ZENOPTIONS_SLIDER_HOR_THRESHOLD, 0);
        return add(page, s);
    };
    auto checkbox = [&](std::vector<Widget*>& page, int id, int x, int y) {
        auto* box = new Qv3Checkbox(id, this, IMAGE_DIALOG_CHECKBOX_ID, IMAGE_DIALOG_CHECKBOX_CHECKED_ID);
        box->mClipToParent = true;
        box->Resize(x, y, QV3CHECKBOX_SIZE, QV3CHECKBOX_SIZE);
        return add(page, box);
    };
    auto tiles = [&](std::vector<Widget*>& page, const Choice* choices, int count, int firstId, int offsetX,
                     Qv3ZenOptionsButton** buttons) {
        // Spreads the tiles over the width between the two margins: eight tiles have seven gaps.
        // With a width of 1000, margins of 20 and tiles 100 wide, (1000 - 40 - 800) / 7 gives 22
        // in whole numbers. The count must be at least 2. The result is written to a shared layout
        // variable, so the later call for the mantras replaces the value of the ambient page.
        ZENOPTIONS_BTN_TILES_GAP =
            (ZENOPTIONS_WIDTH - 2 * ZENOPTIONS_BTN_TILES_X - count * ZENOPTIONS_BTN_TILES_W) / (count - 1);
        // At least 1, because the column and the row below come from a remainder and a division by
        // it.
        const int perRow = std::max(ZENOPTIONS_NUM_TILES_PER_ROW, 1);
        for (int i = 0; i < count; ++i) {
            auto* button = new Qv3ZenOptionsButton(firstId + i, this, 24, Localised(choices[i].nameId, choices[i].name),
                                                   i == 0, true, TEXT_POSITION_BELOW, true);
            button->SetFont(FONT_DIALOG);
            // The column is i % perRow and the row i / perRow: with four per row, tile 5 lands in
            // column 1 of row 1. The horizontal gap also serves as the vertical one.
            button->Resize(offsetX + ZENOPTIONS_BTN_TILES_X + (ZENOPTIONS_BTN_TILES_W + ZENOPTIONS_BTN_TILES_GAP) * (i % perRow),
                           ZENOPTIONS_BTN_TILES_Y + (ZENOPTIONS_BTN_TILES_H + ZENOPTIONS_BTN_TILES_GAP) * (i / perRow),
                           ZENOPTIONS_BTN_TILES_W, ZENOPTIONS_BTN_TILES_H);
            // Stored at the id minus firstId, the index that ButtonDepress and LinkUpAssets use.
            buttons[i] = add(page, button);
        }
    };

    // Ambient sounds.
    mAmbientDescription = description(mAmbientWidgets, 3616,
                                      L"Replace the game music with environmental audio tracks for greater relaxation "
                                      L"and focus.");
    // Made at 0, 0 first, because the width of its localised text is needed to work out where the
    // slider goes; it is moved to its real place afterwards.
    mAmbientVolumeLabel = label(mAmbientWidgets, 3701, L"Volume", 2, 0, 0);
    // Centres the label and the slider as one group, taking the text to end
    // LABEL_TO_SLIDER_OFFSET_X left of the slider. With a width of 1000, a slider of 400, an
    // offset of 20 and a text of 80, the slider starts at 500 - 150 = 350; the group then runs
    // from 250 to 750, around 500.
    ZENOPTIONS_SLIDER_CENTRE_X =
        ZENOPTIONS_WIDTH / 2 -
        (ZENOPTIONS_SLIDER_W - (LABEL_TO_SLIDER_OFFSET_X + mAmbientVolumeLabel->GetVisibleWidth())) / 2;
    mAmbientVolumeLabel->Resize(ZENOPTIONS_SLIDER_CENTRE_X - LABEL_TO_SLIDER_OFFSET_X,
                                ZENOPTIONS_SLIDER_Y_1 + ZENOPTIONS_LABEL_TO_SLIDER_OFFSET, 0, 0);
    mAmbientVolumeSlider = slider(mAmbientWidgets, 10, ZENOPTIONS_SLIDER_CENTRE_X, ZENOPTIONS_SLIDER_Y_1);
    tiles(mAmbientWidgets, kAmbient, 8, kAmbientNone, ZENOPTIONS_BTN_TILES_OFFSET_AMBIENT, mAmbientButtons);
    // Gives SelectButton a previous button to work with until LinkUpAssets selects the one stored
    // in the profile.
    mSelectedAmbientButton = mAmbientButtons[0];

    // Mantras.
    mMantrasDescription = description(mMantraWidgets, 3618,
                                      L"Positive textual affirmations are displayed onscreen, helping to focus on "
                                      L"beneficial areas for meditation.");
    mSubliminalLabel = label(mMantraWidgets, 3702, L"Subliminal", 1,
                             ZENOPTIONS_CHECKBOX_LEFT_X + ZENOPTIONS_ENABLE_CHECK_OFFSET_X,
                             ZENOPTIONS_SLIDER_Y_1 - ZENOPTIONS_ENABLE_CHECK_OFFSET_Y);
    mSubliminalSwitch = checkbox(mMantraWidgets, 11, ZENOPTIONS_CHECKBOX_LEFT_X, ZENOPTIONS_SLIDER_Y_1);
    mAffirmationSliderLabel = label(mMantraWidgets, 3703, L"Visibility", 2,
                                    ZENOPTIONS_SLIDER_RIGHT_X - LABEL_TO_SLIDER_OFFSET_X,
                                    ZENOPTIONS_SLIDER_Y_1 + ZENOPTIONS_LABEL_TO_SLIDER_OFFSET);
    mAffirmationSlider = slider(mMantraWidgets, 12, ZENOPTIONS_SLIDER_RIGHT_X, ZENOPTIONS_SLIDER_Y_1);
    tiles(mMantraWidgets, kMantras, 7, kMantraNone, ZENOPTIONS_BTN_TILES_OFFSET_MANTRA, mMantraButtons);
    mSelectedMantraButton = mMantraButtons[0];

    // Breathing modulation.
    mBreathingDescription = description(mBreathingWidgets, 3620,
                                        L"Audio and visual feedback help modulate your breathing and create a sense "
                                        L"of relaxation.");
    mBreathingSwitch = checkbox(mBreathingWidgets, 0, ZENOPTIONS_CHECKBOX_LEFT_X, ZENOPTIONS_BREATHMOD_CHECKBOX_Y);
    mBreathingSwitchLabel = label(mBreathingWidgets, 3621, L"Enable", 1,
                                  ZENOPTIONS_CHECKBOX_LEFT_X + ZENOPTIONS_ENABLE_CHECK_OFFSET_X,
                                  ZENOPTIONS_BREATHMOD_CHECKBOX_Y - ZENOPTIONS_ENABLE_CHECK_OFFSET_Y);
    mIndicatorSwitch = checkbox(mBreathingWidgets, 6, ZENOPTIONS_CHECKBOX_LEFT_X, ZENOPTIONS_SLIDER_Y_2);
    mIndicatorLabel = label(mBreathingWidgets, 3704, L"Visual Indicator", 1,
                            ZENOPTIONS_CHECKBOX_LEFT_X + ZENOPTIONS_ENABLE_CHECK_OFFSET_X,
                            ZENOPTIONS_SLIDER_Y_2 + ZENOPTIONS_LABEL_TO_SLIDER_OFFSET);
    mBreathingSpeedLabel = label(mBreathingWidgets, 3705, L"Speed", 2, ZENOPTIONS_SLIDER_RIGHT_X - LABEL_TO_SLIDER_OFFSET_X,
                                 ZENOPTIONS_SLIDER_Y_2 + ZENOPTIONS_LABEL_TO_SLIDER_OFFSET);
    mBreathingSpeedSlider = slider(mBreathingWidgets, 7, ZENOPTIONS_SLIDER_RIGHT_X, ZENOPTIONS_SLIDER_Y_2);
    // The indicator's name shares its row with the speed's: it is fitted into
    // the room left of the speed's name, a label's gap to its slider apart.
    mIndicatorLabel->SetMaximumWidth(mBreathingSpeedLabel->mX - LABEL_TO_SLIDER_OFFSET_X - mIndicatorLabel->mX, 0);
    mIndicatorLabel->SetClippingEnabled(false);
    mBreathingVolumeLabel = label(mBreathingWidgets, 3706, L"Volume", 2,
                                  ZENOPTIONS_SLIDER_RIGHT_X - LABEL_TO_SLIDER_OFFSET_X,
                                  ZENOPTIONS_BREATHMOD_CHECKBOX_Y + ZENOPTIONS_LABEL_TO_SLIDER_OFFSET);
    mBreathingVolumeSlider = slider(mBreathingWidgets, 8, ZENOPTIONS_SLIDER_RIGHT_X, ZENOPTIONS_BREATHMOD_CHECKBOX_Y);
}

// The page lists and the button arrays point at the same children, so nothing may be deleted
// through them as well.
ZenOptionsContainer::~ZenOptionsContainer() { RemoveAllWidgets(true, true); }

// The order matters. The mode is stored first because GrayOutOptions looks only at the current
// page, and the greying comes last because the loops enable every control of the chosen page,
// including those whose feature is switched off. A mode outside 0-2 disables all three lists.
void ZenOptionsContainer::SetMode(int mode) {
    mMode = mode;
    for (Widget* widget : mAmbientWidgets) DisableWidget(widget, mode != 0);
    for (Widget* widget : mMantraWidgets) DisableWidget(widget, mode != 1);
    for (Widget* widget : mBreathingWidgets) DisableWidget(widget, mode != 2);
    GrayOutOptions();
}

// Derives the enabled state and the greyed look of the current page from the profile and the
// sliders. It can be called at any time after construction and as often as wanted; without a
// profile it leaves the controls as they are.
void ZenOptionsContainer::GrayOutOptions() {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr) return;
    switch (mMode) {
    case 0: {
        const bool off = !profile->mAmbientSoundOn;
        mAmbientVolumeSlider->SetDisabled(off);
        // A volume of 0 greys the slider and its label without disabling the slider, so the player
        // can still drag it up again. With the ambience on and the slider at 0, off is false and
        // the greyed flags are true.
        mAmbientVolumeSlider->mGreyed = mAmbientVolumeLabel->mGreyedOut = off || mAmbientVolumeSlider->mValue == 0;
        mAmbientVolumeSlider->LinkUpAssets();
        break;
    }
    case 1: {
        const bool off = !profile->mAffirmationsOn;
        mSubliminalSwitch->SetDisabled(off);
        mAffirmationSlider->SetDisabled(off);
        mSubliminalLabel->mGreyedOut = mAffirmationSliderLabel->mGreyedOut = off;
        mSubliminalSwitch->mGreyed = mAffirmationSlider->mGreyed = off;
        mAffirmationSlider->LinkUpAssets();
        break;
    }
    case 2: {
        // The "Enable" checkbox itself isn't touched, since it is the control that brings the
        // others back.
        const bool off = !profile->mBreathModulation;
        mIndicatorSwitch->SetDisabled(off);
        mBreathingSpeedSlider->SetDisabled(off);
        mBreathingVolumeSlider->SetDisabled(off);
        mIndicatorLabel->mGreyedOut = mBreathingSpeedLabel->mGreyedOut = off;
        // Speed follows the on/off state alone, because 0 is an ordinary speed; the volume below
        // is greyed at 0 too.
        mBreathingSpeedSlider->mGreyed = mIndicatorSwitch->mGreyed = off;
        mBreathingVolumeSlider->mGreyed = mBreathingVolumeLabel->mGreyedOut =
            off || mBreathingVolumeSlider->mValue == 0;
        mBreathingSpeedSlider->LinkUpAssets();
        mBreathingVolumeSlider->LinkUpAssets();
        break;
    }
    default:
        break;
    }
}

// Takes the page's selection by reference, so one routine serves both pages. The old button is
// cleared before the new one is set: when both are the same button, it ends up highlighted. The
// new button must not be null.
void ZenOptionsContainer::SelectButton(Qv3ZenOptionsButton*& selected, Qv3ZenOptionsButton* button) {
    if (selected != nullptr) selected->SetHighlighted(false);
    selected = button;
    selected->SetHighlighted(true);
}

// The two id ranges don't overlap, and an id in neither is ignored. The highlight moves at once
// even when the sound itself has to wait.
void ZenOptionsContainer::ButtonDepress(int id) {
    if (AmbientChoice(id) != nullptr) {
        SelectButton(mSelectedAmbientButton, mAmbientButtons[id - kAmbientNone]);
        AmbientSoundChanged(id);
    } else if (MantraChoice(id) != nullptr) {
        SelectButton(mSelectedMantraButton, mMantraButtons[id - kMantraNone]);
        MantraSelected(id);
    }
}

// The profile is updated even when the result is false for want of a Zen board. "None" changes the
// stored id but leaves the file name of the last real track in place.
bool ZenOptionsContainer::AmbientLoadSound(int id) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || AmbientChoice(id) == nullptr) return false;
    profile->mAmbientSoundIdx = id;
    if (id != kAmbientNone) profile->mAmbientSoundFile = AmbientFile(id);
    ZenBoard* board = CurrentZenBoard();
    if (board == nullptr) return false;
    board->LoadAmbientSound();
    return board->mAmbientSoundId >= 0;
}

// Loading comes before the checks, so the choice is stored even when the application is muted or
// the ambience is off; only the playing is skipped.
void ZenOptionsContainer::LoadAndPlayAmbient(int id) {
    const bool loaded = AmbientLoadSound(id);
    const Profile* profile = boardapp::CurrentProfile();
    if (!loaded || profile == nullptr || !profile->mAmbientSoundOn || gApp == nullptr || gApp->IsMuted()) return;
    if (ZenBoard* board = CurrentZenBoard()) board->PlayZenNoise();
}

// Compares the choice with the id in the profile, which is the last one loaded and not the one
// still waiting. With Ocean Surf (26) loaded, tapping 27 and then 28 restarts the delay both
// times, and only 28 is loaded. Tapping 26 again during the delay lets the countdown run on and
// loads 26, which is needed because its loop was already stopped.
void ZenOptionsContainer::AmbientSoundChanged(int id) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || AmbientChoice(id) == nullptr) return;
    const bool on = id != kAmbientNone;
    // The on/off flag follows the choice immediately, ahead of any delay, so the volume slider is
    // greyed or freed with the tap.
    if (on != profile->mAmbientSoundOn) {
        profile->mAmbientSoundOn = on;
        GrayOutOptions();
    }
    // During a Zen game the old loop stops at once and the choice waits for
    // the delay, so that tapping through the tracks starts only the last one.
    if (ZenBoard* board = CurrentZenBoard(); board != nullptr && id != profile->mAmbientSoundIdx) {
        board->StopZenNoise();
        mAmbientDelay = ZENOPTIONS_AMBIENT_SOUND_START_DELAY_FRAMES;
    }
    // Replaces any earlier waiting choice; Update or the menu's Collapse picks it up from here.
    mPendingAmbientId = id;
    // Taken when no delay is running, as outside a Zen game: the choice is stored directly and
    // nothing is left waiting.
    if (id != profile->mAmbientSoundIdx && mAmbientDelay <= 0) {
        LoadAndPlayAmbient(id);
        mPendingAmbientId = -1;
    }
}

// Works without a delay, unlike the ambient choice. Choosing "None" turns the affirmations off and
// keeps the name of the last file.
void ZenOptionsContainer::MantraSelected(int id) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || MantraChoice(id) == nullptr) return;
    const bool on = id != kMantraNone;
    if (on != profile->mAffirmationsOn) {
        profile->mAffirmationsOn = on;
        GrayOutOptions();
    }
    // The old id is remembered before it is overwritten, so that tapping the selected tile again
    // doesn't reload. The board is asked to load after the profile holds the new id and file.
    const int previous = profile->mAffirmationSetIdx;
    profile->mAffirmationSetIdx = id;
    if (on) profile->mAffirmationFile = MantraFile(id);
    if (ZenBoard* board = CurrentZenBoard(); board != nullptr && id != previous) board->LoadAffirmations();
}

// The value is a choice's id, not its position; ids outside the tables are turned away by the
// methods called.
void ZenOptionsContainer::SlideSelectorChanged(int id, int value) {
    if (id == 13) MantraSelected(value);
    if (id == 9) AmbientSoundChanged(value);
}

void ZenOptionsContainer::Update() {
    Qv3Widget::Update();
    if (mAmbientDelay > 0 && mPendingAmbientId > 0) {
        // One step per update: a delay of 30 set by a tap loads the track in the 30th update after
        // it.
        if (--mAmbientDelay == 0) {
            const int id = mPendingAmbientId;
            // Cleared before loading, so that Collapse doesn't load the same choice a second time.
            mPendingAmbientId = -1;
            LoadAndPlayAmbient(id);
        }
    }
}

// The two volumes live in the application and go on to the sound manager; the other values live in
// the profile.
void ZenOptionsContainer::SliderVal(int id, double value) {
    const float v = static_cast<float>(value);
    Profile* profile = boardapp::CurrentProfile();
    switch (id) {
    case 7:
        if (profile != nullptr) profile->mBreathSpeed = v;
        break;
    case 8:
        if (gApp != nullptr) gApp->mZenBreathVolume = std::clamp(static_cast<double>(v), 0.0, 1.0);
        SetGroupVolume(ZenBoard::kBreathChannel, v);
        break;
    case 10:
        if (gApp != nullptr) gApp->mZenAmbientVolume = std::clamp(static_cast<double>(v), 0.0, 1.0);
        SetGroupVolume(ZenBoard::kAmbientChannel, v);
        break;
    case 12:
        // One slider edits two settings, and the subliminal checkbox decides which. With the box
        // checked, a move to 0.4 sets the visibility and leaves the speed untouched.
        if (profile != nullptr)
            (profile->mSubliminalAffirmations ? profile->mAffirmationVisibility : profile->mAffirmationSpeed) = v;
        break;
    default:
        break;
    }
    // A volume may just have reached or left 0, which changes the greying. GrayOutOptions reads
    // the slider's own mValue, not the value passed here.
    GrayOutOptions();
}

// Changes the name and the position of the shared slider together, so that it never shows one
// setting under the other's name. The callers pass the string ids because they use different ones.
void ZenOptionsContainer::ShowAffirmationSliderValue(int labelIdVisibility, int labelIdSpeed) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr) return;
    const bool subliminal = profile->mSubliminalAffirmations;
    mAffirmationSliderLabel->SetText(subliminal ? Localised(labelIdVisibility, L"Visibility")
                                                : Localised(labelIdSpeed, L"Speed"));
    mAffirmationSlider->SetValue(subliminal ? profile->mAffirmationVisibility : profile->mAffirmationSpeed);
}

void ZenOptionsContainer::CheckboxChecked(int id, bool checked) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile != nullptr) {
        switch (id) {
        case 11:
            // Written before ShowAffirmationSliderValue below, which reads this field to choose
            // between visibility and speed.
            profile->mSubliminalAffirmations = checked;
            // The running Zen game flashes at its next successful swap.
            if (ZenBoard* board = CurrentZenBoard(); checked && board != nullptr && gApp->mGameMode == ZenBoard::kGameMode)
                board->mMantraTimer = 0.751f;
            ShowAffirmationSliderValue(3519, 3520);
            break;
        case 0:
            profile->mBreathModulation = checked;
            break;
        case 6:
            profile->mBreathIndicator = checked;
            break;
        default:
            break;
        }
    }
    GrayOutOptions();
}

// The repairs run in a fixed order: ids first, then the on/off flags and file names that depend on
// them, then the selection, which indexes the button arrays and needs ids in range. A stored
// ambient id of 99 becomes 24, its flag is cleared and the "None" tile is selected.
void ZenOptionsContainer::LinkUpAssets() {
    Profile* profile = boardapp::CurrentProfile();
    if (profile != nullptr) {
        // Ids out of range are repaired, and the stored file names always
        // follow the table entry of the (repaired) id.
        if (AmbientChoice(profile->mAmbientSoundIdx) == nullptr) profile->mAmbientSoundIdx = kAmbientNone;
        if (MantraChoice(profile->mAffirmationSetIdx) == nullptr) profile->mAffirmationSetIdx = kMantraNone;
        if (profile->mAmbientSoundIdx == kAmbientNone) profile->mAmbientSoundOn = false;
        if (profile->mAffirmationSetIdx == kMantraNone) profile->mAffirmationsOn = false;
        // "None" keeps the previous choice's file, when it is one of the table's.
        if (profile->mAmbientSoundIdx != kAmbientNone || !IsTableFile(kAmbient, 8, profile->mAmbientSoundFile))
            profile->mAmbientSoundFile = AmbientFile(profile->mAmbientSoundIdx);
        if (profile->mAffirmationSetIdx != kMantraNone || !IsTableFile(kMantras, 7, profile->mAffirmationFile))
            profile->mAffirmationFile = MantraFile(profile->mAffirmationSetIdx);
        SelectButton(mSelectedAmbientButton, mAmbientButtons[profile->mAmbientSoundIdx - kAmbientNone]);
        SelectButton(mSelectedMantraButton, mMantraButtons[profile->mAffirmationSetIdx - kMantraNone]);
    }
    // The images are assigned before each button links itself, so that it works with the current
    // pictures.
    const auto linkTiles = [](Qv3ZenOptionsButton* const* buttons, const Choice* choices, int count) {
        for (int i = 0; i < count; ++i) {
            buttons[i]->mBoxImage = *choices[i].image;
            buttons[i]->mInsetImageOff = IMAGE_ZEN_OPTIONS_BEVEL_UP;
            buttons[i]->mInsetImageOn = IMAGE_ZEN_OPTIONS_BEVEL_DOWN;
            buttons[i]->LinkUpAssets();
        }
    };
    linkTiles(mAmbientButtons, kAmbient, 8);
    linkTiles(mMantraButtons, kMantras, 7);
    if (profile != nullptr) {
        mBreathingSwitch->SetChecked(profile->mBreathModulation, false);
        mIndicatorSwitch->SetChecked(profile->mBreathIndicator, false);
        // Only the slider's position is limited to 0-1; the profile's value isn't rewritten here.
        mBreathingSpeedSlider->SetValue(std::clamp(profile->mBreathSpeed, 0.0f, 1.0f));
        mSubliminalSwitch->SetChecked(profile->mSubliminalAffirmations, false);
        ShowAffirmationSliderValue(3517, 3518);
    }
    if (gApp != nullptr) {
        mBreathingVolumeSlider->SetValue(std::clamp(gApp->mZenBreathVolume, 0.0, 1.0));
        mAmbientVolumeSlider->SetValue(std::clamp(gApp->mZenAmbientVolume, 0.0, 1.0));
    }
    mBreathingSwitch->LinkUpAssets();
    Qv3Widget::LinkUpAssets();
    // Comes last because it reads the slider values set above.
    GrayOutOptions();
}

void ZenOptionsContainer::Show() {
    mCurve.SetConstant(1);
    Qv3Widget::Show();
    GrayOutOptions();
}

// Greys again after the base's own steps, so the options' state has the last word.
void ZenOptionsContainer::ShowCompleted() {
    Qv3Widget::ShowCompleted();
    GrayOutOptions();
}

void ZenOptionsContainer::Hide() {
    mCurve.SetConstant(1);
    Qv3Widget::Hide();
}

} // namespace Vilo
