// The board as the player sees it around the tips it opens (the built
// content at 1024x768, on the OpenGL ES 2.0 and the software device):
// a special gem made by a cascade, whose first making opens its tip, is
// drawn once the tip is closed, like every other piece the board holds; and
// the tip that opens a game holds the board without the PAUSED cover.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/board/Piece.h"
#include "game/modes/tests/BoardPixelsKit.h"
#include "game/ui/Qv3Widget.h"

namespace boardtips {

using namespace boardpixels;

constexpr int kClassic = 0, kDiamondMine = 2, kIceStorm = 5, kPoker = 6;
constexpr int kTipDialog = 18, kStartTipDialog = 40, kTutorialsOff = 19;

// How many pixels of the area two frames show clearly differently.
int DifferingPixels(const Frame& a, const Frame& b, const TRect<int>& area) {
    int differing = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t p = a.Argb(x, y), q = b.Argb(x, y);
            differing += std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q)) > 90;
        }
    return differing;
}

struct Special {
    const char* name;
    int flag;
    int tutorial; // the kind of its tip
};

const Special kHypercube{"hypercube", Piece::HYPERCUBE, 3};
const Special kStar{"star gem", Piece::STAR, 2};
const Special kFlame{"flame gem", Piece::FLAME, 1};

// A launch for each case of a table.
class RelaunchedBoardPixelsTest : public BoardPixelsTest {
protected:
    // The game shut down as the fixture does, and its player's files and
    // saved games gone, so that the next launch starts a new player.
    void Shutdown() {
        app.reset();
        delegate.reset();
        SetAppDriver(nullptr);
        AgeGateView::Close();
        for (const auto& entry : std::filesystem::directory_iterator(roots.Data())) std::filesystem::remove_all(entry);
        bridges::testing::ForgetCaches();
    }
};

class SpecialUnderTipPixelsTest : public RelaunchedBoardPixelsTest {
protected:
    // A board with no run on it, where the player's swap of the gem at
    // (6, 2) with the one below lines up three in row 6 (columns 0 to 2) and
    // three in row 7 (columns 2 to 4): columns 0, 1, 3 and 4 lose a gem and
    // column 2 two, and as the gems above fall, the special's run lines up
    // in row 5 from gems of rows 3 and 4 (for a star, with the crossing run
    // down column 0 from rows 4, 5 and 7). Colour 0 is the run's, 1 and 2
    // the swap's; the rest of the board takes 3 to 6.
    static void Arrange(Board& board, const Special& special) {
        for (int row = 0; row < Board::kSize; ++row)
            for (int col = 0; col < Board::kSize; ++col) board.mGrid[row][col]->mColor = 3 + (row + 2 * col) % 4;
        const auto set = [&](int row, int col, int color) { board.mGrid[row][col]->mColor = color; };
        set(6, 0, 2), set(6, 1, 2), set(6, 2, 1), set(7, 2, 2), set(7, 3, 1), set(7, 4, 1);
        set(4, 0, 0), set(4, 1, 0), set(3, 2, 0);
        if (special.flag == Piece::STAR) set(5, 0, 0), set(7, 0, 0);
        if (special.flag != Piece::STAR) set(4, 3, 0);
        if (special.flag == Piece::HYPERCUBE) set(4, 4, 0);
    }

    // The board's pieces, each with its share of the cell's pixels that the
    // drawn frame shows differently from the same frame with every piece
    // hidden (its alpha at 0 takes its image and what rides on it).
    struct Drawn {
        Piece* piece;
        int row, col;
        double share;
    };
    std::vector<Drawn> DrawnPieces(Board& board) {
        const Frame frame = Draw();
        std::vector<CurvedVal> alphas;
        for (auto& row : board.mGrid)
            for (Piece* piece : row) {
                alphas.push_back(piece->mAlpha);
                piece->mAlpha.SetConstant(0);
            }
        const Frame bare = Draw();
        size_t next = 0;
        for (auto& row : board.mGrid)
            for (Piece* piece : row) piece->mAlpha = alphas[next++];
        std::vector<Drawn> drawn;
        const int size = Px(Board::kCell);
        for (int row = 0; row < Board::kSize; ++row)
            for (int col = 0; col < Board::kSize; ++col) {
                const TRect<int> cell(CellX(board, col), CellY(board, row), size, size);
                drawn.push_back({board.mGrid[row][col], row, col,
                                 static_cast<double>(DifferingPixels(frame, bare, cell)) / (size * size)});
            }
        return drawn;
    }
};

// For each special and each mode (two of them quest boards without a goal):
// a new player with In-Game Help on makes the special for the first time by
// a cascade; its tip opens, is read and closed with CONTINUE, and the board
// plays on to rest. The frame shows a piece on every cell of the grid, the
// special among them, and a hypercube has its move.
TEST_P(SpecialUnderTipPixelsTest, TheSpecialOfACascadeIsDrawnOnceItsTipHasClosed) {
    const struct {
        const char* name;
        int mode;
    } modes[] = {{"Classic", kClassic}, {"Poker", kPoker}, {"Ice Storm", kIceStorm}};
    for (const auto& mode : modes)
        for (const Special& special : {kHypercube, kStar, kFlame}) {
            SCOPED_TRACE(std::string(mode.name) + ", " + special.name);
            ASSERT_NO_FATAL_FAILURE(StartMode(mode.mode, 7));
            Board& board = *app->mBoard;
            app->mProfile->SetTutorialCleared(kTutorialsOff, false); // In-Game Help on
            ASSERT_FALSE(board.HasClearedTutorial(special.tutorial));
            Arrange(board, special);
            ASSERT_FALSE(board.HasSet(nullptr)) << "the arranged board holds a run";
            ASSERT_TRUE(board.QueueSwap(board.mGrid[6][2], 7, 2, false, true, false));
            Steps([&] { return !board.IsBoardStill(); }, 100);
            ASSERT_FALSE(board.IsBoardStill()) << "the swap was not made";

            // The cascade's tips, each let open and closed with CONTINUE.
            for (int tips = 0; tips < 4; ++tips) {
                Steps(
                    [&] {
                        return app->GetDialog(kTipDialog) != nullptr ||
                               (board.IsBoardStill() && board.CanPlay() && board.mDeferredTutorials.empty());
                    },
                    3000);
                auto* tip = dynamic_cast<Dialog*>(app->GetDialog(kTipDialog));
                if (tip == nullptr) break;
                Steps([&] { return false; }, 120);
                ASSERT_NE(tip->mFirstButton, nullptr);
                tip->ButtonDepress(tip->mFirstButton->mId);
                Steps([&] { return app->GetDialog(kTipDialog) == nullptr; }, 500);
                ASSERT_EQ(app->GetDialog(kTipDialog), nullptr) << "the tip did not close";
            }
            EXPECT_TRUE(board.HasClearedTutorial(special.tutorial)) << "its tip never opened";
            Steps([&] { return board.IsBoardStill() && board.CanPlay() && app->GetDialogCount() == 0; }, 3000);
            Steps([&] { return false; }, 120); // the special's effects build up

            int specials = 0;
            for (const Drawn& cell : DrawnPieces(board)) {
                ASSERT_NE(cell.piece, nullptr) << "row " << cell.row << " col " << cell.col << " holds no piece";
                const bool isSpecial = cell.piece->IsFlagSet(special.flag);
                specials += isSpecial ? 1 : 0;
                EXPECT_GT(cell.share, 0.15) << (isSpecial ? special.name : "the gem") << " at row " << cell.row
                                           << " col " << cell.col << " is not drawn";
                if (isSpecial && special.flag == Piece::HYPERCUBE) {
                    EXPECT_TRUE(board.FindMove(nullptr, 0, true, true, false, cell.piece, false))
                        << "no move found for the hypercube";
                }
            }
            EXPECT_EQ(specials, 1) << "the cascade made no " << special.name;
            Shutdown();
        }
}

INSTANTIATE_TEST_SUITE_P(Devices, SpecialUnderTipPixelsTest, ::testing::Values(Device::ES20, Device::Software),
                         DeviceName);

class StartTipPixelsTest : public RelaunchedBoardPixelsTest {
protected:
    // How many pixels of the field a frame drawn now shows otherwise than
    // the same frame without the pause text's fade.
    int PausedPixels(Board& board) {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0; // each a frame of its own
        const Frame drawn = Draw();
        const float fade = board.mResignFade;
        board.mResignFade = 0;
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        const Frame without = DrawFrame();
        board.mResignFade = fade;
        return DifferingPixels(drawn, without, board.GetFieldInsideRims());
    }
};

// The modes whose games open with a tip: in every frame from the one the tip
// appears in until it has grown to its size, and from its OK until the game
// has come in, the field is drawn with no pause text at all.
TEST_P(StartTipPixelsTest, TheTipThatOpensAGameShowsNoPausedCover) {
    const struct {
        const char* name;
        int mode;
    } modes[] = {{"Poker", kPoker}, {"Diamond Mine", kDiamondMine}, {"Ice Storm", kIceStorm}};
    constexpr int kFrames = 60;
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        ASSERT_NO_FATAL_FAILURE(LaunchToMainMenu());
        app->DoNewGame(mode.mode);
        Steps([&] { return app->GetDialog(kStartTipDialog) != nullptr; }, 3000);
        auto* tip = dynamic_cast<Dialog*>(app->GetDialog(kStartTipDialog));
        ASSERT_NE(tip, nullptr) << "no tip opened the game";
        Board& board = *app->mBoard;
        // The frame the tip appears in is drawn once before it is read: on
        // the software device a text's first drawing (the clock's time) can
        // differ from its later ones by a few pixels.
        DrawFrame();
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_EQ(PausedPixels(board), 0) << "PAUSED over the field in frame " << frame << " of the tip";
            app->UpdateFrames();
        }
        ASSERT_NE(tip->mFirstButton, nullptr);
        tip->ButtonDepress(tip->mFirstButton->mId);
        for (int frame = 0; frame < kFrames; ++frame) {
            app->UpdateFrames();
            ASSERT_EQ(PausedPixels(board), 0) << "PAUSED over the field in frame " << frame << " after the tip's OK";
        }
        EXPECT_EQ(app->GetDialog(kStartTipDialog), nullptr) << "the tip did not close";
        Shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, StartTipPixelsTest, ::testing::Values(Device::ES20, Device::Software), DeviceName);

} // namespace boardtips
