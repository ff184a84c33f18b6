#pragma once

// Clipping shared by the software blitters of the memory image and the device
// image: blit rectangles against the source and the destination, source
// rectangles of rotated blits, and the spans of a rotated blit's rows.

#include <algorithm>
#include <cstdint>

#include "framework/foundation/Rect.h"

namespace Vilo::BlitClip {

// Clips a blit of src to (x, y) against the source's and the destination's
// bounds; false when nothing is left. With mirror the source's first column
// lands on the last destination column, so a cut on one side of the source
// rectangle comes off the other side of the destination.
inline bool ClipBlt(int& x, int& y, TRect<int>& src, int sourceWidth, int sourceHeight, int destWidth,
                    int destHeight, bool mirror = false) {
    auto clipAxis = [](int& dest, int& from, int& length, int sourceSize, int destSize, bool reversed) {
        if (from < 0) {
            if (!reversed) dest -= from;
            length += from;
            from = 0;
        }
        if (dest < 0) {
            if (!reversed) from -= dest;
            length += dest;
            dest = 0;
        }
        if (int over = from + length - sourceSize; over > 0) {
            length -= over;
            if (reversed) dest += over;
        }
        if (int over = dest + length - destSize; over > 0) {
            length -= over;
            if (reversed) from += over;
        }
        return length > 0;
    };
    return clipAxis(x, src.x, src.width, sourceWidth, destWidth, mirror) &&
           clipAxis(y, src.y, src.height, sourceHeight, destHeight, false);
}

// Keeps the source rectangle of a rotated blit inside the source, moving the
// position and the centre so that what remains lands where it would have.
inline bool ClipRotatedSource(TRect<int>& rect, float& x, float& y, float& centerX, float& centerY, int width,
                              int height) {
    if (rect.x < 0) {
        rect.width += rect.x;
        centerX += float(rect.x);
        x -= float(rect.x);
        rect.x = 0;
    }
    if (rect.y < 0) {
        rect.height += rect.y;
        centerY += float(rect.y);
        y -= float(rect.y);
        rect.y = 0;
    }
    rect.width = std::min(rect.width, width - rect.x);
    rect.height = std::min(rect.height, height - rect.y);
    return rect.width > 0 && rect.height > 0;
}

// Narrows [start, end] to the pixels whose 16.16 position p + i * dp keeps
// both bilinear texels inside [0, size - 1]; false when the row is empty.
// lowLimit is the 16.16 position below which a falling coordinate stops.
inline bool LimitSpan(int64_t p, int64_t dp, int size, int64_t lowLimit, int64_t& start, int64_t& end) {
    int64_t s = int64_t(size) << 16;
    if (dp < 0) {
        if ((p >> 16) < 0) return false;
        start = std::max(start, (s - 0x27FFF - p) / dp);
        end = std::min(end, (lowLimit - p) / dp);
    } else if (dp > 0) {
        if ((p >> 16) >= size - 1) return false;
        start = std::max(start, (0x10000 - p) / dp);
        end = std::min(end, (s - 0x17FFF - p) / dp);
    } else if (p < 0 || p >= (int64_t(size - 1) << 16)) {
        return false;
    }
    return true;
}

} // namespace Vilo::BlitClip
