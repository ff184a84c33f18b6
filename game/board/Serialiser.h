#pragma once

#include <string>

#include "framework/foundation/Buffer.h"

namespace Vilo {

// The container of saved games: typed value pairs, each an int32 id word
// (the pair id OR-ed with its type's tag) and the value, little-endian.
class Serialiser : public Buffer {
public:
    using PairID = int;

    static constexpr int kTagInt = 0;
    static constexpr int kTagNarrowString = 0x2000000;

    void WriteValuePair(PairID id, int value);
    void WriteStringPair(PairID id, const std::string& text);
    // Each reads the id word, throws it away unchecked, then the value.
    void ReadValuePair(int& value) const;
    void ReadStringPair(std::string& text) const;
};

} // namespace Vilo
