#include "game/ui/ScaledFont.h"

#include <cmath>

#include "framework/graphics/ImageFont.h"

namespace Vilo {

Font* FontAtScale(Graphics* g, Font* font, float* scale) {
    auto* image = dynamic_cast<ImageFont*>(font);
    if (*scale == 1.0f || g->Get3D() != nullptr || image == nullptr) return font;
    ImageFont* copy = image->ScaledCopy(*scale);
    *scale = 1.0f;
    return copy;
}

int ScaleLineAbout(Graphics* g, Font* font, float scale, float x, float originY, int y) {
    float left = scale;
    g->SetFont(FontAtScale(g, font, &left));
    g->SetScale(left, left, x, originY);
    return static_cast<int>(std::lround(originY + (static_cast<float>(y) - originY) * scale / left));
}

} // namespace Vilo
