// The drawn board against the board's state, for every mode in the middle
// of a game on the built content, at each art set: each mode is played by
// touch until a special gem has gone off and the board has settled, then
// one frame is drawn, at 1024x768 by the OpenGL ES 2.0 device, at 800x600
// and 1600x1200 by the software device. At each cell's centre the picture shows the gem
// the board holds there (or the ice covering it), no cell is flat white
// unless its gem is white, the board's frame and its menu button lie where
// the layout puts them, and no control, HUD picture or text lies over the
// gem grid or off the screen. One move later, the gems falling in are drawn
// only under the top frame's rim; in Ice Storm, a column's mountain and
// frost crown rising behind the top frame stay on the screen, off the grid
// and not above the frame, and the ice shows only inside the rims; a flame
// gem's flames in the top and bottom rows show only inside the rims.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Piece.h"
#include "game/menus/tests/LayoutChecks.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/poker/PokerBoard.h"

namespace {

using namespace Vilo;
using layout::Meets;
using playthrough::Describe;
using playthrough::PlayThroughTest;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;
using Vilo::testing::RgbDistance;

enum class Device { Software, ES2 };

// An art set's screen switch and the device its frames are drawn by.
struct Case {
    const char* screen;
    Device device;
};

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

class BoardPictureTest : public PlayThroughTest, public ::testing::WithParamInterface<Case> {
protected:
    BoardPictureTest() {
        screenMode = GetParam().screen;
        PresentOnceASecond(); // the frame checked is drawn by DrawFrame
    }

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

    // One frame of the screen drawn by the device under test; with a
    // recorder, the texts and images it draws are recorded meanwhile. With
    // a name the frame is dumped.
    std::vector<uint32_t> DrawFrame(const std::string& name = std::string(), layout::FrameRecorder* recorder = nullptr) {
        const int w = app->mWidth, h = app->mHeight;
        std::vector<uint32_t> pixels;
        const auto draw = [&](Image* target) {
            layout::FrameRecorder* active = recorder;
            std::unique_ptr<layout::FrameRecorder> own;
            if (active != nullptr && target != &screen) {
                // The recorder follows the device's own target.
                own = std::make_unique<layout::FrameRecorder>(target);
                active = own.get();
            }
            if (active != nullptr) active->Start(0);
            app->mWidgetManager->DrawScreen();
            if (active != nullptr) active->Stop();
            if (own != nullptr) {
                recorder->texts = own->texts;
                recorder->images = own->images;
            }
        };
        if (GetParam().device == Device::Software) {
            draw(&screen);
            pixels.assign(screen.GetBits(), screen.GetBits() + w * h);
        } else {
            GLDevice gl(GLApi::ES2, w, h);
            EXPECT_TRUE(gl.ok());
            if (!gl.ok()) return {};
            pixels = Vilo::testing::PixelsDrawnOnDevice(gl, *app, [&] {
                app->mWidgetManager->mScreenImage = &gl.target();
                draw(&gl.target());
                app->mWidgetManager->mScreenImage = &screen;
            });
            gl.ReleaseImages();
        }
        if (!name.empty()) Dump(pixels, name);
        return pixels;
    }
    // With QV3_BOARD_SHOTS naming a folder, each checked frame is written
    // there as "<screen>_<mode>_<name>_<device>.png" to be looked at, opaque
    // as the screen shows it (a GL frame read back keeps the alpha its
    // blends left).
    void Dump(const std::vector<uint32_t>& pixels, const std::string& name) {
        const char* folder = std::getenv("QV3_BOARD_SHOTS");
        if (folder == nullptr || *folder == '\0' || pixels.empty()) return;
        ImageLib::Image image(app->mWidth, app->mHeight);
        std::transform(pixels.begin(), pixels.end(), image.GetBits(), [](uint32_t p) { return p | 0xFF000000u; });
        ImageLib::WritePNGImage(std::string(folder) + "/" + (GetParam().screen + 1) + "_" + mode + "_" + name +
                                    (GetParam().device == Device::ES2 ? "_es2" : "_sw") + ".png",
                                &image);
    }

    // Pixels of the board's units, as the board converts them.
    static int S(int units) { return units * boardapp::ScreenHeight() / 1200; }
    // The gem grid on the screen, and the part of it inside the frame's
    // rims (which lie over the grid's edges).
    TRect<int> Grid() {
        Board* board = app->mBoard;
        const int left = board->mX + S(board->GetBoardX());
        const int top = board->mY + S(board->GetBoardY() + board->mBoardShiftY);
        return {left, top, S(board->GetBoardX() + 1024) - S(board->GetBoardX()),
                S(board->GetBoardY() + 1024) - S(board->GetBoardY())};
    }
    TRect<int> GridInsideRims() {
        TRect<int> grid = Grid();
        grid.Inflate(-BOARD_FRAME_OVERLAP_Y, -BOARD_FRAME_OVERLAP_Y);
        return grid;
    }

    // The pictures of the board's HUD, each drawn beside the gem grid: the
    // score and hint panels, the bars and Lightning's timer, Ice Storm's
    // meter and the mountains and frost crowns it raises over its columns.
    static std::vector<Image*> HudImages() {
        return {IMAGE_INGAMEUI_SCORE_WIDGET_CLASSIC,      IMAGE_INGAMEUI_HINT_FRAME_CLASSIC,
                IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME,      IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_DEAD,
                IMAGE_INGAMEUI_PROGRESS_BAR_BACK,         IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK,
                IMAGE_INGAMEUI_LIGHTNING_TIMER,           IMAGE_INGAMEUI_LIGHTNING_TIMER_DEAD,
                IMAGE_INGAMEUI_LIGHTNING_TIMER_GLOW,      IMAGE_QUEST_INFERNO_LAVA_UI_TOP,
                IMAGE_QUEST_INFERNO_LAVA_UI_THERMO,       IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL,
                IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL2,  IMAGE_QUEST_INFERNO_LAVA_ICEBERG,
                IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE,  IMAGE_QUEST_INFERNO_LAVA_MOUNTAINDOUBLE,
                IMAGE_QUEST_INFERNO_LAVA_FROST_TOP,       IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER};
    }

    // A picture's rectangle cut where its clip cuts it inside the screen
    // (a picture rising from behind a line); the screen's own edges do not
    // count as cuts.
    TRect<int> CutInsideTheScreen(const layout::Drawn& drawn) const {
        const TRect<int>& r = drawn.rect;
        const TRect<int>& c = drawn.clip;
        const int left = c.x > 0 ? std::max(r.x, c.x) : r.x, top = c.y > 0 ? std::max(r.y, c.y) : r.y;
        const int right = c.x + c.width < app->mWidth ? std::min(r.x + r.width, c.x + c.width) : r.x + r.width;
        const int bottom = c.y + c.height < app->mHeight ? std::min(r.y + r.height, c.y + c.height) : r.y + r.height;
        return {left, top, right - left, bottom - top};
    }

    // How many pixels outside the gem grid's part inside the rims differ
    // between two frames, and the box round them.
    std::string ChangedOutsideTheRims(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        const TRect<int> inside = GridInsideRims();
        int changed = 0, left = app->mWidth, top = app->mHeight, right = -1, bottom = -1;
        for (int y = 0; y < app->mHeight; ++y)
            for (int x = 0; x < app->mWidth; ++x) {
                const size_t i = size_t(y * app->mWidth + x);
                if (inside.Contains(TPoint<int>(x, y)) || RgbDistance(a[i], b[i]) <= 2) continue;
                ++changed;
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
            }
        if (changed == 0) return std::string();
        return std::to_string(changed) + " pixels within " +
               Describe(TRect<int>(left, top, right - left + 1, bottom - top + 1)) + " outside the rims " +
               Describe(inside);
    }

    // A flame gem in the top row and one in the bottom row, burning for two
    // seconds: their flames and sparks, and whatever else rests on a gem,
    // show only inside the rims, as the gems do (the frame drawn again
    // without the board's effects differs nowhere outside them).
    void CheckGemEffectsInsideTheRims() {
        Board* board = app->mBoard;
        int flames = 0;
        for (int row : {0, Board::kSize - 1})
            for (Piece* piece : board->mGrid[row])
                if (piece != nullptr && piece->mColor >= 0 && piece->mColor <= 6 && piece->mFlags == 0) {
                    board->Flamify(piece);
                    ++flames;
                    break;
                }
        ASSERT_EQ(flames, 2) << "no plain gem in the top or the bottom row";
        RunFor(2000);
        const std::vector<uint32_t> with = DrawFrame("flames");
        board->mPreFXManager->mAlpha = board->mPostFXManager->mAlpha = 0;
        const std::vector<uint32_t> without = DrawFrame();
        board->mPreFXManager->mAlpha = board->mPostFXManager->mAlpha = 1;
        ASSERT_EQ(with.size(), without.size());
        EXPECT_NE(with, without) << "no flame is drawn";
        const std::string outside = ChangedOutsideTheRims(with, without);
        EXPECT_TRUE(outside.empty()) << "the gems' effects draw " << outside;
    }

    // The board's controls, its HUD pictures and its texts lie whole on
    // the screen and off the gem grid inside the rims (a control there
    // would take the grid's touches; the gems, drawn after the HUD, would
    // hide a picture or a text there).
    void CheckHudOffTheGrid(const layout::FrameRecorder& recorder) {
        const TRect<int> grid = GridInsideRims(), bounds(0, 0, app->mWidth, app->mHeight);
        SCOPED_TRACE("the grid inside the rims " + Describe(grid));
        for (Widget* child : app->mBoard->mChildren) {
            if (!child->mVisible || child->mWidth <= 0 || child->mHeight <= 0) continue;
            const TRect<int> rect = playthrough::ScreenRect(child);
            EXPECT_FALSE(Meets(rect, grid)) << "a control " << Describe(rect) << " lies on the grid";
            EXPECT_TRUE(playthrough::Inside(rect, bounds)) << "a control " << Describe(rect) << " leaves the screen";
        }
        const std::vector<Image*> hud = HudImages();
        for (const layout::DrawnImage& drawn : recorder.images) {
            if (drawn.image == nullptr || std::find(hud.begin(), hud.end(), drawn.image) == hud.end()) continue;
            const TRect<int> seen = drawn.rect.Intersection(drawn.clip);
            EXPECT_FALSE(Meets(seen, grid)) << "a HUD picture " << Describe(seen) << " lies on the grid";
            EXPECT_TRUE(playthrough::Inside(CutInsideTheScreen(drawn), bounds))
                << "a HUD picture " << Describe(drawn.rect) << " leaves the screen";
        }
        for (const layout::DrawnText& text : recorder.texts)
            EXPECT_FALSE(Meets(text.rect, grid))
                << "\"" << playthrough::Narrow(text.text) << "\" " << Describe(text.rect) << " lies on the grid";
    }

    // One move by touch, then the board run on until a gem falls in from
    // above the grid; what is drawn of each gem falling in (the pictures
    // centred on it) shows only under the top frame's rim.
    void CheckGemsFallingIn() {
        Board* board = app->mBoard;
        ASSERT_TRUE(SwapByTouch());
        const int rimTop = GridInsideRims().y;
        // Caught while it crosses the rim, a quarter of it under the rim.
        const auto fallingIn = [&] {
            std::vector<Piece*> pieces;
            for (auto& row : board->mGrid)
                for (Piece* piece : row)
                    if (piece != nullptr && piece->mY < 0 &&
                        board->mY + S(int(piece->GetScreenY()) + 128 + board->mBoardShiftY) > rimTop + S(32))
                        pieces.push_back(piece);
            return pieces;
        };
        ASSERT_TRUE(RunUntil([&] { return !fallingIn().empty(); }, 5000)) << "no gem falls in";
        layout::FrameRecorder recorder(&screen);
        DrawFrame("falling", &recorder);
        for (Piece* piece : fallingIn()) {
            const int cx = board->mX + S(int(piece->GetScreenX()) + 64);
            const int cy = board->mY + S(int(piece->GetScreenY()) + 64 + board->mBoardShiftY);
            for (const layout::DrawnImage& drawn : recorder.images) {
                const int dx = drawn.rect.x + drawn.rect.width / 2 - cx, dy = drawn.rect.y + drawn.rect.height / 2 - cy;
                if (std::abs(dx) > 3 || std::abs(dy) > 3) continue;
                const TRect<int> seen = drawn.rect.Intersection(drawn.clip);
                EXPECT_GE(seen.y, rimTop) << "a gem falling in at (" << cx << ", " << cy << ") shows from y " << seen.y
                                          << ", over the top frame's rim";
            }
        }
    }

    // Ice Storm left without moves until a column's ice has topped the
    // board and its mountain has risen nearly whole: the mountain and the
    // frost crown lie on the screen and off the grid, and stand on the top
    // frame, not above it; the ice shows only inside the rims.
    void CheckIceStormCaps() {
        auto* board = dynamic_cast<InfernoBoard*>(app->mBoard);
        ASSERT_NE(board, nullptr);
        const auto risen = [&] {
            for (int i = 0; i < InfernoBoard::kCols; ++i) {
                ColData& col = board->mCols[i];
                if (col.mOwner == i && col.mSkullShow.GetOutVal() >= 0.99f && board->ColDanger(col) >= 0.85f) return true;
            }
            return false;
        };
        // The board raises a mountain as it draws a column at the top: a
        // frame is drawn every hundredth step (once a second), on a screen
        // of one pixel (its pixels are not needed).
        MemoryImage pixel;
        pixel.Create(1, 1);
        app->mWidgetManager->mScreenImage = &pixel;
        int step = 0;
        const bool reached = RunUntil(
            [&] {
                if (++step % 100 == 0) app->mWidgetManager->DrawScreen();
                return risen() || board->mGameOverState != 0;
            },
            240000);
        app->mWidgetManager->mScreenImage = &screen;
        ASSERT_TRUE(reached && risen()) << "no column's mountain rises";
        layout::FrameRecorder recorder(&screen);
        DrawFrame("caps", &recorder);
        const auto isCap = [](Image* image) {
            return image != nullptr && (image == IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE ||
                                        image == IMAGE_QUEST_INFERNO_LAVA_MOUNTAINDOUBLE ||
                                        image == IMAGE_QUEST_INFERNO_LAVA_FROST_TOP ||
                                        image == IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER);
        };
        EXPECT_TRUE(std::any_of(recorder.images.begin(), recorder.images.end(),
                                [&](const layout::DrawnImage& drawn) { return isCap(drawn.image); }))
            << "no mountain or crown is drawn";
        CheckHudOffTheGrid(recorder);
        // The columns' ice, the topped one's cap too, shows only inside the
        // rims: the frame drawn again without the columns' animations
        // differs nowhere outside them.
        const std::vector<uint32_t> with = DrawFrame();
        std::vector<std::unique_ptr<KelAnim>> held;
        for (ColData& col : board->mCols) {
            held.push_back(std::move(col.mColumnAnim1));
            held.push_back(std::move(col.mColumnAnim2));
        }
        const std::vector<uint32_t> without = DrawFrame();
        for (size_t i = 0; i < held.size(); i += 2) {
            board->mCols[i / 2].mColumnAnim1 = std::move(held[i]);
            board->mCols[i / 2].mColumnAnim2 = std::move(held[i + 1]);
        }
        ASSERT_EQ(with.size(), without.size());
        EXPECT_NE(with, without) << "no column is drawn";
        const std::string outside = ChangedOutsideTheRims(with, without);
        EXPECT_TRUE(outside.empty()) << "the columns draw " << outside;
        // Nor do the mountain and the crown stand above the top frame: the
        // frame drawn again without them is the same above the frame's top.
        std::vector<CurvedVal> shown;
        for (ColData& col : board->mCols) {
            shown.push_back(col.mSkullShow);
            col.mSkullShow.SetConstant(0);
        }
        const std::vector<uint32_t> bare = DrawFrame();
        for (size_t i = 0; i < shown.size(); ++i) board->mCols[i].mSkullShow = shown[i];
        ASSERT_EQ(with.size(), bare.size());
        EXPECT_NE(with, bare) << "no mountain or crown shows";
        const int frameTop = board->mY + boardapp::ImagePixelsY(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME_ID);
        int above = 0;
        for (int y = 0; y < frameTop; ++y)
            for (int x = 0; x < app->mWidth; ++x)
                above += RgbDistance(with[size_t(y * app->mWidth + x)], bare[size_t(y * app->mWidth + x)]) > 2;
        EXPECT_EQ(above, 0) << "pixels of the mountains and crowns above the top frame's top at y " << frameTop;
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
        const std::vector<uint32_t> without = DrawFrame();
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
        layout::FrameRecorder recorder(&screen);
        const std::vector<uint32_t> pixels = DrawFrame("rest", &recorder);
        ASSERT_FALSE(pixels.empty());
        CheckCells(pixels);
        CheckFrame(pixels);
        CheckMenuButton(pixels);
        CheckHudOffTheGrid(recorder);
        ASSERT_NO_FATAL_FAILURE(CheckGemEffectsInsideTheRims());
        ASSERT_NO_FATAL_FAILURE(CheckGemsFallingIn());
        if (entry.gameMode == InfernoBoard::kGameMode) {
            ASSERT_NO_FATAL_FAILURE(CheckIceStormCaps());
        }
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

INSTANTIATE_TEST_SUITE_P(ArtSets, BoardPictureTest,
                         ::testing::Values(Case{"-600", Device::Software}, Case{"-768", Device::ES2},
                                           Case{"-1200", Device::Software}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string("at") + (info.param.screen + 1) +
                                    (info.param.device == Device::ES2 ? "ES2" : "Software");
                         });

} // namespace
