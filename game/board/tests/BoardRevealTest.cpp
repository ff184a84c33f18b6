#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>

#include "framework/anim/PIEffect.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/graphics/ImageLib.h"

#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardComplements.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Messager.h"
#include "game/board/tests/BoardGameKit.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Dialog.h"

namespace gametest {
namespace {

constexpr unsigned kSpecialBits = Piece::FLAME | Piece::HYPERCUBE | Piece::STAR;

class BoardRevealTest : public BoardTest {
protected:
    BoardRevealTest() { board->mRand.SRand(7); }
    Piece* At(int row, int col) { return board->GetPieceAtRowCol(row, col); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) board->Update();
    }
};

// Mystery gems resolve one per row and reveal: the left one of a row first,
// the next with the following reveal, each into a flame gem, a hypercube or
// a star gem drawn from the board's generator.
TEST_F(BoardRevealTest, MysteryGemsResolveTheFirstOfEachRowPerReveal) {
    const auto play = [this](unsigned seed) {
        board->mRand.SRand(seed);
        board->mMysteryRevealCurve = CurvedVal();
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        for (auto [row, col] : {std::pair{2, 1}, {2, 5}, {5, 3}}) At(row, col)->mFlags = Piece::MYSTERY;
        std::string flags;
        int firstReveal = 0;
        for (int step = 1; step <= 400 && flags.empty(); ++step) {
            board->Update();
            if (firstReveal == 0 && !At(2, 1)->IsFlagSet(Piece::MYSTERY)) {
                firstReveal = step;
                EXPECT_FALSE(At(5, 3)->IsFlagSet(Piece::MYSTERY)) << "every row resolves in the same reveal";
                EXPECT_TRUE(At(2, 5)->IsFlagSet(Piece::MYSTERY)) << "the right one of a row waits";
            }
            if (!At(2, 5)->IsFlagSet(Piece::MYSTERY))
                for (auto [row, col] : {std::pair{2, 1}, {2, 5}, {5, 3}}) {
                    EXPECT_NE(At(row, col)->mFlags & kSpecialBits, 0u) << row << ',' << col;
                    flags += std::to_string(At(row, col)->mFlags) + ' ';
                }
        }
        EXPECT_GT(firstReveal, 1) << "the reveal takes its time";
        EXPECT_FALSE(flags.empty()) << "every mystery gem resolves";
        return flags;
    };
    const std::string first = play(7);
    EXPECT_EQ(play(7), first);
    Steps(120);
    EXPECT_FALSE(boardapp::IsCurveRunning(board->mMysteryRevealCurve)) << "no new reveal without a mystery gem";
}

// A game saved part way through a reveal resumes it where it was: loaded, it
// resolves its mystery gem in the same step as the game it was saved from.
TEST_F(BoardRevealTest, ASavedGameResumesTheRevealWhereItWas) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    At(2, 1)->mFlags = Piece::MYSTERY;
    Steps(20);
    ASSERT_TRUE(boardapp::IsCurveRunning(board->mMysteryRevealCurve));
    const float reveal = board->mMysteryRevealCurve.mInVal;
    Serialiser saved;
    ASSERT_TRUE(board->SaveGame(saved));
    const auto stepsToResolve = [this] {
        int steps = 0;
        while (At(2, 1)->IsFlagSet(Piece::MYSTERY) && steps < 1000) {
            board->Update();
            ++steps;
        }
        return steps;
    };
    const int original = stepsToResolve();
    ASSERT_TRUE(board->LoadGame(saved, false));
    EXPECT_EQ(board->mMysteryRevealCurve.mInVal, reveal);
    EXPECT_EQ(stepsToResolve(), original);
    EXPECT_LT(original, 1000);
}

// A finished game reveals nothing.
TEST_F(BoardRevealTest, NoRevealStartsOnceTheGameIsOver) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    At(4, 4)->mFlags = Piece::MYSTERY;
    board->mGameOverState = 1;
    board->UpdateMysteryReveal();
    EXPECT_FALSE(boardapp::IsCurveRunning(board->mMysteryRevealCurve));
    EXPECT_TRUE(At(4, 4)->IsFlagSet(Piece::MYSTERY));
}

// A collected coin makes the coin glow rise while its cascade runs; once the
// board rests the collection is over and the glow falls back to 0.
TEST_F(BoardRevealTest, ACollectedCoinGlowsUntilItsCascadeIsOver) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    At(6, 2)->mFlags = Piece::COIN;
    ASSERT_TRUE(board->QueueSwap(At(6, 2), 7, 2, false, true, false));
    for (int i = 0; i < 200 && board->mCoinsFound == 0; ++i) board->Update();
    EXPECT_EQ(board->mCoinsFound, 1);
    EXPECT_TRUE(board->mCoinJustCollected);
    double peak = 0;
    int steps = 0;
    while (board->mCoinJustCollected && steps++ < 3000) {
        board->Update();
        peak = std::max(peak, board->mCoinGlow);
    }
    EXPECT_FALSE(board->mCoinJustCollected);
    EXPECT_TRUE(board->IsBoardStill());
    EXPECT_GT(peak, 0.5);
    EXPECT_LE(peak, 4.0);
    Steps(static_cast<int>(peak / 0.028) + 2);
    EXPECT_EQ(board->mCoinGlow, 0);
}

// While the time is up with a multiplier the glow holds; a replay keeps the
// collection state.
TEST_F(BoardRevealTest, TheCoinGlowHoldsWhileTheTimeIsUpAndTheStateDuringAReplay) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    board->mCoinGlow = 2;
    board->mTimeUp = true;
    board->UpdateCoinGlow();
    EXPECT_EQ(board->mCoinGlow, 2);
    board->mTimeUp = false;
    board->UpdateCoinGlow();
    EXPECT_DOUBLE_EQ(board->mCoinGlow, 2 - 0.028);

    board->mCoinJustCollected = true;
    board->mInReplay = true;
    board->ResetCoinCollection();
    EXPECT_TRUE(board->mCoinJustCollected);
    board->mInReplay = false;
    board->ResetCoinCollection();
    EXPECT_FALSE(board->mCoinJustCollected);
}

// A completed level flashes the bar; when the flash is over the level-bar
// glow fades in again. A new game starts with the glow fading in and the
// bar curve at rest.
TEST_F(BoardRevealTest, ALevelUpFlashesTheBarAndTheGlowFadesInAfterTheFlash) {
    board->LoadContent(false);
    board->Init();
    EXPECT_EQ(board->mBarCurve.GetOutVal(), 1);
    EXPECT_TRUE(boardapp::IsCurveRunning(board->mLevelBarGlow));
    EXPECT_FALSE(boardapp::IsCurveRunning(board->mBarFlash));

    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    board->mLevelBarGlow.SetConstant(1);
    board->mGameOverState = 1;
    board->LevelUp();
    EXPECT_FALSE(boardapp::IsCurveRunning(board->mBarFlash)) << "no level-up, no flash";
    board->mGameOverState = 0;
    board->LevelUp();
    ASSERT_TRUE(boardapp::IsCurveRunning(board->mBarFlash));
    board->UpdateLevelBarGlow();
    int steps = 0;
    while (boardapp::IsCurveRunning(board->mBarFlash) && steps++ < 1000) {
        EXPECT_FALSE(boardapp::IsCurveRunning(board->mLevelBarGlow));
        boardapp::AdvanceCurve(board->mBarFlash);
        board->UpdateLevelBarGlow();
    }
    EXPECT_TRUE(boardapp::IsCurveRunning(board->mLevelBarGlow)) << "the glow restarts once the flash ends";
}

// A finger held still on a selected gem past the drag threshold still
// swaps: every step sends the touch's last place again.
TEST_F(BoardRevealTest, AHeldDragIsSentAgainEachStep) {
    auto* raw = new SeededBoard(1);
    std::unique_ptr<Board> owned(raw);
    LayOut(*raw, {kA, kB, kA, kB, kA, kB, "rwpyrwgy", "ppobobob"});
    manager()->AddWidget(raw);
    Piece* gem = raw->GetPieceAtRowCol(6, 2);
    const int x = (raw->GetBoardX() + 2 * 128 + 64) * app->mHeight / 1200;
    const int y = (raw->GetBoardY() + 6 * 128 + 64) * app->mHeight / 1200;
    raw->MouseDown(x, y, 0, 1);
    EXPECT_TRUE(gem->mSelected);
    const TPoint<int> origin = raw->GetAbsPos();
    manager()->mLastMouseX = origin.x + x;
    manager()->mLastMouseY = origin.y + y + app->mHeight / 10; // down, onto row 7
    raw->Update();
    EXPECT_FALSE(gem->mSelected) << "the swap ran";
    EXPECT_EQ(raw->mSwapData.size(), 1u);
    raw->mTouchDown = false;
    manager()->RemoveWidget(raw);
}

// The effect layers take the board's shown panel times the piece alpha; a
// message on the board lives its time in steps.
TEST_F(BoardRevealTest, EffectLayersFollowThePanelAndMessagesAgeWithTheSteps) {
    LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
    board->mBoardAlpha.SetConstant(1);
    board->mPauseFade = 0.5f;
    board->mPaused = true; // the fade stays where it is
    board->Update();
    EXPECT_EQ(board->mPreFXManager->mAlpha, 0) << "the panel is not shown";
    board->mCurve.SetConstant(1);
    board->Update();
    EXPECT_FLOAT_EQ(board->mPreFXManager->mAlpha, board->GetPieceAlpha());
    EXPECT_FLOAT_EQ(board->mPostFXManager->mAlpha, board->GetPieceAlpha());

    board->mMessager = std::make_unique<Messager>();
    board->mMessager->mMessages.push_back({L"hello", 0.05f, Color::White});
    Steps(4);
    EXPECT_EQ(board->mMessager->mMessages.size(), 1u);
    Steps(2);
    EXPECT_TRUE(board->mMessager->mMessages.empty());
}

// A failed swap explains what a swap must do to a player who has made at
// most two swaps and has not switched the help off; the dialog stands
// below a gem of the upper half and above one of the lower half.
TEST_F(BoardRevealTest, AFailedSwapExplainsItselfToANewPlayerBesideTheGem) {
    Profile profile;
    profile.mName = L"Newcomer";
    app->mProfile = &profile;
    struct Case {
        const char* name;
        int swapsMade;
        bool helpOff;
        int row; // of the moved gem
        bool shown;
    };
    for (const Case& c : std::initializer_list<Case>{{"new player, lower half", 0, false, 7, true},
                                                     {"new player, upper half", 2, false, 0, true},
                                                     {"three swaps made", 3, false, 7, false},
                                                     {"help switched off", 0, true, 7, false}}) {
        profile.GetLiveStats()[20] = c.swapsMade;
        profile.SetTutorialCleared(19, c.helpOff);
        LayOut(*board, {"obobobob", kB, kA, kB, kA, kB, kA, "obobobob"});
        Piece* gem = At(c.row, 0);
        ASSERT_TRUE(board->TrySwap(gem, c.row, 1, false, true, false)) << c.name;
        RunUntilStill(*board);
        EXPECT_EQ(At(c.row, 0), gem) << c.name << ": the swap went back";
        auto* dialog = dynamic_cast<Qv3Dialog*>(app->GetDialog(18));
        EXPECT_EQ(dialog != nullptr, c.shown) << c.name;
        if (dialog == nullptr) continue;
        EXPECT_EQ(dialog->mOverlayPriority, 1);
        const int gemY = static_cast<int>(gem->CY() * static_cast<float>(app->mHeight) / 1200);
        if (c.row <= 3) EXPECT_GT(dialog->mY, gemY) << c.name;
        else EXPECT_LT(dialog->mY + dialog->mHeight, gemY) << c.name;
        EXPECT_EQ(dialog->mX + dialog->mWidth / 2, app->mHeight * (board->GetBoardX() + 512) / 1200) << c.name;
        app->KillDialog(18);
    }
    app->mProfile = nullptr;
}

class LimitedBoard : public Board {
public:
    int GetTimeLimit() override { return mLimit; }
    int mLimit = 60;
};

// The countdown bar stands centred under the board; a timed board has no
// level bar; the warning glow pulses stronger as the time runs out and is a
// steady half red once it has.
TEST_F(BoardRevealTest, TheCountdownBarsPlaceAndTheWarningGlow) {
    BindImage(IMAGE_INGAMEUI_PROGRESS_BAR_BACK, CelImage(200, 20, 1, 1, 0xFF000000));
    LimitedBoard timed;
    const int height = app->mHeight;
    const TRect<int> bar = timed.GetCountdownBarRect();
    EXPECT_EQ(bar.width, 200);
    EXPECT_EQ(bar.x + 100, height * (timed.GetBoardX() + 512) / 1200);
    EXPECT_EQ(bar.y + 10, height * (timed.GetBoardY() + 1054) / 1200);
    EXPECT_EQ(timed.GetLevelBarRect().width, 0);
    EXPECT_EQ(board->GetLevelBarRect().width, 200) << "an untimed board has its level bar";

    timed.mGameTicks = 60 * 100 + 50; // every tick used
    EXPECT_EQ(timed.GetWarningGlowColor().mAlpha, 127);
    timed.mGameTicks = 60 * 100 + 50 - 500; // 500 ticks left of a 1000-tick warning
    timed.mUpdateCount = 7;
    const double pulse = std::sin(7 * 0.15) * 127 + 127;
    EXPECT_EQ(timed.GetWarningGlowColor().mAlpha, static_cast<int>(pulse * 500 / 1000));
    EXPECT_EQ(timed.GetWarningGlowColor().mRed, 255);
}

// In Diamond Mine the time-up check waits 41 checks, then offers a time
// bonus to a player with tools left; without tools the game ends.
TEST_F(BoardRevealTest, DiamondMineWaitsThenOffersATimeBonus) {
    Profile profile;
    profile.mName = L"Digger";
    app->mProfile = &profile;
    app->mGameMode = 2;
    for (bool tools : {false, true}) {
        *profile.ToolCounter(2) = tools ? 1 : 0;
        LimitedBoard timed;
        LayOut(timed, {kA, kB, kA, kB, kA, kB, kA, kB});
        timed.mGameTicks = 60 * 100 + 50;
        for (int i = 0; i < 41; ++i) timed.CheckCountdownBar();
        EXPECT_EQ(timed.mGameOverState, 0) << tools;
        EXPECT_EQ(app->GetDialog(73), nullptr) << tools;
        timed.CheckCountdownBar();
        EXPECT_EQ(app->GetDialog(73) != nullptr, tools);
        EXPECT_EQ(timed.mGameOverState != 0, !tools);
        EXPECT_EQ(timed.mTimeUp, !tools);
        app->KillDialog(73);
    }
    app->mGameMode = 0;
    app->mProfile = nullptr;
}

// Complements are voice-overs that wait for the voice being spoken;
// Blazing Speed also lights two flames at the board's side.
TEST_F(BoardRevealTest, ComplementsAreVoiceOversAndBlazingSpeedLightsTwoFlames) {
    SOUND_VOICE_AWESOME = 70;
    SOUND_VOICE_BLAZINGSPEED = 71;
    EXPECT_EQ(gComplementStr[0], L"Good");
    EXPECT_EQ(gComplementStr[6], L"Blazing Speed");
    board->DoComplement(2);
    EXPECT_EQ(app->mQueuedVoiceId, 70);
    EXPECT_EQ(board->mLastComplementShown, 2);
    // The flames: a short particle effect, burning at their two places.
    ImageLib::Image dot(4, 4);
    std::fill(dot.GetBits(), dot.GetBits() + 16, 0xFFFFFFFFu);
    roots.WriteContent("fx/dot.png", "");
    ASSERT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/fx/dot.png", &dot));
    PIEffectFile file = pitest::BasicEffect();
    file.mLastFrame = 30;
    roots.WriteContent("fx/flame.kpf", pitest::Bytes(WritePIEffect(file)));
    PIEffect flame;
    ASSERT_TRUE(flame.LoadEffect("fx/flame.kpf"));
    PIEFFECT_SPEEDBOARD_FLAME = &flame;
    board->DoSpeedText();
    EXPECT_EQ(app->mQueuedVoiceId, 71);
    EXPECT_EQ(board->mBlazingSpeedPct, 1);
    const int places[2][2] = {{SPEEDBOARD_BLAZING_SPEED_EFFECT_1_X, SPEEDBOARD_BLAZING_SPEED_EFFECT_1_Y},
                              {SPEEDBOARD_BLAZING_SPEED_EFFECT_2_X, SPEEDBOARD_BLAZING_SPEED_EFFECT_2_Y}};
    const float unit = static_cast<float>(boardapp::ScreenHeight()) / 1200;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(board->mSpeedTextEffects[i], nullptr) << i;
        const ViloMatrix3& at = board->mSpeedTextEffects[i]->mEffectTransform;
        EXPECT_FLOAT_EQ(at.m[0][2], static_cast<float>(places[i][0]) * unit) << i;
        EXPECT_FLOAT_EQ(at.m[1][2], static_cast<float>(places[i][1]) * unit) << i;
    }
    // They burn out and are dropped.
    for (int i = 0; i < 2000 && board->mSpeedTextEffects[1] != nullptr; ++i) board->UpdateSpeedTextEffects();
    EXPECT_EQ(board->mSpeedTextEffects[0], nullptr);
    EXPECT_EQ(board->mSpeedTextEffects[1], nullptr);
    PIEFFECT_SPEEDBOARD_FLAME = nullptr;
    SOUND_VOICE_AWESOME = SOUND_VOICE_BLAZINGSPEED = -1;
}

// A shattered gem throws off sparks, shards and smoke (and electric sparks
// when lightning charged it); a coin simply goes.
TEST_F(BoardRevealTest, AShatteredGemThrowsOffSparksShardsAndSmoke) {
    struct Case {
        const char* name;
        unsigned flags;
        float charge;
        int sparks, shards, smoke, electric;
    };
    for (const Case& c : std::initializer_list<Case>{{"plain gem", 0, 0, 5, 8, 5, 0},
                                                     {"charged gem", 0, 0.5f, 5, 8, 5, 15},
                                                     {"coin", Piece::COIN, 0, 0, 0, 0, 0}}) {
        LayOut(*board, {kA, kB, kA, kB, kA, kB, kA, kB});
        board->mPostFXManager->Clear();
        Piece* gem = At(4, 4);
        gem->mFlags = c.flags;
        gem->mElectrocutePct = c.charge;
        board->SmallExplodeAt(gem, false, true, static_cast<int>(gem->CX()) - 100, static_cast<int>(gem->CY()));
        EXPECT_EQ(At(4, 4), nullptr) << c.name;
        int counts[Effect::NUM_TYPES] = {};
        for (Effect* effect : board->mPostFXManager->GetEffects()) ++counts[effect->mType];
        EXPECT_EQ(counts[Effect::TYPE_STEAM_TRAIL], c.sparks) << c.name;
        EXPECT_EQ(counts[Effect::TYPE_SHARD], c.shards) << c.name;
        EXPECT_EQ(counts[Effect::TYPE_SMOKE], c.smoke) << c.name;
        EXPECT_EQ(counts[Effect::TYPE_SPARK], c.electric) << c.name;
    }
}

} // namespace
} // namespace gametest
