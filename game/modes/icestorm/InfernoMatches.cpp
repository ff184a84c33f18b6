// The Ice Storm board's matches: tallied gems push the ice down, vertical
// matches and lightning crush columns, the column combo with its bonus and
// popups, the points of a crushed column, and the ice meter with the
// reprieve that follows each multiplier step.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "framework/foundation/MTRand.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/board/Utils.h"
#include "game/modes/icestorm/InfernoBoard.h"

namespace Vilo {

namespace {

constexpr int kStarStorm = 2;
constexpr int kHypercubeStorm = 7;
constexpr int kColumnsClearedStat = 35;
// Index of the crushed-column entry in a point breakdown section; the combo bonus and the points
// of DoInfernoPoints use the same one.
constexpr int kColumnBreakdown = 3;

// The text with its first "%s" (or "%d") replaced: the localised formats
// are used as texts, never as printf formats.
std::wstring Fill(std::wstring format, const wchar_t* marker, const std::wstring& value) {
    // Both markers are two characters long, which is the length replaced below; a text without the
    // marker comes back unchanged.
    const size_t at = format.find(marker);
    if (at != std::wstring::npos) format.replace(at, 2, value);
    return format;
}

// The name of a combo count: none for 3, then "COOL " to "ICE ICE ", "MAX " from 13 on.
std::wstring ComboName(int count) {
    static const wchar_t* const kNames[] = {L"COOL ",  L"CHILL ", L"FROSTY ",   L"ICY ",    L"GLACIAL ",
                                            L"POLAR ", L"ARCTIC ", L"SUB ZERO ", L"ICE ICE "};
    if (count <= 3) return L"";
    if (count >= 13) return Localised(558, L"MAX ");
    // Count 4 takes text 549 and the first name, count 12 text 557 and the ninth; the two early
    // returns keep the index within the array.
    return Localised(549 + count - 4, kNames[count - 4]);
}

void SetCycles(Points& popup, const Color (&pairs)[3][2]) {
    // All cycles are emptied first, so those beyond the three filled below stay without colours.
    for (ColorCycle& cycle : popup.mCycles) cycle.mColors.clear();
    popup.mCyclesSet = true;
    for (int i = 0; i < 3; ++i) {
        popup.mCycles[i].mSpeed = 2;
        popup.mCycles[i].mColors = {pairs[i][0], pairs[i][1]};
    }
}

// A star storm crushes just the column it runs in; a hypercube storm with colour -1 crushes
// whichever column is asked about.
bool StormCrushes(const LightningStorm& storm, int col) {
    return (storm.mStormType == kStarStorm && storm.mCol == col) ||
           (storm.mStormType == kHypercubeStorm && storm.mColor == -1);
}

} // namespace

// Stores the ids of gems in vertical matches so that PieceTallied can crush their column. A set is
// vertical when all its pieces share one column inside the board. The ids are stored before the
// base class handles the sets, so a tally it sets off already finds them.
void InfernoBoard::ProcessMatches(std::vector<MatchSet>& sets, PieceSet& pieces, bool flag) {
    for (const MatchSet& set : sets) {
        if (set.mPieces.size() < 3) continue;
        const int col = set.mPieces.front()->FindColFromX();
        bool vertical = col >= 0 && col < kCols;
        for (Piece* piece : set.mPieces) vertical = vertical && piece->FindColFromX() == col;
        if (!vertical) continue;
        for (Piece* piece : set.mPieces) mVerticalMatchIds.push_back(piece->mId);
        if (mIsPerpetual && mCols[mCols[col].mOwner].mActive && WantsTutorial(13)) {
            DeferTutorialDialog(13, set.mPieces.front());
            CheckForTutorialDialogs();
        }
    }
    QuestBoard::ProcessMatches(sets, pieces, flag);
}

void InfernoBoard::PieceTallied(Piece* piece) {
    const int row = piece->FindRowFromY();
    const int col = piece->FindColFromX();
    if (row < 0 || row >= kCols || col < 0 || col >= kCols) return;
    // Crushes go to the lead slot, pushes to the gem's own slot: with a double column on slots 2
    // and 3, a gem in column 3 crushes slot 2 but pushes slot 3.
    const int owner = mCols[col].mOwner;
    const bool held = mCols[owner].mActive;
    if (auto it = std::find(mVerticalMatchIds.begin(), mVerticalMatchIds.end(), piece->mId);
        it != mVerticalMatchIds.end()) {
        // Each tally uses up one stored id. Every gem of the match tries the crush, but
        // TryClearCol refuses while one is under way, so three gems count as one column.
        mVerticalMatchIds.erase(it);
        TryClearCol(owner, row);
    }
    if (held) {
        mCols[col].mPush += mMatchPushStr;
        // Adds the rest of the special push: with mSpecialGemPushMod at 3, the gem pushes 1 + 2 =
        // 3 times mMatchPushStr in total.
        if ((piece->mDestroyerFlags & Piece::HYPERCUBE) != 0) mCols[col].mPush += (mSpecialGemPushMod - 1) * mMatchPushStr;
        for (const LightningStorm* storm : mLightningStorms)
            if (StormCrushes(*storm, col)) TryClearCol(owner, row);
    }
    QuestBoard::PieceTallied(piece);
}

void InfernoBoard::Flamify(Piece* piece) {
    const int col = piece->FindColFromX();
    // Only the extra share is added, as for a hypercube kill; the plain share belongs to
    // PieceTallied.
    if (col >= 0 && col < kCols) mCols[col].mPush += (mSpecialGemPushMod - 1) * mMatchPushStr;
    QuestBoard::Flamify(piece);
}

// Starts the crush of a lead slot and counts it for the combo at once, while its ice is credited
// later by CreditCrushedColumn. Returns false and changes nothing for a slot that is inactive,
// being crushed or still waiting for that credit.
bool InfernoBoard::TryClearCol(int col, int row) {
    ColData& slot = mCols[col];
    if (!slot.mActive || slot.mCrushing || slot.mPendingIce != 0) return false;
    slot.mCrushing = true;
    slot.mCrushTicks = 0;
    // At least 1, so a column of strength 0.3 still yields ice, and the value cannot be 0 while
    // the credit is due; the guard above relies on that.
    slot.mPendingIce = std::max(1.0f, slot.mStrength);
    boardapp::PlaySound(SOUND_ICE_COLUMN_BREAK);
    IncrementColCleared(col, row);
    AddToStat(kColumnsClearedStat, 1);
    return true;
}

bool InfernoBoard::ComboRunning() const {
    // The last tick of the window still counts as running.
    return mComboData.mCount >= 1 && ComboWindowEnd() >= mUpdateCount;
}

void InfernoBoard::IncrementColCleared(int col, int row) {
    mColDestroyTotal = Saturate(int64_t{mColDestroyTotal} + int64_t{mColDestroyBonus} * mPointMultiplier);
    // Without a bonus list there is no combo; only the destroy total above grows.
    if (mColCountBonus.empty()) return;
    ColCountData& combo = mComboData;
    // Asked before the clear tick and the window are replaced below; afterwards a lapsed combo
    // would look like a running one.
    if (!ComboRunning()) combo.mCount = 0;
    ++combo.mCount;
    mMaxCombo = std::max(mMaxCombo, combo.mCount);
    // Counts past the end of the list keep its last bonus: with 5 entries the 7th column uses
    // index 4, while mCount stays 7 for the popups' text.
    const int k = std::min(combo.mCount, static_cast<int>(mColCountBonus.size()));
    combo.mBonus = mColCountBonus[static_cast<size_t>(k - 1)];
    if (k > 2) {
        // The last argument climbs from 0 at the third column; from the tenth on the other sound
        // plays.
        boardapp::PlaySound(k > 9 ? SOUND_ICE_STORM_COLUMNCOMBO_MEGA : SOUND_ICE_STORM_COLUMNCOMBO, 0, 1.0, k - 3);
        if (mIsPerpetual && combo.mBonus > 0) ShowComboPopups(col, row);
    }
    StartClockCurve(combo.mTextCurves[1], 236, &mUpdateCount);
    InterceptClockCurve(combo.mTextCurves[0], 235, &mUpdateCount);
    combo.mTextCurves[2].SetConstant(0);
    combo.mLastClearTick = mUpdateCount;
    combo.mLastClearUpdate = mQuestUpdateCount;
    const float in = std::min(static_cast<float>(combo.mCount), mComboTimeCurve.mInMax);
    // A window from a damaged curve (not finite, or negative) is none.
    const float window = mComboTimeCurve.GetOutVal(in);
    combo.mWindow = std::isfinite(window) ? static_cast<int>(std::clamp(window, 0.0f, 1.0e9f)) : 0;
    // The bonus enters the score here, once per crushed column, and not when the points popup
    // appears.
    mPoints = Saturate(int64_t{mPoints} + combo.mBonus);
    mComboBonusTotal = Saturate(int64_t{mComboBonusTotal} + combo.mBonus);
    if (!mPointBreakdown.empty()) {
        int& entry = mPointBreakdown.back()[kColumnBreakdown];
        entry = Saturate(int64_t{entry} + combo.mBonus);
    }
}

void InfernoBoard::ShowComboPopups(int col, int row) {
    // Retires the previous pair and steps past its ids: with popups 10 and 11 still present the id
    // becomes 12, and the new pair is 12 and 13. UpdateComboPopups finds the pair as this id and
    // the next.
    for (int i = 0; i < 2; ++i) {
        Points* old = mPointsManager->Find(static_cast<int>(mComboPopupId));
        if (old == nullptr) break;
        old->mState = 1;
        ++mComboPopupId;
    }
    mComboPopupRand = static_cast<int>(Rand());
    // Rows below the fifth are placed as the fifth, which keeps the popups away from the bottom of
    // the board.
    mComboPopupY = GetBoardY() + std::min(row, 4) * kCell + static_cast<int>(Rand(kCell));
    int c = col * kCell + static_cast<int>(Rand(kCell));
    if (c > 724) c = 724;
    else c = col * kCell + static_cast<int>(Rand(kCell));
    const int x = GetBoardX() + 100 + c;
    const int count = mComboData.mCount;
    // With the built-in texts a count of 4 reads "COOL COMBO" and "4x".
    const std::wstring texts[2] = {Fill(Localised(559, L"%sCOMBO"), L"%s", ComboName(count)),
                                   Fill(Localised(560, L"%dx"), L"%d", std::to_wstring(count))};
    const bool threeD = gApp != nullptr && gApp->Is3DAccelerated();
    for (int i = 0; i < 2; ++i) {
        Points* popup = mPointsManager->Add(x, mComboPopupY, 0, Color::White, static_cast<int>(mComboPopupId) + i,
                                            false, -1, true);
        if (popup == nullptr) continue;
        popup->mRiseSpeed = 0;
        popup->mLife = 20;
        popup->mScale = popup->mTargetScale = 0.01f;
        popup->mUseCachedImage = !threeD;
        popup->mText = texts[i];
        ConfigureColComboPoints(popup, true);
    }
}

void InfernoBoard::ConfigureColComboPoints(Points* popup, bool first) {
    const bool big = mComboData.mCount >= 10;
    const Color palette[3] = {big ? Color::White : Color(0xFF, 0xD7, 0x71), big ? Color::White : Color(0xFF, 0xFF, 0x37),
                              big ? Color(0, 0, 0xFF) : Color(0xAE, 0x36, 0)};
    Color pairs[3][2];
    for (int i = 0; i < 3; ++i) {
        pairs[i][0] = palette[i];
        // The combo popups cycle from each palette colour to the next, wrapping round; for
        // crushed-column points both colours are equal, so they hold steady.
        pairs[i][1] = first ? palette[(i + 1) % 3] : palette[i];
    }
    SetCycles(*popup, pairs);
}

void InfernoBoard::UpdateComboPopups() {
    Points* first = mPointsManager->Find(static_cast<int>(mComboPopupId));
    Points* second = mPointsManager->Find(static_cast<int>(mComboPopupId) + 1);
    if (first != nullptr && second != nullptr) second->mX = first->mX;
    const ColCountData& combo = mComboData;
    // A window of 0 counts as ended, which also keeps it from being a divisor below.
    const bool ended = combo.mCount < 1 || combo.mWindow == 0 || mUpdateCount > ComboWindowEnd();
    const size_t entries = mColCountBonus.size();
    for (int i = 0; i < 2; ++i) {
        Points* popup = i == 0 ? first : second;
        if (popup == nullptr) continue;
        if (ended) {
            popup->mState = 1;
            continue;
        }
        if (popup->mState == 1) continue;
        // A bonus list of three entries or fewer grows the popups fully at once.
        const float q = entries > 3 ? std::clamp((combo.mCount - 3.0f) / static_cast<float>(entries - 3), 0.0f, 1.0f)
                                    : 1.0f;
        const float window = static_cast<float>(combo.mWindow);
        // Two clocks are at work: mUpdateCount drives the fade, while mQuestUpdateCount drives the
        // growth and the wobble. Both run from 0 to 1 over the same window length.
        const float u = std::clamp((mUpdateCount - combo.mLastClearTick) / window, 0.0f, 1.0f);
        const float r = std::clamp((mQuestUpdateCount - combo.mLastClearUpdate) / window, 0.0f, 1.0f);
        CurvedVal fade, grow;
        boardapp::StartTableCurve(fade, 250);
        boardapp::StartTableCurve(grow, 251);
        const float fadeOut = fade.GetOutVal(u);
        // Longer combos are drawn larger: with 13 bonus entries a count of 8 gives q = 5 / 10 =
        // 0.5 and adds 0.0575.
        float scale = grow.GetOutVal(r) + q * 0.115f;
        if (i == 1) scale *= 1.25f;
        popup->mAlpha = 1 - fadeOut;
        popup->mScale = popup->mTargetScale = scale;
        // The second popup sits below the first by 80 times its own scale, so the gap grows with
        // the text.
        popup->mY = static_cast<float>(mComboPopupY) + static_cast<float>(i) * scale * 80 + fadeOut * 100;
        // The popups wobble by the combo's own draw, one way or the other.
        CurvedVal wobble;
        boardapp::StartTableCurve(wobble, 252);
        // A draw of 500000 gives 0.5 * 0.75 + 0.75 = 1.125; being even, it turns the popups the
        // negative way.
        const float turn = static_cast<float>(mComboPopupRand % 1000000) / 1000000.0f * 0.75f + 0.75f;
        popup->mTilt = turn * wobble.GetOutVal(r) * (mComboPopupRand % 2 == 0 ? -1.0f : 1.0f);
    }
}

// Books the ice of a crush begun by TryClearCol. Clearing the pending ice also lifts one of that
// method's bars to crushing the slot again.
void InfernoBoard::CreditCrushedColumn(int slot) {
    ColData& col = mCols[slot];
    mIceCleared += col.mPendingIce;
    col.mPendingIce = 0;
    DoInfernoPoints(mColDestroyBonus, slot * kCell + GetBoardX() + col.mSize * 64, GetBoardY() + 1124, 0.75f);
    int singles = 0, doubles = 0;
    GetActiveColCounts(singles, doubles);
    const int n = singles + doubles;
    // With 4 active columns the extra is 75 * 4 - 150 = 150, so the next column is due in 225
    // ticks at the latest. The minimum below can bring that tick forward but cannot delay it.
    const int extra = n > 2 && mMaxActiveColCount > 2 ? 75 * n - 150 : 0;
    mNextColTick = std::min(mNextColTick, mUpdateCount + 75 + extra);
}

void InfernoBoard::DoInfernoPoints(int points, int x, int y, float scale) {
    const int bonus = ComboRunning() ? mComboData.mBonus : 0;
    Points* popup = AddPoints(x, y, points, Color(0xFF, 0xAA, 0x44), -1, true, true, -1, false, kColumnBreakdown);
    if (popup == nullptr) return;
    // IncrementColCleared has already scored the bonus; here it only raises the figure on the
    // popup.
    popup->mPoints = Saturate(int64_t{popup->mPoints} + bonus);
    popup->mText = std::to_wstring(popup->mPoints);
    popup->mState = 2;
    popup->mUseCachedImage = !(gApp != nullptr && gApp->Is3DAccelerated());
    popup->mScale = 1;
    popup->mTargetScale = scale;
    popup->mLife = 1;
    if (bonus >= 1) {
        ConfigureColComboPoints(popup, false);
        return;
    }
    const Color pale(0xB8, 0xCD, 0xE8);
    const Color pairs[3][2] = {{pale, pale}, {Color(0x76, 0xD1, 0xF7), pale}, {Color(0x18, 0, 0xFF), Color(0x18, 0, 0xFF)}};
    SetCycles(*popup, pairs);
}

// ---------------------------------------------------------------------------
// The ice meter and the reprieve

void InfernoBoard::UpdateIceMeter() {
    // A target of 0 or less leaves the meter empty, which avoids the division and a step up.
    const float fraction = mIceRequired > 0 ? mIceCleared / mIceRequired : 0.0f;
    mLevelBarPct = fraction;
    if (fraction < 1) return;
    mReprieveActive = true;
    mReprieveTick = mUpdateCount + 200;
    AddPointBreakdownSection();
    AddDeferredSound(SOUND_ICE_STORM_STEAM_BUILD_UP, 0, 0.6);
    AddDeferredSound(SOUND_ICE_STORM_STEAM_VALVE, 0, 0.3);
    boardapp::PlaySound(SOUND_ICE_STORM_MULTIPLER_UP);
    if (mPointMultiplier < INT_MAX) ++mPointMultiplier;
    // Asked after the multiplier has risen, so this is the target of the new step. Ice beyond the
    // old target is dropped, not carried over.
    mIceRequired = IceRequiredForMultiplier();
    mIceCleared = 0;
    for (int c = 0; c < kCols; ++c) {
        ColData& col = mCols[c];
        // PushReprieve counts these down before it touches a column's push, so the columns follow
        // one another from left to right: slot 0 waits 80 calls, slot 7 waits 115.
        col.mReprieveDelay = col.mOwner == c && col.mActive ? 80 + 5 * c : 0;
    }
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    ShuffleSlots(order);
    int delay = 0;
    int given = 0;
    for (int c : order) {
        ColData& col = mCols[c];
        if (!col.mActive || col.mCrushing) continue;
        boardapp::StartTableCurve(col.mGrowRamp, 223);
        col.mGrowDelay = delay;
        // The gaps widen by 20 with each column served: the base delays are 0, 30, 80 and 150,
        // plus the random parts added so far. Skipped columns do not widen them.
        delay += 20 * given + 30 + static_cast<int>(Rand(30));
        ++given;
    }
}

// Tells whether the reprieve should last: certainly until mReprieveTick, then for up to 300 more
// ticks while an active lead column above the threshold still has a push. It leaves
// mReprieveActive alone.
bool InfernoBoard::ContinueReprieve() {
    bool goOn = mUpdateCount < mReprieveTick;
    if (!goOn && mUpdateCount <= mReprieveTick + 300) {
        // The curve covers the top of the 0 to 8 strength range: with mInMax at 3 the threshold is
        // 5, and a column at 7 is looked up at 2.
        const float top = 8 - mReprieveStr.mInMax;
        for (int c = 0; c < kCols && !goOn; ++c) {
            const ColData& col = mCols[c];
            if (col.mOwner != c || !col.mActive || col.mReprieveDelay != 0 || col.mStrength <= top) continue;
            goOn = col.mPush != 0 || mReprieveStr.GetOutVal(col.mStrength - top) != 0;
        }
    }
    // Lengthens the combo window by one on every second tick, so the combo loses time at half
    // speed during the reprieve.
    if (goOn && mUpdateCount % 2 == 0 && ComboRunning() && !IsGameSuspended()) ++mComboData.mWindow;
    return goOn;
}

void InfernoBoard::PushReprieve() {
    const float top = 8 - mReprieveStr.mInMax;
    for (int c = 0; c < kCols; ++c) {
        ColData& col = mCols[c];
        if (col.mOwner != c) continue;
        if (col.mReprieveDelay >= 1) {
            --col.mReprieveDelay;
            continue;
        }
        // Above the threshold a stronger push already in place is kept; at or below it the push is
        // cleared, which lets ContinueReprieve finish.
        col.mPush = col.mStrength > top ? std::max(col.mPush, mReprieveStr.GetOutVal(col.mStrength - top)) : 0;
    }
}

} // namespace Vilo
