// Complements for big moves, colour combos and the gem-count and cascade popups.
#include <algorithm>
#include <cmath>

#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/BoardComplements.h"

namespace Vilo {

namespace {

const wchar_t* const kComplementDefaults[7] = {L"Good",          L"Excellent",    L"Awesome",      L"Spectacular",
                                               L"Extraordinary", L"Unbelievable", L"Blazing Speed"};

const int* const kComplementVoices[] = {&SOUND_VOICE_GOOD,          &SOUND_VOICE_EXCELLENT,     &SOUND_VOICE_AWESOME,
                                        &SOUND_VOICE_SPECTACULAR,   &SOUND_VOICE_EXTRAORDINARY, &SOUND_VOICE_UNBELIEVABLE,
                                        &SOUND_VOICE_BLAZINGSPEED};

// The curve-table entries of the complement text's fade and of its second
// curve, which the fade drives.
constexpr int kComplementCurve = 80;
constexpr int kComplementScaleCurve = 81;

// The complement level an awesomeness sum reaches; -1 for none.
int ComplementLevel(int64_t awesomeness) {
    constexpr int kThresholds[] = {2, 5, 11, 19, 29, 44};
    int level = -1;
    for (int threshold : kThresholds)
        if (awesomeness > threshold) ++level;
    return level;
}

} // namespace

std::wstring gComplementStr[7] = {kComplementDefaults[0], kComplementDefaults[1], kComplementDefaults[2],
                                  kComplementDefaults[3], kComplementDefaults[4], kComplementDefaults[5],
                                  kComplementDefaults[6]};

void LoadComplementStrings() {
    for (int level = 0; level < 7; ++level) gComplementStr[level] = Localised(3561 + level, kComplementDefaults[level]);
}

void Board::DoComplement(int level) {
    if (level < 0 || level > 6) return;
    // A voice-over: it waits for the one being spoken.
    if (gApp != nullptr) gApp->PlayVoice(*kComplementVoices[level], 0, 1.0, -1);
    mComplementPlaying = level;
    mLastComplementShown = level;
    // The text shown over the board fades by the table's complement curve.
    mComplementIndex = level;
    boardapp::StartTableCurve(mComplementAlpha, kComplementCurve);
    boardapp::StartTableCurve(mComplementScale, kComplementScaleCurve);
    mComplementScale.mDriver = &mComplementAlpha;
}

int Board::CalcAwesomeness(int moveId) {
    const auto stat = [&](int index) { return static_cast<int64_t>(GetMoveStat(moveId, index, 0)); };
    int64_t total = stat(27) >= 1 ? static_cast<int64_t>(std::floor(std::pow(static_cast<double>(stat(27) - 1), 1.5))) : 0;
    total += std::max<int64_t>(2 * stat(12), 1) + std::max<int64_t>(static_cast<int64_t>(2.5 * static_cast<double>(stat(13))) - 1, 0) +
             std::max<int64_t>(3 * stat(14), 1) - 2;
    total += stat(17) + stat(18) + 2 * stat(19);
    total += std::max<int64_t>(8 * stat(24) - 40, 0);
    // Statistics are counts; a loaded move can hold any int, and a power of a
    // negative count would be no number.
    total += static_cast<int64_t>(std::floor(std::pow(static_cast<double>(std::max<int64_t>(stat(4), 0)) / 15, 1.5)));
    return static_cast<int>(std::clamp<int64_t>(total, 0, kMaxInt));
}

void Board::UpdateComplements() {
    // The text starts with its voice: it waits while another voice is spoken.
    const bool started = mComplementAlpha.mInVal > mComplementAlpha.mInMin;
    const bool voiced = gApp == nullptr || mComplementPlaying < 0 || mComplementPlaying > 6 ||
                        gApp->mVoiceId == *kComplementVoices[mComplementPlaying];
    if (started || voiced) boardapp::AdvanceCurve(mComplementAlpha);
    if (!WantPointComplements()) return;
    if (mMoveDataVector.empty()) {
        mLastComplementShown = -1;
        return;
    }
    int64_t awesomeness = 0;
    for (const MoveData& move : mMoveDataVector) awesomeness += CalcAwesomeness(move.mMoveId);
    const int level = ComplementLevel(awesomeness);
    if (awesomeness == 0) mLastComplementShown = -1;
    if (level > mLastComplementShown) {
        if (level >= 1 && SupportsReplays() && !mReplayCapturePending) {
            mReplayCapturePending = true;
            mReplayMove = mMoveDataVector.front();
        }
        if (level >= GetMinComplementLevel()) DoComplement(level);
    }
    if (level > mLastComplementShown) mLastComplementShown = level;
    else if (mLastComplementShown > level + 1) mLastComplementShown = level + 1;
}

void Board::NewCombo() {
    mComboCount = mComboCountSaved = 0;
    const int length = ComboSize();
    if (!WantColorCombos() || length == 0) return;
    // Redrawn until no colour appears more than twice.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int counts[7] = {};
        bool ok = true;
        for (int i = 0; i < length; ++i) {
            mComboColors[i] = static_cast<int>(mRand.Next() % 7);
            ok = ok && ++counts[mComboColors[i]] <= 2;
        }
        if (ok) return;
    }
}

bool Board::ComboProcess(int color) {
    // A count from a saved game outside the combo matches nothing.
    if (!WantColorCombos() || mComboCount < 0 || mComboCount >= ComboSize()) return false;
    if (color == mComboColors[mComboCount]) {
        if (++mComboCount >= ComboSize()) ComboCompleted();
        return true;
    }
    if (mComboCount > 0 && color == mComboColors[mComboCount - 1] && mComboCount == mComboCountSaved) --mComboCountSaved;
    return false;
}

void Board::ComboFailed() { mComboCount = std::max(0, mComboCount - 1); }

// The completed combo's animation runs; when it ends the step loop draws
// the next combo (at once when the curve table lacks the animation).
void Board::ComboCompleted() {
    mComboCount = 0;
    boardapp::StartTableCurve(mComboDisplayCurve, 55);
    if (!boardapp::IsCurveRunning(mComboDisplayCurve)) NewCombo();
}

void Board::UpdateCountPopups() {
    int64_t gems = 0;
    int cascade = 0;
    for (const MoveData& move : mMoveDataVector) {
        gems += move.mStats[4];
        cascade = std::max(cascade, move.mStats[27]);
    }
    if (gems >= GetGemCountPopupThreshold() && gems > mGemCountShown) mGemCountPopup = static_cast<int>(gems);
    if (gems > mGemCountShown) mGemCountShown = static_cast<int>(gems);
    else if (gems + 4 < mGemCountShown) mGemCountShown = static_cast<int>(gems) + 4;
    if (gems == 0) mGemCountShown = 0;
    if (cascade > 2 && cascade > mCascadeShown) mCascadePopup = cascade;
    mCascadeShown = cascade;
}

} // namespace Vilo
