#include <algorithm>
#include <map>
#include <set>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "hostkit/audio/Audio.h"

#include "game/board/BoardApp.h"
#include "game/board/tests/BoardSaveKit.h"

namespace gametest {
namespace {

class BoardReplayTest : public BoardSaveTest {
protected:
    // Runs the board until nothing moves, nothing is queued and no storm runs.
    static void Rest(Board& board) {
        for (int i = 0; i < 5000; ++i) {
            if (board.IsBoardStill() && board.mQueuedMoves.empty() && board.mSwapData.empty() &&
                board.mLightningStorms.empty())
                return;
            board.Update();
        }
        FAIL() << "the board did not come to rest";
    }
    // Digests of a copy of the state, stepped on from there, by game tick.
    std::map<int, std::string> TicksFrom(const Serialiser& state, int steps) {
        auto twin = Fresh(1);
        twin->mName.clear();
        state.SeekReadByte(0);
        EXPECT_TRUE(twin->LoadGame(state, true));
        std::map<int, std::string> digests;
        for (int i = 0; i < steps; ++i) {
            digests[twin->mUpdateCount] = Digest(*twin);
            twin->Update();
        }
        return digests;
    }
    // Runs a replay to its end; the profile's statistics must not move.
    void RunReplay(Board& board) {
        const std::vector<int> stats(profile.GetLiveStats(), profile.GetLiveStats() + Board::kNumStats);
        int guard = 0;
        while (board.mInReplay && guard++ < 20000) {
            EXPECT_EQ(profile.mReplayStates[0], 1);
            board.Update();
        }
        EXPECT_FALSE(board.mInReplay);
        EXPECT_FALSE(board.mRewinding);
        EXPECT_EQ(profile.mReplayStates[0], 0);
        EXPECT_EQ(std::vector<int>(profile.GetLiveStats(), profile.GetLiveStats() + Board::kNumStats), stats);
    }
};

TEST_F(BoardReplayTest, ASpanOfPlayReplaysToTheSameBoard) {
    auto board = Played(11, 400);
    Rest(*board);
    ReplayData data;
    ASSERT_TRUE(board->SaveGame(data.mState));
    const int level = board->mLevel;
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 5000 && data.mQueuedMoves.size() < 3; ++i) {
        script.Step(*board);
        for (const QueuedMove& move : board->mQueuedMoves)
            if (seen.emplace(move.mUpdateTick, move.mPieceId).second) data.mQueuedMoves.push_back(move);
    }
    Rest(*board);
    ASSERT_EQ(board->mLevel, level) << "the span must not level up";
    ASSERT_GE(data.mQueuedMoves.size(), 3u);
    Serialiser end;
    ASSERT_TRUE(board->SaveGame(end));
    const std::map<int, std::string> live = TicksFrom(end, 50);

    board->RewindToReplay(data);
    EXPECT_TRUE(board->mInReplay);
    RunReplay(*board);
    ASSERT_TRUE(live.count(board->mUpdateCount)) << board->mUpdateCount;
    EXPECT_EQ(Digest(*board), live.at(board->mUpdateCount));
}

// Plays until the board offers a replay of a move.
class MoveReplayTest : public BoardReplayTest {
protected:
    std::unique_ptr<SavingBoard> Offered(int seed = 9) {
        auto board = std::make_unique<SavingBoard>(seed);
        board->mReplays = true;
        StartGame(*board);
        // No new move while a captured one waits for the board to rest, so
        // that the offer holds that move alone.
        for (int i = 0; i < 20000 && !board->mReplayOffered; ++i) {
            if (board->mReplayCapturePending) board->Update();
            else script.Step(*board);
        }
        EXPECT_TRUE(board->mReplayOffered);
        EXPECT_TRUE(board->mReplayMove.mReplayReady);
        EXPECT_GT(board->mMoveReplay.mState.GetDataLen(), 0);
        EXPECT_FALSE(board->mMoveReplay.mQueuedMoves.empty());
        return board;
    }
    // The replay button's press: the replay runs with the options buttons held.
    void Press(Board& board) {
        board.ButtonDepress(3);
        EXPECT_TRUE(board.mInReplay);
        EXPECT_TRUE(app->mOptionsButtonsDisabled);
    }
};

TEST_F(MoveReplayTest, WatchedAtOnceItEndsWhereThePlayStood) {
    auto board = Offered();
    Rest(*board);
    Serialiser live;
    ASSERT_TRUE(board->SaveGame(live));
    const std::map<int, std::string> digests = TicksFrom(live, 400);
    Press(*board);
    EXPECT_FALSE(board->mReplayOffered); // starting the replay closes the offer
    RunReplay(*board);
    EXPECT_EQ(board->mMovesSinceOffer, 0);
    ASSERT_TRUE(digests.count(board->mUpdateCount)) << board->mUpdateCount;
    EXPECT_EQ(Digest(*board), digests.at(board->mUpdateCount));
    // The play had reached a level's end: its transition follows the replay
    // and holds the options buttons; they come back with the next level.
    for (int i = 0; i < 5000 && (board->mLevelUpPending || board->mHyperspace != nullptr); ++i) board->Update();
    EXPECT_FALSE(app->mOptionsButtonsDisabled);
}

// On this seed the replayed cascade earns more in one move than any move of
// the game did; that maximum stays out of the profile.
TEST_F(MoveReplayTest, AReplaysMaximaStayOutOfTheProfile) {
    auto board = Offered(3);
    Rest(*board);
    const int best = profile.GetLiveStats()[25];
    Press(*board);
    int replayBest = 0;
    for (int guard = 0; board->mInReplay && guard < 20000; ++guard) {
        replayBest = std::max(replayBest, board->mGameStats[25]);
        board->Update();
    }
    EXPECT_GT(replayBest, best);
    EXPECT_EQ(profile.GetLiveStats()[25], best);
}

TEST_F(MoveReplayTest, WatchedAfterTwoMoreSwapsItFadesAndReloads) {
    auto board = Offered();
    const int moves = script.moves;
    while (script.moves < moves + 2) script.Step(*board);
    Rest(*board);
    EXPECT_EQ(board->mMovesSinceOffer, 2);
    EXPECT_TRUE(board->mReplayOffered);
    Press(*board);
    const std::map<int, std::string> digests = TicksFrom(board->mPreReplayState, 50);
    RunReplay(*board);
    EXPECT_FALSE(app->mOptionsButtonsDisabled); // given back once the play is reloaded
    ASSERT_TRUE(digests.count(board->mUpdateCount)) << board->mUpdateCount;
    EXPECT_EQ(Digest(*board), digests.at(board->mUpdateCount));

    // A third swap after an offer withdraws it, and its button slides away.
    auto other = Offered();
    for (int i = 0; i < 100; ++i) other->Update();
    ASSERT_EQ(boardapp::CurveOut(other->mReplayButtonCurve), 1) << "the button came in";
    other->mMovesSinceOffer = 3;
    other->DoUpdate();
    EXPECT_FALSE(other->mReplayOffered);
    for (int i = 0; i < 100; ++i) other->Update();
    EXPECT_EQ(boardapp::CurveOut(other->mReplayButtonCurve), 0) << "the withdrawn offer's button stays";
}

TEST_F(BoardReplayTest, ARewindOverAnEmptyRecordingEndsInItsFirstStep) {
    auto board = Played(4, 200);
    Rest(*board);
    ReplayData data;
    ASSERT_TRUE(board->SaveGame(data.mState));
    board->RewindToReplay(data);
    EXPECT_TRUE(board->mRewinding);
    board->DoUpdate();
    EXPECT_FALSE(board->mRewinding);
}

// Each rewind plays its looping sound and gives it back when it ends: the
// manager's 32 channels would otherwise fill after 32 rewinds.
TEST_F(BoardReplayTest, EveryRewindReleasesItsSound) {
    const std::vector<uint8_t> caf = hostkit::audio::EncodeCafPcm16(44100, 1, std::vector<int16_t>(4410, 1000));
    roots.WriteContent("sounds/rewind.caf", std::string(caf.begin(), caf.end()));
    CoreAudioSoundManager sounds;
    ASSERT_TRUE(sounds.LoadSound(5, "sounds/rewind"));
    sounds.Enable(true);
    SoundManager* const savedSounds = app->mSoundManager;
    const int savedRewind = SOUND_REWIND;
    app->mSoundManager = &sounds;
    SOUND_REWIND = 5;
    {
        auto board = Played(4, 200);
        Rest(*board);
        ReplayData data;
        ASSERT_TRUE(board->SaveGame(data.mState));
        std::vector<float> out(2 * 512);
        for (int rewind = 0; rewind < 40; ++rewind) {
            board->RewindToReplay(data);
            ASSERT_NE(board->mRewindSound, nullptr) << "rewind " << rewind;
            hostkit::audio::RenderFor(512, out.data());
            board->DoUpdate();
            ASSERT_FALSE(board->mRewinding);
            EXPECT_EQ(board->mRewindSound, nullptr);
            hostkit::audio::RenderFor(512, out.data());
            for (int i = 0; i < 10; ++i) sounds.Update();
        }
        board->RewindToReplay(data); // the board goes while its rewind plays
    }
    app->mSoundManager = savedSounds;
    SOUND_REWIND = savedRewind;
}

// The film overlay: a grey veil over the whole screen and a few lines, the
// veil stronger while rewinding; nothing outside a replay.
TEST_F(BoardReplayTest, TheFilmOverlayVeilsTheScreen) {
    auto board = Fresh(1);
    MemoryImage image;
    image.Create(app->mWidth, app->mHeight);
    auto rowsAt = [&](int level) {
        std::fill(image.GetBits(), image.GetBits() + app->mWidth * app->mHeight, 0xFF000000u);
        image.BitsChanged();
        Graphics g(&image);
        board->DrawReplayOverlay(&g);
        int rows = 0;
        for (int y = 0; y < app->mHeight; ++y) {
            const int red = static_cast<int>(image.GetBits()[y * app->mWidth + 5] >> 16 & 0xFF);
            rows += std::abs(red - level) <= 2;
        }
        return rows;
    };
    EXPECT_EQ(rowsAt(0), app->mHeight);
    board->mInReplay = true;
    EXPECT_GE(rowsAt(64 * 70 / 255), app->mHeight - 8); // at most four lines of two pixels
    board->mRewinding = true;
    EXPECT_GE(rowsAt(64 * 128 / 255), app->mHeight - 2 * 15);
}

} // namespace
} // namespace gametest
