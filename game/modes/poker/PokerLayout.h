#pragma once

// What the Poker board's files share: the card row's geometry and safe reads
// of the configured per-hand lists.

#include <vector>

#include "framework/foundation/Rect.h"

namespace Vilo {

// The card row: one slot every 50 board units.
inline constexpr int kPokerCardStep = 50;

// The centre of a card slot of the row in board units.
TPoint<float> PokerCardCentre(int slot);

// An entry of a per-hand list; 0 outside it.
template <class T>
T HandListAt(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : T{};
}

} // namespace Vilo
