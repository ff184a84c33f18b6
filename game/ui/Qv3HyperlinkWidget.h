#pragma once

#include <vector>

#include "framework/app/HyperlinkWidget.h"
#include "framework/foundation/Color.h"

namespace Vilo {

// The game's text link: one colour per font layer, the game fonts' link
// colours, underline strokes of a chosen height and an optional scale.
class Qv3HyperlinkWidget : public HyperlinkWidget {
public:
    Qv3HyperlinkWidget(int id, ButtonListener* listener);

    void SetFont(Font* font) override;
    // Ignored for a layer the font lacks.
    void SetLayerColor(int layer, const Color& color);
    void Draw(Graphics* g) override;

    std::vector<Color> mLayerColors;
    int mUnderlineHeight = 1;
    double mScale = 1.0;
};

} // namespace Vilo
