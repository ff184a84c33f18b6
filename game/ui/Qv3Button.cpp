/*
 * Draws a button whose numeric type picks its picture, size and label colours, and turns touches
 * into sounds and listener calls. The touch, label and type methods change state and then run
 * LinkUpAssets, which fetches the image, source cels and, for auto-scaled types, the width again.
 * Draw then branches on the type and reads what LinkUpAssets left behind, with DrawGeneric taking
 * the types that have no branch of their own. Label drawing recolours layers of fonts shared with
 * other widgets, so a drawing path sets the layers it needs before it writes.
 */
#include "game/ui/Qv3Button.h"

#include <algorithm>
#include <cmath>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/online/GameCenter.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3ButtonListener.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

// Both glow values are shared by the whole class and advanced in UpdateStatics, so buttons that
// read them stay in phase.
float Qv3Button::mTopButtonGlow = 0;
float Qv3Button::mSlideGlow = 0;

namespace {

// The share of a button's width its label may take: the rest is the rim of its face.
constexpr float kLabelRoom = 0.9f;
// The look of a button that cannot be pressed: its face greyed, its label faded.
constexpr Qv3ButtonType kGreyedStyle = 6;
constexpr int kGreyedLabelAlpha = 128;

// A style's component image and its normal / over / down cels.
struct StyleImage {
    // Holds the address of the resource variable, not the image itself. The tables below are built
    // once, while the variable can change as resources load and unload, so it is read through this
    // pointer at the time of use.
    Image** image;
    int normal, over, down;
};

// Gives null for a type without a table entry; ApplyStyleImage then leaves the component image as
// the owner set it.
const StyleImage* StyleImageOf(Qv3ButtonType type) {
    // Indexed by type - 3, so the order of the rows matters: type 3 takes cel 5 at rest and cel 4
    // when over or down, and type 6 takes 7 and 6.
    static const StyleImage large[] = {{&IMAGE_DIALOG_BUTTON_LARGE, 5, 4, 4},
                                       {&IMAGE_DIALOG_BUTTON_LARGE, 1, 0, 0},
                                       {&IMAGE_DIALOG_BUTTON_LARGE, 3, 2, 2},
                                       {&IMAGE_DIALOG_BUTTON_LARGE, 7, 6, 6}};
    static const StyleImage arrow{&IMAGE_DIALOG_ARROW_INDICATOR, 1, 0, 0};
    static const StyleImage square{&IMAGE_DIALOG_BUTTON_SQUARE, 1, 0, 0};
    static const StyleImage achievements{&IMAGE_DIALOG_GAMECENTER_ACHIEVEMENTS, 1, 0, 0};
    static const StyleImage leaderboards{&IMAGE_DIALOG_GAMECENTER_LEADERBOARDS, 1, 0, 0};
    static const StyleImage cross{&IMAGE_DIALOG_BUTTON_SQUARE_RED, 1, 0, 0};
    // The dock entry supplies the background image and so the button's size. Its cel numbers are
    // not applied, since LinkUpAssets takes the dock cels from the icon.
    static const StyleImage dock{&IMAGE_DOCK_SINGLE_BUTTON_BACKGROUND, 0, 1, 1};
    static const StyleImage play{&IMAGE_STORE_PLAY, 0, 0, 0};
    static const StyleImage purchase{&IMAGE_STORE_PURCHASE, 0, 0, 0};
    switch (type) {
    case 3: case 4: case 5: case 6: return &large[type - 3];
    case 11: case 12: return &arrow;
    case 15: case 16: return &square;
    case 21: return &achievements;
    case 22: return &leaderboards;
    case 23: return &cross;
    case 25: case 26: case 27: return &dock;
    case 29: return &play;
    case 30: return &purchase;
    default: return nullptr;
    }
}

Image* DockIcon(Qv3ButtonType type) {
    return type == 25 ? IMAGE_DOCK_BUTTON_LARGE : type == 26 ? IMAGE_DOCK_BUTTON_LARGE_GREEN : IMAGE_DOCK_BUTTON_LARGE_PURPLE;
}

bool IsGameCenterStyle(Qv3ButtonType type) { return type == 21 || type == 22; }
bool IsLargeStyle(Qv3ButtonType type) { return type >= 3 && type <= 6; }
bool IsDockStyle(Qv3ButtonType type) { return type >= 25 && type <= 27; }

TRect<int> CelOf(Image* image, int cel) {
    // A cel past the end falls back to cel 0, so cel 1 of a one-cel image still gives a usable
    // rectangle. A null image gives an empty rectangle, which drawing code can recognise by its
    // zero width.
    if (image == nullptr || cel >= image->GetCelCount()) return image != nullptr ? image->GetCelRect(0) : TRect<int>();
    return image->GetCelRect(cel);
}

ImageFont* AsImageFont(Font* font) { return dynamic_cast<ImageFont*>(font); }

void SetLayer(Font* font, int layer, const Color& color) { Utils::SetFontLayerColor(AsImageFont(font), layer, color); }

// The (fill, stroke, highlighted stroke) colours of a label style.
struct LabelColors {
    const Color* fill;
    const Color* stroke;
    const Color* highlighted;
};

LabelColors SubheadingColors(int subheading) {
    switch (subheading) {
    case 5: return {&Qv3Widget::COLOR_SUBHEADING_5_FILL, &Qv3Widget::COLOR_SUBHEADING_5_STROKE,
                    &Qv3Widget::COLOR_SUBHEADING_5_STROKE_HIGHLIGHTED};
    case 6: return {&Qv3Widget::COLOR_SUBHEADING_6_FILL, &Qv3Widget::COLOR_SUBHEADING_6_STROKE,
                    &Qv3Widget::COLOR_SUBHEADING_6_STROKE_HIGHLIGHTED};
    default: return {&Qv3Widget::COLOR_SUBHEADING_4_FILL, &Qv3Widget::COLOR_SUBHEADING_4_STROKE,
                     &Qv3Widget::COLOR_SUBHEADING_4_STROKE_HIGHLIGHTED};
    }
}

void ResetPurchaseLayers(Font* font) {
    // The colours are stored in the font, which other widgets also draw with, so they have to be
    // put back once a label with its own colours is written.
    SetLayer(font, 0, Qv3Widget::COLOR_SUBHEADING_1_FILL);
    SetLayer(font, 1, Qv3Widget::COLOR_SUBHEADING_1_STROKE);
}

// Offset between two images' authored positions, in art pixels.
int ArtOffset(float a, float b) {
    const int art = gApp != nullptr ? gApp->mArtRes : 768;
    // The difference is scaled and then truncated toward zero: at an art resolution of 768,
    // positions 100 apart give 100 * 768 / 1200 = 64 pixels.
    return static_cast<int>((a - b) * art / 1200);
}

} // namespace

// The order matters. The font comes first because LinkUpAssets measures with it, and LinkUpAssets
// precedes Resize because Resize takes heights from the component image. LinkUpAssets is virtual,
// but during construction this class's own version runs, so an override in a subclass is not
// reached from here.
Qv3Button::Qv3Button(int id, Qv3ButtonListener* listener, Qv3ButtonType type, bool autoScale)
    : DialogButton(nullptr, id, listener), mType(type), mAutoScale(autoScale) {
    if (mFont == nullptr && FONT_SUBHEADER != nullptr) SetFont(FONT_SUBHEADER);
    if (IsGameCenterStyle(mType) && !GameCenter_IsGameCenterAvailable()) Qv3Widget::DisableWidget(this, true);
    LinkUpAssets();
    Resize(0, 0, IsLargeStyle(mType) ? QV3BUTTON_AUTOSCALE_DEFAULT_WIDTH : 0, 0);
}

// Relinks images and cels for the new type but does not call Resize, so a type with other
// dimensions needs a Resize from the caller.
void Qv3Button::SetType(Qv3ButtonType type) {
    mType = type;
    if (mFont == nullptr && FONT_SUBHEADER != nullptr) SetFont(FONT_SUBHEADER);
    if (IsGameCenterStyle(mType) && !GameCenter_IsGameCenterAvailable()) Qv3Widget::DisableWidget(this, true);
    LinkUpAssets();
}

// Type 6 has no branch in Draw and so reaches DrawGeneric, where mChosen adds the tick. The same
// flag makes LabelFit leave room for it.
void Qv3Button::ShowAsChosen() {
    SetDisabled(true);
    SetType(kGreyedStyle);
    mChosen = true;
}

TRect<int> Qv3Button::ChosenMarkRect() const {
    // A square of three fifths of the face's height, a quarter of the height
    // in from the rounded left end.
    const int size = mHeight * 3 / 5;
    // For a height of 100 the side is 60, giving a square at x 25, y 20. LabelFit derives its
    // margins from this rectangle, so a change here also moves the label's limit.
    return TRect<int>(mHeight / 4, (mHeight - size) / 2, size, size);
}

bool Qv3Button::ApplyStyleImage() {
    const StyleImage* style = StyleImageOf(mType);
    if (style == nullptr) return false;
    mBoxImage = *style->image;
    // Dock types skip the cels here: theirs belong to the icon image, and LinkUpAssets sets them
    // after this call.
    Image* cels = IsDockStyle(mType) ? nullptr : mBoxImage;
    if (cels != nullptr) {
        mNormalSrc = CelOf(cels, style->normal);
        mHoverSrc = CelOf(cels, style->over);
        mPressedSrc = CelOf(cels, style->down);
    }
    return true;
}

// Safe to repeat is not enough to rely on for size: this runs on hover and touch events too, so it
// may reset the dimensions of type 14 and of auto-scaled buttons at those moments.
void Qv3Button::LinkUpAssets() {
    mIconImage = nullptr;
    if (mType >= 17 && mType <= 20) mBoxRect = TRect<int>(0, 0, mWidth, mHeight);
    ApplyStyleImage();
    if (mType == 14) {
        mNormalImage = GetImageById(mImageId);
        // Names the base method outright to set the picture's size without entering this class's
        // Resize override.
        if (mNormalImage != nullptr) Widget::Resize(mX, mY, mNormalImage->GetWidth(), mNormalImage->GetHeight());
    }
    if (IsDockStyle(mType)) {
        mIconImage = DockIcon(mType);
        const int iconId = mType == 25 ? IMAGE_DOCK_BUTTON_LARGE_ID
                           : mType == 26 ? IMAGE_DOCK_BUTTON_LARGE_GREEN_ID
                                         : IMAGE_DOCK_BUTTON_LARGE_PURPLE_ID;
        // The icon and the background were authored as separate pictures, so the gap between their
        // authored positions is what places the icon on the background.
        mIconOffset = TPoint<int>(ArtOffset(ImgXOfs(iconId), ImgXOfs(IMAGE_DOCK_SINGLE_BUTTON_BACKGROUND_ID)),
                                  ArtOffset(ImgYOfs(iconId), ImgYOfs(IMAGE_DOCK_SINGLE_BUTTON_BACKGROUND_ID)));
        mNormalSrc = CelOf(mIconImage, 0);
        mHoverSrc = mPressedSrc = CelOf(mIconImage, 1);
    }
    // With auto-scaling on, the label decides the width, and a width passed to Resize lasts until
    // the next relink. Without a font or label the current width stays.
    if ((IsLargeStyle(mType) || mType == 23) && mAutoScale && mFont != nullptr && !mLabel.empty())
        mWidth = std::max(QV3BUTTON_AUTOSCALE_MIN_WIDTH, mFont->StringWidth(mLabel) + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET);
    if (mIconImage != nullptr) mIconRect = CelOf(mIconImage, mDisabled ? 1 : 0);
    MarkDirty();
}

void Qv3Button::Resize(int x, int y, int width, int height) {
    // A missing image leaves the requested size as it was.
    auto celSize = [&](Image* image) {
        if (image == nullptr) return;
        width = image->GetCelWidth();
        height = image->GetCelHeight();
    };
    const StyleImage* style = StyleImageOf(mType);
    if ((mType >= 7 && mType <= 10)) {
        width = height = QV3BUTTON_DROPDOWN_SIZE;
    } else if (mType == 15 || mType == 16) {
        celSize(IMAGE_DIALOG_REPLAY);
    } else if (mType == 11 || mType == 12 || IsGameCenterStyle(mType) || mType == 23 || IsDockStyle(mType)) {
        // The style pointer can be used unchecked because the types admitted by this condition
        // have entries in StyleImageOf. A type added to the condition needs an entry there as
        // well.
        celSize(*style->image);
    } else if (mType == 14) {
        if (mNormalImage != nullptr) {
            width = mNormalImage->GetWidth();
            height = mNormalImage->GetHeight();
        }
    } else if (mType != 29 && mType != 30 && mBoxImage != nullptr) {
        // Large types take their height from the cel whatever was asked, and their width is raised
        // to at least the default.
        if (IsLargeStyle(mType)) {
            height = IMAGE_DIALOG_BUTTON_LARGE != nullptr ? IMAGE_DIALOG_BUTTON_LARGE->GetCelHeight() : height;
            width = std::max(width, QV3BUTTON_AUTOSCALE_DEFAULT_WIDTH);
        } else if (mBoxImage->GetCelHeight() >= height && !mKeepsSize) {
            // The cel's height is a minimum here: with a cel 80 high, a request for 50 becomes 80
            // and a request for 120 stays 120. Setting mKeepsSize lets the 50 stand.
            height = mBoxImage->GetCelHeight();
        }
    }
    DialogButton::Resize(x, y, width, height);
    // Taken from the members after the base call, so the box that the face is drawn into matches
    // the size the widget ended up with.
    mBoxRect = TRect<int>(0, 0, mWidth, mHeight);
}

// Suits types without an entry in StyleImageOf. For a type that has one, the next LinkUpAssets
// puts the table's image back in place of this one.
void Qv3Button::SetupCustomButton(Image* image, int x, int y, int width, int height) {
    mBoxImage = image;
    if (image != nullptr) {
        mNormalSrc = image->GetCelRect(0);
        // Filling mDisabledSrc makes ChooseSource and DrawGeneric prefer it whenever the button is
        // disabled. A one-cel image uses cel 0 for these states too.
        mHoverSrc = mPressedSrc = mDisabledSrc = image->GetCelRect(image->GetCelCount() > 1 ? 1 : 0);
        if (width < 0) width = image->GetCelWidth();
        if (height < 0) height = image->GetCelHeight();
    }
    Resize(x, y, width, height);
}

int Qv3Button::GetButtonWidth() {
    if (mFont == nullptr || mLabel.empty()) return 0;
    // The same formula as in LinkUpAssets, whatever the type or auto-scale setting. The two must
    // change together or the reported width will differ from the one applied.
    return std::max(QV3BUTTON_AUTOSCALE_MIN_WIDTH, mFont->StringWidth(mLabel) + QV3BUTTON_AUTOSCALE_TEXT_WIDTH_OFFSET);
}

void Qv3Button::SetLabel(const std::wstring& text) {
    mLabel = text;
    // An auto-scaled button takes its new width from the text here, so the label has to be stored
    // first.
    LinkUpAssets();
}

void Qv3Button::SetOverlayType(BUTTON_OVERLAY_TYPE type) {
    mButtonOverlayType = type;
    mBoxRect = TRect<int>(0, 0, mWidth, mHeight);
}

void Qv3Button::SetDisabled(bool disabled) {
    const bool was = mDisabled;
    // Type 19 stays disabled whatever the caller asks. The flag is compared with its old value
    // afterwards, so a call that changes nothing does not relink.
    DialogButton::SetDisabled(disabled || mType == 19);
    if (mDisabled != was) LinkUpAssets();
}

// A highlighted button counts as down even when untouched or disabled; otherwise the touch must
// still be over an enabled button.
bool Qv3Button::IsButtonDown() { return mHighlighted || (mIsDown && mIsOver && !mDisabled); }

void Qv3Button::Update() { DialogButton::Update(); }

void Qv3Button::MouseDown(int x, int y, int button, int clickCount) {
    DialogButton::MouseDown(x, y, button, clickCount);
    // A highlighted button already looks pressed, and it makes no press sound.
    if (mPlaySounds && !mHighlighted && gApp != nullptr) gApp->PlaySample(SOUND_BUTTON_PRESS, 0, 1.0, 0);
    LinkUpAssets();
}

void Qv3Button::MouseUp(int x, int y, int button, int clickCount) {
    // ButtonListener is a virtual base of Qv3ButtonListener, so static_cast cannot go down to it
    // and a dynamic_cast is needed. A listener of another kind gives null and the release is not
    // reported.
    auto* listener = dynamic_cast<Qv3ButtonListener*>(mListener);
    if (listener != nullptr && listener->ButtonsEnabled()) {
        if (mPlaySounds && gApp != nullptr) gApp->PlaySample(SOUND_BUTTON_MOUSEOVER, 0, 1.0, 0);
        DialogButton::MouseUp(x, y, button, clickCount);
    }
    // Cleared even when the listener refused the release, or the button would stay drawn as
    // pressed.
    mIsDown = false;
    mIsOver = false;
    LinkUpAssets();
}

void Qv3Button::MouseMove(int x, int y) {
    DialogButton::MouseMove(x, y);
    LinkUpAssets();
}

void Qv3Button::MouseEnter() {
    DialogButton::MouseEnter();
    LinkUpAssets();
}

void Qv3Button::MouseLeave() {
    DialogButton::MouseLeave();
    LinkUpAssets();
}

void Qv3Button::TouchesCanceled() {
    // Drops the touch without a sound or a report to the listener.
    mIsDown = false;
    mIsOver = false;
    LinkUpAssets();
}

void Qv3Button::UpdateStatics() {
    // The remainder keeps the value from 0 up to but not including 1: 0.99 + 0.02 wraps to about
    // 0.01. This glow takes about 50 updates to come round, the slide glow about 100.
    mTopButtonGlow = std::fmod(mTopButtonGlow + 0.02f, 1.0f);
    mSlideGlow = std::fmod(mSlideGlow + 0.01f, 1.0f);
}

TRect<int> Qv3Button::ChooseSource(Graphics* g, Image* image, const TRect<int>& dest, bool scaledTo255) {
    // Disabled outranks down, and down outranks hover. Without a disabled cel, a disabled button
    // goes on to the tests below.
    if (mDisabled && mDisabledSrc.width > 0 && mDisabledSrc.height > 0) return mDisabledSrc;
    if (IsButtonDown()) return mPressedSrc;
    if (mHoverFade > 0) {
        // At a full fade the over cel is drawn at its strongest alone, so the normal cel beneath
        // is left out. Halfway, with mButtonAlpha at 1, the over cel goes on top with alpha 127.
        if (mHoverFade < 1) g->DrawImage(image, dest, mNormalSrc);
        const Color before = g->GetColor();
        const double factor = scaledTo255 ? 255 : 255 * mButtonAlpha;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(mHoverFade * factor)));
        g->DrawImage(image, dest, mHoverSrc);
        g->SetColor(before);
        // An empty rectangle tells the caller that the drawing is done, which is why callers test
        // the width before drawing.
        return TRect<int>();
    }
    return mIsOver ? mHoverSrc : mNormalSrc;
}

void Qv3Button::Draw(Graphics* g) {
    // Unless the button is bound to its parent, its picture may extend past the parent's edges.
    if (!mClipToParent) g->ClearClipRect();
    g->SetColorizeImages(true);
    const int w = mWidth, h = mHeight;
    auto centred = [&](Image* image, const TRect<int>& source) {
        if (image == nullptr) return;
        g->DrawImage(image, (w - source.width) / 2, (h - source.height) / 2, source);
    };
    auto chosenAt = [&](Image* image, int x, int y) {
        if (image == nullptr) return;
        const TRect<int> dest(x, y, mNormalSrc.width, mNormalSrc.height);
        const TRect<int> source = ChooseSource(g, image, dest, false);
        if (source.width > 0) g->DrawImage(image, dest, source);
    };
    const bool downAndOver = mIsDown && mIsOver;
    switch (mType) {
    // These types draw nothing from here. The picture of type 23 comes from DrawCrossButton, which
    // has to be called separately.
    case 2: case 18: case 19: case 20: case 23: case 28: return;
    case 7: case 8: case 9: case 10: {
        if (mBoxImage == nullptr) return;
        const TRect<int> source = downAndOver ? mPressedSrc : mNormalSrc;
        centred(mBoxImage, source);
        if (mIconImage != nullptr) {
            const int ix = (w - source.width) / 2, iy = (h - source.height) / 2;
            const TPoint<int> offset = mType == 10 ? mIconOffset : TPoint<int>(QV3BUTTON_DROPDOWN_OFFSET_X, QV3BUTTON_DROPDOWN_OFFSET_Y);
            g->DrawImage(mIconImage, ix + offset.x, iy + offset.y, mIconRect);
        }
        return;
    }
    case 11: case 12: {
        if (mSkipDraw || mBoxImage == nullptr) return;
        // Tests mIsDown alone, so an arrow keeps its pressed cel while the touch slides off it,
        // unlike the types that use downAndOver.
        const TRect<int> source = mIsDown ? mPressedSrc : mNormalSrc;
        g->DrawImageMirror(mBoxImage, (w - source.width) / 2, (h - source.height) / 2, source, mType == 11);
        return;
    }
    case 13: DrawProfilePictureButton(g, mSelected); return;
    case 14: {
        if (mSkipDraw || mNormalImage == nullptr) return;
        // One value goes into the colour channels and the alpha alike, so an mButtonAlpha of 0.5
        // gives 127 in all four.
        const int v = static_cast<int>(mButtonAlpha * 255);
        g->SetColor(Color(v, v, v, v));
        Utils::PushScale(g, mImageScale, mImageScale, w / 2.0f, h / 2.0f);
        centred(mNormalImage, TRect<int>(0, 0, mNormalImage->GetWidth(), mNormalImage->GetHeight()));
        Utils::PopScale(g);
        return;
    }
    case 15: centred(IMAGE_DIALOG_REPLAY, downAndOver ? mPressedSrc : mNormalSrc); return;
    case 16: {
        centred(IMAGE_DIALOG_BUTTON_LARGE, downAndOver ? mPressedSrc : mNormalSrc);
        static const std::wstring ok = gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(3560, L"OK") : L"OK";
        if (!RES_PRESENT(FONT_SUBHEADER)) return;
        // This static is set up on the first pass and dereferences the font, so it must stay below
        // the test that the font is present. The width is then reused for later draws.
        static const int okWidth = FONT_SUBHEADER->StringWidth(ok);
        g->SetFont(FONT_SUBHEADER);
        g->SetColor(Color::White);
        g->DrawString(ok, w / 2 - okWidth / 2 + QV3BUTTON_HINT_OK_OFFSET_X, h / 2 + QV3BUTTON_HINT_OK_OFFSET_Y);
        return;
    }
    case 21: case 22: chosenAt(mBoxImage, 0, 0); return;
    case 25: case 26: case 27: DrawDock(g); return;
    case 29: case 30: {
        g->SetColorizeImages(false);
        // A disabled store button shows its down picture.
        const bool down = downAndOver || mDisabled;
        Image* image = mType == 29 ? (down ? IMAGE_STORE_PLAY_DOWN : IMAGE_STORE_PLAY)
                                   : (down ? IMAGE_STORE_PURCHASE_DOWN : IMAGE_STORE_PURCHASE);
        if (image != nullptr) g->DrawImage(image, 0, 0, down ? CelOf(image, 0) : CelOf(image, 0));
        if (mType == 30) DrawPurchaseLabel(g);
        return;
    }
    case 31: {
        if (mBoxImage == nullptr) {
            ButtonWidget::Draw(g);
            return;
        }
        // A box smaller than the icon's picture shows the whole picture
        // scaled down to fit, in its own proportions, centred.
        if (mBoxRect.width < mNormalSrc.width || mBoxRect.height < mNormalSrc.height) {
            // The smaller ratio wins so that both sides fit: a 100 by 80 cel in a 50 by 60 box
            // gives 0.5, hence 50 by 40 with 10 pixels left above and below.
            const float fit = std::min(static_cast<float>(mBoxRect.width) / static_cast<float>(mNormalSrc.width),
                                       static_cast<float>(mBoxRect.height) / static_cast<float>(mNormalSrc.height));
            const int pw = static_cast<int>(static_cast<float>(mNormalSrc.width) * fit);
            const int ph = static_cast<int>(static_cast<float>(mNormalSrc.height) * fit);
            g->DrawImage(mBoxImage,
                         TRect<int>(mBoxRect.x + (mBoxRect.width - pw) / 2, mBoxRect.y + (mBoxRect.height - ph) / 2, pw, ph),
                         mNormalSrc);
        } else
            g->DrawImageBox(mNormalSrc, mBoxRect, mBoxImage);
        if (!RES_PRESENT(FONT_SUBHEADER)) return;
        SetLayer(FONT_SUBHEADER, 0, Qv3Widget::COLOR_SUBHEADING_4_STROKE);
        SetLayer(FONT_SUBHEADER, 1, Color::White);
        // The count, 1.25 times its font's size about the button's middle.
        float scale = 1.25f;
        Font* font = FontAtScale(g, FONT_SUBHEADER, &scale);
        // FontAtScale leaves in scale what the context still has to apply. If the font took all of
        // it, scale is 1 and the offsets are multiplied by 1.25 here; if it took none, carried is
        // 1 and PushScale enlarges them.
        const float carried = 1.25f / scale;
        g->SetFont(font);
        g->SetColor(Color::White);
        if (scale != 1.0f) Utils::PushScale(g, scale, scale, w / 2.0f, h / 2.0f);
        g->DrawString(mLabel, static_cast<int>(w / 2 + carried * mContentOffsetX),
                      static_cast<int>(h / 2 + carried * mContentOffsetY));
        if (scale != 1.0f) Utils::PopScale(g);
        ResetPurchaseLayers(FONT_SUBHEADER);
        return;
    }
    default: DrawGeneric(g); return;
    }
}

void Qv3Button::DrawDock(Graphics* g) {
    Image* background = IMAGE_DOCK_SINGLE_BUTTON_BACKGROUND;
    if (background != nullptr) g->DrawImage(background, 0, 0, CelOf(background, 0));
    // The icon is read from its resource each frame: its group may have been
    // unloaded (and the image freed) since LinkUpAssets.
    if (Image* icon = DockIcon(mType); icon != nullptr) {
        // The icon sits at its authored offset, with the size of its normal cel in all states so
        // that it does not jump when pressed.
        const TRect<int> dest(mIconOffset.x, mIconOffset.y, mNormalSrc.width, mNormalSrc.height);
        const TRect<int> source = ChooseSource(g, icon, dest, false);
        if (source.width > 0) g->DrawImage(icon, dest, source);
    }
    if (mFont == nullptr) return;
    float scale = 1.0f;
    Font* font = LabelFont(g, &scale);
    // Type 25 uses subheading 4, type 26 uses 6 and type 27 uses 5.
    const int subheading = mType == 25 ? 4 : mType == 26 ? 6 : 5;
    const LabelColors colors = SubheadingColors(subheading);
    const bool pressed = IsButtonDown();
    SetLayer(font, 1, *colors.fill);
    SetLayer(font, 0, pressed ? *colors.highlighted : *colors.stroke);
    const int shift = pressed ? QV3BUTTON_PRESSED_OFFSET : 0;
    g->SetFont(font);
    g->SetColor(Color::White);
    if (scale != 1.0f) Utils::PushScale(g, scale, scale, mWidth / 2.0f, mHeight / 2.0f);
    // The vertical position is a baseline: a button 60 high with a font 20 high and an ascent of
    // 15 gives 20 + 15 = 35. The offsets lie inside the pushed scale and shrink with the text.
    g->DrawString(mLabel, (mWidth - font->StringWidth(mLabel)) / 2 + mContentOffsetX + shift,
                  (mHeight - font->GetHeight()) / 2 + font->GetAscent() + mContentOffsetY + shift);
    if (scale != 1.0f) Utils::PopScale(g);
}

float Qv3Button::LabelFit(float scale) const {
    const int labelWidth = mFont != nullptr ? mFont->StringWidth(mLabel) : 0;
    // A chosen answer's label stays centred and clear of the tick on its left.
    const TRect<int> mark = ChosenMarkRect();
    // The tick's space is reserved on both sides to keep the label centred. At 400 by 100 the tick
    // needs 25 + 60 + 12 = 97, which leaves 400 - 194 = 206.
    const double room = mChosen ? mWidth - 2.0 * (mark.x + mark.width + mark.x / 2) : kLabelRoom * mWidth;
    // An empty label or missing font leaves here, which also keeps the division below from meeting
    // a zero width. A label of 200 on a plain button 200 wide has room for 180 and gets 0.9.
    if (labelWidth == 0 || labelWidth * scale <= room) return 1.0f;
    return static_cast<float>(room / (labelWidth * scale));
}

Font* Qv3Button::LabelFont(Graphics* g, float* scale) {
    // The limit can shrink a label that would fit by itself, so that several buttons can share one
    // text size.
    float fit = std::min(LabelFit(*scale), mLabelFitLimit);
    if (fit >= 1.0f) return mFont;
    Font* font = FontAtScale(g, mFont, &fit);
    *scale *= fit;
    return font;
}

void Qv3Button::DrawPurchaseLabel(Graphics* g) {
    Font* base = FONT_SUBHEADER;
    if (base == nullptr) return;
    SetLayer(base, 0, Qv3Widget::COLOR_SUBHEADING_4_STROKE);
    SetLayer(base, 1, Color::White);
    const float s = mTextScale;
    // A little right of the middle (10 pixels of the 1024x768 layout, times
    // the label's scale), and its letters centred on the face drawn at the
    // button's corner, whatever the button's height.
    float dx = 10;
    // Truncated to whole pixels before the art resolution is applied: a scale of 0.75 turns 10
    // into 7, which is 14 at a resolution of 1536.
    if (s != 1.0f) dx = static_cast<float>(static_cast<int>(dx * s));
    dx = dx * static_cast<float>(gApp != nullptr ? gApp->mArtRes : 768) / 768.0f;
    Image* face = IMAGE_STORE_PURCHASE;
    const float middle = (face != nullptr ? face->GetCelHeight() : mHeight) / 2.0f;
    // Half the ascent without its padding, added below the middle, puts the baseline where the
    // letters straddle the middle.
    const float dy = static_cast<float>(base->GetAscent() - base->GetAscentPadding()) / 2.0f;
    // Scaled about the face's middle: by the context, or by the font where
    // the font carries the scale (the offsets then scale here).
    float scale = s;
    Font* font = FontAtScale(g, base, &scale);
    const float carried = s / scale;
    g->SetFont(font);
    g->SetColor(Color::White);
    if (scale != 1.0f) Utils::PushScale(g, scale, scale, mWidth / 2.0f, middle);
    // The width is measured in the font returned by FontAtScale and so already includes the
    // carried part; dx and dy are multiplied by it explicitly.
    g->DrawString(mLabel, static_cast<int>(mWidth / 2 + carried * dx - font->StringWidth(mLabel) / 2.0f),
                  static_cast<int>(middle + carried * dy));
    if (scale != 1.0f) Utils::PopScale(g);
    ResetPurchaseLayers(base);
}

void Qv3Button::DrawGeneric(Graphics* g) {
    if (mBoxImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    if (mSkipDraw) return;
    const bool pressed = IsButtonDown();
    // Moves face, label and icon together. The opposite shift at the end undoes it, so a return
    // added in between would leave the context displaced.
    if (pressed) g->Translate(mPressShiftX, mPressShiftY);
    if (mNormalSrc.width > 0) {
        // Follows the order of ChooseSource, but with DrawImageBox, which fills mBoxRect instead
        // of drawing a cel at its own size.
        if (mDisabled && mDisabledSrc.width > 0 && mDisabledSrc.height > 0) {
            g->DrawImageBox(mDisabledSrc, mBoxRect, mBoxImage);
        } else if (pressed) {
            g->DrawImageBox(mPressedSrc, mBoxRect, mBoxImage);
        } else if (mHoverFade > 0) {
            if (mHoverFade < 1) g->DrawImageBox(mNormalSrc, mBoxRect, mBoxImage);
            const Color before = g->GetColor();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mHoverFade * 255)));
            g->DrawImageBox(mHoverSrc, mBoxRect, mBoxImage);
            g->SetColorizeImages(false);
            g->SetColor(before);
        } else {
            g->DrawImageBox(mIsOver ? mHoverSrc : mNormalSrc, mBoxRect, mBoxImage);
        }
    } else {
        // Without a normal cel the image is used whole, and the button's state does not change the
        // face.
        g->DrawImageBox(mBoxRect, mBoxImage);
    }
    if (mFont != nullptr) {
        float textScale = mTextScale;
        Font* font = LabelFont(g, &textScale);
        const bool hot = mIsOver || mHighlighted;
        // A default for types that choose no colours of their own; the branches below overwrite
        // it.
        SetLayer(font, 1, Color::White);
        if (mType == 1) {
            // Type 1 has fill and stroke on the opposite layers from the branch below.
            SetLayer(font, 0, Qv3Widget::COLOR_SUBHEADING_4_FILL);
            SetLayer(font, 1, hot ? Qv3Widget::COLOR_SUBHEADING_4_STROKE_HIGHLIGHTED : Qv3Widget::COLOR_SUBHEADING_4_STROKE);
        } else if (mType == 0 || (mType >= 3 && mType <= 6)) {
            // Type 4 uses subheading 5 and type 5 uses 6; types 0, 3 and 6 use 4.
            const LabelColors colors = SubheadingColors(mType == 4 ? 5 : mType == 5 ? 6 : 4);
            SetLayer(font, 1, *colors.fill);
            SetLayer(font, 0, hot ? *colors.highlighted : *colors.stroke);
        }
        g->SetFont(font);
        const Color color = GetColor(hot ? 1 : 0);
        // Reduces the alpha in proportion: 255 becomes 128 and 200 becomes 100.
        g->SetColor(mType == kGreyedStyle ? Color(color.mRed, color.mGreen, color.mBlue, color.mAlpha * kGreyedLabelAlpha / 255)
                                          : color);
        const bool scaled = textScale != 1.0f;
        if (scaled) Utils::PushScale(g, textScale, textScale, mWidth / 2.0f, mHeight / 2.0f);
        const int labelWidth = font->StringWidth(mLabel);
        const int x = (mWidth - labelWidth) / 2 + mContentOffsetX;
        const int y = static_cast<int>(mTextOffsetY) + font->GetAscent() + (mHeight - font->GetHeight()) / 2 +
                      (IsLargeStyle(mType) ? QV3BUTTON_TEXT_OFFSET_Y : 0) + mContentOffsetY;
        DrawLabelAt(g, font, x, y);
        if (scaled) Utils::PopScale(g);
        // The tick of the answer in force is not faded with a greyed label.
        g->SetColor(color);
        // Drawn after the label's scale is popped, because ChosenMarkRect is in unscaled button
        // pixels.
        if (mChosen && RES_PRESENT(IMAGE_DIALOG_CHECKBOX_CHECKED))
            g->DrawImage(IMAGE_DIALOG_CHECKBOX_CHECKED, ChosenMarkRect(),
                         TRect<int>(0, 0, IMAGE_DIALOG_CHECKBOX_CHECKED->GetWidth(), IMAGE_DIALOG_CHECKBOX_CHECKED->GetHeight()));
        // Qualified because this class declares an mIconImage of its own, which hides the base
        // class's member. This is the base's icon, not the one LinkUpAssets sets.
        if (ButtonWidget::mIconImage != nullptr) {
            Image* icon = ButtonWidget::mIconImage;
            g->DrawImage(icon, (mWidth - icon->GetWidth()) / 2 + mContentOffsetX,
                         (mHeight - icon->GetHeight()) / 2 + mContentOffsetY);
        }
    }
    if (pressed) g->Translate(-mPressShiftX, -mPressShiftY);
}

void Qv3Button::DrawLabelAt(Graphics* g, Font* font, int x, int y) {
    // Measured before any pushed scale, so a label that the context shrinks to fit can still count
    // as too wide here; the wider clip then does no harm to its position.
    const int overflow = font->StringWidth(mLabel) - mWidth;
    if (overflow > 1) {
        g->PushState();
        const TRect<int> clip = g->mClipRect;
        // Widens the clip evenly: a label of 120 on a button of 100 overflows by 20, so the clip
        // starts 10 further left and ends 10 further right. PopState brings the old clip back.
        g->SetClipRect(TRect<int>(clip.x - overflow / 2, clip.y, clip.width + overflow, clip.height));
        g->DrawString(mLabel, x, y);
        g->PopState();
    } else {
        g->DrawString(mLabel, x, y);
    }
}

void Qv3Button::DrawCrossButton(Graphics* g) {
    if (mBoxImage == nullptr) return;
    const TPoint<int> abs = GetAbsPos();
    const int originX = mManager != nullptr ? mManager->mWidgetSpaceRect.x : 0;
    const int originY = mManager != nullptr ? mManager->mWidgetSpaceRect.y : 0;
    // Replaces the context's translation instead of adding to it, so the position does not depend
    // on where the caller was drawing. It is not restored here. With an absolute x of 500 and a
    // widget space starting at 20, the result is 480.
    g->mTransX = static_cast<float>(abs.x - originX);
    g->mTransY = static_cast<float>(abs.y - originY);
    const TRect<int> dest(0, 0, mNormalSrc.width, mNormalSrc.height);
    const TRect<int> source = ChooseSource(g, mBoxImage, dest, false);
    if (source.width > 0) g->DrawImage(mBoxImage, dest, source);
}

void Qv3Button::DrawProfilePictureButton(Graphics* g, bool selected) {
    g->ClearClipRect();
    const int w = mWidth, h = mHeight;
    if (Image* bevel = IMAGE_PROFILE_PICS_LARGE_BEVEL) {
        // Selection is shown by turning the bevel half a turn, with no second image.
        if (selected)
            g->DrawImageRotatedF(bevel, (w - bevel->GetWidth()) / 2.0f, (h - bevel->GetHeight()) / 2.0f, 3.14159265);
        else
            g->DrawImage(bevel, (w - bevel->GetWidth()) / 2, (h - bevel->GetHeight()) / 2);
    }
    // Drawn after the bevel so that the picture lies on top of it.
    if (mNormalImage != nullptr)
        Utils::DrawImageCentered(g, mNormalImage, w / 2.0f, h / 2.0f, EDITPROFILEMENU_IMAGE_SCALE,
                                 EDITPROFILEMENU_IMAGE_SCALE);
}

} // namespace Vilo
