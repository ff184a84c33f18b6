// The Poker board's saved-game chunk (chunk 6): the five cards, then the
// hand, skull and coin state as value pairs; from format 105 on the cards'
// bonuses and the move's flame and star counts; from format 107 on the extra
// new-gem colours the cards hold (the refill draws them more often). The
// quest board's chunks follow it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/anim/PIEffect.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/ModeSave.h"

namespace Vilo {

namespace {

constexpr int kFormatWithBonuses = 105;
constexpr int kFormatWithExtraColors = 107;
constexpr int kTopSkullLevel = 5;

struct SavedCard {
    int color = PokerCard::kEmpty, altColor = PokerCard::kEmpty, kind = PokerCard::kNone, bonus = 0;
    CurvedVal flip, deal;
};

// The chunk as read, applied to the board only when all of it is sound.
struct PokerChunk {
    SavedCard cards[PokerBoard::kCards];
    int cardCount = 0, bonusIndex = -1, goal = 0, handsLeft = 0, handsPlayed = 0, skullsBusted = 0;
    int bestHandPoints = 0, startingHands = 0, chipSoundDelay = 0, skullLevel = -1, skullMax = 0;
    int handCounts[PokerBoard::kHands + 1] = {};
    int flameBonus = 0, starBonus = 0, lastHandPoints = 0, curHand = -1, flameMoveId = -1, starMoveId = -1;
    float skullProgress = 0, skullBarTarget = 0, skullBarShown = 0;
    bool coinIsSkull = false;
    CurvedVal handCurve, bonusCurve, skullAppearCurve, coinFlipCurve, coinResultCurve, bustCurve, skullBarShowCurve;
    std::wstring lastHandName;
    bool hasCounts = false;
    int flameCount = 0, starCount = 0, skullsAppeared = 0;
    bool hasExtraColors = false;
    std::vector<int> extraColors;
};

bool IsCardColor(int color, bool wild) {
    return color == PokerCard::kEmpty || (color >= 0 && color < 7) || (wild && color == -1);
}

// Counts that play steps on stay within the largest a saved game may hold
// (the hands left, which a configuration may start below zero, either side of
// zero), so a step cannot overflow.
bool IsSound(const PokerChunk& c) {
    bool sound = c.cardCount >= 0 && c.cardCount <= PokerBoard::kCards && c.bonusIndex >= -1 &&
                 c.bonusIndex <= PokerBoard::kCards && c.skullMax >= 0 && c.skullMax <= kTopSkullLevel &&
                 c.skullLevel >= -1 && c.skullLevel <= c.skullMax && c.curHand >= -1 && c.curHand < PokerBoard::kHands &&
                 Board::InCount(c.handsLeft, -Board::kMaxCount) && std::isfinite(c.skullProgress) &&
                 c.skullBarTarget >= 0 && c.skullBarTarget <= 1 && c.skullBarShown >= 0 && c.skullBarShown <= 1;
    for (int count : {c.flameCount, c.starCount, c.skullsAppeared, c.skullsBusted, c.handsPlayed})
        sound = sound && Board::InCount(count);
    for (int count : c.handCounts) sound = sound && Board::InCount(count);
    // Two draws of each colour a card holds, at most.
    sound = sound && c.extraColors.size() <= 2 * PokerBoard::kColors;
    for (int color : c.extraColors) sound = sound && color >= 0 && color < PokerBoard::kColors;
    for (const SavedCard& card : c.cards)
        sound = sound && card.kind >= PokerCard::kNone && card.kind <= PokerCard::kSupernova &&
                IsCardColor(card.color, card.kind == PokerCard::kWild) && card.altColor < 7;
    return sound;
}

void ReadCard(const Serialiser& s, SavedCard& card, bool withBonus) {
    s.ReadLong(card.color);
    s.ReadLong(card.altColor);
    s.ReadLong(card.kind);
    s.ReadCurvedVal(card.flip);
    s.ReadCurvedVal(card.deal);
    if (withBonus) s.ReadLong(card.bonus);
}

bool ReadPokerChunk(const Serialiser& s, int format, PokerChunk& c) {
    GameChunkHeader header;
    unsigned start = 0;
    if (!s.CheckReadGameChunkHeader(GAMECHUNK_POKER_BOARD, header, start)) {
        s.FailRead("no Poker chunk");
        return false;
    }
    const bool withBonuses = format >= kFormatWithBonuses;
    // Card 0's bonus follows its curves, like every later card's.
    for (SavedCard& card : c.cards) ReadCard(s, card, withBonuses);
    for (int* value : {&c.cardCount, &c.bonusIndex, &c.goal, &c.handsLeft, &c.handsPlayed, &c.skullsBusted,
                       &c.bestHandPoints, &c.startingHands, &c.chipSoundDelay, &c.skullLevel, &c.skullMax,
                       &c.handCounts[0], &c.flameBonus, &c.starBonus, &c.lastHandPoints, &c.curHand, &c.flameMoveId,
                       &c.starMoveId})
        s.ReadValuePair(*value);
    if (s.ReadArrayPair(PokerBoard::kHands, &c.handCounts[1]) != PokerBoard::kHands)
        s.FailRead("Poker hand counts");
    s.ReadValuePair(c.skullProgress);
    s.ReadValuePair(c.skullBarTarget);
    s.ReadValuePair(c.skullBarShown);
    s.ReadValuePair(c.coinIsSkull);
    for (CurvedVal* curve : {&c.handCurve, &c.bonusCurve, &c.skullAppearCurve, &c.coinFlipCurve, &c.coinResultCurve,
                             &c.bustCurve, &c.skullBarShowCurve})
        s.ReadValuePair(*curve);
    s.ReadStringPair(c.lastHandName);
    if (withBonuses) {
        c.hasCounts = true;
        s.ReadValuePair(c.flameCount);
        s.ReadValuePair(c.starCount);
        s.ReadValuePair(c.skullsAppeared);
    }
    if (format >= kFormatWithExtraColors) {
        c.hasExtraColors = true;
        s.ReadVectorPair(c.extraColors);
    }
    if (s.ReadFailed()) return false;
    if (!IsSound(c)) {
        s.FailRead("Poker chunk values out of range");
        return false;
    }
    return true;
}

} // namespace

bool PokerBoard::SaveGameExtra(Serialiser& s, int version) {
    const long start = s.WriteGameChunkHeader(GAMECHUNK_POKER_BOARD, -1);
    const bool withBonuses = version >= kFormatWithBonuses;
    for (const PokerCard& card : mCards) {
        s.WriteLong(card.mColor);
        s.WriteLong(card.mAltColor);
        s.WriteLong(card.mKind);
        s.WriteCurvedVal(card.mFlipCurve);
        s.WriteCurvedVal(card.mDealCurve);
        if (withBonuses) s.WriteLong(card.mBonus);
    }
    int pair = 138;
    for (int value : {mCardCount, mBonusIndex, mGoal, mHandsLeft, mHandsPlayed, mSkullsBusted, mBestHandPoints,
                      mStartingHands, mChipSoundDelay, mSkullLevel, mSkullMax, mHandCounts[0], mFlameBonus, mStarBonus,
                      mLastHandPoints, mCurHand, mFlameMoveId, mStarMoveId})
        s.WriteValuePair(pair++, value);
    s.WriteArrayPair(156, kHands, &mHandCounts[1]);
    s.WriteValuePair(157, mSkullProgress);
    s.WriteValuePair(158, mSkullBarTarget);
    s.WriteValuePair(159, mSkullBarShown);
    s.WriteValuePair(160, mCoinIsSkull);
    pair = 161;
    for (const CurvedVal* curve : {&mHandCurve, &mBonusCurve, &mSkullAppearCurve}) s.WriteValuePair(pair++, *curve);
    pair = 165; // 164 is not used
    for (const CurvedVal* curve : {&mCoinFlipCurve, &mCoinResultCurve, &mBustCurve, &mSkullBarShowCurve})
        s.WriteValuePair(pair++, *curve);
    s.WriteStringPair(169, mLastHandName);
    if (withBonuses) {
        s.WriteValuePair(170, mFlameCount);
        s.WriteValuePair(171, mStarCount);
        s.WriteValuePair(172, mSkullsAppeared);
    }
    if (version >= kFormatWithExtraColors) s.WriteVectorPair(193, mExtraGemColors);
    s.FinalizeGameChunkHeader(static_cast<unsigned>(start));
    return QuestBoard::SaveGameExtra(s, version);
}

void PokerBoard::LoadGameExtra(const Serialiser& s, int version) {
    PokerChunk c;
    if (!ReadPokerChunk(s, version, c)) return; // the board's load turns the failure into a new game
    for (int slot = 0; slot < kCards; ++slot) {
        PokerCard& card = mCards[slot];
        const SavedCard& saved = c.cards[slot];
        card.mColor = saved.color;
        card.mAltColor = saved.altColor;
        card.mKind = saved.kind;
        card.mBonus = saved.bonus;
        card.mFlipCurve = saved.flip;
        card.mDealCurve = saved.deal;
        // The update starts a face-up bonus card's effects again.
        card.mEffect.reset();
        card.mEffect2.reset();
    }
    mCardCount = c.cardCount;
    mBonusIndex = c.bonusIndex;
    mGoal = c.goal;
    mHandsLeft = c.handsLeft;
    mHandsPlayed = c.handsPlayed;
    mSkullsBusted = c.skullsBusted;
    mBestHandPoints = c.bestHandPoints;
    mStartingHands = c.startingHands;
    mChipSoundDelay = c.chipSoundDelay;
    mSkullLevel = c.skullLevel;
    mSkullMax = c.skullMax;
    std::copy(std::begin(c.handCounts), std::end(c.handCounts), mHandCounts);
    mFlameBonus = c.flameBonus;
    mStarBonus = c.starBonus;
    mLastHandPoints = c.lastHandPoints;
    mCurHand = c.curHand;
    mFlameMoveId = c.flameMoveId;
    mStarMoveId = c.starMoveId;
    mSkullProgress = c.skullProgress;
    mSkullBarTarget = c.skullBarTarget;
    mSkullBarShown = c.skullBarShown;
    mCoinIsSkull = c.coinIsSkull;
    mHandCurve = c.handCurve;
    mBonusCurve = c.bonusCurve;
    mSkullAppearCurve = c.skullAppearCurve;
    mCoinFlipCurve = c.coinFlipCurve;
    mCoinResultCurve = c.coinResultCurve;
    mBustCurve = c.bustCurve;
    mSkullBarShowCurve = c.skullBarShowCurve;
    mLastHandName = c.lastHandName;
    if (c.hasCounts) {
        mFlameCount = c.flameCount;
        mStarCount = c.starCount;
        mSkullsAppeared = c.skullsAppeared;
    }
    // An older game draws as the cards it holds ask.
    if (c.hasExtraColors) mExtraGemColors = c.extraColors;
    else BiasNewGemColors();
    QuestBoard::LoadGameExtra(s, version);
}

} // namespace Vilo
