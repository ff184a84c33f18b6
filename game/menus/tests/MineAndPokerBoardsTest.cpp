// The Diamond Mine and Poker boards as a player sees them on the built
// content: the frames are drawn whole and read back. Marker colours painted
// into the content's own images show where each one lands on the screen, and
// the texts of the frame are measured where their fonts put them.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/Common.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/poker/PokerBoard.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;

// The mine's game dealt from a seed of its own, whatever numbers the
// program drew before it: its tiles and first tip come the same in every run.
constexpr unsigned long kMineSeed = 1;
constexpr uint32_t kMagenta = 0xFFFF00FFu, kCyan = 0xFF00FFFFu, kYellow = 0xFFFFFF00u, kGreen = 0xFF00FF00u;

class MineAndPokerBoardsTest : public PlayThroughTest, public TextObserver {
protected:
    MineAndPokerBoardsTest() { PresentOnceASecond(); } // each frame read is drawn by the test
    ~MineAndPokerBoardsTest() override { Graphics::SetTextObserver(nullptr); }

    struct Text {
        std::wstring text;
        TRect<int> rect;
    };
    // A text of the frame: its letters from the top of the capitals to the baseline.
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>&,
                   const TRect<int>& line, const Color& color) override {
        if (g.mDestination != &screen || line.width <= 0) return;
        const float scale = static_cast<float>(line.height) / static_cast<float>(std::max(font->GetHeight(), 1));
        const int padding = static_cast<int>(static_cast<float>(font->GetAscentPadding()) * scale);
        const int ascent = static_cast<int>(static_cast<float>(font->GetAscent()) * scale);
        (void)color;
        texts.push_back({text, TRect<int>(line.x, line.y + padding, line.width, ascent - padding)});
    }
    // Draws a frame, keeping its texts.
    void DrawFrame() {
        texts.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
    }
    const Text* FindText(const std::wstring& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    // The screen's pixel without its alpha.
    uint32_t At(int x, int y) { return screen.GetBits()[y * screen.GetWidth() + x] | 0xFF000000u; }
    // The pixel is the marker colour, within the rounding of a draw.
    bool Is(int x, int y, uint32_t colour) {
        const uint32_t pixel = At(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) > 6)
                return false;
        return true;
    }
    // Paints an image of the content in one opaque colour wherever it shows
    // at all; gives the number of its rows that show.
    static int Paint(Image* image, uint32_t colour) {
        auto* memory = dynamic_cast<MemoryImage*>(image);
        EXPECT_NE(memory, nullptr);
        if (memory == nullptr) return 0;
        uint32_t* bits = memory->GetBits();
        int rows = 0;
        for (int y = 0; y < memory->GetHeight(); ++y) {
            bool shows = false;
            for (int x = 0; x < memory->GetWidth(); ++x) {
                uint32_t& pixel = bits[y * memory->GetWidth() + x];
                shows = shows || (pixel >> 24) != 0;
                pixel = (pixel >> 24) != 0 ? colour : 0;
            }
            rows += shows ? 1 : 0;
        }
        memory->BitsChanged();
        return rows;
    }
    // The rectangle that holds every pixel of the colour, empty when none.
    TRect<int> Extent(uint32_t colour) {
        int left = screen.GetWidth(), top = screen.GetHeight(), right = -1, bottom = -1;
        for (int y = 0; y < screen.GetHeight(); ++y)
            for (int x = 0; x < screen.GetWidth(); ++x)
                if (Is(x, y, colour)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right < 0 ? TRect<int>() : TRect<int>(left, top, right - left + 1, bottom - top + 1);
    }
    // An image's rectangle where the layout puts it, in pixels.
    static TRect<int> Placed(Image* image, int id) {
        return TRect<int>(boardapp::ImagePixelsX(id), boardapp::ImagePixelsY(id), image->GetWidth(), image->GetHeight());
    }
    // The board's cells on the screen.
    TRect<int> BoardRect() {
        Board* board = app->mBoard;
        const int x = boardapp::ToPixels(board->GetBoardX()), y = boardapp::ToPixels(board->GetBoardY());
        return TRect<int>(x, y, boardapp::ToPixels(board->GetBoardX() + 8 * Board::kCell) - x,
                          boardapp::ToPixels(board->GetBoardY() + 8 * Board::kCell) - y);
    }
    // Runs until the board is at rest with no dialog open, answering those it opens.
    void SettleWithoutDialogs() {
        for (int round = 0; round < 5; ++round) {
            AnswerDialogs();
            RunUntil([&] { return app->mBoard->IsBoardStill() && app->GetDialogCount() == 0; }, 3000);
        }
        RunFor(500);
        ASSERT_EQ(app->GetDialogCount(), 0);
    }

    std::vector<Text> texts;
};

// The mode's help and the first tip of its board open one after the other,
// and the score on the HUD is the score the mine counts, from its first
// treasure on.
TEST_F(MineAndPokerBoardsTest, TheMineShowsOneStartDialogAtATimeAndItsHudCountsTheTreasure) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    SRand(kMineSeed);
    Tap(menu->mScrollContainer->mDiamondMineButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18; }, 8000));
    auto* help = static_cast<HelpDialog*>(Slot(8));
    ASSERT_TRUE(RunUntil([&] { return Settled(help); }, 3000));
    Tap(help->mCloseButton);
    auto* board = dynamic_cast<DigBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    // Both the quest's help (40) and a tip (18) are due at the start; they
    // are never open together.
    bool sawHelp = false, sawTip = false, stacked = false;
    for (int round = 0; round < 4; ++round) {
        RunUntil([&] {
            sawHelp = sawHelp || app->GetDialog(40) != nullptr;
            sawTip = sawTip || app->GetDialog(18) != nullptr;
            stacked = stacked || (app->GetDialog(40) != nullptr && app->GetDialog(18) != nullptr);
            return app->GetDialogCount() != 0;
        }, 4000);
        AnswerDialogs();
    }
    EXPECT_TRUE(sawHelp);
    EXPECT_TRUE(sawTip);
    EXPECT_FALSE(stacked);

    // A few moves, and treasure counted as the flying gold counts it.
    for (int move = 0; move < 3; ++move) ASSERT_TRUE(SwapByTouch()) << move;
    ASSERT_NO_FATAL_FAILURE(SettleWithoutDialogs());
    board->mLevelPointsTotal += 1250;
    DrawFrame();
    const std::wstring score = CommaSeperate(board->GetLevelPointsTotal());
    const Text* shown = FindText(score);
    ASSERT_NE(shown, nullptr) << Narrow(score);
    const TRect<int> widget = Placed(IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET, IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET_ID);
    EXPECT_TRUE(Inside(shown->rect, widget)) << Describe(shown->rect) << " " << Describe(widget);
}

// The board lies clear of the mine's panel; the mine's walls frame it on both
// sides, the chest sits in its box, and the clock is whole on the screen.
TEST_F(MineAndPokerBoardsTest, TheMineBoardLiesInItsShaftWithItsHudWholeBeside) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    SRand(kMineSeed);
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mDiamondMineButton, 2));
    ASSERT_NO_FATAL_FAILURE(SettleWithoutDialogs());
    Paint(IMAGE_INGAMEUI_DIAMOND_MINE_BACKGROUND, kMagenta);
    const int clockRows = Paint(IMAGE_INGAMEUI_DIAMOND_MINE_TIMER, kCyan);
    for (Image* chest : {IMAGE_INGAMEUI_DIAMOND_MINE_CHAINS, IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP,
                         IMAGE_INGAMEUI_DIAMOND_MINE_CHEST_TOP_COPY})
        Paint(chest, kYellow);
    for (Image* wall : {IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_L, IMAGE_INGAMEUI_DIAMOND_MINE_SHADOWTILE_R})
        Paint(wall, kGreen);
    DrawFrame();
    const TRect<int> cells = BoardRect();
    const int right = cells.x + cells.width, bottom = cells.y + cells.height;
    const TRect<int> panel = Extent(kMagenta);
    ASSERT_GT(panel.width, 0);
    EXPECT_LE(panel.x, 0);
    EXPECT_LE(panel.x + panel.width, cells.x) << Describe(panel) << " over the board " << Describe(cells);

    // The walls: each lies across its edge of the board, down its whole height.
    for (int edge : {cells.x, right}) {
        int open = 0;
        for (int y = cells.y + 4; y < bottom - 4; y += 16) {
            bool wall = false;
            for (int x = edge - 8; x <= edge + 8; ++x) wall = wall || Is(x, y, kGreen);
            open += wall ? 0 : 1;
        }
        EXPECT_EQ(open, 0) << "rows without a wall at the board's edge x " << edge;
    }
    // Beside the right wall, the mine's rock, never the black backing.
    int black = 0;
    for (int y = 4; y < bottom; y += 16)
        for (int x = right + 12; x < app->mWidth; x += 4) black += At(x, y) == 0xFF000000u ? 1 : 0;
    EXPECT_EQ(black, 0) << "black points right of the board";

    const TRect<int> chest = Extent(kYellow);
    const TRect<int> box = Placed(IMAGE_INGAMEUI_DIAMOND_MINE_HINT_WIDGET, IMAGE_INGAMEUI_DIAMOND_MINE_HINT_WIDGET_ID);
    ASSERT_GT(chest.width, 0);
    EXPECT_TRUE(Inside(chest, box)) << Describe(chest) << " outside its box " << Describe(box);

    // The depth meter's three wheels turn in the score box, under the score.
    const TRect<int> scoreBox = Placed(IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET, IMAGE_INGAMEUI_DIAMOND_MINE_SCORE_WIDGET_ID);
    const Text* score = FindText(L"0");
    ASSERT_NE(score, nullptr);
    const int wheels = static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const Text& t) {
        return t.text == L"0" && Inside(t.rect, scoreBox) && t.rect.y > score->rect.y + score->rect.height;
    }));
    EXPECT_EQ(wheels, 3);

    // The clock's plate and its time, whole on the screen.
    const TRect<int> clock = Extent(kCyan);
    EXPECT_EQ(clock.height, clockRows) << Describe(clock);
    EXPECT_LE(clock.y + clock.height, app->mHeight);
    const auto time = std::find_if(texts.begin(), texts.end(),
                                   [](const Text& t) { return t.text.find(L':') != std::wstring::npos; });
    ASSERT_NE(time, texts.end());
    EXPECT_TRUE(Inside(time->rect, TRect<int>(0, 0, app->mWidth, app->mHeight))) << Describe(time->rect);
    EXPECT_LT(std::abs((time->rect.x + time->rect.width / 2) - (clock.x + clock.width / 2)), 3) << Describe(time->rect);
}

// Before the first hand the five cards lie face down side by side on their
// table; the pay table's names and payouts stay inside its panel, and the
// hint under it in one panel.
TEST_F(MineAndPokerBoardsTest, PokerDealsFaceDownCardsSideBySideAndKeepsItsTextsInTheirPanels) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mPokerButton, 6));
    ASSERT_NO_FATAL_FAILURE(SettleWithoutDialogs());
    auto* board = dynamic_cast<PokerBoard*>(app->mBoard);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->mCardCount, 0);
    // The first deal has slid every card onto the table.
    ASSERT_TRUE(RunUntil([&] {
        return std::none_of(std::begin(board->mCards), std::end(board->mCards),
                            [](const PokerCard& card) { return boardapp::IsCurveRunning(card.mDealCurve); });
    }, 5000));
    DrawFrame();

    const TRect<int> table = Placed(IMAGE_INGAMEUI_POKER_CARD_TABLE, IMAGE_INGAMEUI_POKER_CARD_TABLE_ID);
    auto* back = dynamic_cast<MemoryImage*>(IMAGE_CARDS_BACK);
    ASSERT_NE(back, nullptr);
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(board->mCards[slot].mKind, PokerCard::kNone);
        const TPoint<float> at = board->GetCardPos(slot);
        const int x = boardapp::ToPixels(static_cast<int64_t>(at.x)), y = boardapp::ToPixels(static_cast<int64_t>(at.y));
        const TRect<int> card(x, y, back->GetWidth(), back->GetHeight());
        EXPECT_TRUE(Inside(card, table)) << Describe(card) << " off its table " << Describe(table);
        // Every opaque pixel of the card's back shows: no other card lies over it.
        int differing = 0;
        for (int v = 0; v < back->GetHeight(); ++v)
            for (int u = 0; u < back->GetWidth(); ++u) {
                const uint32_t pixel = back->GetBits()[v * back->GetWidth() + u];
                if ((pixel >> 24) == 0xFF && !Is(x + u, y + v, pixel)) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
    // The back is not a face: it shows no gem's colour where the faces do.
    auto* face = dynamic_cast<MemoryImage*>(IMAGE_CARDS_FACE);
    ASSERT_NE(face, nullptr);
    const int faceWidth = face->GetWidth() / 8;
    for (int cel = 1; cel < 8; ++cel) {
        const uint32_t middle = face->GetBits()[face->GetHeight() / 2 * face->GetWidth() + cel * faceWidth + faceWidth / 2];
        const uint32_t onBack = back->GetBits()[(back->GetHeight() / 2 + 4) * back->GetWidth() + faceWidth / 2 + 4];
        EXPECT_NE(middle | 0xFF000000u, onBack | 0xFF000000u) << cel;
    }

    const TRect<int> list = Placed(IMAGE_INGAMEUI_POKER_HAND_LIST, IMAGE_INGAMEUI_POKER_HAND_LIST_ID);
    for (int i = 0; i < 7; ++i)
        for (const std::wstring& text : {std::wstring(PokerBoard::PokerHandNames[i]),
                                         std::to_wstring(board->mHandValues[static_cast<size_t>(i)])}) {
            const Text* drawn = FindText(text);
            ASSERT_NE(drawn, nullptr) << Narrow(text);
            EXPECT_TRUE(Inside(drawn->rect, list)) << Narrow(text) << " " << Describe(drawn->rect) << " " << Describe(list);
        }
    const Text* hint = FindText(L"Tap for more info");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(Inside(hint->rect, list) || Inside(hint->rect, table))
        << Describe(hint->rect) << " across " << Describe(list) << " and " << Describe(table);
}

} // namespace
