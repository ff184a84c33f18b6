#include "game/board/Serialiser.h"

namespace Vilo {

void Serialiser::WriteValuePair(PairID id, int value) {
    WriteLong(id | kTagInt);
    WriteLong(value);
}

void Serialiser::WriteStringPair(PairID id, const std::string& text) {
    WriteLong(id | kTagNarrowString);
    WriteString(text);
}

void Serialiser::ReadValuePair(int& value) const {
    ReadLong();
    value = ReadLong();
}

void Serialiser::ReadStringPair(std::string& text) const {
    ReadLong();
    text = ReadString();
}

} // namespace Vilo
