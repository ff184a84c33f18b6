// What the menus draw at each screen mode (800x600, 1024x768 and 1600x1200
// with their art sets), read from the drawn frame against the widgets'
// rectangles: each mode's name across its ball; the options' heading centred
// on its panel; the about screen's
// links apart from each other and drawn as links; the Zen options tooltip's
// words legible on its box; nothing of the board's HUD beside the pause menu,
// and none of its buttons left behind by the level transition's slide; the
// usage-sharing question's answer in force on a face of its own.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/StoreMenu.h"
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

// The hue (0 to 360 degrees) of the mean colour of some pixels.
double MeanHue(const std::vector<uint32_t>& pixels) {
    double r = 0, g = 0, b = 0;
    for (uint32_t p : pixels) r += p >> 16 & 255, g += p >> 8 & 255, b += p & 255;
    const double n = static_cast<double>(std::max<size_t>(pixels.size(), 1));
    r /= n, g /= n, b /= n;
    const double high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high - low < 1) return 0;
    double hue = high == r ? (g - b) / (high - low) : high == g ? 2 + (b - r) / (high - low) : 4 + (r - g) / (high - low);
    hue *= 60;
    return hue < 0 ? hue + 360 : hue;
}

class MenuScreensDrawnTest : public PlayThroughTest, public TextObserver, public ::testing::WithParamInterface<const char*> {
protected:
    MenuScreensDrawnTest() { screenMode = GetParam(); }
    ~MenuScreensDrawnTest() override { Graphics::SetTextObserver(nullptr); }

    struct Text {
        std::wstring text;
        TRect<int> rect;
    };
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TRect<int>& line,
                   const Color& color) override {
        if (g.mDestination == &screen && color.mAlpha != 0 && !text.empty()) texts.push_back({text, line});
    }
    // The texts of one frame drawn now; with QV3_SHOTS naming a folder the
    // frame is also written there as "<name><mode>.png" to be looked at.
    std::vector<Text> DrawnTexts(const std::string& name) {
        texts.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        if (const char* folder = std::getenv("QV3_SHOTS"); folder != nullptr && *folder != '\0') {
            ImageLib::Image image(screen.GetWidth(), screen.GetHeight());
            std::copy(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), image.GetBits());
            ImageLib::WritePNGImage(std::string(folder) + "/" + name + GetParam() + ".png", &image);
        }
        return texts;
    }
    // The drawn rectangle of a text of the frame.
    static TRect<int> Find(const std::vector<Text>& drawn, const std::wstring& text) {
        for (const Text& t : drawn)
            if (t.text == text) return t.rect;
        ADD_FAILURE() << "\"" << Narrow(text) << "\" is not drawn";
        return TRect<int>();
    }
    std::vector<Text> texts;

    // The pixels of a rectangle of the frame drawn now.
    std::vector<uint32_t> Pixels(const TRect<int>& r) {
        app->mWidgetManager->DrawScreen();
        std::vector<uint32_t> out;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) out.push_back(screen.GetBits()[y * screen.GetWidth() + x]);
        return out;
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

// Each mode's name is drawn across its crystal ball, no wider than the ball.
TEST_P(MenuScreensDrawnTest, EachModesNameFitsAcrossItsBall) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(3000); // the balls faded in
    const std::vector<Text> drawn = DrawnTexts("main_menu");
    for (const ModeBall& mode : ModeBalls()) {
        SCOPED_TRACE(mode.name);
        const TRect<int> ball = ScreenRect(mode.ball);
        int lines = 0;
        for (const std::wstring* name : {&mode.ball->mLabel, &mode.ball->mLine2}) {
            if (name->empty()) continue;
            const TRect<int> text = Find(drawn, *name);
            ++lines;
            EXPECT_TRUE(text.x >= ball.x && text.x + text.width <= ball.x + ball.width && ball.Contains(TPoint<int>(
                                                                                                 text.x + text.width / 2,
                                                                                                 text.y + text.height / 2)))
                << "\"" << Narrow(*name) << "\" " << Describe(text) << " on the ball " << Describe(ball);
        }
        EXPECT_GE(lines, 1);
    }
}

TEST_P(MenuScreensDrawnTest, TheOptionsHeadingStandsCentredOnItsPanel) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const TRect<int> panel = ScreenRect(Slot(9));
    const TRect<int> heading = Find(DrawnTexts("options"), L"HELP & OPTIONS");
    EXPECT_NEAR(heading.x + heading.width / 2.0, panel.x + panel.width / 2.0, 3)
        << Describe(heading) << " on " << Describe(panel);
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
        // The letters: the pixels the link changes.
        const TRect<int> area = ScreenRect(links[i]).Intersection(TRect<int>(0, 0, app->mWidth, app->mHeight));
        const std::vector<uint32_t> shown = Pixels(area);
        links[i]->mVisible = false;
        const std::vector<uint32_t> bare = Pixels(area);
        links[i]->mVisible = true;
        std::vector<uint32_t> ink;
        for (size_t p = 0; p < shown.size(); ++p)
            if (shown[p] != bare[p]) ink.push_back(shown[p]);
        ASSERT_FALSE(ink.empty());
        uint32_t fill = 0;
        EXPECT_GE(FillContrast(shown, ink, &fill), 3.0) << "fill " << std::hex << fill;
        const int r = fill >> 16 & 255, g = fill >> 8 & 255, b = fill & 255;
        EXPECT_GE(std::max({r, g, b}) - std::min({r, g, b}), 80) << "the fill is grey: " << std::hex << fill;
    }
}


// The Zen board's options tooltip, shown to a new player once the board is
// in play: its body's letters stand out from its box.
TEST_P(MenuScreensDrawnTest, TheZenOptionsTooltipIsLegibleOnItsBox) {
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
// answer in force (sharing is off for a new player) wears a face of another
// colour than the answer that can be given.
TEST_P(MenuScreensDrawnTest, TheUsageSharingChoiceInForceWearsTheChosenFace) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NE(OpenAbout(), nullptr);
    ASSERT_FALSE(app->mProfile->mUsageSharing);
    app->DoUsageShareDialog();
    RunFor(1500);
    auto* dialog = dynamic_cast<UsageSharingDialog*>(app->mDialogList.back());
    ASSERT_NE(dialog, nullptr);
    DrawnTexts("usage_sharing");
    const double chosen = MeanHue(Pixels(ScreenRect(dialog->mButton2)));
    const double other = MeanHue(Pixels(ScreenRect(dialog->mButton1)));
    const double apart = std::min(std::fabs(chosen - other), 360 - std::fabs(chosen - other));
    EXPECT_GE(apart, 40) << "the chosen face's hue " << chosen << ", the other's " << other;
    EXPECT_TRUE(dialog->mButton2->mDisabled);
    EXPECT_FALSE(dialog->mButton1->mDisabled);
}

// Each page of the store's packs: every price button's face lies inside the
// panel's inlay (the dialog background a tenth of its smaller side inside
// its edge), and each pack's icons with their counts on its box, the icons
// clear of its button.
TEST_P(MenuScreensDrawnTest, TheStoresButtonsStayInItsPanelAndThePacksIconsOnTheirBoxes) {
    SellProductTable();
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(6);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000));
    auto* store = static_cast<StoreMenu*>(Slot(23));
    RunServedUntil([] { return false; }, 1500);
    ASSERT_NE(IMAGE_DIALOG_DIALOG_BG, nullptr);
    ASSERT_NE(IMAGE_STORE_PURCHASE, nullptr);
    const TRect<int> panel = ScreenRect(store);
    const int rim = std::min(IMAGE_DIALOG_DIALOG_BG->GetWidth(), IMAGE_DIALOG_DIALOG_BG->GetHeight()) / 10;
    const TRect<int> inlay(panel.x + rim, panel.y + rim, panel.width - 2 * rim, panel.height - 2 * rim);
    store->ButtonDepress(StoreMenu::kBoostPacksTab);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        if (page == 1) store->ButtonDepress(StoreMenu::kSlideRight);
        RunServedUntil([] { return false; }, 1500);
        const std::vector<Text> drawn = DrawnTexts("store_packs_" + std::to_string(page));
        for (const StoreMenu::Cell& cell : store->mPackPages[page]) {
            SCOPED_TRACE(Narrow(cell.button->mLabel));
            const TRect<int> button = ScreenRect(cell.button);
            const int faceW = IMAGE_STORE_PURCHASE->GetWidth(), faceH = IMAGE_STORE_PURCHASE->GetHeight();
            const TRect<int> face(button.x, button.y, faceW, faceH); // drawn from the button's corner
            EXPECT_TRUE(Inside(face, inlay)) << "face " << Describe(face) << " leaves the inlay " << Describe(inlay);
            const TPoint<int> at = cell.image->GetAbsPos();
            const TRect<int> box(at.x + cell.image->mDrawOffset.x, at.y + cell.image->mDrawOffset.y,
                                 cell.image->mImageWidth, cell.image->mImageHeight);
            for (Qv3Button* icon : cell.icons) {
                const TRect<int> picture = ScreenRect(icon);
                EXPECT_LE(picture.y + picture.height, face.y)
                    << "an icon " << Describe(picture) << " lies on its button " << Describe(face);
                TRect<int> r = picture;
                // With its count: the text drawn on the icon's button.
                for (const Text& t : drawn)
                    if (t.text == icon->mLabel && r.Intersects(t.rect)) {
                        const int right = std::max(r.x + r.width, t.rect.x + t.rect.width);
                        const int bottom = std::max(r.y + r.height, t.rect.y + t.rect.height);
                        r.x = std::min(r.x, t.rect.x), r.y = std::min(r.y, t.rect.y);
                        r.width = right - r.x, r.height = bottom - r.y;
                    }
                EXPECT_TRUE(Inside(r, box)) << "an icon with its count " << Describe(r) << " spills out of its box "
                                            << Describe(box);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuScreensDrawnTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param + 1);
                         });

} // namespace
