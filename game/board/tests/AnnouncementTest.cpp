/*
 * Tests announcements and the diamond effect. The announcement tests draw into a memory image and
 * look at which rows hold pixels, or call Update by hand and check the board's queue and flags.
 * The diamond test needs no board and checks the images per kind and the life of the sparkles.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/board/DiamondEffect.h"
#include "game/board/tests/BoardTestKit.h"

namespace {

using namespace Vilo;

class AnnouncementTest : public gametest::BoardTest {
protected:
    AnnouncementTest() { BindFont(FONT_HUGE); }

    // The first and last rows with drawn pixels of the announcement drawn at full size.
    std::pair<int, int> DrawnRows(Announcement& announcement) {
        // Constant curves take scale and fading out of the picture, so the rows depend on text and
        // position alone. This overwrites the announcement's own curves.
        announcement.mScale.SetConstant(1);
        announcement.mAlpha.SetConstant(1);
        MemoryImage image;
        image.Create(app->mWidth, app->mHeight);
        Graphics g(&image);
        announcement.Draw(&g);
        // Both stay -1 when nothing was drawn, which the suspended board's test relies on.
        int first = -1, last = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetBits()[y * image.GetWidth() + x] != 0) {
                    if (first < 0) first = y;
                    last = y;
                }
        return {first, last};
    }
};

TEST_F(AnnouncementTest, TwoLinesStandOneLineStepApartCentredAsABlock) {
    Announcement one(nullptr, L"LEVEL");
    Announcement two(nullptr, L"LEVEL\nCOMPLETE");
    for (Announcement* a : {&one, &two}) {
        a->mX = 800;
        a->mY = 600;
    }
    // The line step is 140 at an art resolution of 1200 and shrinks with it, in whole pixels.
    const int step = app->mArtRes * 140 / 1200;
    const auto [oneTop, oneBottom] = DrawnRows(one);
    const auto [twoTop, twoBottom] = DrawnRows(two);
    // Without this, an image with no pixels at all would give -1 for both bottoms and pass the
    // next check.
    ASSERT_GE(oneTop, 0);
    // Holds only if both words reach down to the same row in the bound font.
    EXPECT_EQ(twoBottom, oneBottom);   // the last line stands where a single line does
    EXPECT_EQ(twoTop, oneTop - step);  // the first one line step above it
}

TEST_F(AnnouncementTest, TheQueueRunsOneAtATimeAndEachLeavesWhenItsCurvesEnd) {
    board->mHyperspaceArrival = true;
    auto* first = new Announcement(board.get(), L"LEVEL\nCOMPLETE");
    auto* second = new Announcement(board.get(), L"GO");
    EXPECT_EQ(first->mX, board->GetBoardCenterX());
    EXPECT_EQ(first->mY, board->GetBoardCenterY());
    ASSERT_EQ(board->mAnnouncements.size(), 2u);
    // Only the first flag is set, so the checks below can tell the two board flags apart.
    first->mDoneFlag1 = true;
    int updates = 0;
    // The cap makes the test fail instead of hanging if the announcement does not leave the queue.
    while (!board->mAnnouncements.empty() && board->mAnnouncements.front() == first && updates < 10000) {
        first->Update();
        ++updates;
    }
    // More than one update shows that it left through its curves and not at once.
    EXPECT_GT(updates, 1);
    EXPECT_TRUE(board->mAnnouncementDone1);
    EXPECT_FALSE(board->mAnnouncementDone2);
    ASSERT_EQ(board->mAnnouncements.size(), 1u);
    EXPECT_EQ(board->mAnnouncements.front(), second);

    // Constant curves end at once; without a board the announcement is never queued.
    second->mAlpha.SetConstant(1);
    second->mScale.SetConstant(1);
    second->mDoneFlag2 = true;
    second->Update();
    EXPECT_TRUE(board->mAnnouncements.empty());
    EXPECT_TRUE(board->mAnnouncementDone2);
    Announcement loose(nullptr, L"X");
    EXPECT_EQ(loose.mX, 0);
}

TEST_F(AnnouncementTest, BeforeTheArrivalItStandsOnTheFieldsCentreAndASuspendedBoardHidesIt) {
    board->mHyperspaceArrival = false;
    auto* announcement = new Announcement(board.get(), L"GO");
    EXPECT_EQ(announcement->mX, board->GetBoardCenterX());
    // Moved by hand so that the text falls inside the image and its rows can be found.
    announcement->mX = 800; // on this test's small screen
    board->mSuspended = true;
    // -1 means that not a single pixel was drawn.
    EXPECT_EQ(DrawnRows(*announcement).first, -1);
    board->mSuspended = false;
    EXPECT_GE(DrawnRows(*announcement).first, 0);
    // A running announcement hands its alpha to the board.
    boardapp::StartTableCurve(announcement->mAlpha, 0);
    boardapp::StartTableCurve(announcement->mScale, 1);
    announcement->Update();
    EXPECT_EQ(board->mAnnouncementAlpha, announcement->mAlpha.GetOutVal());
}

TEST(DiamondEffectTest, KindsFragmentsAndSparkles) {
    for (int kind = 1; kind <= 4; ++kind) {
        DiamondEffect effect(kind);
        // Kind 3 has three sub-images, the others have four.
        EXPECT_EQ(effect.mSubImages.size(), kind == 3 ? 3u : 4u) << kind;
        EXPECT_EQ(effect.mExplodeCount, 4);
    }
    DiamondEffect effect(2);
    EXPECT_EQ(effect.GetExplodeSubId(5), IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART2_ID);
    EXPECT_EQ(effect.GetExplodeSubId(4), IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART1_ID);
    EXPECT_EQ(effect.mDirtImageId, IMAGE_QUEST_DIG_BOARD_DIAMOND2_DIRT_ID);

    // The oldest sparkle leaves from the middle; the last one takes its place.
    auto& sparkles = effect.mSubImages[0].mSparkles;
    // The middle sparkle has age 100 and goes in the next update. The other two age from 5 to 6
    // and from 7 to 8, and the one at 0.3 moves into slot 1.
    sparkles = {{0.1f, 0.1f, 5}, {0.2f, 0.2f, 100}, {0.3f, 0.3f, 7}};
    // Shrinking keeps element 0 in place, so the reference taken above stays valid.
    effect.mSubImages.resize(1);
    effect.Update();
    // At least two, not exactly two, because the same update may also add a new sparkle.
    ASSERT_GE(sparkles.size(), 2u);
    EXPECT_EQ(sparkles[0].mAge, 6);
    EXPECT_EQ(sparkles[1].mX, 0.3f);
    EXPECT_EQ(sparkles[1].mAge, 8);
    // A sparkle lives 101 updates; new ones come about every 15.
    sparkles.clear();
    size_t born = 0, most = 0;
    for (int update = 0; update < 1500; ++update) {
        const size_t before = sparkles.size();
        effect.Update();
        // Counts updates in which the list grew; a birth that coincides with a death leaves the
        // size unchanged and is not counted.
        born += sparkles.size() > before ? 1 : 0;
        most = std::max(most, sparkles.size());
        for (const auto& sparkle : sparkles) {
            ASSERT_LE(sparkle.mAge, 100);
            ASSERT_GE(sparkle.mX, 0.0f);
            ASSERT_LT(sparkle.mX, 1.0f);
        }
    }
    // One birth in about 15 updates gives some 100 in 1500; the wide bounds leave room for chance.
    EXPECT_GT(born, 50u);
    EXPECT_LT(born, 200u);
}

} // namespace
