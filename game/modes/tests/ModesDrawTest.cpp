/*
 * Draws whole boards, or one part of a board, into a memory image of the application's size, then
 * checks the pixels left there or the strings a recording font noted. The fixture owns both the
 * image and the font, and the global font pointers only borrow that font. Layout positions are in
 * units of 1200 to the screen height, so expected places are scaled by height / 1200. Curves and
 * counters are set by hand after the game starts, so no test has to play up to the state it draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/RecordingFont.h"
#include "game/modes/zen/ZenBoard.h"

namespace gametest {
namespace {

class ModesDrawTest : public ModeTest {
protected:
    ModesDrawTest() : ModeTest(L"Drawer") {
        // The global points at a member of this fixture, so the destructor has to set it back to
        // null before the font is gone.
        FONT_HUGE = &recording;
        image.Create(app->mWidth, app->mHeight);
        Clear();
    }
    ~ModesDrawTest() override { FONT_HUGE = nullptr; }
    void Clear() {
        // Opaque black, so anything drawn stands out. The bits are written directly, so
        // BitsChanged has to follow to tell the image.
        std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), 0xFF000000u);
        image.BitsChanged();
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * image.GetWidth() + x] & 0xFFFFFFu; }

    RecordingFont recording;
    MemoryImage image;
};

// A board of the mode that counts its buttons' drawing.
template <class B>
struct CountingButtons : Seeded<B> {
    CountingButtons() : Seeded<B>(1) {}
    void DrawButtons(Graphics* g) override {
        ++drawn;
        B::DrawButtons(g);
    }
    int drawn = 0;
};

// One frame draws the buttons, and the star of an arriving charge with them,
// once in every mode: a second drawing would double the additive star.
TEST_F(ModesDrawTest, EveryModeDrawsItsButtonsOncePerFrame) {
    // The parameters go in before StartGame, so the game starts with them in place. The quest
    // members are set only for boards derived from QuestBoard, with the main mode's index + 1000
    // as in DealQuest: Poker gets 1000, Butterflies 1001.
    const auto start = [&](auto board, const std::wstring& entry, int index) {
        for (const auto& [key, value] : ParseEntry(entry).mParams) board->mParams[key] = value;
        if constexpr (std::is_base_of_v<QuestBoard, typename decltype(board)::element_type>) {
            board->mQuestId = index + 1000;
            board->mIsPerpetual = true;
        }
        StartGame(*board);
        board->mVisible = true; // the shown panel
        Graphics g(&image);
        board->Draw(&g);
        return board->drawn;
    };
    EXPECT_EQ(start(std::make_unique<CountingButtons<ClassicBoard>>(), L"Quest 'C' X=1", 0), 1) << "Classic";
    EXPECT_EQ(start(std::make_unique<CountingButtons<ZenBoard>>(), L"Quest 'Z' X=1", 0), 1) << "Zen";
    EXPECT_EQ(start(std::make_unique<CountingButtons<SpeedBoard>>(), L"Quest 'L' TimeStep=1", 0), 1) << "Lightning";
    EXPECT_EQ(start(std::make_unique<CountingButtons<PokerBoard>>(), L"Quest 'P' Challenge=POKER HandValues='1,2,3,4,5,6,7' "
                                                                       L"HandBuster='0,0,0,0,0,0,0' HandCountdown='0,0,0,0,0,0,0'",
                    0),
              1)
        << "Poker";
    EXPECT_EQ(start(std::make_unique<CountingButtons<ButterflyBoard>>(), L"Quest 'B' Challenge=BUTTERFLIES", 1), 1)
        << "Butterflies";
}

TEST_F(ModesDrawTest, AQuestDrawsItsTitleCentredAtTheTitleLine) {
    auto quest = StartQuest<NoLoseBoard>(L"Quest 'Long title' TitleText='Short'", 2, false, 1);
    Graphics g(&image);
    quest->Draw(&g);
    const int h = app->mHeight;
    bool found = false;
    for (const auto& text : recording.written)
        if (text.text == L"Short") {
            found = true;
            const int width = recording.StringWidth(L"Short");
            // The recorded x is the left edge, so half the text's width is added to get its
            // centre. One pixel of slack covers the integer halving.
            EXPECT_NEAR(text.x + width / 2, quest->GetUICenterX() * h / 1200, 1);
            EXPECT_EQ(text.y, 90 * h / 1200);
        }
    EXPECT_TRUE(found);

    recording.written.clear();
    auto main = StartQuest<NoLoseBoard>(L"Quest 'Main mode' X=1", 1, true, 1);
    main->Draw(&g);
    for (const auto& text : recording.written) EXPECT_NE(text.text, L"Main mode");
}

TEST_F(ModesDrawTest, LightningFillsItsCountdownBarUpToTheTimer) {
    BindImage(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK, widgettest::SolidImage(300, 30, 0xFF808080u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME, widgettest::SolidImage(300, 30, 0xFF808080u));
    BindImage(IMAGE_INGAMEUI_LIGHTNING_TIMER, widgettest::SolidImage(40, 40, 0xFFFFFFFFu));
    auto board = std::make_unique<Seeded<SpeedBoard>>(1);
    StartGame(*board);
    board->mCountdownBarPct = 0.5f;
    Graphics g(&image);
    board->DrawCountdownBar(&g);
    const TRect<int> bar = board->GetCountdownBarRect();
    const int end = board->GetTimeDrawX();
    // The timer must stand well inside the bar, or the samples on both sides of it would miss the
    // fill or the back.
    ASSERT_GT(end, bar.x + 2);
    ASSERT_LT(end, bar.x + bar.width - 2);
    const int y = bar.y + bar.height / 2;
    EXPECT_EQ(At(bar.x + 1, y), 0x280651u);
    EXPECT_EQ(At(end - 1, y), 0x280651u);
    EXPECT_NEAR(static_cast<int>(At(end + 1, y) & 0xFF), 0x80, 2); // the bar's grey back beyond the timer

    // The bar moves with its frame while the level transition opens the board.
    board->mFrameOffsetX = 10;
    // Without this the first drawing's fill could still stand at the bar's old left end, which has
    // to be free of it now.
    Clear();
    board->DrawCountdownBar(&g);
    EXPECT_EQ(At(end + 5, y), 0x280651u);
    EXPECT_NE(At(bar.x + 1, y), 0x280651u); // the fill starts further right
    board->mFrameOffsetX = 0;

    // The warning tint: red without bonus seconds, yellow with them.
    board->mElapsedTicks = 250 + 5500;
    EXPECT_EQ(board->GetWarningGlowColor().mGreen, 0);
    board->mBonusSeconds = 5;
    EXPECT_EQ(board->GetWarningGlowColor().mGreen, 255);
    EXPECT_EQ(board->GetWarningGlowColor().mRed, 255);
}

TEST_F(ModesDrawTest, TheLastHurrahBannerShowsWhileItsCurveIsUp) {
    FONT_SUBHEADER = &recording;
    auto board = std::make_unique<Seeded<SpeedBoard>>(1);
    StartGame(*board);
    Graphics g(&image);
    board->DrawLastHurrah(&g);
    EXPECT_TRUE(recording.written.empty());
    board->mLastHurrahText.SetConstant(1);
    board->DrawLastHurrah(&g);
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(recording.written.size(), 1u);
    EXPECT_EQ(recording.written[0].text, L"Last Hurrah");
    FONT_SUBHEADER = nullptr;
}

TEST_F(ModesDrawTest, TheZenBreathBandRisesWithTheBreath) {
    profile.mBreathModulation = true;
    profile.mBreathIndicator = true;
    auto board = std::make_unique<Seeded<ZenBoard>>(1);
    StartGame(*board);
    // Half a breath lights the lower half of the board's 1024 units: at a height of 1200 the band
    // would be 512 pixels high. The samples lie just inside its top edge and just above it.
    board->mBreathCurve.SetConstant(0.5f);
    Graphics g(&image);
    board->DrawBreathBand(&g);
    const int h = app->mHeight;
    const int left = board->GetBoardX() * h / 1200;
    const int bottom = (board->GetBoardY() + 1024) * h / 1200;
    const int band = static_cast<int>(0.5f * 1024 * static_cast<float>(h) / 1200);
    const uint32_t lit = At(left + 5, bottom - band + 1);
    EXPECT_NE(lit, 0u);
    EXPECT_EQ(lit & 0xFF, (lit >> 8) & 0xFF); // white light over black
    EXPECT_EQ(At(left + 5, bottom - band - 2), 0u);
}

} // namespace
} // namespace gametest
