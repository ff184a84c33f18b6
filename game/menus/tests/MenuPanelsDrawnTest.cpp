// What the main menu, the pause menu, the Zen effects panel and the store
// draw on the built content, read from the drawn frame: the Ice Storm ribbon
// shows whole past its ball and the foreground hills end in slopes, not cut
// edges, at the middle of the screen; the options' buttons show their labels
// at a readable size, centred on their faces; the pause menu's settings lie inside
// its panel and its three buttons wear a face under their words (Zen's two,
// centred, with no restart drawn between them); the Zen
// panel's description keeps its two lines whole and apart; the store prices
// every product in its storefront's one currency and keeps each pack's icons
// on its box.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Res.h"
#include "game/menus/AboutMenu.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "game/ui/Qv3ZenOptionsButton.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/tests/StoreCatalogue.h"
#include "game/services/StoreMenu.h"
#include "hostkit/settings/SettingsJson.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;
using playthrough::ScreenRect;

class MenuPanelsDrawnTest : public PlayThroughTest, public TextObserver {
protected:
    MenuPanelsDrawnTest() { PresentOnceASecond(); } // each frame read is drawn by the test
    ~MenuPanelsDrawnTest() override { Graphics::SetTextObserver(nullptr); }
    struct Text {
        std::wstring text;
        TRect<int> rect;
        Font* font;
        TRect<int> seen; // the part inside the drawing's clip
    };
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>&,
                   const TRect<int>& line, const Color& color) override {
        if (g.mDestination == &screen && color.mAlpha != 0 && !text.empty())
            texts.push_back({text, line, font, line.Intersection(g.mClipRect)});
    }
    // The texts of one frame drawn now.
    std::vector<Text> DrawnTexts() {
        texts.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        return texts;
    }
    std::vector<Text> texts;

    // The share of the widget's pixels that change when it is hidden: a
    // button with a face changes most of its rectangle, bare words only
    // their strokes.
    double DrawnShare(Widget* widget) {
        const TRect<int> r = ScreenRect(widget);
        app->mWidgetManager->DrawScreen();
        std::vector<uint32_t> shown;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) shown.push_back(screen.GetBits()[y * screen.GetWidth() + x]);
        const bool visible = widget->mVisible;
        widget->mVisible = false;
        app->mWidgetManager->DrawScreen();
        widget->mVisible = visible;
        size_t changed = 0, i = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) changed += shown[i++] != screen.GetBits()[y * screen.GetWidth() + x];
        return static_cast<double>(changed) / static_cast<double>(shown.size());
    }
    // A Classic game started from the main menu, its pause menu opened by
    // the board's menu button and come in.
    void OpenClassicPauseMenu() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
        Tap(app->mBoard->mMenuButton);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
        RunFor(1500);
    }
    // Every visible control under the widget (labels, check boxes, sliders).
    static void Controls(Widget* root, std::vector<Widget*>* out) {
        for (Widget* child : root->mChildren) {
            if (!child->mVisible) continue;
            if (dynamic_cast<Label*>(child) || dynamic_cast<Qv3Checkbox*>(child) || dynamic_cast<Qv3Slider*>(child))
                out->push_back(child);
            Controls(child, out);
        }
    }
};

// The share of an image column's pixels that are mostly opaque.
double OpaqueShare(Image* image, int column) {
    auto* pixels = dynamic_cast<MemoryImage*>(image);
    if (pixels == nullptr) return -1;
    int opaque = 0;
    for (int y = 0; y < pixels->GetHeight(); ++y) opaque += (pixels->GetBits()[y * pixels->GetWidth() + column] >> 24) > 128;
    return static_cast<double>(opaque) / pixels->GetHeight();
}

TEST_F(MenuPanelsDrawnTest, TheIceStormRibbonShowsWholeAndTheForegroundHillsSlopeToTheMiddle) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(3000);
    // The ribbon sits above and left of the ball's centre and reaches past its
    // rectangle; the name, below the centre, is left out.
    CrystalBall* ball = menu->mScrollContainer->mIceStormButton;
    const TRect<int> r = ScreenRect(ball);
    app->mWidgetManager->DrawScreen();
    const std::vector<uint32_t> shown(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
    ball->mVisible = false;
    app->mWidgetManager->DrawScreen();
    ball->mVisible = true;
    int leftOfBall = 0;
    for (int y = r.y; y < r.y + r.height / 2 - 20; ++y)
        for (int x = std::max(0, r.x - r.width / 2); x < r.x; ++x)
            leftOfBall += shown[y * screen.GetWidth() + x] != screen.GetBits()[y * screen.GetWidth() + x];
    EXPECT_GT(leftOfBall, 100) << "the ribbon is cut at the ball's left edge " << Describe(r);
    // The side hills' inner columns are all but empty: no hard edge shows between them.
    Image* left = IMAGE_MAIN_MENU_FOREGROUND_LEFT;
    Image* right = IMAGE_MAIN_MENU_FOREGROUND_RIGHT;
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(OpaqueShare(left, left->GetWidth() - 1), 0.02);
    EXPECT_GE(OpaqueShare(left, 0), 0.2); // the hills themselves stand at the screen's edge
    EXPECT_LT(OpaqueShare(right, 0), 0.02);
}

// The dock at the bottom of the main menu stands on the screen's bottom
// edge: nothing behind it (the backdrop's mist) shows through its lower
// half, to the last row and the side columns. Drawn without the backdrop
// over a black and over a white screen, its pixels are the same.
TEST_F(MenuPanelsDrawnTest, TheDockCoversWhatIsBehindItDownToTheScreensBottomEdge) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    RunFor(1000);
    const TRect<int> dock = ScreenRect(Slot(5));
    ASSERT_EQ(dock.y + dock.height, screen.GetHeight());
    const int width = screen.GetWidth(), height = screen.GetHeight();
    Widget* backdrop = Slot(0);
    backdrop->mVisible = false;
    const auto over = [&](uint32_t ground) {
        std::fill(screen.GetBits(), screen.GetBits() + width * height, ground);
        screen.BitsChanged();
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        return std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + width * height);
    };
    const std::vector<uint32_t> black = over(0xFF000000), white = over(0xFFFFFFFF);
    backdrop->mVisible = true;
    // The dock's faces blend their edges at a hair under full opacity: a
    // level or two of a channel is not the ground showing.
    const auto apart = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return most > 8;
    };
    int through = 0, lowest = -1;
    for (int y = dock.y + dock.height / 2; y < dock.y + dock.height; ++y)
        for (int x = 0; x < width; ++x)
            if (apart(black[y * width + x], white[y * width + x])) {
                ++through;
                lowest = y;
            }
    EXPECT_EQ(through, 0) << "what is behind the dock " << Describe(dock) << " shows through it at " << through
                          << " pixels, down to row " << lowest;
}

TEST_F(MenuPanelsDrawnTest, TheOptionsButtonsShowTheirLabelsReadablyAndCentredOnTheirFaces) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(1);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    RunFor(1500);
    auto* options = static_cast<OptionsMenu*>(Slot(9));
    const std::vector<Text> drawn = DrawnTexts();
    auto find = [&](const std::wstring& label) {
        for (const Text& t : drawn)
            if (t.text == label) return t.rect;
        ADD_FAILURE() << Narrow(label) << " is not drawn";
        return TRect<int>();
    };
    for (Qv3Button* button : {options->mOptionsContainer.mRestoreButton, options->mAboutButton}) {
        SCOPED_TRACE(Narrow(button->mLabel));
        const TRect<int> text = find(button->mLabel);
        // The face: the button's box where it draws one, else its rectangle.
        const TPoint<int> at = button->GetAbsPos();
        const TRect<int> face = button->mBoxRect.width > 0
                                    ? TRect<int>(at.x + button->mBoxRect.x, at.y + button->mBoxRect.y,
                                                 button->mBoxRect.width, button->mBoxRect.height)
                                    : ScreenRect(button);
        EXPECT_GE(text.height * 10, face.height * 3) << Describe(text) << " is tiny on " << Describe(face);
        EXPECT_NEAR(text.x + text.width / 2, face.x + face.width / 2, 3) << Describe(text) << " on " << Describe(face);
    }
}

// While the credits roll, no name is seen over a legal link: the roll shows
// only inside its view, above the links' rows.
TEST_F(MenuPanelsDrawnTest, TheAboutCreditsRollNeverShowsOverTheLinks) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(1);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    RunFor(1500);
    static_cast<Qv3Widget*>(Slot(9))->ButtonDepress(1);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 14; }, 3000));
    RunFor(1500);
    auto* about = static_cast<AboutMenu*>(Slot(19));
    std::vector<Qv3HyperlinkWidget*> links;
    for (Widget* child : about->mChildren)
        if (auto* link = dynamic_cast<Qv3HyperlinkWidget*>(child); link != nullptr && link->mVisible) links.push_back(link);
    ASSERT_GE(links.size(), 3u);
    int frames = 0;
    for (int step = 0; step < 16; ++step, RunFor(500)) {
        ++frames;
        for (const Text& t : DrawnTexts()) {
            const bool isLink = std::any_of(links.begin(), links.end(), [&](auto* l) { return l->mLabel == t.text; });
            if (isLink || t.seen.width <= 0 || t.seen.height <= 0) continue;
            for (Qv3HyperlinkWidget* link : links) {
                const TRect<int> overlap = t.seen.Intersection(ScreenRect(link));
                EXPECT_FALSE(overlap.width > 0 && overlap.height > 0)
                    << "\"" << Narrow(t.text) << "\" " << Describe(t.seen) << " over the link \"" << Narrow(link->mLabel)
                    << "\" " << Describe(ScreenRect(link)) << " at frame " << frames;
            }
        }
    }
}

TEST_F(MenuPanelsDrawnTest, ThePauseMenuKeepsItsSettingsInsideAndItsButtonsHaveFaces) {
    ASSERT_NO_FATAL_FAILURE(OpenClassicPauseMenu());
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    const TRect<int> panel = ScreenRect(pause);
    std::vector<Widget*> controls;
    Controls(pause->mOptionsContainer, &controls);
    ASSERT_GE(controls.size(), 14u); // seven labels, four boxes, three sliders
    for (Widget* control : controls)
        EXPECT_TRUE(Inside(ScreenRect(control), panel))
            << typeid(*control).name() << " " << Describe(ScreenRect(control)) << " leaves " << Describe(panel);
    for (Qv3Button* button : {pause->mMainMenuButton, pause->mRestartButton, pause->mResumeButton}) {
        EXPECT_TRUE(Inside(ScreenRect(button), panel)) << Narrow(button->mLabel) << " " << Describe(ScreenRect(button));
        EXPECT_GT(DrawnShare(button), 0.6) << Narrow(button->mLabel) << " is drawn as bare words";
    }
}

// The restart question's answers write their labels at one size, the
// longer label setting it, where the longer one alone shrank to its face.
TEST_F(MenuPanelsDrawnTest, TheRestartQuestionWritesBothAnswersAtOneSize) {
    ASSERT_NO_FATAL_FAILURE(OpenClassicPauseMenu());
    Tap(static_cast<PauseMenu*>(Slot(7))->mRestartButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 3000));
    auto* question = dynamic_cast<Qv3Dialog*>(app->mDialogList.back());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(RunUntil([&] { return question->mSlideInDone; }, 3000));
    RunFor(1000);
    std::vector<int> heights;
    const std::vector<Text> drawn = DrawnTexts();
    for (DialogButton* button : question->mButtons) {
        const auto label = std::find_if(drawn.begin(), drawn.end(), [&](const Text& t) { return t.text == button->mLabel; });
        ASSERT_NE(label, drawn.end()) << Narrow(button->mLabel) << " is not drawn";
        EXPECT_TRUE(Inside(label->rect, ScreenRect(button))) << Narrow(button->mLabel) << " leaves its face";
        heights.push_back(label->rect.height);
    }
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0], heights[1]) << Narrow(question->mButtons[0]->mLabel) << " and "
                                      << Narrow(question->mButtons[1]->mLabel) << " are written at different sizes";
}

// Zen's pause menu has no restart: nothing of it shows between MAIN MENU and
// RESUME, which stand apart, centred on the panel, the panel on the screen.
TEST_F(MenuPanelsDrawnTest, ZensPauseMenuDrawsTwoButtonsCentredWithNoRestartBetweenThem) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mZenButton, 1));
    AnswerDialogs();
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    EXPECT_EQ(DrawnShare(pause->mRestartButton), 0.0) << "the restart button shows";
    for (const Text& text : DrawnTexts())
        EXPECT_TRUE(text.text != pause->mRestartButton->mLabel || text.seen.width <= 0)
            << "RESTART written at " << Describe(text.seen);
    const TRect<int> panel = ScreenRect(pause), mainMenu = ScreenRect(pause->mMainMenuButton),
                     resume = ScreenRect(pause->mResumeButton);
    EXPECT_NEAR(panel.x + panel.width / 2, app->mWidth / 2, 1) << Describe(panel);
    EXPECT_FALSE(mainMenu.Intersects(resume)) << Describe(mainMenu) << " " << Describe(resume);
    EXPECT_NEAR((mainMenu.x + resume.x + resume.width) / 2, panel.x + panel.width / 2, 2)
        << Describe(mainMenu) << " " << Describe(resume) << " in " << Describe(panel);
    for (Qv3Button* button : {pause->mMainMenuButton, pause->mResumeButton})
        EXPECT_GT(DrawnShare(button), 0.6) << Narrow(button->mLabel) << " is drawn as bare words";
}

// The description beside the tabs shows its two lines as written, each whole
// on one line, one below the other; each tab holds its label's lines.
TEST_F(MenuPanelsDrawnTest, TheZenDescriptionKeepsItsTwoLinesWholeAndApartAndTheTabsTheirLabels) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    Tap(menu->mScrollContainer->mZenButton);
    // The mode's intro: its help panel, or its help dialog over the board.
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18 || app->GetDialogCount() != 0; }, 8000));
    RunFor(1500);
    if (app->mInterfaceState == 18) Tap(static_cast<HelpDialog*>(Slot(8))->mCloseButton);
    AnswerDialogs();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21 && Settled(app->mBoard); }, 8000));
    app->DoZenOptionsMenu();
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 17; }, 3000));
    RunFor(2000);
    auto* zen = static_cast<ZenOptionsMenu*>(Slot(21));
    const TRect<int> block = ScreenRect(zen->mDescriptionLabel);
    std::vector<Text> lines;
    const std::vector<Text> drawn = DrawnTexts();
    for (Qv3ZenOptionsButton* tab : zen->mTabStrip->mTabs)
        for (const Text& t : drawn) {
            if (tab->mLabel.find(t.text) != std::wstring::npos && ScreenRect(tab).Intersects(t.rect)) {
                EXPECT_TRUE(Inside(t.rect, ScreenRect(tab)))
                    << "\"" << Narrow(t.text) << "\" " << Describe(t.rect) << " spills out of its tab "
                    << Describe(ScreenRect(tab));
            }
        }
    for (const Text& t : drawn)
        if (t.font == FONT_SCROLL_AREA && block.Contains(TPoint<int>(t.rect.x, t.rect.y + t.rect.height / 2)))
            lines.push_back(t);
    std::string seen;
    for (const Text& t : lines) seen += " \"" + Narrow(t.text) + "\" " + Describe(t.rect);
    ASSERT_EQ(lines.size(), 2u) << Describe(block) << seen;
    EXPECT_EQ(lines[0].text, L"Customise your");
    EXPECT_EQ(lines[1].text, L"Zen experience");
    EXPECT_GE(lines[1].rect.y, lines[0].rect.y + lines[0].rect.height * 3 / 4)
        << Describe(lines[0].rect) << " and " << Describe(lines[1].rect) << " are drawn over each other";
}

// On a Japanese storefront every priced label shows yen, even where the
// catalogue's entries name other locales, as the content's catalogue once
// did; the icons of a pack stay on its box, clear of its price button.
TEST_F(MenuPanelsDrawnTest, TheStorePricesEveryProductInTheStorefrontsCurrencyAndKeepsIconsOnTheirBoxes) {
    gametest::SellOnUsStorefront();
    nlohmann::json products = *hostkit::settings::Find("sim.store.products");
    for (size_t i = 0; i < products.size(); i += 2)
        products[i]["locale"] = {{"id", "de_DE"}, {"currencyCode", "EUR"}, {"currencySymbol", "€"}, {"countryCode", "DE"}};
    hostkit::settings::Override("sim.store.products", products);
    hostkit::settings::Override("sim.store.locale",
                                {{"id", "ja_JP"}, {"currencyCode", "JPY"}, {"currencySymbol", "¥"}, {"countryCode", "JP"}});
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(6);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000));
    auto* store = static_cast<StoreMenu*>(Slot(23));
    Qv3Button* classic = store->mPackPages[0][0].button;
    ASSERT_TRUE(RunServedUntil([&] { return classic->mLabel.find(L" - ") != std::wstring::npos; }, 5000));
    std::vector<StoreMenu::Cell> cells = {store->mPoker, store->mRemoveAds};
    for (const auto& page : store->mPackPages) cells.insert(cells.end(), page.begin(), page.end());
    int priced = 0;
    for (const StoreMenu::Cell& cell : cells) {
        const std::wstring& label = cell.button->mLabel;
        if (label.find(L" - ") != std::wstring::npos && label.find(L"Owned") == std::wstring::npos) {
            ++priced;
            EXPECT_NE(label.find(L"\uffe5"), std::wstring::npos) << Narrow(label) << " is not in yen";
        }
        // The box as the image widget draws it: its picture from its draw offset.
        const TPoint<int> at = cell.image->GetAbsPos();
        const TRect<int> box(at.x + cell.image->mDrawOffset.x, at.y + cell.image->mDrawOffset.y,
                             cell.image->mImageWidth, cell.image->mImageHeight);
        const int buttonTop = cell.button->GetAbsPos().y;
        for (Qv3Button* icon : cell.icons) {
            const TRect<int> r = ScreenRect(icon);
            EXPECT_TRUE(r.x >= box.x && r.x + r.width <= box.x + box.width && r.y + r.height <= box.y + box.height &&
                        r.y + r.height <= buttonTop)
                << "an icon of " << Narrow(label) << " " << Describe(r) << " spills out of its box " << Describe(box)
                << " or onto its button at y " << buttonTop;
        }
    }
    EXPECT_GE(priced, 7); // the packs at least
}

} // namespace
