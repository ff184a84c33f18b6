// The Poker board's hand evaluation against a plain exhaustive evaluator in
// the same run (the game step against Classic's is in game_modes.cpp).
//   hand/poker/N   the board's evaluation of five cards, N of them wild
//   hand/plain/N   every colour choice of the wild cards, groups counted with
//                  a sorted vector
// The set-up checks that both evaluators agree on every hand timed. Aim: the
// board's evaluation within 1.5 times the plain one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/modes/poker/PokerBoard.h"

namespace {

using namespace Vilo;

// ---------------------------------------------------------------------------
// Hand evaluation

constexpr int kWild = -1;

// The plain evaluator: tries every colour for every wild card and rates the
// counts of each combination.
int PlainRate(std::vector<int> colors) {
    std::vector<int> counts(7, 0);
    for (int c : colors)
        if (c >= 0) ++counts[static_cast<size_t>(c)];
    std::vector<int> groups;
    for (int n : counts)
        if (n >= 2) groups.push_back(n);
    std::sort(groups.rbegin(), groups.rend());
    if (groups.empty()) return 2;
    if (groups.size() == 2) return groups[0] == 2 ? 3 : 5;
    switch (groups[0]) {
    case 2: return 1;
    case 3: return 4;
    case 4: return 6;
    case 5: return 7;
    default: return 2;
    }
}

int PlainBest(std::vector<int> colors, size_t from = 0) {
    for (size_t i = from; i < colors.size(); ++i)
        if (colors[i] == kWild) {
            int best = 0;
            for (int c = 0; c < 7; ++c) {
                colors[i] = c;
                best = std::max(best, PlainBest(colors, i + 1));
            }
            return best;
        }
    return PlainRate(colors);
}

// Hands of five cards with `wilds` wild cards in front, the rest drawn.
std::vector<std::vector<int>> Hands(int wilds) {
    std::vector<std::vector<int>> hands;
    std::srand(7);
    for (int i = 0; i < 64; ++i) {
        std::vector<int> hand(5, kWild);
        for (int s = wilds; s < 5; ++s) hand[static_cast<size_t>(s)] = std::rand() % 7;
        hands.push_back(hand);
    }
    return hands;
}

void Deal(PokerBoard& board, const std::vector<int>& hand) {
    for (int s = 0; s < 5; ++s) {
        PokerCard& card = board.mCards[s];
        card.mKind = hand[static_cast<size_t>(s)] == kWild ? PokerCard::kWild : PokerCard::kPlain;
        card.mColor = hand[static_cast<size_t>(s)];
        card.mAltColor = PokerCard::kEmpty;
    }
    board.mCardCount = 5;
}

void BoardHand(benchmark::State& state) {
    const auto hands = Hands(static_cast<int>(state.range(0)));
    PokerBoard board;
    for (const auto& hand : hands) {
        Deal(board, hand);
        if (board.CalculateHand() != PlainBest(hand)) {
            state.SkipWithError("the evaluators disagree");
            return;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        Deal(board, hands[i++ % hands.size()]);
        benchmark::DoNotOptimize(board.CalculateHand());
    }
}

void PlainHand(benchmark::State& state) {
    const auto hands = Hands(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlainBest(hands[i++ % hands.size()]));
}

} // namespace

BENCHMARK(BoardHand)->Name("hand/poker")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainHand)->Name("hand/plain")->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
