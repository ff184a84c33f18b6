#include "framework/graphics/Graphics.h"

namespace Vilo {

void RenderDevice::DrawRect(const TRect<int>& rect, const Color& color, int drawMode) {
    FillRect(TRect<int>(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
    FillRect(TRect<int>(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
    FillRect(TRect<int>(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
    FillRect(TRect<int>(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void RenderDevice::FillScanLines(Span* spans, int count, const Color& color, int drawMode) {
    for (int i = 0; i < count; ++i)
        FillRect(TRect<int>(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

} // namespace Vilo
