#pragma once

#include "framework/app/ButtonWidget.h"

namespace Vilo {

// A button drawn as centred, underlined text in one of two colours.
class HyperlinkWidget : public ButtonWidget {
public:
    HyperlinkWidget(int id, ButtonListener* listener);

    void Draw(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;

    Color mLinkColor{255, 255, 255};
    Color mLinkHoverColor{255, 255, 255};
    int mUnderlineRows = 1; // one-pixel rows
    int mUnderlineGap = 3;  // from the baseline to the first row
};

} // namespace Vilo
