#include "framework/graphics/Graphics.h"

namespace Vilo {

void RenderDevice::DrawRect(const TRect<int>& rect, const Color& color, int drawMode) {
    FillRect(TRect<int>(rect.x, rect.y, rect.width + 1, 1), color, drawMode);
    FillRect(TRect<int>(rect.x, rect.y + rect.height, rect.width + 1, 1), color, drawMode);
    FillRect(TRect<int>(rect.x, rect.y + 1, 1, rect.height - 1), color, drawMode);
    FillRect(TRect<int>(rect.x + rect.width, rect.y + 1, 1, rect.height - 1), color, drawMode);
}

void RenderDevice::BltQuad(Image* source, const ViloVertex2D (&quad)[4], const Color& color, int drawMode,
                           float offsetX, float offsetY, bool blend, const TRect<int>* clip) {
    const ViloVertex2D triangles[2][3] = {{quad[0], quad[1], quad[2]}, {quad[1], quad[2], quad[3]}};
    BltTriangles(source, triangles, 2, color, drawMode, offsetX, offsetY, blend, clip);
}

void RenderDevice::FillScanLines(Span* spans, int count, const Color& color, int drawMode) {
    for (int i = 0; i < count; ++i)
        FillRect(TRect<int>(spans[i].x, spans[i].y, spans[i].width, 1), color, drawMode);
}

} // namespace Vilo
