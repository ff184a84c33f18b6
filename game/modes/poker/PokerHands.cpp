// The Poker board's hands: which piece a move deals, the card bonuses of the
// special gems a move made, the evaluation of five cards (wild and
// two-colour cards included) and the payout of a scored hand.
#include <algorithm>
#include <climits>

#include "framework/anim/PIEffect.h"
#include "framework/graphics/Image.h"
#include "game/board/BoardApp.h"
#include "game/board/CardGemEffect.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Points.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "game/modes/poker/PokerLayout.h"

namespace Vilo {

namespace {

constexpr int kSupernovaFlags = Piece::FLAME | Piece::STAR;

// Counts a special gem made by a move: one more of the same move, else the first of a new one.
void CountSpecialOfMove(const Piece* piece, int& moveId, int& count) {
    if (piece == nullptr) return;
    if (piece->mMoveCreditId == moveId) {
        ++count;
    } else {
        moveId = piece->mMoveCreditId;
        count = 1;
    }
}

bool IsSupernova(const Piece* piece) {
    return piece != nullptr && (piece->mFlags & kSupernovaFlags) == kSupernovaFlags;
}

// Money totals stay inside the int range whatever the configuration pays.
void AddSaturated(int& total, int64_t amount) {
    total = static_cast<int>(std::clamp<int64_t>(int64_t{total} + amount, INT_MIN, INT_MAX));
}

} // namespace

std::wstring PokerBoard::PokerHandNames[kHands] = {L"Pair",        L"Spectrum",    L"2 Pair", L"3 of a Kind",
                                                   L"Full House", L"4 of a Kind", L"Flush"};
std::wstring PokerBoard::HandDescriptions[2 * kHands] = {
    L"A hand containing two",          L"matching cards.",
    L"A hand consisting of",           L"no matching cards.",
    L"A hand containing two",          L"pairs of matching cards.",
    L"A hand containing three",        L"matching cards.",
    L"A hand containing a set of two", L"and a set of three matching cards.",
    L"A hand containing four",         L"matching cards.",
    L"A hand in which all",            L"five cards are the same.",
};

Color PokerBoard::WildTint(int color) {
    static const Color kTints[kColors] = {Color(255, 0, 0),   Color(192, 192, 192), Color(0, 255, 0),
                                          Color(255, 255, 0), Color(255, 0, 255),   Color(255, 128, 0),
                                          Color(0, 128, 255)};
    return color >= 0 && color < kColors ? kTints[color] : Color(255, 255, 255);
}

// ---------------------------------------------------------------------------
// Dealing

void PokerBoard::SwapSucceeded(SwapData* swap) {
    Piece* first = swap != nullptr ? swap->mPiece1 : nullptr;
    Piece* second = swap != nullptr ? swap->mPiece2 : nullptr;
    if (first != nullptr && second != nullptr && mCardCount < kCards) {
        const int id1 = first->mMatchId;
        const int id2 = second->mMatchId;
        const bool cube = first->IsFlagSet(Piece::HYPERCUBE) || second->IsFlagSet(Piece::HYPERCUBE);
        if (id1 >= 0 && id2 >= 0 && std::abs(id1 - id2) <= 3 && !cube) {
            FlipCard(first, second);
        } else if (id1 == -1) {
            FlipCard(second, nullptr);
        } else {
            Piece* picked = id2 > id1 || second->IsFlagSet(Piece::HYPERCUBE) ? second : first;
            FlipCard(picked, nullptr);
        }
    }
    QuestBoard::SwapSucceeded(swap);
}

void PokerBoard::DoHypercube(Piece* cube, Piece* target) {
    if (mCardCount < kCards && target != nullptr) FlipCard(target, nullptr);
    QuestBoard::DoHypercube(cube, target);
}

void PokerBoard::UseSuperTool() {
    // A piece of the board that never enters the grid and lives only while its card is dealt.
    Piece piece(this);
    piece.mFlags = Piece::HYPERCUBE;
    FlipCard(&piece, nullptr);
}

void PokerBoard::Flamify(Piece* piece) {
    CountSpecialOfMove(piece, mFlameMoveId, mFlameCount);
    QuestBoard::Flamify(piece);
}

void PokerBoard::Laserify(Piece* piece) {
    CountSpecialOfMove(piece, mStarMoveId, mStarCount);
    QuestBoard::Laserify(piece);
}

void PokerBoard::FlipCard(Piece* piece, Piece* piece2) {
    if (piece == nullptr || mCardCount < 0 || mCardCount >= kCards) return;
    const int slot = mCardCount;
    PokerCard& card = mCards[slot];
    const bool wild = piece->IsFlagSet(Piece::HYPERCUBE);
    card.mKind = wild ? PokerCard::kWild : PokerCard::kPlain;
    card.mColor = wild ? piece->mOldColor : piece->mColor;
    card.mAltColor = PokerCard::kEmpty;

    // The matched gems fly into the card's slot.
    const TPoint<float> centre = PokerCardCentre(slot);
    const auto flyIn = [&](Piece* gem) {
        auto* effect = new CardGemEffect(gem, static_cast<int>(centre.x), static_cast<int>(centre.y));
        if (wild) effect->mColor = WildTint(card.mColor);
        mPostFXManager->AddEffect(effect);
        effect->AddGem(gem);
    };
    flyIn(piece);
    if (piece2 != nullptr) {
        flyIn(piece2);
        card.mAltColor = piece2->mColor;
    }
    StartCurve(card.mFlipCurve, 304);

    if (!wild) {
        bool supernova = false;
        if (mFlameMoveId == piece->mMoveCreditId && mFlameMoveId == mStarMoveId)
            for (Piece* gem : {piece, piece2})
                if (IsSupernova(gem)) {
                    supernova = true;
                    card.mKind = PokerCard::kSupernova;
                    AddSaturated(card.mBonus, mSuperBonus);
                    mFlameCount = std::max(0, mFlameCount - 1);
                    mStarCount = std::max(0, mStarCount - 1);
                }
        AddSaturated(card.mBonus, int64_t{mStarCount} * mStarBonus + int64_t{mFlameCount} * mFlameBonus);
        if (!supernova)
            card.mKind = mStarCount > 0 ? PokerCard::kStar : mFlameCount > 0 ? PokerCard::kFlame : PokerCard::kPlain;
    }
    mFlameCount = mStarCount = 0;
    ++mCardCount;
    boardapp::PlaySound(SOUND_CARDFLIP);
    mCurHand = CalculateHand() - 1;
    BiasNewGemColors();
}

void PokerBoard::BiasNewGemColors() {
    mExtraGemColors.clear();
    if (mCardCount >= kCards) return;
    for (int color = 0; color < kColors; ++color) {
        const bool held = std::any_of(std::begin(mCards), std::end(mCards), [color](const PokerCard& card) {
            return (card.mKind != PokerCard::kWild && card.mColor == color) || card.mAltColor == color;
        });
        if (held) mExtraGemColors.insert(mExtraGemColors.end(), 2, color);
    }
}

// ---------------------------------------------------------------------------
// Evaluation

int PokerBoard::CalculateModifiedHand(const int* colors) {
    int counts[kColors] = {};
    for (int i = 0; i < kCards; ++i)
        if (colors[i] >= 0 && colors[i] < kColors) ++counts[colors[i]];
    int groups[kCards] = {};
    int groupCount = 0;
    for (int count : counts)
        if (count >= 2) groups[groupCount++] = count;
    if (groupCount == 0) return kSpectrum;
    if (groupCount == 1) {
        switch (groups[0]) {
        case 2: return kPair;
        case 3: return kThreeOfAKind;
        case 4: return kFourOfAKind;
        case 5: return kFlush;
        default: return kSpectrum;
        }
    }
    return std::max(groups[0], groups[1]) == 2 ? kTwoPair : kFullHouse;
}

int PokerBoard::CalculateHand() {
    const int slots = std::clamp(mCardCount + 1, 1, kCards);
    // Each slot's candidate colours: all seven for a wild card, else the
    // card's colour and its second colour when it has one.
    int candidates[kCards][kColors];
    int candidateCount[kCards];
    for (int s = 0; s < kCards; ++s) {
        const PokerCard& card = mCards[s];
        int& n = candidateCount[s];
        n = 0;
        if (s >= slots) {
            candidates[s][n++] = PokerCard::kEmpty;
        } else if (card.mKind == PokerCard::kWild) {
            for (int color = 0; color < kColors; ++color) candidates[s][n++] = color;
        } else {
            candidates[s][n++] = card.mColor;
            if (card.mAltColor >= 0) candidates[s][n++] = card.mAltColor;
        }
    }
    // Every combination, slot 0 changing fastest; ties keep the earliest.
    int choice[kCards] = {};
    int best = 0;
    int bestChoice[kCards] = {};
    for (;;) {
        int colors[kCards];
        for (int s = 0; s < kCards; ++s) colors[s] = candidates[s][choice[s]];
        const int value = CalculateModifiedHand(colors);
        if (value > best) {
            best = value;
            std::copy(std::begin(choice), std::end(choice), bestChoice);
        }
        int s = 0;
        while (s < kCards && ++choice[s] == candidateCount[s]) choice[s++] = 0;
        if (s == kCards) break;
    }
    if (mCardCount >= 2)
        for (int s = 0; s < slots && s < mCardCount; ++s) {
            PokerCard& card = mCards[s];
            const int chosen = candidates[s][bestChoice[s]];
            if (card.mKind == PokerCard::kWild) card.mColor = chosen;
            else if (card.mAltColor >= 0 && chosen == card.mAltColor && chosen != card.mColor)
                std::swap(card.mColor, card.mAltColor);
        }
    return best;
}

// ---------------------------------------------------------------------------
// Payout

void PokerBoard::ScoreHand() {
    if (PIEFFECT_DISCOBALL != nullptr) PIEFFECT_DISCOBALL->ResetAnim();
    if (PIEFFECT_STARBURST != nullptr) PIEFFECT_STARBURST->ResetAnim();
    const int value = CalculateHand();
    StartCurve(mHandCurve, value == kFlush ? 310 : 311);
    if (value == kFlush) AddToStat(32, 1, -1, true);
    TallyScore(HandListAt(mHandValues, value - 1), PokerHandNames[value - 1]);
    ++mHandCounts[value];
}

void PokerBoard::TallyScore(int points, const std::wstring& name) {
    AddSaturated(mPoints, points);
    AddToStat(1, points, -1, false);
    // A scored hand fills the skull bar while a skull is present.
    if (mCurHand >= 0 && mSkullLevel >= 0)
        mSkullBarTarget = std::min(mSkullBarTarget + HandListAt(mHandBuster, mCurHand), 1.0f);
    mBestHandPoints = std::max(mBestHandPoints, points);
    if (points >= 1) {
        mLastHandName = name;
        mLastHandPoints = points;
        const int value = mCurHand + 1;
        boardapp::PlaySound(value == kFlush          ? SOUND_POKER_FLUSH
                            : value == kFourOfAKind ? SOUND_POKER_4OFAKIND
                            : value == kFullHouse   ? SOUND_POKER_FULLHOUSE
                                                    : SOUND_POKERSCORE);
    } else {
        mLastHandName = Localised(385, L"No Score");
        mLastHandPoints = 0;
    }
}

bool PokerBoard::PayNextCardBonus() {
    for (int slot = std::max(0, mBonusIndex + 1); slot < kCards; ++slot) {
        PokerCard& card = mCards[slot];
        if (!card.IsBonus()) continue;
        mBonusIndex = slot;
        StartCurve(mBonusCurve, 312);
        if (card.mBonus != 0) {
            mPointsManager->Add(GetBoardCenterX() + 140 * slot - POKER_CARD_SCORE_OFFSET_X, GetBoardCenterY(),
                                card.mBonus, GemColor(card.mColor), slot, false, 0, false);
            AddSaturated(mPoints, card.mBonus);
            AddSaturated(mLevelPointsTotal, card.mBonus);
            AddSaturated(mLastHandPoints, card.mBonus);
            AddToStat(1, card.mBonus, -1, false);
        }
        return true;
    }
    mBonusIndex = kCards;
    return false;
}

} // namespace Vilo
