// A saved game of every mode, resumed on a new board, plays on exactly as the
// game that was never stopped: the same grid, score and generator at every
// step and the same saved bytes at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/MTRand.h"

#include "game/board/tests/BoardSaveKit.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/tests/ModeBoardKit.h"
#include "game/modes/tests/ModeTestKit.h"
#include "game/modes/tests/ParticleKit.h"
#include "game/modes/zen/ZenBoard.h"

namespace gametest {
namespace {

// A state of the game worth saving in: one that a resumed game must carry on.
using Moment = std::function<bool(Board&)>;
bool Any(Board&) { return true; }

struct ResumeCase {
    const char* name;
    MakeBoard make;
    int steps; // scripted steps before the save, at the least
    Moment moment = Any;
};

class ModeResumeTest : public ModeTest {
protected:
    // Every mode's help seen: the shipped entries carry help texts that would hold the start.
    // Blazing Speed burns with flames of a small particle effect that
    // burns out after three seconds (before a continued game saves).
    ModeResumeTest() : ModeTest(L"Resumer") {
        profile.mQuestKindsStarted = -1;
        EXPECT_TRUE(LoadRedParticles(roots, flame, [](PIEffectFile& file) { file.mLastFrame = 90; }));
        PIEFFECT_SPEEDBOARD_FLAME = &flame;
    }
    ~ModeResumeTest() override { PIEFFECT_SPEEDBOARD_FLAME = nullptr; }

    static std::string Bytes(const Buffer& saved) {
        return {reinterpret_cast<const char*>(saved.GetDataPtr()), static_cast<size_t>(saved.GetDataLen())};
    }
    // The Blazing Speed flames' running states: their particles, frames and generators.
    static std::string Flames(Board& board) {
        std::string text;
        for (auto& flame : board.mSpeedTextEffects) {
            Buffer state;
            if (flame != nullptr) flame->SaveState(state, false);
            text += flame != nullptr ? "F" + Bytes(state) : "-";
        }
        return text;
    }
    // Which flames burn and how far their timelines have run: a particle's
    // age travels in a saved game as a float, so a resumed flame's particles
    // may age a step apart at their last bit.
    static std::string FlameTimelines(Board& board) {
        std::string text;
        for (auto& flame : board.mSpeedTextEffects)
            text += flame != nullptr ? "F" + std::to_string(flame->mFramePos) : "-";
        return text;
    }

    // A game played on: the digest after each step, the full digest at the
    // end and the bytes it saves at the first step after that at which it
    // can save its whole state.
    struct Continued {
        std::vector<std::string> digests;
        std::string full, saved;
        int moves = 0;
    };
    static Continued PlayOn(Board& board, MoveScript script) {
        SRand(1234);
        Continued run;
        for (int step = 0; step < 1500; ++step) {
            script.Step(board);
            run.digests.push_back(Digest(board) + FlameTimelines(board));
        }
        run.full = FullDigest(board);
        Serialiser saved;
        for (int step = 0; step < 600 && !board.SaveGame(saved); ++step) script.Step(board);
        run.saved = Bytes(saved);
        run.moves = script.moves;
        return run;
    }
    PIEffect flame;

    // Where two texts first differ, with a little of each from there; empty
    // when they are the same.
    static std::string Difference(const std::string& a, const std::string& b) {
        if (a == b) return {};
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        return "differ at " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" +
               std::to_string(b.size()) + ": '" + a.substr(at, 40) + "' against '" + b.substr(at, 40) + "'";
    }
};

TEST_F(ModeResumeTest, EveryModeResumedFromItsFilePlaysOnBitForBit) {
    const ResumeCase cases[] = {
        {"Classic", Plain<ClassicBoard>(), 1500},
        {"Zen", Plain<ZenBoard>(), 1500},
        {"Lightning", OfEntry<SpeedBoard>("speed.cfg", 0, true), 900},
        // Blazing Speed burning, with its two flames.
        {"Lightning in Blazing Speed", OfEntry<SpeedBoard>("speed.cfg", 0, true), 300,
         [](Board& b) { return b.mBlazingSpeedPct > 0 && b.mSpeedTextEffects[1] != nullptr; }},
        // Cards on the table, whose colours the gems of refills take more often.
        {"Poker", OfEntry<PokerBoard>("secret.cfg", 0, true), 1500,
         [](Board& b) { return !b.mExtraGemColors.empty(); }},
        {"Butterflies", OfEntry<ButterflyBoard>("secret.cfg", 1, true), 1200},
        {"Ice Storm", OfEntry<InfernoBoard>("secret.cfg", 2, true), 1200},
        // A mine dug deeper than its start: more colours, another power gem threshold.
        {"Diamond Mine", OfEntry<DigBoard>("secret.cfg", 3, true), 1200,
         [](Board& b) { return static_cast<DigBoard&>(b).mColorCount == QuestBoard::kMaxColors - 1; }},
        {"quest: time limit", OfEntry<TimeLimitBoard>("quest.cfg", 0, false), 900},
        {"quest: time limit of six colours", OfEntry<TimeLimitBoard>("quest.cfg", 1, false), 1200},
        {"quest: no lose", OfEntry<NoLoseBoard>("quest.cfg", 2, false), 1200},
        {"quest: butterflies", OfEntry<ButterflyBoard>("quest.cfg", 3, false), 1200},
        {"quest: ice storm", OfEntry<InfernoBoard>("quest.cfg", 4, false), 1200},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveScript played;
        std::unique_ptr<Board> board = c.make(31);
        StartGame(*board);
        // Saved at a step at which the mode can write its whole state: a
        // lightning storm, a mine's scroll or a collection in flight holds the
        // save back (to the state before the latest move).
        Serialiser saved;
        for (int i = 0; i < c.steps || !c.moment(*board) || !board->SaveGame(saved); ++i) {
            played.Step(*board);
            ASSERT_LT(i, 20000) << "no step to save at";
        }
        ASSERT_TRUE(board->mGameOverState == 0 && board->mLevelCompleteTicks == 0)
            << "the game should still run when it is saved";
        EXPECT_GT(played.moves, 3);

        std::unique_ptr<Board> resumed = c.make(7);
        if (board->GetSavedGameName(false).empty()) {
            // A quest keeps no file: its state is taken into a running game,
            // as a rewind takes a move's snapshot, past its start announcements.
            StartGame(*resumed);
            ASSERT_TRUE(resumed->LoadGame(saved, true)) << saved.GetReadError();
            resumed->mTimeAnnouncePending = board->mTimeAnnouncePending;
            resumed->mGetReadyTicks = board->mGetReadyTicks;
            resumed->mGoTicks = board->mGoTicks;
        } else {
            // A main mode resumes its file when the new board starts its game.
            ASSERT_TRUE(board->SaveGame(false));
            StartGame(*resumed);
            ASSERT_TRUE(resumed->mGameLoaded);
            board->DeleteSavedGame();
            // A resumed game greets the player anew ("GET READY" in a timed
            // mode, then "GO!"); the running game is held the same way, as it
            // is when it comes back from the pause.
            board->mTimeAnnouncePending = resumed->mTimeAnnouncePending;
            board->mGetReadyTicks = resumed->mGetReadyTicks;
            board->mGoTicks = resumed->mGoTicks;
        }
        EXPECT_EQ(Difference(FullDigest(*resumed), FullDigest(*board)), "");
        EXPECT_EQ(Flames(*resumed), Flames(*board)) << "the Blazing Speed flames";

        // Each game plays on from the same script and the same draws of the
        // shared generator (which picks the spider's wanders and other looks
        // of a mode), so the two runs are comparable one after the other.
        const Continued uninterrupted = PlayOn(*board, played);
        const Continued afterLoad = PlayOn(*resumed, played);
        EXPECT_GT(uninterrupted.moves, played.moves) << "the continued games should make moves";
        for (size_t step = 0; step < uninterrupted.digests.size(); ++step)
            if (afterLoad.digests[step] != uninterrupted.digests[step]) {
                ADD_FAILURE() << "step " << step << " after the load: "
                              << Difference(afterLoad.digests[step], uninterrupted.digests[step]);
                break;
            }
        EXPECT_EQ(Difference(afterLoad.full, uninterrupted.full), "");
        EXPECT_EQ(Difference(afterLoad.saved, uninterrupted.saved), "");
    }
}

} // namespace
} // namespace gametest
