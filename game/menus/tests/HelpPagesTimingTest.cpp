// The mode's help before a first game, on the built content, as its frames
// are drawn: each page's caption is written whole while the page's picture
// plays, and it hands over to the next page's caption only in the picture's
// last second, when the next picture starts; the old picture plays on to
// its end meanwhile. So a player reads a caption through its whole step.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "game/menus/OptionsHelpContainer.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/HelpDialog.h"

namespace {

using namespace Vilo;
using playthrough::Narrow;
using playthrough::PlayThroughTest;

class HelpPagesTimingTest : public PlayThroughTest, public TextObserver {
protected:
    ~HelpPagesTimingTest() override { Graphics::SetTextObserver(nullptr); }

    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>&,
                   const Color& color) override {
        if (g.mDestination == &screen && color.mAlpha == 255) whole.push_back(text);
    }
    // The page whose caption a frame drawn now writes whole, or -1.
    int WholeCaption(const std::vector<std::wstring>& captions) {
        whole.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        int page = -1;
        for (const std::wstring& text : whole)
            for (size_t i = 0; i < captions.size(); ++i)
                if (text == captions[i]) page = static_cast<int>(i);
        return page;
    }

    std::vector<std::wstring> whole; // the texts of a frame written at full strength
};

TEST_F(HelpPagesTimingTest, EachCaptionStaysWholeThroughItsPictureAndTurnsWithItsLastSecond) {
    PresentOnceASecond(); // each frame read is drawn by WholeCaption
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    Tap(menu->mScrollContainer->mClassicButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18; }, 5000));
    auto* help = static_cast<HelpDialog*>(Slot(8));
    OptionsHelpContainer* strip = help->mHelpContainer;
    ASSERT_TRUE(RunUntil([&] { return Settled(help) && strip->mSelected == 0; }, 5000));
    std::vector<std::wstring> captions;
    for (const HelpWindow* page : strip->mWindows) captions.push_back(page->mCaptions.front());
    ASSERT_EQ(captions.size(), 3u);

    // Twenty seconds of frames, one each update: the runs of each caption
    // written whole, and at each turn how much the page left had to play.
    struct Run {
        int page;
        uint64_t from, to;
    };
    std::vector<Run> runs;
    std::vector<int> leftAtTurns;
    int selected = strip->mSelected;
    const uint64_t start = hostkit::clock::MonotonicMs();
    while (hostkit::clock::MonotonicMs() < start + 20000) {
        RunFor(10);
        if (strip->mSelected != selected) {
            leftAtTurns.push_back(strip->TimeLeft(selected));
            selected = strip->mSelected;
        }
        const int page = WholeCaption(captions);
        const uint64_t now = hostkit::clock::MonotonicMs();
        if (page < 0) continue;
        if (runs.empty() || runs.back().page != page) runs.push_back({page, now, now});
        runs.back().to = now;
    }
    ASSERT_GE(runs.size(), 4u);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(Narrow(captions[static_cast<size_t>(runs[i].page)]));
        EXPECT_EQ(runs[i].page, static_cast<int>(i % captions.size())); // page by page, round again
        // A whole loop of the picture less its last second, less the
        // cross-fade: well over two seconds, the last run cut by the end.
        if (i + 1 < runs.size()) {
            EXPECT_GE(runs[i].to - runs[i].from, 2000u) << i;
        }
    }
    // Each turn came within the last second of the picture left.
    ASSERT_EQ(leftAtTurns.size(), runs.size() - 1);
    for (int left : leftAtTurns) {
        EXPECT_LT(left, strip->AdvanceThreshold());
        EXPECT_GT(left, strip->AdvanceThreshold() - 5);
    }
}

// The pause menu opened as soon as a mode's intro has closed shows the same
// help pages the intro showed: the intro going leaves the pages' group loaded
// for the pause menu's strip, which draws them.
TEST_F(HelpPagesTimingTest, ThePauseMenuRightAfterTheIntroDrawsTheIntrosPages) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    Tap(menu->mScrollContainer->mClassicButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 18; }, 5000));
    auto* help = static_cast<HelpDialog*>(Slot(8));
    ASSERT_TRUE(RunUntil([&] { return Settled(help); }, 3000));
    Tap(help->mCloseButton);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 21; }, 5000));
    app->mBoard->ButtonDepress(app->mBoard->mMenuButton->mId);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 16; }, 2000));
    RunFor(3000); // the intro's strip has gone, the pause menu's pages play
    auto* pause = static_cast<PauseMenu*>(Slot(7));
    ASSERT_FALSE(pause->mHelpContainer->mWindows.empty());
    EXPECT_TRUE(Qv3App::IsGroupLoaded(HelpDialog::GetContentName(OptionsHelpContainer::mTutorialFlag)));
    app->mWidgetManager->MarkAllDirty();
    app->mWidgetManager->DrawScreen();
}

} // namespace
