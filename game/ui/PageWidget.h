#pragma once

#include "framework/app/Widget.h"

namespace Vilo {

// One card of a page scroller: drawn at full brightness while selected and
// dimmed otherwise, fading 0.04 per update between the two; its children
// may draw outside it, and the border inlays drawn inside it are bounded by
// its clip parent.
class PageWidget : public Widget {
public:
    explicit PageWidget(Widget* clipParent);

    // Sizes the page around its content with extra room, and keeps the
    // content's placement offsets for the strip's layout.
    void SizeToWidget(Widget* content, int offsetX, int offsetY, int extraWidth, int extraHeight);
    void Selected() { mSelected = true; }
    void Deselected() { mSelected = false; }
    bool IsSelected() const { return mSelected; }

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;

    Widget* mClipParent;
    bool mSelected = false;
    float mDim = 1.0f;
    int mPageOffset = 0;
    bool mDrawCard = true;
    int mOffsetX = 0, mOffsetY = 0;
};

} // namespace Vilo
