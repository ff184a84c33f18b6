// Poker in a real window as a player meets it at each screen mode: the mode
// started from the main menu by its crystal ball, its help and first tips
// answered by their buttons, then played with clicks. What the frame shows
// is read from the window and held against the places the game drew its
// pictures and texts at: the hint under the pay table stands inside the
// table's box; the boosters stand where they stood once the pause menu has
// come and gone; a click on a row of the pay table opens the hand's
// information on a panel that its texts read well on; the skull bar's fill
// stays inside the bar's rim.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/PauseMenu.h"
#include "game/modes/poker/PokerBoard.h"
#include "hostkit/gl/Gl.h"

namespace pokerwindow {
namespace {

using namespace Vilo;
using windowedgame::PlatformScreensWindowTest;

constexpr int kPause = 16;

std::string Describe(const TRect<int>& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}
bool Inside(const TRect<int>& inner, const TRect<int>& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// A pixel of the window (0xAARRGGBB) as a colour.
Color Rgb(uint32_t pixel) { return Color((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// The texts and pictures of the frames drawn while it records, in drawing
// order; a text by the box of its line, from its ascent to its descent.
struct Recorder : TextObserver, ImageObserver {
    struct Drawn {
        std::wstring text;
        Image* image = nullptr;
        TRect<int> rect;
    };
    void TextDrawn(const Graphics&, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& line,
                   const Color&) override {
        drawn.push_back({text, nullptr, line});
    }
    void ImageDrawn(const Graphics&, Image* image, const TRect<int>& rect) override {
        drawn.push_back({L"", image, rect});
        if (image == IMAGE_INGAMEUI_POKER_HAND_LIST) ++frames; // once a frame
    }
    std::vector<Drawn> drawn;
    int frames = 0;
};

// A frame as the player sees it: the window's pixels, and the texts and
// pictures the game drew into it.
struct Seen {
    std::vector<Recorder::Drawn> drawn;
    hostkit::gl::testing::Frame pixels;
    std::string picture; // the window's picture, for a failure's message

    // The last place the picture was drawn at, and where in drawing order;
    // empty and -1 when it was not.
    TRect<int> Image(Vilo::Image* image, int* order = nullptr) const {
        for (size_t i = drawn.size(); i-- > 0;)
            if (drawn[i].image == image) {
                if (order != nullptr) *order = static_cast<int>(i);
                return drawn[i].rect;
            }
        if (order != nullptr) *order = -1;
        return {};
    }
    // The last place the text was drawn at after the given place in drawing order.
    TRect<int> Text(const std::wstring& text, int after = -1) const {
        for (size_t i = drawn.size(); i-- > static_cast<size_t>(after + 1);)
            if (drawn[i].image == nullptr && drawn[i].text == text) return drawn[i].rect;
        return {};
    }
    uint32_t At(int x, int y) const { return pixels.Argb(x, y); }
};

// The inside of a box picture, where it shows its plain ground: from its
// middle out along its middle row and column until its shade changes at
// once, at the inner edge of its rim. In screen pixels, the picture drawn at
// the place.
TRect<int> InsideOfBox(Image* box, const TRect<int>& place) {
    auto* memory = dynamic_cast<MemoryImage*>(box);
    if (memory == nullptr) return {};
    const uint32_t* bits = memory->GetBits();
    const int w = memory->GetWidth(), h = memory->GetHeight();
    const auto pixel = [&](int x, int y) { return bits[y * w + x]; };
    const auto jump = [](uint32_t a, uint32_t b) {
        int difference = 0;
        for (int shift : {0, 8, 16, 24}) difference += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return difference > 24;
    };
    const int cx = w / 2, cy = h / 2;
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && !jump(pixel(left - 1, cy), pixel(left, cy))) --left;
    while (right < w - 1 && !jump(pixel(right + 1, cy), pixel(right, cy))) ++right;
    while (top > 0 && !jump(pixel(cx, top - 1), pixel(cx, top))) --top;
    while (bottom < h - 1 && !jump(pixel(cx, bottom + 1), pixel(cx, bottom))) ++bottom;
    return TRect<int>(place.x + left, place.y + top, right - left + 1, bottom - top + 1);
}

class PokerWindowTest : public PlatformScreensWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    PokerBoard* Poker() { return OnMain([&] { return dynamic_cast<PokerBoard*>(app->mBoard); }); }

    // The board in play, come in (its HUD with it): at rest, no dialog over
    // it, and so for a while (a tip may come over it once the first deal
    // has settled).
    bool AwaitPokerInPlay() {
        for (int round = 0; round < 4; ++round)
            if (AwaitPlayableBoard() && WaitSteps(30) && OnMain([&] { return BoardPlayable() && Settled(app->mBoard); }))
                return true;
        return false;
    }

    // Two whole frames drawn and recorded, and the window as it shows the
    // last, kept as a picture of the name.
    Seen Look(const std::string& name) {
        OnMain([&] {
            recorder = Recorder();
            Graphics::SetTextObserver(&recorder);
            Graphics::SetImageObserver(&recorder);
            return 0;
        });
        EXPECT_TRUE(WaitUntil([&] { return recorder.frames >= 3; })) << "no frames drawn";
        Seen seen;
        seen.drawn = OnMain([&] {
            Graphics::SetTextObserver(nullptr);
            Graphics::SetImageObserver(nullptr);
            return recorder.drawn;
        });
        seen.pixels = OnMain([] { return hostkit::gl::testing::WindowPixels(); });
        seen.picture = SaveWindow(name);
        return seen;
    }

    // The boosters where the frame shows them: the wild card, the shuffle and the hint.
    static std::vector<TRect<int>> Boosters(const Seen& seen) {
        return {seen.Image(IMAGE_BOOSTS_WILDCARD), seen.Image(IMAGE_BOOSTS_SHUFFLE), seen.Image(IMAGE_BOOSTS_HINT)};
    }

    // The hand's name, its two description lines and the dismissal, drawn
    // over the information panel: each inside the panel, its letters (the
    // line's darkest pixels) against the panel's picture under the line (by
    // its median) at a contrast of 4.5 at least.
    void ExpectReadableOnThePanel(const Seen& info, int hand) {
        int panelOrder = -1;
        const TRect<int> panel = info.Image(IMAGE_INGAMEUI_POKER_HAND_INFO_HOVER, &panelOrder);
        ASSERT_GT(panel.width, 0) << "no information panel drawn";
        auto* picture = OnMain([] { return dynamic_cast<MemoryImage*>(IMAGE_INGAMEUI_POKER_HAND_INFO_HOVER); });
        ASSERT_NE(picture, nullptr);
        const int width = OnMain([&] { return picture->GetWidth(); });
        const std::vector<uint32_t> bits = OnMain([&] {
            const uint32_t* first = picture->GetBits();
            return std::vector<uint32_t>(first, first + width * picture->GetHeight());
        });
        for (const std::wstring& text : {PokerBoard::PokerHandNames[hand], PokerBoard::HandDescriptions[2 * hand],
                                         PokerBoard::HandDescriptions[2 * hand + 1], std::wstring(L"( Tap to dismiss )")}) {
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            const TRect<int> line = info.Text(text, panelOrder);
            ASSERT_GT(line.width, 0) << "not drawn over the panel";
            EXPECT_TRUE(Inside(line, panel)) << Describe(line) << " off the panel at " << Describe(panel);
            Color ink = Color::White;
            std::vector<Color> ground;
            for (int y = std::max(line.y, panel.y); y < std::min(line.y + line.height, panel.y + panel.height); ++y)
                for (int x = std::max(line.x, panel.x); x < std::min(line.x + line.width, panel.x + panel.width); ++x) {
                    if (RelativeLuminance(Rgb(info.At(x, y))) < RelativeLuminance(ink)) ink = Rgb(info.At(x, y));
                    ground.push_back(Rgb(bits[(y - panel.y) * width + (x - panel.x)]));
                }
            if (ground.empty()) {
                ADD_FAILURE() << "nothing of the panel behind it";
                continue;
            }
            const auto darker = [](const Color& a, const Color& b) { return RelativeLuminance(a) < RelativeLuminance(b); };
            std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end(), darker);
            EXPECT_GE(ContrastRatio(ink, ground[ground.size() / 2]), 4.5);
        }
    }

    Recorder recorder;
};

TEST_P(PokerWindowTest, ThePayTableItsHandInformationTheBoostersAndTheSkullBarAsDrawn) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(GetParam(), [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        MainMenu* menu = Menu();
        Tap(OnMain([&] { return menu->mScrollContainer->mPokerButton; }));
        ASSERT_TRUE(AwaitPokerInPlay()) << "state " << State();
        PokerBoard* board = Poker();
        const int h = OnMain([&] { return app->mHeight; });

        // The hint and its arrow stand on the pay table's plain ground, clear of its rim.
        const Seen inPlay = Look("in-play");
        SCOPED_TRACE("in play: " + inPlay.picture);
        const TRect<int> list = inPlay.Image(IMAGE_INGAMEUI_POKER_HAND_LIST);
        const TRect<int> listInside = OnMain([&] { return InsideOfBox(IMAGE_INGAMEUI_POKER_HAND_LIST, list); });
        const TRect<int> hint = inPlay.Text(L"Tap for more info");
        ASSERT_GT(hint.width, 0) << "no hint drawn";
        EXPECT_TRUE(Inside(hint, listInside)) << "the hint at " << Describe(hint) << ", the table's inside at "
                                              << Describe(listInside);
        const TRect<int> arrow = inPlay.Image(IMAGE_INGAMEUI_POKER_MORE_INFO_ARROW);
        EXPECT_TRUE(Inside(arrow, listInside)) << "the hint's arrow at " << Describe(arrow);

        // The pause menu by the MENU button and back by RESUME: the HUD
        // slides away and comes back, each booster where it stood.
        const std::vector<TRect<int>> before = Boosters(inPlay);
        for (const TRect<int>& booster : before) ASSERT_GT(booster.width, 0) << "a booster is not drawn";
        Tap(OnMain([&] { return static_cast<Widget*>(board->mMenuButton); }));
        auto* pause = OnMain([&] { return static_cast<PauseMenu*>(app->mInterfaceWidgets[7]); });
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kPause && Settled(pause); })) << "state " << State();
        Tap(OnMain([&] { return static_cast<Widget*>(pause->mResumeButton); }));
        ASSERT_TRUE(WaitUntil([&] {
            return app->mInterfaceState == kInGame && !board->mHUDAwayForMenu &&
                   !boardapp::IsCurveRunning(board->mSlidingHUDCurve);
        })) << "state " << State();
        const std::vector<TRect<int>> after = Boosters(Look("resumed"));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(Describe(after[i]), Describe(before[i])) << "booster " << i << " after the pause menu";

        // A click on the 3 of a Kind row, then on the Pair row at the
        // bottom with the panel open: each hand's name, description and the
        // dismissal stand on the information panel and read well on it.
        for (int row : {3, 6}) {
            SCOPED_TRACE("row " + std::to_string(row));
            TapAt(h / 4, h * 270 / 1200 + h / 25 * row + h / 50);
            ASSERT_TRUE(WaitUntil([&] { return board->mHandInfoOpen && board->mHandInfoRow == row; }));
            const Seen info = Look("hand-info-" + std::to_string(row));
            SCOPED_TRACE("the hand's information: " + info.picture);
            ExpectReadableOnThePanel(info, PokerBoard::kHands - 1 - row);
        }
        TapAt(h, h / 2); // off the table: the panel closes
        ASSERT_TRUE(WaitUntil([&] { return !board->mHandInfoOpen; }));

        // A skull on the bar and the bar half full: the fill runs from the
        // bar's left inside its rim (a tenth of the bar's height) and no
        // further. Its ink: the pixels of the fill's colour that the empty
        // bar of the frame in play did not show.
        OnMain([&] {
            board->mSkullLevel = 0;
            board->mSkullBarShowCurve.SetConstant(1);
            board->mSkullBarTarget = board->mSkullBarShown = 0.5f;
            return 0;
        });
        const Seen filled = Look("skull-bar");
        SCOPED_TRACE("the bar filled: " + filled.picture);
        const TRect<int> bar = filled.Image(IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND);
        ASSERT_GT(bar.width, 0) << "no skull bar drawn";
        const int rim = (std::min(bar.width, bar.height) + 9) / 10;
        const TRect<int> trough(bar.x + rim, bar.y + rim, bar.width - 2 * rim, bar.height - 2 * rim);
        const auto fillColoured = [](uint32_t pixel) {
            const auto near = [&](int shift, int value) {
                return std::abs(static_cast<int>((pixel >> shift) & 0xFF) - value) <= 10;
            };
            return near(16, 8) && near(8, 32) && near(0, 96);
        };
        int left = bar.x + bar.width, right = -1, top = bar.y + bar.height, bottom = -1;
        for (int y = bar.y - 2; y < bar.y + bar.height + 2; ++y)
            for (int x = bar.x - 2; x < bar.x + bar.width + 2; ++x) {
                if (!fillColoured(filled.At(x, y)) || fillColoured(inPlay.At(x, y))) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << "no fill drawn on the bar at " << Describe(bar);
        const TRect<int> fill(left, top, right - left + 1, bottom - top + 1);
        EXPECT_TRUE(Inside(fill, trough)) << "the fill at " << Describe(fill) << ", inside the rim at " << Describe(trough);
        EXPECT_LE(fill.x - trough.x, rim) << Describe(fill);
        EXPECT_NEAR(fill.x + fill.width, bar.x + bar.width / 2, 3) << Describe(fill);
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, PokerWindowTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string("At") + (info.param + 1); });

} // namespace
} // namespace pokerwindow
