#pragma once

#include <string>

namespace Vilo {

// Memory streams: each call copies bytes at a moving pointer and advances it.
// Strings are stored as a 4-byte length in host byte order, then the bytes.
void SMemW(void** p, const void* src, int len);
void SMemWStr(void** p, const std::string& s);
void SMemR(void** p, void* dst, int len);
void SMemRStr(void** p, std::string* s);

// Bounded reads for blocks that come from outside (cache files): false, with
// nothing copied and the pointer unchanged, when fewer than the needed bytes
// remain before end or the length is negative.
bool SMemR(void** p, const void* end, void* dst, int len);
bool SMemRStr(void** p, const void* end, std::string* s);

} // namespace Vilo
