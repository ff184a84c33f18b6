#include "game/ui/ScaledFont.h"

#include "framework/graphics/ImageFont.h"

namespace Vilo {

Font* FontAtScale(Graphics* g, Font* font, float* scale) {
    auto* image = dynamic_cast<ImageFont*>(font);
    if (*scale == 1.0f || g->Get3D() != nullptr || image == nullptr) return font;
    ImageFont* copy = image->ScaledCopy(*scale);
    *scale = 1.0f;
    return copy;
}

} // namespace Vilo
