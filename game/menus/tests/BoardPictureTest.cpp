// The drawn board against the board's state, for every mode in the middle
// of a game on the built content: each mode is played by touch until a
// special gem has gone off and the board has settled, then one frame is
// drawn by the software device and by the OpenGL ES 2.0 device. At each
// cell's centre the picture shows the gem the board holds there (or the
// ice covering it), no cell is flat white unless its gem is white, and the
// board's frame and its menu button lie where the layout puts them.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/poker/PokerBoard.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

enum class Device { Software, ES2 };

// The mean colour of the 5 x 5 pixels round (x, y) of a picture, and whether
// they are all one colour.
struct Patch {
    uint32_t mean;
    bool flat;
};
Patch PatchAt(const uint32_t* pixels, int stride, int x, int y) {
    int sum[3] = {};
    bool flat = true;
    const uint32_t first = pixels[y * stride + x] & 0xFFFFFF;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const uint32_t p = pixels[(y + dy) * stride + x + dx];
            flat = flat && RgbDistance(p, first) <= 2;
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<int>(p >> (16 - 8 * c) & 255);
        }
    return {0xFF000000u | uint32_t(sum[0] / 25) << 16 | uint32_t(sum[1] / 25) << 8 | uint32_t(sum[2] / 25), flat};
}

int SquaredDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255);
        sum += d * d;
    }
    return sum;
}

// A colour with a translucent layer laid over it.
uint32_t Under(uint32_t argb, const Color& layer) {
    uint32_t out = 0xFF000000u;
    const int over[3] = {layer.mRed, layer.mGreen, layer.mBlue};
    for (int c = 0; c < 3; ++c) {
        const int own = static_cast<int>(argb >> (16 - 8 * c) & 255);
        out |= uint32_t((own * (255 - layer.mAlpha) + over[c] * layer.mAlpha) / 255) << (16 - 8 * c);
    }
    return out;
}

bool White(uint32_t argb) { return (argb & 0xFFFFFF) >= 0xF0F0F0 && RgbDistance(argb, 0xFFFFFFFF) <= 15; }

class BoardPictureTest : public PlayThroughTest, public ::testing::WithParamInterface<Device> {
protected:
    BoardPictureTest() { PresentOnceASecond(); } // the frame checked is drawn by DrawFrame

    // Played by touch, setting off a flame or star gem as soon as there is
    // one, until one has exploded or fired (well before any game's end), then
    // left until the board rests with no dialog open and the explosions'
    // effects have run out.
    void PlayUntilASpecialHasGoneOff() {
        Board* board = app->mBoard;
        const auto detonated = [&] { return board->mGameStats[12] + board->mGameStats[13] > 0; };
        // No frame is drawn meanwhile: the moves need none, and the test stays fast.
        app->mWidgetManager->mScreenImage = nullptr;
        int swaps = 0;
        while (swaps < kMaxSwaps && !detonated() && app->mBoard == board && SwapByTouch(true)) ++swaps;
        app->mWidgetManager->mScreenImage = &screen;
        EXPECT_TRUE(detonated()) << "no special gem went off in " << swaps << " moves";
        RunFor(3000);
        // At rest in play: no dialog, no level's end (its transition, the
        // badges it shows over the board), no announcement (a level's
        // "LEVEL COMPLETE" dims the gems while it shows, after the
        // transition), and no sweep of the sun's light over the gems (it
        // lights them for a few seconds now and then), and the board open to
        // moves again (Poker dims it while a hand is paid).
        const auto atRest = [&] {
            return board->IsBoardStill() && board->CanPlay() && app->GetDialogCount() == 0 &&
                   !Board::IsBadgeMenuOverBoard() && board->mHyperspace == nullptr && board->mLevelCompleteTicks == 0 &&
                   board->mAnnouncements.empty() && !boardapp::IsCurveRunning(board->mSunPosition);
        };
        const uint64_t end = hostkit::clock::MonotonicMs() + 30000;
        while (!atRest() && hostkit::clock::MonotonicMs() < end) {
            AnswerDialogs();
            if (Board::IsBadgeMenuOverBoard()) TapThroughBadges();
            RunFor(100);
        }
        EXPECT_TRUE(atRest()) << "the board does not come to rest";
    }

    // One frame of the screen drawn by the device under test.
    std::vector<uint32_t> DrawFrame(bool dump = true) {
        const int w = app->mWidth, h = app->mHeight;
        std::vector<uint32_t> pixels;
        if (GetParam() == Device::Software) {
            app->mWidgetManager->DrawScreen();
            pixels.assign(screen.GetBits(), screen.GetBits() + w * h);
        } else {
            GLDevice gl(GLApi::ES2, w, h);
            EXPECT_TRUE(gl.ok());
            if (!gl.ok()) return {};
            pixels = Vilo::testing::PixelsDrawnOnDevice(gl, *app, [&] {
                app->mWidgetManager->mScreenImage = &gl.target();
                app->mWidgetManager->DrawScreen();
                app->mWidgetManager->mScreenImage = &screen;
            });
            gl.ReleaseImages();
        }
        if (dump) Dump(pixels);
        return pixels;
    }
    // With QV3_BOARD_SHOTS naming a folder, each checked frame is written
    // there as "<mode>_<device>.png" to be looked at, opaque as the screen
    // shows it (a GL frame read back keeps the alpha its blends left).
    void Dump(const std::vector<uint32_t>& pixels) {
        const char* folder = std::getenv("QV3_BOARD_SHOTS");
        if (folder == nullptr || *folder == '\0' || pixels.empty()) return;
        ImageLib::Image image(app->mWidth, app->mHeight);
        std::transform(pixels.begin(), pixels.end(), image.GetBits(), [](uint32_t p) { return p | 0xFF000000u; });
        ImageLib::WritePNGImage(std::string(folder) + "/" + mode + (GetParam() == Device::ES2 ? "_es2" : "_sw") + ".png",
                                &image);
    }

    // The colour of each still gem as the board shows it: the middle of its
    // cel, under the mine's shading in Diamond Mine.
    std::array<uint32_t, 7> GemColours() {
        std::array<uint32_t, 7> colours{};
        MemoryImage* gems = IMAGE_RAZE_SHADOWED != nullptr ? IMAGE_RAZE_SHADOWED->AsMemoryImage() : nullptr;
        EXPECT_NE(gems, nullptr);
        if (gems == nullptr) return colours;
        for (int color = 0; color < 7; ++color) {
            const TRect<int> cel = gems->GetCelRect(color);
            colours[size_t(color)] =
                PatchAt(gems->GetBits(), gems->GetWidth(), cel.x + cel.width / 2, cel.y + cel.height / 2).mean;
            if (dynamic_cast<DigBoard*>(app->mBoard) != nullptr)
                colours[size_t(color)] = Under(colours[size_t(color)], DigBoard::kShaftShade);
        }
        return colours;
    }

    // Each cell's centre against the piece the board holds there.
    void CheckCells(const std::vector<uint32_t>& pixels) {
        Board* board = app->mBoard;
        const int h = boardapp::ScreenHeight();
        const std::array<uint32_t, 7> gems = GemColours();
        for (int row = 0; row < Board::kSize; ++row)
            for (int col = 0; col < Board::kSize; ++col) {
                Piece* piece = board->mGrid[row][col];
                const int x = board->mX + (board->GetBoardX() + col * Board::kCell + Board::kCell / 2) * h / 1200;
                const int y = board->mY + (board->GetBoardY() + board->mBoardShiftY + row * Board::kCell +
                                           Board::kCell / 2) * h / 1200;
                const Patch patch = PatchAt(pixels.data(), app->mWidth, x, y);
                SCOPED_TRACE(::testing::Message() << "cell (" << row << ", " << col << ") at (" << x << ", " << y
                                                  << "): drawn " << std::hex << patch.mean);
                const bool gem = piece != nullptr && piece->mColor >= 0 && piece->mColor <= 6;
                EXPECT_FALSE(patch.flat && White(patch.mean) && !(gem && piece->mColor == 1)) << "a flat white cell";
                // Special gems are drawn from their own animated art, not the gem's cel.
                if (!gem || piece->IsFlagSet(Piece::DIG_TILE | Piece::HYPERCUBE | Piece::BUTTERFLY | Piece::FLAME |
                                             Piece::STAR))
                    continue;
                const uint32_t expected = gems[size_t(piece->mColor)];
                // The drawn colour is the gem's, nearer to it than to any other
                // gem's; Ice Storm's gems lie over their column's ice.
                EXPECT_LE(RgbDistance(patch.mean, expected), kTolerance)
                    << "gem " << piece->mColor << " is " << std::hex << expected;
                for (int other = 0; other < 7; ++other) {
                    if (other == piece->mColor) continue;
                    EXPECT_LT(SquaredDistance(patch.mean, expected), SquaredDistance(patch.mean, gems[size_t(other)]))
                        << "nearer to gem " << other << ", " << std::hex << gems[size_t(other)];
                }
            }
    }

    // A frame piece the board draws: its image and where its top-left
    // corner lands on the screen.
    struct FramePiece {
        Image* image;
        int left, top;
    };

    // The top and bottom frames of the board, as its mode draws them:
    // Butterflies its own frame round its lower board, Poker its two bars
    // along the board's top and bottom edges, the others the shared frame
    // (or the progress-bar frame on top) where the board wants them.
    std::vector<FramePiece> FramePieces() {
        Board* board = app->mBoard;
        const int h = boardapp::ScreenHeight();
        const auto atOffset = [&](Image* image, int id) {
            return FramePiece{image, board->mX + boardapp::ImagePixelsX(id),
                              board->mY + boardapp::ImagePixelsY(id) + board->mBoardShiftY * h / 1200};
        };
        std::vector<FramePiece> pieces;
        if (dynamic_cast<ButterflyBoard*>(board) != nullptr) {
            pieces.push_back(atOffset(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME,
                                      IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID));
            pieces.push_back(atOffset(IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_BOTTOM,
                                      IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_BOTTOM_ID));
        } else if (dynamic_cast<PokerBoard*>(board) != nullptr) {
            const int left = board->mX + board->GetBoardX() * h / 1200;
            if (Image* top = IMAGE_INGAMEUI_POKER_BOARD_SEPERATOR_FRAME_COPY)
                pieces.push_back({top, left, board->mY + board->GetBoardY() * h / 1200 - top->GetHeight()});
            pieces.push_back({IMAGE_INGAMEUI_POKER_BOARD_SEPERATOR_FRAME, left,
                              board->mY + (board->GetBoardY() + 1024) * h / 1200});
        } else {
            const bool bar = board->WantCountdownBar() || board->WantTopLevelBar();
            if (board->WantTopFrame())
                pieces.push_back(bar ? atOffset(IMAGE_INGAMEUI_PROGRESS_BAR_FRAME, IMAGE_INGAMEUI_PROGRESS_BAR_FRAME_ID)
                                     : atOffset(IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME,
                                                IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID));
            if (board->WantBottomFrame())
                pieces.push_back(
                    atOffset(IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME, IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME_ID));
        }
        return pieces;
    }

    // The board's frames show their images' opaque pixels where the mode
    // puts them, but where a piece drawn after lies over them (Butterflies'
    // bottom bar over its frame's lower rim).
    void CheckFrame(const std::vector<uint32_t>& pixels) {
        const std::vector<FramePiece> pieces = FramePieces();
        EXPECT_FALSE(pieces.empty());
        const auto coveredAfter = [&](size_t piece, int x, int y) {
            for (size_t later = piece + 1; later < pieces.size(); ++later) {
                const FramePiece& over = pieces[later];
                if (over.image != nullptr && x >= over.left && y >= over.top &&
                    x < over.left + over.image->GetWidth() && y < over.top + over.image->GetHeight())
                    return true;
            }
            return false;
        };
        for (size_t piece = 0; piece < pieces.size(); ++piece) {
            const FramePiece& frame = pieces[piece];
            MemoryImage* image = frame.image != nullptr ? frame.image->AsMemoryImage() : nullptr;
            if (image == nullptr) continue;
            const int left = frame.left, top = frame.top;
            int opaque = 0, matching = 0;
            for (int iy = 2; iy < image->GetHeight() - 2; iy += 7)
                for (int ix = 2; ix < image->GetWidth() - 2; ix += 13) {
                    const uint32_t own = image->GetBits()[iy * image->GetWidth() + ix];
                    const int sx = left + ix, sy = top + iy;
                    if (own >> 24 != 255 || sx < 0 || sy < 0 || sx >= app->mWidth || sy >= app->mHeight ||
                        coveredAfter(piece, sx, sy))
                        continue;
                    ++opaque;
                    if (RgbDistance(pixels[size_t(sy * app->mWidth + sx)], own) <= kTolerance) ++matching;
                }
            // Most of the frame is seen; effects and the HUD may lie over the rest.
            EXPECT_GT(opaque, 0);
            EXPECT_GE(matching * 10, opaque * 9) << matching << " of " << opaque << " frame pixels at (" << left
                                                 << ", " << top << ")";
        }
    }

    // The board's menu button of the HUD is drawn inside its widget's
    // rectangle, where the layout puts it: the frame drawn again without it
    // differs there and nowhere else (a margin of a few pixels aside, for
    // its shadow and the filtering at its edges).
    void CheckMenuButton(const std::vector<uint32_t>& pixels) {
        Widget* button = app->mBoard->mMenuButton;
        const TPoint<int> at = button->GetAbsPos();
        const TRect<int> rect(at.x, at.y, button->mWidth, button->mHeight);
        button->mVisible = false;
        const std::vector<uint32_t> without = DrawFrame(false);
        button->mVisible = true;
        ASSERT_EQ(without.size(), pixels.size());
        constexpr int kMargin = 6;
        int inside = 0, outside = 0;
        for (int y = 0; y < app->mHeight; ++y)
            for (int x = 0; x < app->mWidth; ++x) {
                const size_t i = size_t(y * app->mWidth + x);
                if (RgbDistance(pixels[i], without[i]) <= 8) continue;
                if (rect.Contains(TPoint<int>(x, y))) ++inside;
                else if (x < rect.x - kMargin || y < rect.y - kMargin || x >= rect.x + rect.width + kMargin ||
                         y >= rect.y + rect.height + kMargin)
                    ++outside;
            }
        EXPECT_GT(inside * 4, rect.width * rect.height) << "the menu button is not drawn in its rectangle";
        EXPECT_EQ(outside, 0) << "the menu button is drawn outside its rectangle";
    }

    // Each mode's game dealt from one seed, whatever numbers the program drew
    // before it: the same boards and moves in every run.
    static constexpr unsigned long kDealSeed = 1;
    static constexpr int kMaxSwaps = 150;
    static constexpr int kTolerance = 48;
    std::string mode;
};

TEST_P(BoardPictureTest, TheDrawnBoardAgreesWithTheBoardsStateInEveryMode) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    for (const ModeBall& entry : ModeBalls()) {
        mode = entry.name;
        SCOPED_TRACE(mode);
        SRand(kDealSeed);
        ASSERT_NO_FATAL_FAILURE(StartMode(entry.ball, entry.gameMode));
        PlayUntilASpecialHasGoneOff();
        ASSERT_EQ(app->GetDialogCount(), 0) << "a dialog stays open over the board";
        const std::vector<uint32_t> pixels = DrawFrame();
        ASSERT_FALSE(pixels.empty());
        CheckCells(pixels);
        CheckFrame(pixels);
        CheckMenuButton(pixels);
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, BoardPictureTest, ::testing::Values(Device::Software, Device::ES2),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             return info.param == Device::ES2 ? std::string("ES2") : std::string("Software");
                         });

} // namespace
