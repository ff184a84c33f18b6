#include "framework/foundation/SMem.h"

#include <cstdint>
#include <cstring>

namespace Vilo {

void SMemW(void** p, const void* src, int len) {
    std::memcpy(*p, src, static_cast<size_t>(len));
    *p = static_cast<char*>(*p) + len;
}

void SMemWStr(void** p, const std::string& s) {
    const int32_t len = static_cast<int32_t>(s.size());
    SMemW(p, &len, sizeof len);
    SMemW(p, s.data(), len);
}

void SMemR(void** p, void* dst, int len) {
    std::memcpy(dst, *p, static_cast<size_t>(len));
    *p = static_cast<char*>(*p) + len;
}

void SMemRStr(void** p, std::string* s) {
    int32_t len;
    SMemR(p, &len, sizeof len);
    s->resize(static_cast<size_t>(len));
    SMemR(p, s->data(), len);
}

bool SMemR(void** p, const void* end, void* dst, int len) {
    const char* at = static_cast<const char*>(*p);
    if (len < 0 || at > static_cast<const char*>(end) || static_cast<const char*>(end) - at < len)
        return false;
    SMemR(p, dst, len);
    return true;
}

bool SMemRStr(void** p, const void* end, std::string* s) {
    void* start = *p;
    int32_t len;
    if (!SMemR(p, end, &len, sizeof len))
        return false;
    if (len < 0 || static_cast<const char*>(end) - static_cast<const char*>(*p) < len) {
        *p = start;
        return false;
    }
    s->resize(static_cast<size_t>(len));
    SMemR(p, s->data(), len);
    return true;
}

} // namespace Vilo
