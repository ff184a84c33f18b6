// What the menus draw at each screen mode (800x600, 1024x768 and 1600x1200
// with their art sets), read from the drawn frame against the widgets'
// rectangles: each mode's name across its ball; the options' heading centred
// on its panel; the about screen's
// links apart from each other and drawn as links, its credits roll over the
// whole of its inlay and only there; the Zen options tooltip's
// words legible on its box; nothing of the board's HUD beside the pause menu,
// and none of its buttons left behind by the level transition's slide; the
// usage-sharing question's answer in force greyed out.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/HighScoresMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuProfile.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/services/StoreMenu.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/Tooltip.h"
#include "game/ui/UsageSharingDialog.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;
using playthrough::ScreenRect;

// A pixel's relative luminance and the contrast of two luminances, as WCAG defines them.
double Luminance(uint32_t pixel) {
    return RelativeLuminance(Color((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255));
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast of letters with what lies around them in an area of the
// frame. The fill is the colour, of those that make up a twentieth of the
// letters' pixels (ink) or more, that stands out most from the rest of the
// area (their outline, any glow, the ground between them).
double FillContrast(const std::vector<uint32_t>& area, std::vector<uint32_t> ink, uint32_t* fill) {
    for (uint32_t& pixel : ink) pixel &= 0xE0E0E0;
    std::sort(ink.begin(), ink.end());
    double best = 0;
    for (size_t p = 0; p < ink.size();) {
        const auto end = std::upper_bound(ink.begin() + static_cast<std::ptrdiff_t>(p), ink.end(), ink[p]);
        const size_t run = static_cast<size_t>(end - ink.begin()) - p;
        if (run * 20 >= ink.size()) {
            double around = 0;
            int count = 0;
            for (uint32_t pixel : area)
                if ((pixel & 0xE0E0E0) != ink[p]) around += Luminance(pixel), ++count;
            const double c = count > 0 ? Contrast(Luminance(ink[p]), around / count) : 0;
            if (c > best) best = c, *fill = ink[p];
        }
        p += run;
    }
    return best;
}

// The share of some pixels that show a colour (their saturation above a
// quarter), rather than a grey.
double ColouredShare(const std::vector<uint32_t>& pixels) {
    size_t coloured = 0;
    for (uint32_t p : pixels) {
        const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
        const int high = std::max({r, g, b}), low = std::min({r, g, b});
        coloured += high > 0 && (high - low) * 4 > high;
    }
    return static_cast<double>(coloured) / static_cast<double>(std::max<size_t>(pixels.size(), 1));
}

// The smallest rectangle holding both.
TRect<int> Union(const TRect<int>& a, const TRect<int>& b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return TRect<int>(left, top, right - left, bottom - top);
}

class MenuScreensDrawnTest : public PlayThroughTest,
                             public TextObserver,
                             public ImageObserver,
                             public ::testing::WithParamInterface<const char*> {
protected:
    MenuScreensDrawnTest() {
        screenMode = GetParam();
        PresentOnceASecond(); // each frame read is drawn by DrawnTexts or Pixels
    }
    ~MenuScreensDrawnTest() override {
        Graphics::SetTextObserver(nullptr);
        Graphics::SetImageObserver(nullptr);
    }

    struct Text {
        std::wstring text;
        TRect<int> rect;
        double points = 0; // the font's em as drawn, in points (pixels) of the 1024x768 screen
    };
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>&,
                   const TRect<int>& line, const Color& color) override {
        if (g.mDestination != &screen || color.mAlpha == 0 || text.empty()) return;
        // An image font's em is its point size in pixels at its own scale;
        // the line's height gives the scale it is drawn at.
        auto* image = dynamic_cast<ImageFont*>(font);
        const double em = image != nullptr && font->GetHeight() > 0
                              ? line.height * image->GetDefaultPointSize() * image->mScale / font->GetHeight()
                              : line.height;
        texts.push_back({text, line, em * 768.0 / screen.GetHeight()});
    }
    void ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) override {
        if (g.mDestination == &screen && g.GetImageColor().mAlpha != 0) images.push_back({image, rect});
    }
    // The texts (and images) of one frame drawn now; with QV3_SHOTS naming a
    // folder the frame is also written there as "<name><mode>.png" to be looked at.
    std::vector<Text> DrawnTexts(const std::string& name) {
        texts.clear();
        images.clear();
        Graphics::SetTextObserver(this);
        Graphics::SetImageObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        Graphics::SetImageObserver(nullptr);
        if (const char* folder = std::getenv("QV3_SHOTS"); folder != nullptr && *folder != '\0') {
            ImageLib::Image image(screen.GetWidth(), screen.GetHeight());
            std::copy(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), image.GetBits());
            ImageLib::WritePNGImage(std::string(folder) + "/" + name + GetParam() + ".png", &image);
        }
        return texts;
    }
    // A text of the frame as drawn, and its rectangle.
    static Text FindText(const std::vector<Text>& drawn, const std::wstring& text) {
        for (const Text& t : drawn)
            if (t.text == text) return t;
        ADD_FAILURE() << "\"" << Narrow(text) << "\" is not drawn";
        return Text();
    }
    static TRect<int> Find(const std::vector<Text>& drawn, const std::wstring& text) { return FindText(drawn, text).rect; }
    std::vector<Text> texts;
    // Where the last frame drew an image inside a rectangle.
    TRect<int> DrawnImage(Image* image, const TRect<int>& within) {
        for (const auto& [drawnImage, rect] : images)
            if (drawnImage == image && image != nullptr && Inside(rect, within)) return rect;
        ADD_FAILURE() << "no image " << image << " drawn in " << Describe(within);
        return TRect<int>();
    }
    std::vector<std::pair<Image*, TRect<int>>> images;

    // The pixels of a rectangle of the frame drawn now.
    std::vector<uint32_t> Pixels(const TRect<int>& r) {
        app->mWidgetManager->DrawScreen();
        std::vector<uint32_t> out;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) out.push_back(screen.GetBits()[y * screen.GetWidth() + x]);
        return out;
    }

    // The contrast of a widget's letters with what lies around them in an
    // area of the frame (FillContrast); the letters are the pixels the widget
    // changes there.
    double LettersContrast(Widget* widget, const TRect<int>& rect, uint32_t* fill) {
        const TRect<int> area = rect.Intersection(TRect<int>(0, 0, app->mWidth, app->mHeight));
        const std::vector<uint32_t> shown = Pixels(area);
        widget->mVisible = false;
        const std::vector<uint32_t> bare = Pixels(area);
        widget->mVisible = true;
        std::vector<uint32_t> ink;
        for (size_t p = 0; p < shown.size(); ++p)
            if (shown[p] != bare[p]) ink.push_back(shown[p]);
        EXPECT_FALSE(ink.empty()) << "nothing drawn in " << Describe(area);
        return FillContrast(shown, ink, fill);
    }

    // The contrast of the letters drawn in a fill colour in a letters' box
    // with the pixels around them (two pixels at most from a letter's pixel,
    // its outline or glow, else what lies behind), each side read by its
    // median luminance.
    double GlyphContrast(const TRect<int>& letters, const Color& fill) {
        const int m = 3;
        const TRect<int> area = TRect<int>(letters.x - m, letters.y - m, letters.width + 2 * m, letters.height + 2 * m)
                                    .Intersection(TRect<int>(0, 0, app->mWidth, app->mHeight));
        const std::vector<uint32_t> pixels = Pixels(area);
        const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * area.width + x]; };
        const auto isGlyph = [&](uint32_t p) {
            return std::abs(static_cast<int>(p >> 16 & 255) - fill.mRed) < 48 &&
                   std::abs(static_cast<int>(p >> 8 & 255) - fill.mGreen) < 48 &&
                   std::abs(static_cast<int>(p & 255) - fill.mBlue) < 48;
        };
        std::vector<double> glyphs, around;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                if (isGlyph(at(x, y))) {
                    glyphs.push_back(Luminance(at(x, y)));
                    continue;
                }
                bool near = false;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx)
                        near = x + dx >= 0 && y + dy >= 0 && x + dx < area.width && y + dy < area.height &&
                               isGlyph(at(x + dx, y + dy));
                if (near) around.push_back(Luminance(at(x, y)));
            }
        if (glyphs.empty() || around.empty()) {
            ADD_FAILURE() << "no letters of the fill drawn in " << Describe(area);
            return 1;
        }
        const auto median = [](std::vector<double>& v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        return Contrast(median(glyphs), median(around));
    }

    // A Zen game started from the main menu, its help closed, the board in play.
    void ReachZenBoard() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        Tap(menu->mScrollContainer->mZenButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18 || app->GetDialogCount() != 0; }, 8000));
        RunFor(1500);
        if (app->mInterfaceState == 18) Tap(static_cast<HelpDialog*>(Slot(8))->mCloseButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21 && Settled(app->mBoard); }, 8000));
    }
    void OpenOptions() {
        static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(1);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
        RunFor(1500);
    }
    AboutMenu* OpenAbout() {
        OpenOptions();
        static_cast<Qv3Widget*>(Slot(9))->ButtonDepress(1);
        EXPECT_TRUE(RunUntil([&] { return app->mInterfaceState == 14; }, 3000));
        RunFor(1500);
        return static_cast<AboutMenu*>(Slot(19));
    }
};

// Each mode's name is drawn across its crystal ball, no wider than the ball,
// and legible: 11 points of the 1024x768 screen large at least, its white
// letters standing out by 3:1 from their outline on any ball.
TEST_P(MenuScreensDrawnTest, EachModesNameFitsAcrossItsBallLegibly) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(3000); // the balls faded in
    const std::vector<Text> drawn = DrawnTexts("main_menu");
    for (const ModeBall& mode : ModeBalls()) {
        SCOPED_TRACE(mode.name);
        const TRect<int> ball = ScreenRect(mode.ball);
        int lines = 0;
        for (const std::wstring* name : {&mode.ball->mLabel, &mode.ball->mLine2}) {
            if (name->empty()) continue;
            const Text line = FindText(drawn, *name);
            const TRect<int> text = line.rect;
            ++lines;
            EXPECT_TRUE(text.x >= ball.x && text.x + text.width <= ball.x + ball.width && ball.Contains(TPoint<int>(
                                                                                                 text.x + text.width / 2,
                                                                                                 text.y + text.height / 2)))
                << "\"" << Narrow(*name) << "\" " << Describe(text) << " on the ball " << Describe(ball);
            EXPECT_GE(line.points, 11) << "\"" << Narrow(*name) << "\" " << Describe(text) << " is small";
            // White letters in their outline, whatever the ball's colour.
            EXPECT_GE(GlyphContrast(text, Color::White), 3.0) << "\"" << Narrow(*name) << "\" " << Describe(text);
        }
        EXPECT_GE(lines, 1);
    }
}

// Each mode's crystal ball is drawn whole with its picture: the ball
// changes most of the pixels of its square (a round ball covers more than
// three quarters of it), and its picture, drawn over the ball, some
// of them.
TEST_P(MenuScreensDrawnTest, EachModesBallIsDrawnWithItsPicture) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(3000); // the balls faded in
    DrawnTexts("main_menu_balls");
    for (const ModeBall& mode : ModeBalls()) {
        SCOPED_TRACE(mode.name);
        const TRect<int> ball = ScreenRect(mode.ball);
        ASSERT_NE(mode.ball->mPicture, nullptr);
        // The share of the ball's pixels that change when a part of it is hidden.
        const auto changed = [&](auto hide) {
            const std::vector<uint32_t> shown = Pixels(ball);
            hide(true);
            const std::vector<uint32_t> bare = Pixels(ball);
            hide(false);
            size_t count = 0;
            for (size_t p = 0; p < shown.size(); ++p) count += shown[p] != bare[p];
            return static_cast<double>(count) / static_cast<double>(std::max<size_t>(shown.size(), 1));
        };
        EXPECT_GE(changed([&](bool hidden) { mode.ball->mVisible = !hidden; }), 0.6)
            << "the ball " << Describe(ball) << " is not drawn";
        Image* picture = mode.ball->mPicture;
        EXPECT_GE(changed([&](bool hidden) { mode.ball->mPicture = hidden ? nullptr : picture; }), 0.03)
            << "the picture is not drawn on the ball " << Describe(ball);
    }
}

// The profile strip's "(Tap to edit profile)" is legible on the strip: 11
// points large, and its letters standing out from what is around them by 4.5:1.
TEST_P(MenuScreensDrawnTest, TheProfileStripsTapHintIsLegible) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(3000); // the strip faded in
    MainMenuProfile* strip = menu->mProfileStrip;
    ASSERT_NE(strip, nullptr);
    const Text hint = FindText(DrawnTexts("main_menu_profile"), L"(Tap to edit profile)");
    EXPECT_GE(hint.points, 11);
    EXPECT_GE(GlyphContrast(hint.rect, strip->mTapHint->mLayerColors[0]), 4.5);
}

TEST_P(MenuScreensDrawnTest, TheOptionsHeadingStandsCentredOnItsPanel) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const TRect<int> panel = ScreenRect(Slot(9));
    const TRect<int> heading = Find(DrawnTexts("options"), L"HELP & OPTIONS");
    EXPECT_NEAR(heading.x + heading.width / 2.0, panel.x + panel.width / 2.0, 3)
        << Describe(heading) << " on " << Describe(panel);
}

// The about screen's player id and version share a line: drawn apart, a
// space at least between them, both inside the panel.
TEST_P(MenuScreensDrawnTest, TheAboutPlayerIdAndVersionLieApart) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    AboutMenu* about = OpenAbout();
    ASSERT_NE(about, nullptr);
    const std::vector<Text> drawn = DrawnTexts("about_id");
    const TRect<int> id = Find(drawn, about->mPlayerIdLabel->mText), version = Find(drawn, about->mVersionLabel->mText);
    const int space = FONT_DIALOG->StringWidth(L" ") / 2;
    EXPECT_GE(version.x - (id.x + id.width), space) << "the id " << Describe(id) << ", the version " << Describe(version);
    EXPECT_TRUE(Inside(id, ScreenRect(about)) && Inside(version, ScreenRect(about)));
}

// The top scores' tables: each avatar drawn inside its table's list and
// clear of the next row's.
TEST_P(MenuScreensDrawnTest, TheTopScoresAvatarsLieApartInsideTheirLists) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    Tap(FindButton(Slot(5), 0));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
    RunFor(1500);
    Tap(FindButton(Slot(14), 3));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 7; }, 3000));
    RunFor(1500);
    DrawnTexts("top_scores");
    int seen = 0;
    for (HighScoresWidget* column : static_cast<HighScoresMenu*>(Slot(16))->mContainer->mColumns) {
        ASSERT_NE(column, nullptr);
        const TRect<int> list = ScreenRect(column->mScrollWidget);
        if (!Inside(list, TRect<int>(0, 0, app->mWidth, app->mHeight))) continue; // on the next page
        ++seen;
        TRect<int> previous;
        for (ImageWidget* picture : column->mContainer->mPictures) {
            const TRect<int> drawn = DrawnImage(picture->GetImage(), ScreenRect(picture));
            EXPECT_TRUE(Inside(drawn, list)) << "an avatar " << Describe(drawn) << " leaves its list " << Describe(list);
            EXPECT_FALSE(drawn.Intersects(previous)) << "an avatar " << Describe(drawn) << " over " << Describe(previous);
            previous = drawn;
        }
    }
    EXPECT_EQ(seen, 3);
}

// The about screen's credits roll as drawn, watched through a whole loop and
// on past its start again: its inlay never stays bare (drawn as it is with
// the roll hidden) for a second or more, between the closing line and the
// logo least of all; and the roll shows over the whole inlay drawn for it,
// from its top to its bottom, and nowhere above or below it.
TEST_P(MenuScreensDrawnTest, TheAboutRollDrawsCreditsInItsInlayAtEveryMomentOfALoop) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    AboutMenu* about = OpenAbout();
    ASSERT_NE(about, nullptr);
    CreditsMenuScrollWidget* view = about->mCreditsView;
    DrawnTexts("about_roll");
    const TRect<int> inlay = DrawnImage(IMAGE_DIALOG_SWIPE_AREA, ScreenRect(about));
    // The inlay's columns, from a margin above it to one below it.
    const int margin = 2 * (MENU_INLAY_OFFSET_TOP + MENU_INLAY_OFFSET_BOTTOM);
    const TRect<int> band(inlay.x, inlay.y - margin, inlay.width, inlay.height + 2 * margin);
    // The band as drawn without the roll, once the panel's fade has ended
    // (two frames a tenth of a second apart alike).
    about->mCredits->mVisible = false;
    std::vector<uint32_t> bare = Pixels(band);
    bool still = false;
    for (int tries = 0; tries < 50 && !still; ++tries) {
        RunFor(100);
        std::vector<uint32_t> now = Pixels(band);
        still = now == bare;
        bare = std::move(now);
    }
    ASSERT_TRUE(still) << "the panel's frame never stood still";
    about->mCredits->mVisible = true;
    // A frame every half second: a bare inlay of a second or more is seen
    // in two frames running.
    constexpr int kSampleMs = 500;
    int loops = 0, blank = 0, longestBlank = 0, sinceLoop = 0;
    int top = band.y + band.height, bottom = band.y - 1; // the rows the roll drew in
    for (int sample = 0; sample < 2000 && sinceLoop < 20; ++sample) {
        const float before = view->mOffset.y;
        RunFor(kSampleMs);
        if (view->mOffset.y > before + 1000) ++loops;
        if (loops > 0) ++sinceLoop;
        const std::vector<uint32_t> shown = Pixels(band);
        bool drawn = false;
        for (size_t p = 0; p < shown.size(); ++p) {
            if (shown[p] == bare[p]) continue;
            const int y = band.y + static_cast<int>(p / static_cast<size_t>(band.width));
            top = std::min(top, y), bottom = std::max(bottom, y);
            drawn = true;
        }
        blank = drawn ? 0 : blank + 1;
        longestBlank = std::max(longestBlank, blank);
    }
    ASSERT_EQ(loops, 1) << "the roll never started again";
    EXPECT_LT(longestBlank, 2) << longestBlank * kSampleMs << " ms with nothing drawn in the roll's inlay";
    // The rows of a glyph's edge may stay unseen at the half seconds read.
    const int edge = std::max(2, app->mHeight / 300);
    EXPECT_TRUE(top >= inlay.y && top <= inlay.y + edge && bottom < inlay.y + inlay.height &&
                bottom >= inlay.y + inlay.height - 1 - edge)
        << "the roll drew in rows " << top << " to " << bottom << ", its inlay " << Describe(inlay);
}

// The links of a row lie apart inside the screen, and each is drawn in a
// colour of its own that stands out from the pixels around its letters.
TEST_P(MenuScreensDrawnTest, TheAboutLinksLieApartAndAreDrawnAsLinks) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    AboutMenu* about = OpenAbout();
    ASSERT_NE(about, nullptr);
    std::vector<Qv3HyperlinkWidget*> links;
    for (Widget* child : about->mChildren)
        if (auto* link = dynamic_cast<Qv3HyperlinkWidget*>(child); link != nullptr && link->mVisible) links.push_back(link);
    ASSERT_GE(links.size(), 5u);
    const std::vector<Text> drawn = DrawnTexts("about");
    std::vector<TRect<int>> rects;
    for (Qv3HyperlinkWidget* link : links) rects.push_back(Find(drawn, link->mLabel));
    for (size_t i = 0; i < links.size(); ++i) {
        EXPECT_TRUE(Inside(rects[i], ScreenRect(about))) << Narrow(links[i]->mLabel) << " " << Describe(rects[i]);
        for (size_t j = i + 1; j < links.size(); ++j) {
            const TRect<int> overlap = rects[i].Intersection(rects[j]);
            EXPECT_FALSE(overlap.width > 0 && overlap.height > 0)
                << Narrow(links[i]->mLabel) << " " << Describe(rects[i]) << " overlaps " << Narrow(links[j]->mLabel)
                << " " << Describe(rects[j]);
        }
    }
    for (size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(Narrow(links[i]->mLabel));
        uint32_t fill = 0;
        EXPECT_GE(LettersContrast(links[i], ScreenRect(links[i]), &fill), 3.0) << "fill " << std::hex << fill;
        const int r = fill >> 16 & 255, g = fill >> 8 & 255, b = fill & 255;
        EXPECT_GE(std::max({r, g, b}) - std::min({r, g, b}), 80) << "the fill is grey: " << std::hex << fill;
    }
}


// The Zen board's options tooltip, shown to a new player once the board is
// in play: its body's letters stand out from its box, and its arrow points
// down at the middle of the top of the button that opens the options.
TEST_P(MenuScreensDrawnTest, TheZenOptionsTooltipIsLegibleOnItsBoxAndPointsAtItsButton) {
    ASSERT_NO_FATAL_FAILURE(ReachZenBoard());
    // The Zen introduction, answered.
    RunUntil([&] { return app->GetDialogCount() != 0; }, 3000);
    AnswerDialogs();
    ASSERT_TRUE(RunUntil([&] { return app->mTooltipManager->HasToolTips(); }, 10000));
    RunFor(500); // faded in
    const Tooltip& tooltip = app->mTooltipManager->mTooltips.front();
    const TRect<int> box(tooltip.mBoxPos.x, tooltip.mBoxPos.y, tooltip.mWidth, tooltip.mHeight);
    int lines = 0;
    for (const Text& t : DrawnTexts("zen_tooltip")) {
        if (!box.Contains(TPoint<int>(t.rect.x + t.rect.width / 2, t.rect.y + t.rect.height / 2)) ||
            tooltip.mHeader.find(t.text) != std::wstring::npos)
            continue;
        SCOPED_TRACE("\"" + Narrow(t.text) + "\" " + Describe(t.rect));
        ++lines;
        const std::vector<uint32_t> area = Pixels(t.rect);
        uint32_t fill = 0;
        EXPECT_GE(FillContrast(area, area, &fill), 3.0) << "fill " << std::hex << fill;
    }
    EXPECT_GE(lines, 2) << "the body's lines are not drawn in " << Describe(box);

    const TRect<int> button = ScreenRect(static_cast<ZenBoard*>(app->mBoard)->mOptionsButton);
    const TRect<int> arrow = DrawnImage(IMAGE_TOOLTIP_ARROW_ARROW_DOWN, TRect<int>(0, 0, app->mWidth, app->mHeight));
    const int tipX = arrow.x + arrow.width / 2, tipY = arrow.y + arrow.height;
    EXPECT_NEAR(tipX, button.x + button.width / 2, button.width / 4)
        << "the arrow " << Describe(arrow) << " points beside the button " << Describe(button);
    EXPECT_TRUE(tipY <= button.y + button.height / 2 && tipY >= button.y - arrow.height)
        << "the arrow " << Describe(arrow) << " points at no part of the button " << Describe(button);
    EXPECT_LE(box.y + box.height, button.y) << "the box " << Describe(box) << " lies over the button";
}
// While the pause menu is up nothing of the board's HUD shows beside it: the
// frame left of the panel is the same with the board hidden. Play resumed,
// the HUD's buttons are back where they were.
TEST_P(MenuScreensDrawnTest, ThePauseMenuLeavesNoHUDBesideIt) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    Board* board = app->mBoard;
    std::vector<std::pair<Widget*, TRect<int>>> buttons;
    for (Widget* child : board->mChildren)
        if (child->mVisible && dynamic_cast<Qv3Button*>(child) != nullptr) buttons.emplace_back(child, ScreenRect(child));
    ASSERT_GE(buttons.size(), 2u);
    Tap(board->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    DrawnTexts("pause_menu");
    const TRect<int> left(0, 0, ScreenRect(pause).x, app->mHeight);
    const std::vector<uint32_t> shown = Pixels(left);
    board->mVisible = false;
    const std::vector<uint32_t> bare = Pixels(left);
    board->mVisible = true;
    size_t changed = 0;
    for (size_t p = 0; p < shown.size(); ++p) changed += shown[p] != bare[p];
    EXPECT_EQ(changed, 0u) << "the board draws beside the pause panel, left of x " << left.width;
    Tap(pause->mResumeButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 3000));
    RunFor(1500);
    for (const auto& [button, rest] : buttons)
        EXPECT_EQ(Describe(ScreenRect(button)), Describe(rest)) << "button " << static_cast<Qv3Button*>(button)->mId;
}

// The level transition slides the HUD out to the left: no button of it is
// left on the screen (the Zen board's hint and replay balls once were).
TEST_P(MenuScreensDrawnTest, TheLevelTransitionsSlideTakesEveryHUDButton) {
    ASSERT_NO_FATAL_FAILURE(ReachZenBoard());
    Board* board = app->mBoard;
    // As the transition drives it: the slide's curve started, then a step an update.
    boardapp::StartTableCurve(board->mSlidingHUDCurve, 41);
    int steps = 0;
    while (!board->SlideHUD(true) && steps < 1000) ++steps;
    ASSERT_LT(steps, 1000);
    int seen = 0;
    for (Widget* child : board->mChildren) {
        auto* button = dynamic_cast<Qv3Button*>(child);
        if (button == nullptr || !button->mVisible) continue;
        ++seen;
        const TRect<int> r = ScreenRect(button);
        EXPECT_LE(r.x + r.width, 0) << "button " << button->mId << " stays at " << Describe(r);
    }
    EXPECT_GE(seen, 3);
}

// The usage-sharing question asked from the about screen: the button of the
// answer in force (sharing is off for a new player) is greyed out, where the
// answer that can be given shows its colour; once the other answer is
// given, the question asked again greys that one.
TEST_P(MenuScreensDrawnTest, TheUsageSharingChoiceInForceIsGreyedOut) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    AboutMenu* about = OpenAbout();
    ASSERT_NE(about, nullptr);
    ASSERT_FALSE(app->mProfile->mUsageSharing);
    const auto ask = [&] {
        Tap(FindButton(about, AboutMenu::LINK_USAGE));
        RunFor(1500);
        return dynamic_cast<UsageSharingDialog*>(app->GetDialog(52));
    };
    // The face at the button's right end, beside its label (the tick of the
    // answer in force stands at the left end).
    const auto face = [&](Qv3Button* button) {
        const TRect<int> r = ScreenRect(button);
        return Pixels(TRect<int>(r.x + r.width * 4 / 5, r.y + r.height * 3 / 10, r.width * 3 / 20, r.height * 2 / 5));
    };
    const auto expectGreyed = [&](Qv3Button* inForce, Qv3Button* other) {
        const double greyed = ColouredShare(face(inForce));
        const double coloured = ColouredShare(face(other));
        EXPECT_LT(greyed, 0.1) << "the answer in force " << Narrow(inForce->mLabel) << " shows colour";
        EXPECT_GT(coloured, 0.9) << "the answer to give " << Narrow(other->mLabel) << " is greyed";
        EXPECT_TRUE(inForce->mDisabled);
        EXPECT_FALSE(other->mDisabled);
    };
    UsageSharingDialog* dialog = ask();
    ASSERT_NE(dialog, nullptr);
    DrawnTexts("usage_sharing");
    expectGreyed(dialog->mButton2, dialog->mButton1);
    Tap(dialog->mButton1);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialog(52) == nullptr; }, 3000));
    ASSERT_TRUE(app->mProfile->mUsageSharing);
    dialog = ask();
    ASSERT_NE(dialog, nullptr);
    DrawnTexts("usage_sharing_on");
    expectGreyed(dialog->mButton1, dialog->mButton2);
}

// The store's product buttons on each tab and page: each button is its
// face (drawn at its corner, inside the panel's inlay: the dialog background
// a tenth of its smaller side inside its edge), its price's letters centred
// on it; each pack's icons with their counts drawn on its box, no icon over
// another or over any button.
TEST_P(MenuScreensDrawnTest, TheStoresButtonsAreTheirFacesAndThePacksIconsLieOnTheirBoxes) {
    gametest::SellOnUsStorefront();
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(6);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000));
    auto* store = static_cast<StoreMenu*>(Slot(23));
    RunServedUntil([] { return false; }, 1500);
    ASSERT_NE(IMAGE_DIALOG_DIALOG_BG, nullptr);
    const TRect<int> panel = ScreenRect(store);
    const int rim = std::min(IMAGE_DIALOG_DIALOG_BG->GetWidth(), IMAGE_DIALOG_DIALOG_BG->GetHeight()) / 10;
    const TRect<int> inlay(panel.x + rim, panel.y + rim, panel.width - 2 * rim, panel.height - 2 * rim);
    const std::vector<StoreMenu::Cell> unlockables{store->mPoker, store->mRemoveAds};
    for (int page = -1; page < 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page == 0) store->ButtonDepress(StoreMenu::kBoostPacksTab);
        if (page == 1) store->ButtonDepress(StoreMenu::kSlideRight);
        RunServedUntil([] { return false; }, 1500);
        const std::vector<Text> drawn = DrawnTexts("store_" + std::to_string(page + 1));
        const std::vector<StoreMenu::Cell>& cells = page < 0 ? unlockables : store->mPackPages[page];
        std::vector<TRect<int>> buttons, icons;
        for (const StoreMenu::Cell& cell : cells) {
            SCOPED_TRACE(Narrow(cell.button->mLabel));
            const TRect<int> button = ScreenRect(cell.button);
            buttons.push_back(button);
            const TRect<int> face = DrawnImage(IMAGE_STORE_PURCHASE, button);
            EXPECT_EQ(Describe(face), Describe(button)) << "the button is not its face";
            EXPECT_TRUE(Inside(face, inlay)) << "face " << Describe(face) << " leaves the inlay " << Describe(inlay);
            const TRect<int> price = Find(drawn, cell.button->mLabel);
            EXPECT_NEAR(price.y + price.height / 2.0, face.y + face.height / 2.0, 2 + face.height / 20.0)
                << "the price " << Describe(price) << " off the middle of its face " << Describe(face);
            const TPoint<int> at = cell.image->GetAbsPos();
            const TRect<int> box(at.x + cell.image->mDrawOffset.x, at.y + cell.image->mDrawOffset.y,
                                 cell.image->mImageWidth, cell.image->mImageHeight);
            for (Qv3Button* icon : cell.icons) {
                icons.push_back(ScreenRect(icon));
                // The picture as drawn, with its count: the text drawn on the icon's button.
                TRect<int> r = DrawnImage(icon->mBoxImage, icons.back());
                for (const Text& t : drawn)
                    if (t.text == icon->mLabel && icons.back().Intersects(t.rect)) r = Union(r, t.rect);
                EXPECT_TRUE(Inside(r, box)) << "an icon with its count " << Describe(r) << " spills out of its box "
                                            << Describe(box);
            }
        }
        for (size_t i = 0; i < icons.size(); ++i) {
            for (const TRect<int>& button : buttons)
                EXPECT_FALSE(icons[i].Intersects(button))
                    << "an icon " << Describe(icons[i]) << " lies on a button " << Describe(button);
            for (size_t j = i + 1; j < icons.size(); ++j)
                EXPECT_FALSE(icons[i].Intersects(icons[j]))
                    << "an icon " << Describe(icons[i]) << " lies on an icon " << Describe(icons[j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuScreensDrawnTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

} // namespace
