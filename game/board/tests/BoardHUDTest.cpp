#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace gametest {
namespace {

// The test font, keeping what it was asked to write.
class RecordingFont : public TestFont {
public:
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        written.push_back(text);
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new RecordingFont(*this); }
    std::vector<std::wstring> written;
};

// A timed board with a countdown bar and a fixed number of ticks left.
class TimedBoard : public SeededBoard {
public:
    TimedBoard() : SeededBoard(1) {}
    int GetTimeLimit() override { return 60; }
    int GetTicksLeft() override { return ticks; }
    TRect<int> GetCountdownBarRect() override { return {100, 400, 200, 20}; }
    int ticks = 6000;
};

class BoardHUDTest : public GameAppTest {
protected:
    BoardHUDTest() {
        FONT_SCORE = &font;
        image.Create(640, 480);
    }
    ~BoardHUDTest() override { FONT_SCORE = nullptr; }
    void Draw(Board& board) {
        std::fill(image.GetBits(), image.GetBits() + 640 * 480, 0xFF000000u);
        image.BitsChanged();
        Graphics g(&image);
        board.DrawUI(&g);
    }
    uint32_t At(int x, int y) { return image.GetBits()[y * 640 + x]; }

    RecordingFont font;
    MemoryImage image;
};

TEST_F(BoardHUDTest, TheTimerShowsMinutesAndSecondsLeft) {
    TimedBoard board;
    for (auto [ticks, text] : {std::pair{6000, L"1:00"}, {1, L"0:01"}, {5999, L"1:00"}, {12345, L"2:04"}}) {
        board.ticks = ticks;
        font.written.clear();
        Draw(board);
        ASSERT_EQ(font.written.size(), 1u) << ticks;
        EXPECT_EQ(font.written[0], text) << ticks;
    }
    // A board without a time limit draws no timer.
    SeededBoard untimed(1);
    font.written.clear();
    Draw(untimed);
    EXPECT_TRUE(font.written.empty());
}

TEST_F(BoardHUDTest, TheCountdownBarFillsItsPart) {
    TimedBoard board;
    board.mCountdownBarPct = 0.5f;
    Draw(board);
    EXPECT_EQ(At(150, 402), widgettest::Argb(64, 32, 8));
    EXPECT_EQ(At(205, 402), widgettest::Argb(0, 0, 0)); // past half of 200
    board.mCountdownBarPct = 1;
    board.mBoardAlpha.SetConstant(0);
    Draw(board);
    EXPECT_EQ(At(150, 402), widgettest::Argb(0, 0, 0)); // a board at alpha 0 fills nothing
}

} // namespace
} // namespace gametest
