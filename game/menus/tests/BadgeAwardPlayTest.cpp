// The award ceremony seen at the end of a real game: a Lightning game played
// by touch on the built content until its clock runs out earns badges, and
// the badge screen that opens over the board presents the first one. The
// frames drawn then are read back: the screen dimmed, the words "You have
// earned the", the badge's title and award text and the big badge drawn
// over the dimming, the texts clear of the screen's edges, and the landing
// burst on the badge's own cell. Frame by frame from the start of the
// award, the first frame that draws its texts draws them over the dimmed
// screen.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/modes/lightning/SpeedBoard.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;

double Luma(uint32_t pixel) { return 0.299 * (pixel >> 16 & 255) + 0.587 * (pixel >> 8 & 255) + 0.114 * (pixel & 255); }

class BadgeAwardPlayTest : public PlayThroughTest,
                           public TextObserver,
                           public ImageObserver,
                           public ::testing::WithParamInterface<const char*> {
protected:
    BadgeAwardPlayTest() {
        screenMode = GetParam();
        PresentOnceASecond(); // the frames read are drawn by the test
    }
    ~BadgeAwardPlayTest() override {
        Graphics::SetTextObserver(nullptr);
        Graphics::SetImageObserver(nullptr);
    }

    // What a frame drew, in the order it was drawn.
    struct Drawn {
        std::wstring text; // empty for an image
        TRect<int> rect;
    };
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& rect,
                   const Color& color) override {
        if (g.mDestination == &screen && color.mAlpha != 0 && !text.empty()) drawn.push_back({text, rect});
    }
    void ImageDrawn(const Graphics& g, Image*, const TRect<int>& rect) override {
        if (g.mDestination == &screen && g.GetImageColor().mAlpha != 0) drawn.push_back({L"", rect});
    }

    // A frame drawn now, observed; kept as "<name><mode>.png" in the folder
    // QV3_SHOTS names, when it is set.
    void DrawFrame(const std::string& name) {
        drawn.clear();
        Graphics::SetTextObserver(this);
        Graphics::SetImageObserver(this);
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        Graphics::SetImageObserver(nullptr);
        frame.assign(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight());
        if (const char* folder = std::getenv("QV3_SHOTS"); folder != nullptr && *folder != '\0') {
            ImageLib::Image image(screen.GetWidth(), screen.GetHeight());
            std::copy(frame.begin(), frame.end(), image.GetBits());
            ImageLib::WritePNGImage(std::string(folder) + "/" + name + GetParam() + ".png", &image);
        }
    }
    TRect<int> OnScreen(const TRect<int>& r) const {
        return r.Intersection(TRect<int>(0, 0, screen.GetWidth(), screen.GetHeight()));
    }
    // The share of an area's pixels in the last frame brighter than anything
    // the dimming leaves (black at 210 of 255 lets 45 of 255 through).
    double BrightShare(const TRect<int>& rect) const {
        const TRect<int> r = OnScreen(rect);
        if (r.width <= 0 || r.height <= 0) return 0;
        int bright = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) bright += Luma(frame[y * screen.GetWidth() + x]) > 100;
        return static_cast<double>(bright) / (r.width * r.height);
    }
    // A Lightning game swiped by touch (a move with a special gem first)
    // while its clock runs, then left to its end; the dialogs on the way
    // answered, up to the badge screen over the board.
    void PlayLightningToItsBadges() {
        app->mProfile->SetTutorialCleared(19, true); // no tutorial holds the clock
        ASSERT_NO_FATAL_FAILURE(StartMode(menu->mScrollContainer->mLightningButton, SpeedBoard::kGameMode));
        Board* board = app->mBoard;
        const uint64_t limit = hostkit::clock::MonotonicMs() + 6 * 60 * 1000;
        int swaps = 0;
        while (app->mInterfaceState != 4 && hostkit::clock::MonotonicMs() < limit) {
            if (swaps < kSwaps && app->mBoard == board && board->mGameOverState == 0 && board->GetTicksLeft() > 0)
                swaps += SwapByTouch(true);
            else
                RunFor(100);
            if (app->GetDialogCount() != 0) AnswerDialogs();
        }
        ASSERT_EQ(app->mInterfaceState, 4) << "no badge screen after the game, " << board->mPoints << " points";
    }

    // The moves swiped before the clock is left to run out: bonus time
    // keeps a game going for as long as it is played.
    static constexpr int kSwaps = 20;
    std::vector<Drawn> drawn;
    std::vector<uint32_t> frame;
};

TEST_P(BadgeAwardPlayTest, AGameEndsInTheCeremonyDrawnOverTheDimmedScreenAndTheBurstOnTheCell) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayLightningToItsBadges());
    auto* badges = static_cast<BadgeMenu*>(Slot(10));
    ASSERT_EQ(badges->GetState(), 1);
    const int id = badges->PendingBadge();
    ASSERT_GE(id, 0) << "the game earned no badge";
    const int width = screen.GetWidth(), height = screen.GetHeight();

    // The badge stands in the middle over the screen dimmed at its full.
    const auto fullyShown = [&] {
        return badges->PendingBadge() == id && !badges->IsTransitioning() &&
               badges->mBadgeFlight.GetOutVal() == 1.0f &&
               badges->mOverlayAlpha.GetOutVal() * badges->mOverlayFade.GetOutVal() == 1.0f;
    };
    ASSERT_TRUE(RunUntil(fullyShown, 5000)) << "the award of badge " << id << " never showed";
    DrawFrame("ceremony");
    const std::vector<uint32_t> ceremonyFrame = frame;
    // What the ceremony draws over the dimming comes after the dimming,
    // starting with its first line.
    const auto first = std::find_if(drawn.begin(), drawn.end(),
                                    [](const Drawn& d) { return d.text == L"You have earned the"; });
    ASSERT_NE(first, drawn.end()) << "\"You have earned the\" is not drawn";
    const std::vector<Drawn> ceremony(first, drawn.end());
    // Each whole on the screen, a text clear of its edges by half its height.
    for (const Drawn& d : ceremony) {
        TRect<int> clear(0, 0, width, height);
        if (!d.text.empty()) clear.Inflate(-d.rect.height / 2, -d.rect.height / 2);
        EXPECT_TRUE(Inside(d.rect, clear)) << "\"" << Narrow(d.text) << "\" at " << Describe(d.rect)
                                           << (d.text.empty() ? " runs off the screen" : " reaches the screen's edge");
        EXPECT_GT(BrightShare(d.rect), d.text.empty() ? 0.3 : 0.03)
            << "\"" << Narrow(d.text) << "\" is not seen at " << Describe(d.rect);
    }
    const Drawn& earned = ceremony.front();
    EXPECT_NEAR(earned.rect.x + earned.rect.width / 2.0, width / 2.0, 2) << Describe(earned.rect);
    const std::wstring name = app->mBadgeNames.at(static_cast<size_t>(id));
    const auto title = std::find_if(ceremony.begin(), ceremony.end(), [&](const Drawn& d) {
        return d.text.size() > name.size() + 6 && d.text.find(name) != std::wstring::npos && d.text.ends_with(L" Badge");
    });
    ASSERT_NE(title, ceremony.end()) << "no title with \"" << Narrow(name) << "\" is drawn";
    EXPECT_LT(earned.rect.y + earned.rect.height, title->rect.y + title->rect.height / 2) << "the title is not below";
    // The award text, word-wrapped over lines below the title.
    badges->mBadgeManager->SetBadge(id);
    std::wstring award = badges->mBadgeManager->mCurrentBadge->GetAwardString(), lines;
    for (const Drawn& d : ceremony)
        if (!d.text.empty() && d.rect.y > title->rect.y && award.find(d.text) != std::wstring::npos) lines += d.text;
    std::erase(award, L' ');
    std::erase(lines, L' ');
    EXPECT_FALSE(award.empty());
    EXPECT_EQ(Narrow(lines), Narrow(award)) << "the award text is not drawn whole";
    // The big badge: drawn after the texts, centred on the middle column.
    const auto big = std::find_if(ceremony.begin(), ceremony.end(), [&](const Drawn& d) {
        return d.text.empty() && std::abs(d.rect.x + d.rect.width / 2 - width / 2) <= 2 && d.rect.width >= width / 8;
    });
    ASSERT_NE(big, ceremony.end()) << "no big badge in the middle";
    EXPECT_GT(big->rect.y, height / 5);
    EXPECT_LT(big->rect.y + big->rect.height, height * 4 / 5);

    // The badge flies back and lands: its burst starts on its cell, which
    // the cards have scrolled into view by then.
    ASSERT_TRUE(RunUntil([&] { return badges->mUpgradeEffect != nullptr; }, 10000)) << "the badge never landed";
    RunFor(150); // the burst spreads
    ASSERT_NE(badges->mUpgradeEffect, nullptr);
    DrawFrame("burst");
    const std::vector<uint32_t> withBurst = frame;
    PIEffect* burst = badges->mUpgradeEffect;
    badges->mUpgradeEffect = nullptr;
    DrawFrame("noburst");
    badges->mUpgradeEffect = burst;
    double sumX = 0, sumY = 0;
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (withBurst[y * width + x] != frame[y * width + x]) sumX += x, sumY += y, ++changed;
    ASSERT_GT(changed, 50) << "no burst drawn";
    BadgeMenuContainer* cards = badges->mContainer;
    const TPoint<int> cell = cards->GetAbsoluteBadgePosition(id, false);
    const TPoint<int> origin = cards->GetAbsPos();
    const double cellX = origin.x + cards->CardX(badges->BadgeCard(id)) - BADGEMENU_CONTAINER_X_OFFSET + cell.x;
    const double cellY = origin.y + cell.y;
    ASSERT_GE(cellX, badges->GetAbsPos().x) << "the badge's card is not in view";
    ASSERT_LT(cellX, badges->GetAbsPos().x + badges->mWidth) << "the badge's card is not in view";
    const double spacing = BADGE_MENU_BADGES_POS_2;
    EXPECT_NEAR(sumX / changed, cellX, spacing / 2) << "the burst is not on the badge's cell";
    EXPECT_NEAR(sumY / changed, cellY, spacing / 2) << "the burst is not on the badge's cell";

    // Once the awards are over the screen is no longer dimmed: everywhere
    // but under what the ceremony drew it was about a fifth as bright.
    ASSERT_TRUE(RunUntil([&] { return badges->PendingBadge() < 0; }, 120000));
    DrawFrame("after");
    double during = 0, later = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::none_of(ceremony.begin(), ceremony.end(), [&](const Drawn& d) { return d.rect.Contains(x, y); })) {
                during += Luma(ceremonyFrame[y * width + x]);
                later += Luma(frame[y * width + x]);
            }
    EXPECT_GT(later, 0);
    EXPECT_LT(during, 0.35 * later) << "the screen was not dimmed under the ceremony";
}

TEST_P(BadgeAwardPlayTest, TheFirstFrameOfTheAwardTextsDrawsThemOverTheDimmedScreen) {
    ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayLightningToItsBadges());
    auto* badges = static_cast<BadgeMenu*>(Slot(10));
    ASSERT_GE(badges->PendingBadge(), 0) << "the game earned no badge";
    // Each step's frame until one draws the ceremony's texts: its first
    // line and what follows it.
    std::vector<Drawn> texts;
    for (int step = 0; step < 1000 && texts.empty(); ++step) {
        app->UpdateAppStep(nullptr);
        DrawFrame("first-texts");
        const auto first = std::find_if(drawn.begin(), drawn.end(),
                                        [](const Drawn& d) { return d.text == L"You have earned the"; });
        for (auto it = first; it != drawn.end(); ++it)
            if (!it->text.empty() && OnScreen(it->rect).width > 0) texts.push_back(*it);
    }
    ASSERT_FALSE(texts.empty()) << "the award's texts were never drawn";
    const std::vector<uint32_t> ceremony = frame;
    // The same moment with no ceremony over the page.
    const CurvedVal overlay = badges->mOverlayAlpha;
    badges->mOverlayAlpha.SetConstant(0);
    DrawFrame("first-texts-page");
    badges->mOverlayAlpha = overlay;
    const std::vector<uint32_t> page = frame;
    // Under each text, between its letters, the page shows at half its
    // brightness or less over a third of the text's place at least (fully
    // dimmed, black at 210 of 255 leaves less than a fifth).
    for (const Drawn& d : texts) {
        const TRect<int> r = OnScreen(d.rect);
        int lit = 0, dimmed = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const double under = Luma(page[y * screen.GetWidth() + x]);
                if (under <= 20) continue;
                ++lit;
                dimmed += Luma(ceremony[y * screen.GetWidth() + x]) < 0.5 * under;
            }
        ASSERT_GT(lit, 0) << Narrow(d.text);
        EXPECT_GE(static_cast<double>(dimmed) / lit, 1.0 / 3)
            << "\"" << Narrow(d.text) << "\" is drawn over the page not dimmed at " << Describe(d.rect);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, BadgeAwardPlayTest, ::testing::Values("-600", "-768", "-1200"));

} // namespace
