#pragma once

#include <string>
#include <vector>

#include "framework/foundation/Rect.h"
#include "game/ui/Qv3WidgetBase.h"
#include "game/ui/TextWrap.h"

namespace Vilo {

class Font;
class Graphics;

using Label_Alignment_Horizontal = int; // 0 centred on the anchor, 1 starting at it, 2 ending at it
using Label_Alignment_Vertical = int;   // 0 centred, 1 and 2 hanging below, 3 and above: baseline on the anchor

// A line of text anchored at a point with an alignment, or a word-wrapped
// block, which leaves no word alone on its last line. It scales down to a maximum width and, below half size, becomes a
// two-line block instead. Each font layer has its own colour; the fade
// colour of the base fades the whole label.
class Label : public Qv3WidgetBase {
public:
    Label(Font* font, const std::wstring& text, Label_Alignment_Horizontal h, Label_Alignment_Vertical v);
    Label(Font* font, Label_Alignment_Horizontal h, Label_Alignment_Vertical v);

    using Widget::Resize;
    using Widget::SetColor;

    void Draw(Graphics* g) override;
    // x and y become the anchor; the size always comes from the text.
    void Resize(int x, int y, int width, int height) override;

    void SetFont(Font* font);
    Font* GetFont() const { return mFont; }
    std::wstring GetText() const { return mText; }
    int GetTextWidth() const { return mTextWidth; }
    TRect<int> GetTextBlock() const { return mTextBlock; }
    void SetText(const std::wstring& text);
    void SetAlignment(Label_Alignment_Horizontal h, Label_Alignment_Vertical v);
    // Below 1 the width is unlimited (and a shrunk block returns to one line).
    void SetMaximumWidth(int width, int lift);
    void SetScale(float scale);
    void SetTextBlockEnabled(bool enabled);
    void SetTextBlock(const TRect<int>& block, bool centreVertically);
    void SetTextBlockAlignment(int alignment) { mTextBlockAlignment = alignment; }
    void SetClippingEnabled(bool enabled) { mClippingEnabled = enabled; }
    // Replaces the fade colour (a running fade keeps writing its alpha).
    void SetColor(const Color& color) { mFadeColor = color; }
    // Sets one layer's colour; a layer the font lacks is ignored.
    void SetLayerColor(int layer, const Color& color);
    // Colours the dialog font's fill (layer 0), and its outline and glow
    // (layers 1 and 2) black or white, whichever stands out more against the
    // fill: a light fill keeps a dark edge and a dark one a light edge on any
    // backdrop.
    void SetFillWithOutline(const Color& fill);
    int GetVisibleHeight(int width);
    int GetVisibleWidth();
    void CalcOffset();

    std::wstring mText;
    Font* mFont = nullptr;
    Label_Alignment_Horizontal mHAlign = 0;
    Label_Alignment_Vertical mVAlign = 0;
    bool mClippingEnabled = true;
    bool mTextBlockEnabled = false;
    TRect<int> mTextBlock;
    int mTextBlockY = 0;
    bool mCentreInBlock = false;
    int mAnchorX = 0, mAnchorY = 0;
    int mDrawX = 0, mDrawY = 0;
    int mDescent = 0;
    int mMaximumWidth = 0;
    int mShrunkLift = 0;
    bool mScaleAboutBlock = false;
    float mDrawScale = 1.0f;
    float mScale = 1.0f;
    bool mShrunkToBlock = false;
    int mTextWidth = 0;
    std::vector<Color> mLayerColors;
    int mLineSpacingReduction = 0;
    int mTextBlockAlignment = 0;

private:
    // Word-wraps a text at the width in the label's font (drawing nothing);
    // its height, and the widest line through widest.
    int MeasureBlock(const std::wstring& text, int width, int* widest);
    int LineSpacing();
    // How a block of the given width wraps the text, leaving no word alone
    // on its last line (WrapKeepingLastWordCompany); found again only when
    // the font, the text or the width has changed.
    const TextWrapping& Wrapping(int width);

    struct {
        Font* font = nullptr;
        std::wstring text;
        int width = -1;
        TextWrapping wrapping;
    } mWrap;
};

using IMAGEWIDGET_ALIGNMENT = int; // 1 centred on the widget's position, other values top-left

// One image resource, optionally centred on its position, scaled, mirrored
// and tinted, drawn with the base's fade colour.
class ImageWidget : public Qv3WidgetBase {
public:
    ImageWidget(int imageId, bool clipContents);

    void Draw(Graphics* g) override;
    void LinkUpAssets() override;

    void SetImage(int imageId);
    void SetAlignment(IMAGEWIDGET_ALIGNMENT alignment);
    Image* GetImage() const { return mImage; }
    int GetImageId() const { return mImageId; }

    int mImageId;
    Image* mImage = nullptr;
    bool mStretch = false;
    TRect<int> mStretchRect;
    int mImageWidth = 0, mImageHeight = 0;
    IMAGEWIDGET_ALIGNMENT mAlignment = 0;
    TPoint<int> mDrawOffset;
    bool mMirror = false;
    float mScale = 1.0f;
    Color mTintColor = Color::White;

private:
    void DrawImage(Graphics* g);
};

} // namespace Vilo
