// Poker in a real window as a player meets it at each screen mode: the mode
// started from the main menu by its crystal ball, its help and first tips
// answered by their buttons, then played with clicks. What the frame shows
// is read from the window and held against the places the game drew its
// pictures and texts at: the hint under the pay table stands inside the
// table's box; the boosters stand where they stood once the pause menu has
// come and gone; a click on a row of the pay table opens the hand's
// information on a panel that its texts read well on; the skull bar's fill
// stays inside the bar's rim, its skull and slash stand on the bar, the
// skull's tip shows the skull in its spotlight, and the slash's strike at a
// bust stays on the screen and falls on the pay table.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/Dialog.h"
#include "framework/foundation/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/BoardApp.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/PauseMenu.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/settings/SettingsJson.h"

namespace pokerwindow {
namespace {

using namespace Vilo;
using windowedgame::Describe;
using windowedgame::Inside;
using windowedgame::Narrow;
using windowedgame::PlatformScreensWindowTest;

// A pixel of the window (0xAARRGGBB) as a colour.
Color Rgb(uint32_t pixel) { return Color((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// The texts and pictures of the frames drawn while it records, in drawing
// order; a text by the box of its line, from its ascent to its descent; with
// the board named, each with how far the board's skull bar bust had run.
struct Recorder : TextObserver, ImageObserver {
    struct Drawn {
        std::wstring text;
        Image* image = nullptr;
        TRect<int> rect;
        float bust = -1; // the bust curve's input while it runs, else -1
    };
    void TextDrawn(const Graphics&, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& line,
                   const Color&) override {
        drawn.push_back({text, nullptr, line});
    }
    void ImageDrawn(const Graphics&, Image* image, const TRect<int>& rect) override {
        const float bust = board != nullptr && CurveRunning(board->mBustCurve) ? board->mBustCurve.GetInVal() : -1;
        drawn.push_back({L"", image, rect, bust});
        if (image == IMAGE_INGAMEUI_POKER_HAND_LIST) ++frames; // once a frame
    }
    std::vector<Drawn> drawn;
    int frames = 0;
    PokerBoard* board = nullptr;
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
    // The mean relative luminance of the window's pixels in the rectangle.
    double Luminance(const TRect<int>& r) const {
        double sum = 0;
        int count = 0;
        for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, pixels.height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, pixels.width); ++x, ++count)
                sum += RelativeLuminance(Rgb(At(x, y)));
        return count > 0 ? sum / count : 0;
    }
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

    // The frames drawn and recorded as Record does (three at least), with
    // no further condition, and the window as it shows the last, kept as a
    // picture of the name.
    Seen Look(const std::string& name) {
        return Record(name, [] { return true; });
    }
    // The frames drawn until the condition holds (three at least), recorded
    // as one, and the window as it shows the last.
    Seen Record(const std::string& name, const std::function<bool()>& until) {
        OnMain([&] {
            recorder = Recorder();
            recorder.board = dynamic_cast<PokerBoard*>(app->mBoard);
            Graphics::SetTextObserver(&recorder);
            Graphics::SetImageObserver(&recorder);
            return 0;
        });
        EXPECT_TRUE(WaitUntil([&] { return recorder.frames >= 3 && until(); })) << "no frames drawn";
        Seen seen;
        seen.drawn = OnMain([&] {
            Graphics::SetTextObserver(nullptr);
            Graphics::SetImageObserver(nullptr);
            return recorder.drawn;
        });
        seen.pixels = Window();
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
            SCOPED_TRACE(Narrow(text));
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
        // In each language, with a longer text too, the arrow follows the
        // whole text, and both stand inside the table's rim.
        const struct {
            const char* language;
            std::wstring text;
        } hints[] = {{"en-US", L"Tap for more info"}, {"es-ES", L"Toca para m\u00e1s informaci\u00f3n"},
                     {"de-DE", L"Tippe f\u00fcr mehr Infos"}};
        for (const auto& language : hints) {
            SCOPED_TRACE(language.language);
            OnMain([&] {
                hostkit::settings::Override("locale.languages", nlohmann::json::array({language.language}));
                app->mLocalisedStrings.SetString(5044, language.text, true);
                return 0;
            });
            const Seen seen = Look(std::string("hint-") + language.language);
            SCOPED_TRACE(seen.picture);
            const TRect<int> text = seen.Text(language.text);
            ASSERT_GT(text.width, 0) << "no hint drawn";
            EXPECT_TRUE(Inside(text, listInside)) << "the hint at " << Describe(text) << ", the table's inside at "
                                                  << Describe(listInside);
            const TRect<int> arrow = seen.Image(IMAGE_INGAMEUI_POKER_MORE_INFO_ARROW);
            EXPECT_TRUE(Inside(arrow, listInside)) << "the hint's arrow at " << Describe(arrow) << ", the table's inside at "
                                                   << Describe(listInside);
            EXPECT_GE(arrow.x, text.x + text.width) << "the arrow at " << Describe(arrow) << " over the hint at "
                                                    << Describe(text);
        }
        OnMain([&] {
            hostkit::settings::Override("locale.languages", nlohmann::json::array({"en-US"}));
            app->mLocalisedStrings.SetString(5044, L"Tap for more info", true);
            return 0;
        });

        // The pause menu by the MENU button and back by RESUME: the HUD
        // slides away and comes back, each booster where it stood.
        const std::vector<TRect<int>> before = Boosters(inPlay);
        for (const TRect<int>& booster : before) ASSERT_GT(booster.width, 0) << "a booster is not drawn";
        PauseMenu* pause = OpenPauseMenu();
        ASSERT_NE(pause, nullptr);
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
        // Before the first skull the shutter stands closed over the bar.
        const TRect<int> shutter = inPlay.Image(IMAGE_INGAMEUI_POKER_SKULL_SHUTTER);
        EXPECT_EQ(Describe(shutter), Describe(bar)) << "the shutter off the bar";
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

        // The skull and the slash over it stand on the bar.
        const TRect<int> skull = filled.Image(IMAGE_POKER_BAR_SKULL);
        const TRect<int> slash = filled.Image(IMAGE_POKER_SKULL_SLASH);
        EXPECT_TRUE(Inside(skull, bar)) << "the skull at " << Describe(skull) << ", the bar at " << Describe(bar);
        EXPECT_TRUE(Inside(slash, bar)) << "the slash at " << Describe(slash) << ", the bar at " << Describe(bar);
        EXPECT_TRUE(Inside(slash, TRect<int>(skull).Inflate(skull.width / 4, 0)))
            << "the slash at " << Describe(slash) << " off the skull at " << Describe(skull);

        // A new skull's tip: the board asks for it once the skull's
        // arrival has played, and its spotlight leaves the bar's skull as
        // bright as it was while the board far from it is dimmed.
        OnMain([&] {
            board->mSkullTutorialPending = true;
            StartCurve(board->mSkullAppearCurve, 313);
            return 0;
        });
        const std::function<bool()> skullTip = [&] {
            auto* tip = dynamic_cast<Qv3Dialog*>(app->GetDialog(18));
            return tip != nullptr && tip->mHeader == L"Poker skull" && tip->mSlideInDone;
        };
        ASSERT_TRUE(WaitUntil(skullTip)) << "no skull tip; state " << State();
        const Seen tip = Look("skull-tip");
        SCOPED_TRACE("the skull's tip: " + tip.picture);
        const TRect<int> skullInTip = tip.Image(IMAGE_POKER_BAR_SKULL);
        ASSERT_TRUE(Inside(skullInTip, TRect<int>(0, 0, tip.pixels.width, tip.pixels.height)))
            << "the skull at " << Describe(skullInTip);
        const TRect<int> farCorner(tip.pixels.width * 3 / 4, tip.pixels.height * 3 / 4, tip.pixels.width / 5,
                                   tip.pixels.height / 6);
        EXPECT_GE(tip.Luminance(skullInTip), 0.8 * filled.Luminance(skullInTip)) << "the skull is dimmed";
        EXPECT_LE(tip.Luminance(farCorner), 0.5 * filled.Luminance(farCorner)) << "no spotlight: the board is not dimmed";
        ASSERT_TRUE(AnswerTopDialog());

        // A full bar busts its one skull: the slash strikes down from the bar
        // onto the pay table's bottom row, growing and fading, every frame of
        // it on the screen.
        OnMain([&] {
            board->mSkullLevel = 0;
            board->mSkullBarTarget = board->mSkullBarShown = 1;
            StartCurve(board->mBustCurve, 314);
            return 0;
        });
        const Seen bust = Record("bust", [&] { return !CurveRunning(board->mBustCurve); });
        SCOPED_TRACE("the bust: " + bust.picture);
        const TRect<int> screen(0, 0, bust.pixels.width, bust.pixels.height);
        const Recorder::Drawn* latest = nullptr;
        int offScreen = 0;
        std::string firstOff;
        for (const Recorder::Drawn& drawn : bust.drawn) {
            if (drawn.image != IMAGE_POKER_SKULL_SLASH && drawn.image != IMAGE_POKER_SLASH_SHADOW) continue;
            if (!Inside(drawn.rect, screen) && offScreen++ == 0)
                firstOff = Describe(drawn.rect) + " at " + std::to_string(drawn.bust) + " of the bust";
            if (drawn.image == IMAGE_POKER_SKULL_SLASH && (latest == nullptr || drawn.bust > latest->bust)) latest = &drawn;
        }
        // The bar glows round itself.
        const TRect<int> glow = bust.Image(IMAGE_INGAMEUI_POKER_SKULL_BAR_GLOW);
        ASSERT_GT(glow.width, 0) << "no glow drawn in the bust";
        EXPECT_NEAR(glow.x + glow.width / 2, bar.x + bar.width / 2, 2) << "the glow at " << Describe(glow);
        EXPECT_NEAR(glow.y + glow.height / 2, bar.y + bar.height / 2, 2) << "the glow at " << Describe(glow);
        EXPECT_EQ(offScreen, 0) << "the slash or its shadow off the screen, first " << firstOff;
        ASSERT_NE(latest, nullptr) << "no slash drawn in the bust";
        ASSERT_GE(latest->bust, 0.75f) << "the bust's end was not drawn";
        EXPECT_TRUE(Inside(latest->rect, list)) << "the slash's strike at " << Describe(latest->rect) << ", the table at "
                                                << Describe(list);
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, PokerWindowTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string("At") + (info.param + 1); });

} // namespace
} // namespace pokerwindow
