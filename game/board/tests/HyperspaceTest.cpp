/*
 * Steps the two level transitions, the whirlpool with its portal and the simpler fallback, and
 * checks when their states change and which events reach the board. The event board notes each
 * event and passes it on, so the board's own reaction, such as the new level, can be checked too.
 * A transition assigned to mHyperspace belongs to the board; tests that call only portal or
 * drawing methods keep theirs on the stack and leave mHyperspace alone. Two tests read pixels
 * back, one from a memory image and one from an OpenGL ES device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/board/Background.h"

#include "game/board/HyperspaceFallback.h"
#include "game/board/HyperspaceWhirlpool.h"
#include "game/board/LayoutConstants.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"

namespace {

using namespace Vilo;

// A dealt board that records the transition's events and the update on which each came.
class EventBoard : public gametest::SeededBoard {
public:
    EventBoard() : SeededBoard(7) {}
    void HyperspaceEvent(HYPERSPACEEVENT event) override {
        // Noted before it is passed on, so the list keeps the order of sending even if the board's
        // handling were to send another event.
        events.push_back(event);
        Board::HyperspaceEvent(event);
    }
    bool IsGamePaused() override { return paused; }
    std::vector<int> events;
    bool paused = false;
};

class HyperspaceTest : public gametest::GameAppTest {
protected:
    HyperspaceTest() { gametest::StartGame(board); }

    // Steps the whirlpool until it reaches the state, recording the states it went through.
    int RunUntil(HyperspaceWhirlpool& whirlpool, int state, std::vector<int>* seen = nullptr, int budget = 5000) {
        int updates = 0;
        // The budget ends the loop when the state is never reached, so a caller has to check the
        // outcome itself. States are noted after an update and only on a change, which keeps the
        // starting state 0 out of the list.
        while (whirlpool.mState != state && updates < budget) {
            whirlpool.Update();
            ++updates;
            if (seen != nullptr && (seen->empty() || seen->back() != whirlpool.mState)) seen->push_back(whirlpool.mState);
        }
        return updates;
    }

    EventBoard board;
};

TEST_F(HyperspaceTest, TheWhirlpoolRunsItsStatesInOrderAndSendsEachEventOnce) {
    auto& whirlpool = *new HyperspaceWhirlpool(&board); // the board owns it
    board.mHyperspace = &whirlpool;
    EXPECT_EQ(whirlpool.mState, 0);
    EXPECT_TRUE(app->mOptionsButtonsDisabled);
    EXPECT_TRUE(board.mFirstDraw);
    std::vector<int> seen;
    RunUntil(whirlpool, 7, &seen);
    ASSERT_EQ(whirlpool.mState, 7);
    // State 0 hands on within the construction's first update.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // 0, 2 and 3 come together when the portal turns active, and 5 on entering state 7; the next
    // two tests show each part alone.
    EXPECT_EQ(board.events, (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(board.mLevel, 1);
    // With a negative sound id no play is expected, so the check holds whether or not the id is
    // set.
    EXPECT_EQ(app->CountSound(SOUND_HYPERSPACE), SOUND_HYPERSPACE >= 0 ? 1 : 0);
    EXPECT_FALSE(app->mOptionsButtonsDisabled);
    EXPECT_TRUE(board.mHyperspaceArrival);
    // Nothing more happens in the last state.
    whirlpool.Update();
    EXPECT_EQ(board.events.size(), 4u);
}

TEST_F(HyperspaceTest, EventsComeOnTheFirstUpdateWithThePortalActive) {
    auto& whirlpool = *new HyperspaceWhirlpool(&board); // the board owns it
    board.mHyperspace = &whirlpool;
    RunUntil(whirlpool, 4);
    // The warp reached 1 and the raze waits above the board.
    EXPECT_EQ(whirlpool.mWarpProgress, 1.0);
    // Checked before every update: no event may come earlier than the very update that makes the
    // portal active.
    while (!whirlpool.mPortalActive) {
        EXPECT_TRUE(board.events.empty());
        whirlpool.Update();
    }
    EXPECT_EQ(board.events, (std::vector<int>{0, 2, 3}));
    // The flash peaks as the portal opens and is gone 67 updates later.
    EXPECT_FLOAT_EQ(whirlpool.mFlashAlpha, 1.0f);
    // These 66 updates leave some of the flash; the one after the loop is the 67th.
    for (int update = 1; update < 67; ++update) whirlpool.Update();
    EXPECT_GT(whirlpool.mFlashAlpha, 0.0f);
    whirlpool.Update();
    EXPECT_LE(whirlpool.mFlashAlpha, 0.0f);
}

TEST_F(HyperspaceTest, SetStateToTheCurrentStateDoesNothing) {
    auto& whirlpool = *new HyperspaceWhirlpool(&board); // the board owns it
    board.mHyperspace = &whirlpool;
    whirlpool.SetState(4);
    const int level = board.mLevel;
    // Set by hand as a mark: entering state 4 afresh would clear it.
    whirlpool.mPortalActive = true;
    whirlpool.SetState(4); // no second randomise or portal reset
    EXPECT_TRUE(whirlpool.mPortalActive);
    whirlpool.SetState(7);
    // Going straight to 7 sends only that state's own event and leaves the level alone. The portal
    // never ran here, so 0, 2 and 3 are absent.
    EXPECT_EQ(board.events, (std::vector<int>{5}));
    EXPECT_EQ(board.mLevel, level);
    whirlpool.SetState(7);
    EXPECT_EQ(board.events.size(), 1u);
}

TEST_F(HyperspaceTest, SuspensionHoldsEverythingAndAPauseHoldsOnlyThePortal) {
    auto& whirlpool = *new HyperspaceWhirlpool(&board); // the board owns it
    board.mHyperspace = &whirlpool;
    RunUntil(whirlpool, 4);
    board.mSuspended = true;
    const double warp = whirlpool.mWarpProgress;
    const int fade = whirlpool.mFadeCounter;
    const float spin = whirlpool.mSpin;
    for (int update = 0; update < 30; ++update) whirlpool.Update();
    EXPECT_EQ(whirlpool.mState, 4);
    EXPECT_EQ(whirlpool.mFadeCounter, fade);
    EXPECT_EQ(whirlpool.mSpin, spin);
    EXPECT_EQ(whirlpool.mWarpProgress, warp);

    board.mSuspended = false;
    board.paused = true;
    for (int update = 0; update < 30; ++update) whirlpool.Update();
    EXPECT_EQ(whirlpool.mFadeCounter, fade); // the portal holds
    EXPECT_GT(whirlpool.mSpin, spin);        // the whirlpool still turns
}

TEST_F(HyperspaceTest, TheTunnelWaitsItsDelayThenRushesToTheEnd) {
    HyperspaceWhirlpool whirlpool(&board);
    whirlpool.Resize(0, 0, app->mWidth, app->mHeight);
    // Opens the portal by hand and calls Update3dPortal directly, so the whirlpool's earlier
    // states need not run.
    whirlpool.mPortalActive = true;
    whirlpool.mFadeCounter = 0;
    for (int update = 0; update < HYPERSPACE_TUNNEL_TIME; ++update) {
        whirlpool.Update3dPortal();
        // Exactly 0 through the whole delay, not merely small.
        ASSERT_EQ(whirlpool.mTunnelProgress, 0.0f) << update;
    }
    float last = 0;
    int updates = 0;
    while (!whirlpool.mFinished && updates < 5000) {
        whirlpool.Update3dPortal();
        ++updates;
        // The progress may stand still but not go back, and it has to finish on exactly 1.
        EXPECT_GE(whirlpool.mTunnelProgress, last);
        last = whirlpool.mTunnelProgress;
    }
    EXPECT_TRUE(whirlpool.mFinished);
    EXPECT_EQ(whirlpool.mTunnelProgress, 1.0f);
    // The depth coordinates grow 0.006 per update from the far ring's -0.02.
    whirlpool.InitPortal();
    whirlpool.Update3dPortal();
    // Ring 17 is the far one: -0.02 + 0.006 = -0.014. Ring 0 reads -0.354 after the same step, so
    // it started at -0.36, which is 17 steps of 0.02 below the far ring.
    EXPECT_NEAR(whirlpool.mRings[17].mPoints[0].mV, -0.014f, 1e-6);
    EXPECT_NEAR(whirlpool.mRings[0].mPoints[5].mV, -0.354f, 1e-6);
    EXPECT_NEAR(whirlpool.mRings[0].mPoints[5].mU, 0.25f, 1e-6);
}

TEST_F(HyperspaceTest, ThePortalFlashWhitensTheWidget) {
    HyperspaceWhirlpool whirlpool(&board);
    whirlpool.Resize(0, 0, 40, 30);
    whirlpool.mTunnelProgress = 1; // no tunnel left to draw
    // Over black, the strength of the white can be read straight from one channel: 0.5 * 255 =
    // 127.5, taken as 127. The tolerance of 2 leaves room for rounding in the blend.
    for (auto [flash, level] : {std::pair<float, int>(1.0f, 255), std::pair<float, int>(0.5f, 127)}) {
        MemoryImage image;
        image.Create(40, 30);
        for (int i = 0; i < 40 * 30; ++i) image.GetBits()[i] = 0xFF000000u;
        Graphics g(&image);
        whirlpool.mFlashAlpha = flash;
        whirlpool.Draw3dPortal(&g);
        for (int i = 0; i < 40 * 30; ++i) {
            const int red = static_cast<int>((image.GetBits()[i] >> 16) & 255);
            ASSERT_NEAR(red, level, 2) << flash << " at " << i;
        }
    }
}

TEST_F(HyperspaceTest, BeforeAnyWarpTheWhirlpoolGridShowsTheBackdropOnTheES2Device) {
    Vilo::testing::GLDevice gl(Vilo::testing::GLApi::ES2, app->mWidth, app->mHeight);
    // Leaves before the app's driver and the board's background are exchanged, so a skip has
    // nothing to put back.
    if (!gl.ok()) GTEST_SKIP() << "no ES 2.0 device";
    Vilo::testing::GLDriver gldriver(&gl.device());
    IGraphicsDriver* saved = app->mGraphicsDriver;
    app->mGraphicsDriver = &gldriver;
    auto backdrop = gametest::CelImage(app->mWidth, app->mHeight, 1, 1, gametest::Argb(40, 160, 90));
    Background* previous = board.mBackground;
    Background scene(L"", false, false);
    scene.mImage = backdrop.get();
    board.mBackground = &scene;
    {
        // Kept in a block of its own, so the whirlpool and its Graphics are gone before the driver
        // and backdrop they used are taken away.
        HyperspaceWhirlpool whirlpool(&board);
        whirlpool.Resize(0, 0, app->mWidth, app->mHeight);
        whirlpool.SetState(3); // the whirlpool, its grid still regular and no black hole yet
        Graphics g(&gl.target());
        ASSERT_NE(g.Get3D(), nullptr);
        whirlpool.Draw(&g);
        const std::vector<uint32_t> pixels = gl.Pixels();
        // The warped grid at rest is the backdrop blown up by the overscan: one colour everywhere.
        int off = 0;
        // A backdrop of one colour makes the result independent of the overscan and of where the
        // grid points fall. A distance of up to 3 allows for rounding on the device.
        for (uint32_t pixel : pixels) off += Vilo::testing::RgbDistance(pixel, gametest::Argb(40, 160, 90)) > 3;
        EXPECT_EQ(off, 0);
    }
    // The image's device data is removed while both the device and the image still exist.
    gl.device().RemoveImageRenderData(backdrop.get());
    scene.mImage = static_cast<MemoryImage*>(nullptr);
    board.mBackground = previous;
    app->mGraphicsDriver = saved;
}

TEST_F(HyperspaceTest, TheFallbackAdvancesAtUpdate200RandomisesAt250AndEndsWithItsCurve) {
    auto& fallback = *new HyperspaceFallback(&board); // the board owns it
    board.mHyperspace = &fallback;
    EXPECT_FALSE(fallback.IsUsing3DTransition());
    // Lists the colours in grid order with -1 for an empty cell, so two moments can be compared as
    // plain vectors.
    auto colours = [&] {
        std::vector<int> all;
        for (auto& row : board.mGrid)
            for (Piece* piece : row) all.push_back(piece != nullptr ? piece->mColor : -1);
        return all;
    };
    // Runs 199 updates, so the single one after the checks is number 200. The loop further down
    // stops at 249 for the same reason.
    for (int update = 1; update < 200; ++update) fallback.Update();
    EXPECT_TRUE(board.events.empty());
    fallback.Update();
    EXPECT_EQ(board.events, (std::vector<int>{2}));
    for (int update = 201; update < 250; ++update) fallback.Update();
    // Taken right before update 250, so a difference can only come from that one update.
    const std::vector<int> before = colours();
    fallback.Update();
    EXPECT_NE(colours(), before);
    int updates = 250;
    // Waits for the second event, which is 5; the fallback sends neither 0 nor 3. The bound of
    // 5000 ends the wait if it never comes.
    while (board.events.size() < 2 && updates < 5000) {
        fallback.Update();
        ++updates;
    }
    EXPECT_EQ(board.events, (std::vector<int>{2, 5}));
    // Updates after the last event must send nothing more.
    for (int update = 0; update < 10; ++update) fallback.Update();
    EXPECT_EQ(board.events.size(), 2u);
}

} // namespace
