/*
 * Checks the layout numbers in two states: as the program starts with them, and after
 * scaleConstants and switchToConstantsiPadRetina have rewritten them. The constants are mutable
 * globals shared by the whole process, so the first test reads them in place, while the second
 * rewrites them in a child process and learns the outcome from its exit code. ScaleAndCheck calls
 * the scaling before the switch, because the switch sets its own values over the doubled ones. It
 * gathers every mismatch before it exits, so one run reports them all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/board/LayoutConstants.h"

namespace {

using namespace Vilo;

struct IntCase {
    const char* name;
    // Bound to the global itself, so the check reads what the constant holds when the loop runs,
    // not a copy taken when the table was built.
    const int& value;
    int expected;
};

TEST(LayoutConstantsTest, BaseLayoutDerivesFromBaseValuesInOrder) {
    const IntCase cases[] = {
        {"BOARD_Y", BOARD_Y, 29},
        {"MENU_DEFAULT_WIDTH", MENU_DEFAULT_WIDTH, 924},
        {"MENU_BOTTOM_BUTTON_Y", MENU_BOTTOM_BUTTON_Y, 673},
        {"DIALOGBOX_MAX_HEIGHT", DIALOGBOX_MAX_HEIGHT, 718},
        {"PAUSEMENU_X", PAUSEMENU_X, 112},
        {"MAIN_MENU_BUTTON_ZEN_X", MAIN_MENU_BUTTON_ZEN_X, 132},
        {"MAIN_MENU_BUTTON_CLASSIC_X", MAIN_MENU_BUTTON_CLASSIC_X, 842},
        {"MAIN_MENU_BUTTON_MORE_1_X", MAIN_MENU_BUTTON_MORE_1_X, 1866},
        {"MAIN_MENU_BUTTON_MORE_3_X", MAIN_MENU_BUTTON_MORE_3_X, 2890},
        {"MAIN_MENU_PARALLAX_WIDTH", MAIN_MENU_PARALLAX_WIDTH, 2048},
        {"LABEL_TO_CHECKBOX_OFFSET_X", LABEL_TO_CHECKBOX_OFFSET_X, 36},
        {"LABEL_TO_SLIDER_OFFSET_X", LABEL_TO_SLIDER_OFFSET_X, 20},
        {"SLIDE_BUTTON_MESSAGE_WIDTH", SLIDE_BUTTON_MESSAGE_WIDTH, 824},
        {"ENDGAMEMENU_BACKBUTTON_X", ENDGAMEMENU_BACKBUTTON_X, 236},
        {"ENDGAMEMENU_PLAYBUTTON_X", ENDGAMEMENU_PLAYBUTTON_X, 688},
        {"HIGHSCORES_MENU_CONTAINER_WIDTH", HIGHSCORES_MENU_CONTAINER_WIDTH, 1110},
        {"STATS_MENU_DIVIDER_2_Y", STATS_MENU_DIVIDER_2_Y, 187},
        {"ZENOPTIONS_AMBIENCE_WIDTH", ZENOPTIONS_AMBIENCE_WIDTH, 1540},
        {"ZENOPTIONS_MANTRA_WIDTH", ZENOPTIONS_MANTRA_WIDTH, 1400},
        {"MAIN_MENU_PROFILE_PIC_X", MAIN_MENU_PROFILE_PIC_X, 59}, // (16 + 103) / 2 truncates
        {"MAIN_MENU_PROFILE_H", MAIN_MENU_PROFILE_H, 119},
        {"BOARD_UI_MENU_BTN_X", BOARD_UI_MENU_BTN_X, 56},
        {"BOARD_UI_MENU_BTN_Y", BOARD_UI_MENU_BTN_Y, 540},
        {"ZENBOARD_UI_ZEN_BTN_Y", ZENBOARD_UI_ZEN_BTN_Y, 440},
        {"CRYSTALBALL_TEXT_3_3_Y", CRYSTALBALL_TEXT_3_3_Y, 115},
        {"MAIN_MENU_DOOR_OVERLAY_OFFSET_X", MAIN_MENU_DOOR_OVERLAY_OFFSET_X, 1},
        {"ORB_LOC_Y1", ORB_LOC_Y1, 240},
        {"ORB_LOC_Y3", ORB_LOC_Y3, 400},
        {"SPEEDBOARD_SPEED_BONUS_X_2", SPEEDBOARD_SPEED_BONUS_X_2, SPEEDBOARD_SPEED_BONUS_X},
        {"ENDGAMEMENU_X", ENDGAMEMENU_X, MENU_DEFAULT_X},
    };
    for (const IntCase& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_EQ(MAIN_MENU_BUTTON_PLAY_SCALE, MAIN_MENU_BUTTON_BUTTERFLIES_SCALE);
    EXPECT_EQ(NORMALMODESMENU_BUTTON_ICESTORM_S, 0.8f);
    EXPECT_STREQ(BADGE_ID_STRING, "_HD");
    EXPECT_STREQ(SKU_CODE, "ipa");
}

// Collects the mismatches of the large layout as text, for the child process.
class Mismatches {
public:
    // Both arguments must deduce the same T, so a float constant needs a float literal: 0.0f
    // compiles for POINTS_LIMIT, a plain 0 would not.
    template <class T>
    void Check(const char* name, T value, T expected) {
        // The comparison is exact, for floats too. std::to_string prints six decimals, so floats
        // that differ only beyond those are reported with the same number twice.
        if (value != expected) text += std::string(name) + " is " + std::to_string(value) + ", not " +
                                       std::to_string(expected) + "\n";
    }
    std::string text;
};

// Scaling changes globals for good, so the large layout runs in a child process.
void ScaleAndCheck() {
    scaleConstants();
    switchToConstantsiPadRetina();
    Mismatches m;
    m.Check("BOARD_X", BOARD_X, 688);
    // The base value is 29 and doubling gives 58, so 57 shows an override at work. BOARD_X is the
    // plain case: 344 doubled is 688.
    m.Check("BOARD_Y", BOARD_Y, 57);
    m.Check("MENU_DEFAULT_WIDTH", MENU_DEFAULT_WIDTH, 1848);
    m.Check("SPEEDBOARD_GEMNUMS_OFFSET", SPEEDBOARD_GEMNUMS_OFFSET, -2);
    m.Check("TOOLTIP_ARROW_OFFSET_DOWN", TOOLTIP_ARROW_OFFSET_DOWN, -22);
    m.Check("TOOLTIP_ARROW_SIZE", TOOLTIP_ARROW_SIZE, 50);
    m.Check("SPEEDBOARD_LEVELBAR_FILL_OFFSET", SPEEDBOARD_LEVELBAR_FILL_OFFSET, 5);
    m.Check("BADGE_MENU_TOOLTIP_OFFSET_DOWN", BADGE_MENU_TOOLTIP_OFFSET_DOWN, 26);
    m.Check("BOARD_MAX_REWIND_TIME", BOARD_MAX_REWIND_TIME, 4000);
    m.Check("HIGHSCORES_MENU_CONTAINER_MODE_COUNT", HIGHSCORES_MENU_CONTAINER_MODE_COUNT, 6);
    m.Check("DIG_BOARD_X", DIG_BOARD_X, 495);
    m.Check("PROFILE_MAX_CHARS", PROFILE_MAX_CHARS, 12);
    m.Check("DEVICE_WIDTH_F", DEVICE_WIDTH_F, 2048.0f);
    m.Check("DEVICE_HEIGHT_F", DEVICE_HEIGHT_F, 1536.0f);
    m.Check("CREDITSMENU_SPEED", CREDITSMENU_SPEED, -80.0f);
    // The expected value takes the same route of double multiplication and narrowing to float,
    // because a literal such as 0.021f could differ in the last bit and fail the exact comparison.
    m.Check("LOADING_SMOOTH_STEP", LOADING_SMOOTH_STEP, static_cast<float>(static_cast<double>(0.01f) * 2.1));
    m.Check("POINTS_LIMIT", POINTS_LIMIT, 0.0f);
    m.Check("BOARD_IRIS_SCALE", BOARD_IRIS_SCALE, 2.0f);
    m.Check("MAIN_MENU_BUTTON_PLAY_SCALE", MAIN_MENU_BUTTON_PLAY_SCALE, 0.9f);
    m.Check("DIG_BOARD_CHEST_SPLINE_PIECES_WAY_B_PTS[9]", DIG_BOARD_CHEST_SPLINE_PIECES_WAY_B_PTS[9], 350);
    // A second call changes nothing.
    scaleConstants();
    // Doubling again would show here as 1376.
    m.Check("BOARD_X after a second call", BOARD_X, 688);
    std::fputs(m.text.c_str(), stderr);
    // A failed GoogleTest expectation in the child would not count in the parent, so the exit code
    // carries the verdict and stderr the details.
    std::exit(m.text.empty() ? 0 : 1);
}

TEST(LayoutConstantsDeathTest, LargeLayoutDoublesTheScaledSetOnceThenSetsTheOverrides) {
    // The empty pattern matches any stderr output, so the exit code alone decides.
    EXPECT_EXIT(ScaleAndCheck(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(BOARD_X, 344); // the parent keeps the base values
}

} // namespace
