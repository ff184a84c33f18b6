#pragma once

#include <cstring>

namespace Vilo {

// Feeds bytes to a digest that works on 64-byte blocks: completes the block
// partly filled in buffer (used bytes so far), compresses every whole block,
// and keeps the rest in buffer for the next call.
template <class Compress>
void FeedDigestBlocks(unsigned char (&buffer)[64], unsigned used, const unsigned char* data, unsigned length,
                      Compress compress) {
    if (used != 0) {
        const unsigned room = 64 - used;
        if (length < room) {
            if (length > 0) std::memcpy(buffer + used, data, length);
            return;
        }
        std::memcpy(buffer + used, data, room);
        compress(buffer);
        data += room;
        length -= room;
    }
    for (; length >= 64; data += 64, length -= 64) compress(data);
    if (length > 0) std::memcpy(buffer, data, length); // data may be null when length is 0
}

} // namespace Vilo
