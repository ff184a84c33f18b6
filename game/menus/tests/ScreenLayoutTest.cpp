// The layout of each screen as drawn on the built content: every text of the
// frame (where the drawing context puts it, measured by its font) lies on the
// screen and inside the panel it is drawn on, no two texts overlap, and no
// text is a resource or mode key standing in for the words it should show.
// The screens are reached by touch as a player reaches them: the main menu,
// each mode's intro and its board in play, the pause menu, the resume
// question, the end-game menu, the options and the records.

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "game/app/Res.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"

namespace {

using namespace Vilo;
using playthrough::PlayThroughTest;
using playthrough::ScreenRect;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;

// The keys a text must never show in place of its words: the modes' names
// in the configuration and the content's resource ids (upper-case words
// joined by '_').
bool IsKey(const std::wstring& text) {
    static const wchar_t* const kModeKeys[] = {L"Classic",   L"Zen",       L"DiamondMine", L"Butterflies",
                                              L"Lightning", L"IceStorm",  L"Poker"};
    for (const wchar_t* key : kModeKeys)
        if (text == key) return true;
    const std::string narrow(text.begin(), text.end());
    return GetIdByStringId(narrow.c_str()) >= 0;
}

bool Blank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
}

class ScreenLayoutTest : public PlayThroughTest, public TextObserver {
protected:
    ~ScreenLayoutTest() override { Graphics::SetTextObserver(nullptr); }

    struct Text {
        std::wstring text;
        TRect<int> rect;
        bool fading; // drawn at below half opacity: one text giving way to another
        size_t layer; // the place in drawing order of the top-level widget that drew it
    };
    struct Panel {
        Widget* widget;
        TRect<int> rect;
        size_t layer; // the place of its top-level widget in drawing order
    };

    // A text of the frame: its letters' box from the top of its capitals (the
    // ascent less the font's empty top) to its baseline, where it is seen at
    // all through the context's clip.
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TRect<int>& line,
                   const Color& color) override {
        if (g.mDestination != &screen || color.mAlpha == 0 || Blank(text) || line.width <= 0) return;
        const float scale = static_cast<float>(line.height) / static_cast<float>(std::max(font->GetHeight(), 1));
        const int padding = static_cast<int>(static_cast<float>(font->GetAscentPadding()) * scale);
        const int ascent = static_cast<int>(static_cast<float>(font->GetAscent()) * scale);
        const TRect<int> letters(line.x, line.y + padding, line.width, ascent - padding);
        const TRect<int> seen = letters.Intersection(g.mClipRect);
        if (seen.width > 0 && seen.height > 0) texts.push_back({text, letters, color.mAlpha < 128, drawingLayer});
    }

    // The visible widgets of the tree that texts are drawn on, with their
    // rectangles on the screen: labels are the texts themselves, and a mode's
    // crystal ball wears its name across it.
    void CollectPanels(const WidgetContainer::WidgetList& children, size_t layer, std::vector<Panel>* panels) {
        for (Widget* child : children) {
            if (!child->mVisible) continue;
            if (dynamic_cast<Label*>(child) == nullptr && dynamic_cast<CrystalBall*>(child) == nullptr &&
                child->mWidth > 0 && child->mHeight > 0)
                panels->push_back({child, ScreenRect(child), layer});
            CollectPanels(child->mChildren, layer, panels);
        }
    }

    // Draws one frame and checks its texts. The frame is drawn once whole
    // for its picture, then once per top-level widget with the others hidden,
    // so that each text is known by the screen that drew it.
    void CheckScreen(const std::string& name) {
        SCOPED_TRACE(name);
        app->mWidgetManager->DrawScreen();
        DumpScreen(name);
        const TRect<int> bounds(0, 0, app->mWidth, app->mHeight);
        // The panels, and the screens drawn over others (a top-level widget
        // short of the whole screen: a menu over the board, a dialog).
        std::vector<Panel> panels, covers;
        std::vector<Widget*> tops;
        for (Widget* top : app->mWidgetManager->mChildren)
            if (top->mVisible) tops.push_back(top);
        texts.clear();
        Graphics::SetTextObserver(this);
        for (drawingLayer = 0; drawingLayer < tops.size(); ++drawingLayer) {
            Widget* top = tops[drawingLayer];
            for (Widget* other : tops) other->mVisible = other == top;
            app->mWidgetManager->DrawScreen();
            CollectPanels({top}, drawingLayer, &panels);
            if (!Inside(bounds, ScreenRect(top)) && top->mWidth > 0 && top->mHeight > 0)
                covers.push_back({top, ScreenRect(top), drawingLayer});
        }
        Graphics::SetTextObserver(nullptr);
        for (Widget* top : tops) top->mVisible = true;
        EXPECT_FALSE(texts.empty());
        std::vector<Text> seen;
        for (const Text& t : texts) {
            const std::string what = "\"" + Narrow(t.text) + "\" at " + Describe(t.rect);
            // Its panel: the smallest widget of its screen under the text's middle.
            const TPoint<int> middle(t.rect.x + t.rect.width / 2, t.rect.y + t.rect.height / 2);
            const Panel* panel = nullptr;
            for (const Panel& p : panels)
                if (p.layer == t.layer && p.rect.Contains(middle) &&
                    (panel == nullptr || p.rect.width * p.rect.height < panel->rect.width * panel->rect.height))
                    panel = &p;
            // A text under a screen drawn over its own is not seen.
            if (std::any_of(covers.begin(), covers.end(),
                            [&](const Panel& c) { return c.layer > t.layer && c.rect.Contains(middle); }))
                continue;
            seen.push_back(t);
            EXPECT_FALSE(IsKey(t.text)) << what << " shows a key";
            EXPECT_TRUE(Inside(t.rect, bounds)) << what << " leaves the screen";
            if (panel != nullptr) {
                EXPECT_TRUE(Inside(t.rect, panel->rect))
                    << what << " leaves its panel " << typeid(*panel->widget).name() << " " << Describe(panel->rect);
            }
        }
        texts = seen;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const TRect<int> overlap = texts[i].rect.Intersection(texts[j].rect);
                // A text drawn twice in one place (a shadow pass) is one text;
                // two fading into each other take turns in one place.
                const bool same = texts[i].text == texts[j].text && overlap.width * overlap.height * 2 >
                                                                        texts[i].rect.width * texts[i].rect.height;
                const bool crossFade = texts[i].fading || texts[j].fading;
                EXPECT_FALSE(!same && !crossFade && overlap.width > 0 && overlap.height > 0)
                    << "\"" << Narrow(texts[i].text) << "\" " << Describe(texts[i].rect) << " overlaps \""
                    << Narrow(texts[j].text) << "\" " << Describe(texts[j].rect);
            }
    }
    std::vector<Text> texts;
    size_t drawingLayer = 0;
    // With QV3_LAYOUT_SHOTS naming a folder, each checked frame is written
    // there as "<screen>.png" to be looked at.
    void DumpScreen(const std::string& name) {
        const char* folder = std::getenv("QV3_LAYOUT_SHOTS");
        if (folder == nullptr || *folder == '\0') return;
        ImageLib::Image image(screen.GetWidth(), screen.GetHeight());
        std::copy(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), image.GetBits());
        ImageLib::WritePNGImage(std::string(folder) + "/" + name + ".png", &image);
    }
};

TEST_F(ScreenLayoutTest, TheMainMenu) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    CheckScreen("main_menu");
}

TEST_F(ScreenLayoutTest, EachModesIntroAndBoardInPlay) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    for (const ModeBall& mode : ModeBalls()) {
        SCOPED_TRACE(mode.name);
        Tap(mode.ball);
        ASSERT_EQ(app->mGameMode, mode.gameMode);
        // The mode's intro: its help panel, or its help dialog over the board
        // (the quest help, or Zen's).
        const auto intro = [&] {
            return app->mInterfaceState == 18 || app->GetDialog(40) != nullptr || app->GetDialog(44) != nullptr;
        };
        ASSERT_TRUE(RunUntil(intro, 8000));
        RunFor(1500);
        CheckScreen(std::string(mode.name) + "_intro");
        if (app->mInterfaceState == 18) {
            Tap(static_cast<HelpDialog*>(Slot(8))->mCloseButton);
            ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000));
        }
        ASSERT_TRUE(RunUntil([&] { return Settled(app->mBoard); }, 5000));
        for (int swap = 0; swap < 3; ++swap) EXPECT_TRUE(SwapByTouch());
        RunFor(2000);
        AnswerDialogs();
        CheckScreen(std::string(mode.name) + "_board");
        // Left through the pause menu (a control drawn over its button would take a touch).
        ASSERT_NO_FATAL_FAILURE(LeaveGameByPauseMenu());
    }
}

TEST_F(ScreenLayoutTest, ThePauseMenuAndTheResumeQuestion) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mClassicButton, 0));
    EXPECT_TRUE(SwapByTouch());
    Tap(app->mBoard->mMenuButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(1500);
    CheckScreen("pause_menu");
    Tap(static_cast<PauseMenu*>(Slot(7))->mMainMenuButton);
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    // The game left behind is offered again.
    Tap(menu->mScrollContainer->mClassicButton);
    ASSERT_TRUE(RunUntil([&] { return app->GetDialogCount() != 0; }, 5000));
    RunFor(1500);
    CheckScreen("resume_question");
}

TEST_F(ScreenLayoutTest, TheEndGameMenu) {
    ASSERT_NO_FATAL_FAILURE(ReachEndGameMenu());
    CheckScreen("end_game_menu");
}

TEST_F(ScreenLayoutTest, TheOptionsAndTheRecords) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    auto* strip = static_cast<MainMenuOptions*>(Slot(5));
    strip->ButtonDepress(1);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 2; }, 3000));
    RunFor(1500);
    CheckScreen("options");
    Tap(FindButton(Slot(9), 10002));
    ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
    strip->ButtonDepress(0);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
    RunFor(1500);
    CheckScreen("records");
    // The records' statistics page, left by its back button (id 0) for the records.
    auto* records = static_cast<ProfileMenu*>(Slot(14));
    records->ButtonDepress(2);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 6; }, 3000));
    RunFor(1500);
    CheckScreen("records_stats");
    Widget* stats = nullptr;
    for (Widget* top : app->mWidgetManager->mChildren)
        if (top->mVisible && top != records && top != strip && FindButton(top, 0) != nullptr) stats = top;
    ASSERT_NE(stats, nullptr);
    Tap(FindButton(stats, 0));
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
}

TEST_F(ScreenLayoutTest, TheStoreWithItsPricesOnEachTabAndPage) {
    SellProductTable();
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(6);
    ASSERT_TRUE(RunServedUntil([&] { return app->mInterfaceState == 19; }, 3000));
    RunFor(1500);
    CheckScreen("store_unlockables");
    auto* store = static_cast<Qv3Widget*>(Slot(23));
    store->ButtonDepress(19);
    RunFor(1000);
    CheckScreen("store_packs_1");
    store->ButtonDepress(17);
    RunFor(1000);
    CheckScreen("store_packs_2");
}

} // namespace
