// The records screens as drawn on the built content, reached by touch: the
// records strip, the top scores, the statistics, the badges and the end-game
// menu. What is drawn is checked against the widgets it is drawn in and the
// player's data: no text of the selected card cut by the edge of the view that clips it, values
// beside their labels, legible colours, badges that tell what they are.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/EndGameMenuContainer.h"
#include "game/menus/HighScoresMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/StatsMenu.h"
#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/ui/HighScoresWidget.h"
#include "game/ui/PageWidget.h"
#include "game/ui/RankBarWidget.h"
#include "game/ui/Tooltip.h"

namespace {

using namespace Vilo;
using playthrough::Describe;
using playthrough::Inside;
using playthrough::Narrow;
using playthrough::PlayThroughTest;
using playthrough::ScreenRect;

class RecordsPicturesTest : public PlayThroughTest, public TextObserver {
protected:
    RecordsPicturesTest() { PresentOnceASecond(); } // each frame read is drawn by the test
    ~RecordsPicturesTest() override { Graphics::SetTextObserver(nullptr); }

    struct Text {
        std::wstring text;
        TRect<int> rect; // the letters' box on the screen
    };
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>&,
                   const TRect<int>& line, const Color& color) override {
        if (g.mDestination != &screen || color.mAlpha == 0 || line.width <= 0) return;
        const float scale = static_cast<float>(line.height) / static_cast<float>(std::max(font->GetHeight(), 1));
        const int top = static_cast<int>(static_cast<float>(font->GetAscentPadding()) * scale);
        const int ascent = static_cast<int>(static_cast<float>(font->GetAscent()) * scale);
        const TRect<int> letters(line.x, line.y + top, line.width, ascent - top);
        const TRect<int> seen = letters.Intersection(g.mClipRect);
        if (seen.width > 0 && seen.height > 0) texts.push_back({text, letters});
    }
    // Draws a frame, recording its texts; with QV3_RECORDS_SHOTS naming a
    // folder the frame is written there as "<name>.png" to be looked at.
    void Draw(const std::string& name) {
        texts.clear();
        Graphics::SetTextObserver(this);
        app->mWidgetManager->DrawScreen();
        Graphics::SetTextObserver(nullptr);
        const char* folder = std::getenv("QV3_RECORDS_SHOTS");
        if (folder == nullptr || *folder == '\0') return;
        ImageLib::Image image(screen.GetWidth(), screen.GetHeight());
        std::copy(screen.GetBits(), screen.GetBits() + screen.GetWidth() * screen.GetHeight(), image.GetBits());
        ImageLib::WritePNGImage(std::string(folder) + "/" + name + ".png", &image);
    }
    const Text* Find(const std::wstring& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    // A text across the view's edge stands on a card beside the selected one
    // (the strip's cards pass through its view): none of the selected card's
    // texts is cut.
    void ExpectOnlyCardsBesideCutBy(Widget* view, const TRect<int>& selected) {
        const TRect<int> r = ScreenRect(view);
        for (const Text& t : texts) {
            const TRect<int> in = t.rect.Intersection(r);
            if (in.width <= 0 || in.height <= 0 || Inside(t.rect, r)) continue;
            const TRect<int> onSelected = t.rect.Intersection(selected);
            EXPECT_FALSE(onSelected.width > 0 && onSelected.height > 0)
                << "\"" << Narrow(t.text) << "\" " << Describe(t.rect) << " of the selected card " << Describe(selected)
                << " cut by " << Describe(r);
        }
    }
    Color Pixel(int x, int y) {
        const uint32_t p = screen.GetBits()[y * screen.GetWidth() + x];
        return Color(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }
    void OpenRecords() {
        ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
        static_cast<MainMenuOptions*>(Slot(5))->ButtonDepress(0);
        ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 5; }, 3000));
        RunFor(1500);
        records = static_cast<ProfileMenu*>(Slot(14));
    }
    std::vector<Text> texts;
    ProfileMenu* records = nullptr;
};

TEST_F(RecordsPicturesTest, TheRecordsStripShowsWholeCardsAndTheStatisticsValues) {
    ASSERT_NO_FATAL_FAILURE(OpenRecords());
    app->mProfile->mStats[0][4] = 1234; // raze matched, shown with its separator
    // Every card selected in turn: at rest none of its texts is cut by the strip's view.
    for (int section = 0; section < ProfileMenuContainer::kSections; ++section) {
        SCOPED_TRACE(section);
        records->SelectSection(section, true, false);
        RunFor(1200);
        Draw("records_" + std::to_string(section));
        // The selected card lies whole and centred in the view (a badge card
        // also inside the badge area's own view, which clips it).
        const TRect<int> view = ScreenRect(records->mScrollWidget);
        TRect<int> card = ScreenRect(records->mContainer->mSections[section]);
        if (section < 3) {
            BadgeMenu* badges = records->mContainer->mBadgeMenu;
            const TPoint<int> at = badges->mContainer->GetAbsPos();
            card = TRect<int>(at.x + badges->mContainer->CardX(section), at.y, PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH,
                              badges->mContainer->mHeight);
            EXPECT_TRUE(Inside(card, ScreenRect(badges->mScrollWidget))) << Describe(card);
        }
        EXPECT_TRUE(Inside(card, view)) << Describe(card);
        EXPECT_LE(std::abs((card.x + card.width / 2) - (view.x + view.width / 2)), 2) << Describe(card);
        ExpectOnlyCardsBesideCutBy(records->mScrollWidget, card);
    }
    // The player's card: each statistic's value is drawn on its label's line,
    // inside the card.
    records->SelectSection(3, true, false);
    RunFor(1200);
    records->mContainer->mProfileSection->LinkUpAssets();
    Draw("records_stats");
    const TRect<int> card = ScreenRect(records->mContainer->mProfileSection);
    const Text* label = Find(L"Raze Matched:");
    const Text* value = Find(L"1,234");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(value, nullptr) << "the value is not drawn";
    EXPECT_TRUE(Inside(value->rect, card)) << Describe(value->rect) << " outside the card " << Describe(card);
    EXPECT_GT(value->rect.x, label->rect.x + label->rect.width);
    EXPECT_LT(std::abs(value->rect.y - label->rect.y), label->rect.height);
    // Without Game Center its two buttons (drawn as page arrows before) are not shown.
    EXPECT_FALSE(records->mAchievementsButton->mVisible);
    EXPECT_FALSE(records->mLeaderboardsButton->mVisible);
}

// With Game Center the records' two Game Center buttons show its pictures
// (the store's group loads after the menu is built), centred where the menu
// places them: not the page arrows of their button style.
TEST_F(RecordsPicturesTest, WithGameCenterItsTwoButtonsShowTheirPicturesWhereTheyStand) {
    hostkit::settings::Override("sim.gamecenter.available", true);
    ASSERT_NO_FATAL_FAILURE(OpenRecords());
    ASSERT_TRUE(app->mGameCenterIsAvailable);
    records->SelectSection(3, true, false);
    RunFor(1200);
    Draw("records_gamecenter");
    const struct {
        Qv3Button* button;
        Image* picture;
        int x;
    } buttons[] = {{records->mAchievementsButton, IMAGE_ADS_SUPPORT_UI_GAMECENTER_ACHIEVEMENTS,
                    PROFILEMENU_GAMECENTER_ACHIEVEMENTS_X},
                   {records->mLeaderboardsButton, IMAGE_ADS_SUPPORT_UI_GAMECENTER_LEADERBOARDS,
                    PROFILEMENU_GAMECENTER_LEADERBOARDS_X}};
    for (const auto& [button, picture, x] : buttons) {
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(button->mVisible);
        EXPECT_EQ(button->mBoxImage, picture);
        EXPECT_EQ(button->mWidth, picture->GetCelWidth());
        EXPECT_EQ(button->mX + button->mWidth / 2, x);
        EXPECT_EQ(button->mY + button->mHeight / 2, PROFILEMENU_GAMECENTER_Y);
    }
}

TEST_F(RecordsPicturesTest, TheTopScoresShowTenWholeRowsPerColumnOnEachPage) {
    ASSERT_NO_FATAL_FAILURE(OpenRecords());
    records->ButtonDepress(3);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 7; }, 3000));
    RunFor(1500);
    auto* scores = static_cast<HighScoresMenu*>(Slot(16));
    const TRect<int> bounds(0, 0, app->mWidth, app->mHeight);
    for (int page = 0; page < scores->PageCount(); ++page) {
        SCOPED_TRACE(page);
        if (page > 0) Tap(scores->mPageButtons[1]);
        RunFor(1500);
        Draw("top_scores_" + std::to_string(page));
        // Only the arrows that lead somewhere show.
        EXPECT_EQ(scores->mPageButtons[0]->mVisible, page > 0);
        EXPECT_EQ(scores->mPageButtons[1]->mVisible, page < scores->PageCount() - 1);
        // The page's three columns are all shown: none of their texts is cut.
        ExpectOnlyCardsBesideCutBy(scores->mScrollWidget, ScreenRect(scores->mScrollWidget));
        for (int column = 3 * page; column < 3 * page + 3; ++column) {
            HighScoresWidget* table = scores->mContainer->mColumns[column];
            const TRect<int> list = ScreenRect(table->mScrollWidget);
            EXPECT_TRUE(Inside(ScreenRect(table), bounds)) << column << " " << Describe(ScreenRect(table));
            for (int row = 0; row < HighScoresContainer::kRows; ++row) {
                // The row's place, picture and name lie inside the list; the
                // picture ends before the name starts.
                const Text* place = Find(std::to_wstring(row + 1) + L".");
                ASSERT_NE(place, nullptr) << "row " << row + 1 << " not drawn";
                ImageWidget* picture = table->mContainer->mPictures[row];
                const TRect<int> pictureRect(ScreenRect(picture).x, ScreenRect(picture).y,
                                             static_cast<int>(picture->mImageWidth * picture->mScale),
                                             static_cast<int>(picture->mImageHeight * picture->mScale));
                EXPECT_TRUE(Inside(pictureRect, list)) << column << "/" << row << " " << Describe(pictureRect);
                EXPECT_LE(pictureRect.x + pictureRect.width, ScreenRect(table->mContainer->mNameLabels[row]).x);
            }
        }
    }
}

TEST_F(RecordsPicturesTest, TheStatisticsPanelIsFramedAndItsFavouriteColourLegible) {
    ASSERT_NO_FATAL_FAILURE(OpenRecords());
    records->ButtonDepress(2);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 6; }, 3000));
    RunFor(1500);
    auto* stats = static_cast<StatsMenu*>(Slot(15));
    // The panel's frame reaches past its box: drawn whole, it covers the
    // pixels just outside the box's corners (clipped to the box, the
    // backdrop showed there behind square corners).
    Draw("stats");
    const TRect<int> box = ScreenRect(stats);
    const TPoint<int> outside[] = {{box.x - 3, box.y + box.height / 2}, {box.x + box.width + 2, box.y + box.height / 2}};
    std::vector<Color> framed;
    for (const TPoint<int>& p : outside) framed.push_back(Pixel(p.x, p.y));
    stats->mVisible = false;
    Draw("stats_hidden");
    stats->mVisible = true;
    for (size_t i = 0; i < framed.size(); ++i)
        EXPECT_NE(framed[i], Pixel(outside[i].x, outside[i].y)) << "no frame at " << outside[i].x << "," << outside[i].y;
    Label* favourite = stats->mContainer->mValueLabels[4];
    const wchar_t* const names[] = {L"Red", L"White", L"Green", L"Yellow", L"Purple", L"Orange", L"Blue"};
    for (int gem = 0; gem < StatsMenuContainer::kGemColours; ++gem) {
        SCOPED_TRACE(Narrow(names[gem]));
        int* live = app->mProfile->GetLiveStats();
        for (int c = 0; c < 7; ++c) live[5 + c] = c == gem ? 5 : 0;
        stats->LinkUpAssets();
        Draw(std::string("stats_") + Narrow(names[gem]));
        const Text* text = Find(names[gem]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(favourite->mText, names[gem]);
        // The letters' pixels in the gem's colour, and the pixels next to
        // them that are not: their contrast is at least 3:1.
        Color colour;
        bool found = false;
        stats->mContainer->GetFavouriteGemColour(colour, found);
        ASSERT_TRUE(found);
        const auto near = [&](const Color& c) {
            return std::abs(c.mRed - colour.mRed) + std::abs(c.mGreen - colour.mGreen) + std::abs(c.mBlue - colour.mBlue) < 40;
        };
        // The ring round the letters (two pixels off the fill) is what the
        // name is read against: its middle luminance.
        std::vector<double> ring;
        int fill = 0;
        for (int y = text->rect.y; y < text->rect.y + text->rect.height; ++y)
            for (int x = text->rect.x; x < text->rect.x + text->rect.width; ++x) {
                if (!near(Pixel(x, y))) continue;
                ++fill;
                for (const auto& [dx, dy] : {std::pair{-2, 0}, std::pair{2, 0}, std::pair{0, -2}, std::pair{0, 2}})
                    if (!near(Pixel(x + dx, y + dy))) ring.push_back(RelativeLuminance(Pixel(x + dx, y + dy)));
            }
        ASSERT_FALSE(ring.empty());
        std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
        const double around = ring[ring.size() / 2], letters = RelativeLuminance(colour);
        const double worst = (std::max(around, letters) + 0.05) / (std::min(around, letters) + 0.05);
        EXPECT_GT(fill, 10) << "the name is not drawn in its colour";
        EXPECT_GE(worst, 3.0);
    }
}

TEST_F(RecordsPicturesTest, TheBadgesPageThroughEveryCardAndATapNamesTheBadge) {
    ASSERT_NO_FATAL_FAILURE(OpenRecords());
    records->ButtonDepress(4);
    ASSERT_TRUE(RunUntil([&] { return app->mInterfaceState == 4; }, 3000));
    RunFor(1500);
    auto* badges = static_cast<BadgeMenu*>(Slot(10));
    const TRect<int> panel = ScreenRect(badges);
    TooltipManager* tooltips = app->mTooltipManager.get();
    for (int page = 0; page < BadgeMenu::kCards; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) {
            ASSERT_TRUE(badges->mPageButtons[1]->mVisible);
            Tap(badges->mPageButtons[1]);
        }
        RunFor(1500);
        ASSERT_EQ(badges->mCurrentPage, page);
        EXPECT_EQ(badges->mPageButtons[0]->mVisible, page > 0);
        // The texts of the screen lie inside its panel and apart from each other.
        Draw("badges_" + std::to_string(page));
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(Inside(texts[i].rect, panel)) << Narrow(texts[i].text) << " " << Describe(texts[i].rect);
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const TRect<int> overlap = texts[i].rect.Intersection(texts[j].rect);
                EXPECT_FALSE(overlap.width > 0 && overlap.height > 0 && texts[i].text != texts[j].text)
                    << Narrow(texts[i].text) << " over " << Narrow(texts[j].text);
            }
        }
        // A tap on the first badge of the card in view shows its name.
        int first = -1;
        for (int id = 0; id < BadgeMenu::kShownBadges && first < 0; ++id)
            if (badges->BadgeCard(id) == page) first = id;
        const TPoint<int> cell = badges->mContainer->GetAbsoluteBadgePosition(first, false);
        const TPoint<int> strip = badges->mContainer->GetAbsPos();
        TapAt(strip.x + badges->mContainer->CardX(page) - BADGEMENU_CONTAINER_X_OFFSET + cell.x, strip.y + cell.y);
        RunFor(300);
        Draw("badges_" + std::to_string(page) + "_tap");
        ASSERT_TRUE(tooltips->HasToolTips());
        badges->mBadgeManager->SetBadge(first);
        const std::wstring header = badges->mBadgeManager->mCurrentBadge->GetTooltipHeader();
        EXPECT_FALSE(header.empty());
        EXPECT_EQ(tooltips->mTooltips.front().mHeader, header);
        EXPECT_NE(Find(header), nullptr) << "the badge's name is not drawn";
        tooltips->ClearTooltipsWithAnimation();
        RunFor(500);
    }
    EXPECT_FALSE(badges->mPageButtons[1]->mVisible);
}

TEST_F(RecordsPicturesTest, TheEndGameMenuShowsItsScoreRankAndButtonsWhole) {
    ASSERT_NO_FATAL_FAILURE(ReachEndGameMenu());
    auto* end = static_cast<EndGameMenu*>(Slot(6));
    for (int page : {1, 0}) {
        SCOPED_TRACE(page);
        end->mPageScroller->GoToPage(page, true);
        RunFor(1500);
        AnswerDialogs(); // a tip the board queued in the game may open over the menu
        RunFor(500);
        Draw("end_game_" + std::to_string(page));
        ExpectOnlyCardsBesideCutBy(end->mPageScroller, ScreenRect(page == 1 ? end->mStatsPage : end->mHighScoresPage));
    }
    // The score in the large font on the line of "FINAL SCORE", just after it.
    const Text* title = Find(L"FINAL SCORE");
    // (The board behind shows the score too: the one nearest the title.)
    const Text* score = nullptr;
    for (const Text& t : texts)
        if (t.text == end->mScoreLabel->mText && title != nullptr &&
            (score == nullptr || std::abs(t.rect.y - title->rect.y) < std::abs(score->rect.y - title->rect.y)))
            score = &t;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_GE(score->rect.height, title->rect.height);
    EXPECT_GT(score->rect.x, title->rect.x + title->rect.width);
    EXPECT_LT(score->rect.x, title->rect.x + title->rect.width + 40);
    EXPECT_LT(std::abs((score->rect.y + score->rect.height / 2) - (title->rect.y + title->rect.height / 2)), 8);
    // "Rank: n" once, inside the bar's inner image; the rank's name once (above the bar).
    end->mPageScroller->GoToPage(1, false);
    RunFor(500);
    AnswerDialogs();
    RunFor(500);
    Draw("end_game_rank");
    RankBarWidget* bar = end->mStatsContainer->mRankBar;
    const Text* rank = Find(L"Rank: 1");
    ASSERT_NE(rank, nullptr);
    const TPoint<int> at = bar->GetAbsPos();
    const TRect<int> inner(at.x, at.y + Qv3Widget::ArtOffsetY(IMAGE_DIALOG_PROGRESS_BAR_ID, IMAGE_DIALOG_PROGRESS_BAR_BG_ID),
                           bar->mWidth, IMAGE_DIALOG_PROGRESS_BAR->GetCelHeight());
    EXPECT_TRUE(Inside(rank->rect, inner)) << Describe(rank->rect) << " across the bar " << Describe(inner);
    // Centred on the bar beside its crown.
    const int crown = bar->mShowCrown ? IMAGE_DIALOG_PROGRESS_BAR_CROWN->GetCelWidth() : 0;
    EXPECT_NEAR(rank->rect.x + rank->rect.width / 2.0, at.x + (bar->mWidth + crown) / 2.0, 2) << Describe(rank->rect);
    const std::wstring name = RankBarWidget::GetRankName(0, false);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const Text& t) { return t.text == name; }), 1);
    // The two buttons wear a face: their rectangle is not the panel's plain
    // colour with a word on it.
    for (Qv3Button* button : {end->mMainMenuButton, end->mPlayAgainButton}) {
        const TRect<int> r = ScreenRect(button);
        const TRect<int> above(r.x, r.y - r.height - 4, r.width, r.height);
        EXPECT_GT(std::abs(MeanBrightness(r) - MeanBrightness(above)), 15.0) << Describe(r);
    }
}

} // namespace
