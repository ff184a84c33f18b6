#pragma once

#include <string>
#include <vector>

#include "framework/app/Widget.h"
#include "framework/foundation/CurvedVal.h"
#include "framework/foundation/Point.h"
#include "game/ui/TextWrap.h"

namespace Vilo {

class Font;
class Graphics;

// One speech-bubble tooltip: a box with a header and a body and an arrow
// pointing at a spot on the screen.
class Tooltip {
public:
    // The body's colour, as the six hexadecimal digits of an inline colour code.
    static const std::wstring mBodyTextColour;

    TPoint<int> mPoint;
    TPoint<int> mBoxPos;
    int mWidth = 0, mHeight = 0;
    int mArrowDir = 4; // 0 up (box below), 1 down (box above), 2 left (box right), 3 right (box left), 4 none
    std::wstring mHeader;
    std::wstring mBody; // with the colour-code prefix
    int mLife = 0;
    float mAlpha = 0;
    bool mAlive = true;
    Font* mHeaderFont = nullptr;
    Font* mBodyFont = nullptr;
    // How the header and the body wrap, leaving no word alone on a last line.
    TextWrapping mHeaderWrapping, mBodyWrapping;
};

// The application's one tooltip layer: tooltips fade in over 10 updates,
// stay for their life and fade out over 10. Touches pass through it.
class TooltipManager : public Widget {
public:
    TooltipManager();

    void Update() override;
    void Draw(Graphics* g) override;

    // Adds a tooltip for the widget pointing at the point (screen pixels);
    // refused while a dialog lies above the widget. The same point and body
    // again only keeps the listed tooltip alive. Null fonts take
    // FONT_SUBHEADER for the header and FONT_DIALOG for the body.
    void RequestTooltip(Widget* widget, std::wstring header, std::wstring body, TPoint<int> point, int width,
                        int arrowDir, int life, Font* headerFont, Font* bodyFont, int extraHeight, int color);
    void ClearTooltipsWithAnimation();
    bool HasToolTips() const { return !mTooltips.empty(); }

    std::vector<Tooltip> mTooltips;
    TPoint<int> mLastRequestPoint;
    CurvedVal mFadeCurve;
    CurvedVal mArrowBob;

private:
    void DrawTooltip(Graphics* g, const Tooltip& tooltip);
};

} // namespace Vilo
