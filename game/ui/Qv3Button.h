#pragma once

#include <string>

#include "framework/app/DialogButton.h"
#include "framework/foundation/Rect.h"
#include "framework/graphics/Graphics.h"
#include "game/ui/UiTypes.h"

namespace Vilo {

class Graphics;
class Image;
class Qv3ButtonListener;

// The game's push button. Its style (Qv3ButtonType, 0 to 31) chooses its
// images and cels, its size rule and its look; LinkUpAssets rebuilds all of
// that after every change of state. It plays the press sound on touch-down
// and reports a release only while its listener's ButtonsEnabled is true.
class Qv3Button : public DialogButton {
public:
    Qv3Button(int id, Qv3ButtonListener* listener, Qv3ButtonType type, bool autoScale);

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics*, int) override {}
    void SetDisabled(bool disabled) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void TouchesCanceled() override;
    bool IsButtonDown() override;
    virtual void LinkUpAssets();

    void SetType(Qv3ButtonType type);
    // The button of the answer already in force in a choice of answers: it
    // cannot be given again, and shows greyed out (type 6, the face of a
    // button that cannot be pressed) with a tick at its left end, so that the
    // answer in force reads at a glance.
    void ShowAsChosen();
    // Where the chosen answer's tick stands on the button.
    TRect<int> ChosenMarkRect() const;
    Qv3ButtonType GetType() const { return mType; }
    // Makes the image the component image: cel 0 normal, cel 1 (when there
    // is one) for over, down and disabled; a negative size takes the cel's.
    void SetupCustomButton(Image* image, int x, int y, int width, int height);
    // The width the label needs: 0 without a font or label.
    int GetButtonWidth();
    // How far the label, drawn at that scale, shrinks to fit the button's
    // face: 1 when it fits.
    float LabelFit(float scale) const;
    void SetLabel(const std::wstring& text);
    void SetOverlayType(BUTTON_OVERLAY_TYPE type);
    // Draws the component image as the frame's close button, at the button's
    // place on the screen.
    void DrawCrossButton(Graphics* g);
    void DrawProfilePictureButton(Graphics* g, bool selected);

    // Advances the shared glow values; the application calls it once per update.
    static void UpdateStatics();

    BUTTON_OVERLAY_TYPE mButtonOverlayType = 0;
    Qv3ButtonType mType;
    Image* mIconImage = nullptr;
    TRect<int> mIconRect;
    TPoint<int> mIconOffset;
    int mImageId = -1;
    TRect<int> mBoxRect;
    bool mAutoScale;
    // Extra alpha of the hover fade and of the Zen slide look, 0 to 1.
    float mButtonAlpha = 1.0f;
    bool mClipToParent = false;
    float mImageScale = 1.0f;
    bool mPlaySounds = true;
    float mTextScale = 1.0f;
    // The most of its fitted size the label is drawn at: the answers of one
    // dialog write their labels at the size of the one that shrinks most.
    float mLabelFitLimit = 1.0f;
    float mTextOffsetY = 0;
    bool mSelected = false;
    bool mHighlighted = false;
    bool mChosen = false; // shown as the answer in force (ShowAsChosen)
    // An icon tile drawn smaller than its picture: its box keeps the size
    // asked for, shorter than the picture's cel, and shows the whole picture
    // scaled to fit.
    bool mKeepsSize = false;

    static float mTopButtonGlow;
    static float mSlideGlow;

private:
    // The image and cels a style takes from the resource table; false for
    // styles whose component image the owner sets.
    bool ApplyStyleImage();
    // The source cel for the current state (disabled, down, hover, normal);
    // with a partial hover fade draws the normal and over sources itself and answers an empty rectangle.
    TRect<int> ChooseSource(Graphics* g, Image* image, const TRect<int>& dest, bool scaledTo255);
    void DrawGeneric(Graphics* g);
    void DrawDock(Graphics* g);
    void DrawLabelAt(Graphics* g, Font* font, int x, int y);
    // The font the label is drawn in and the scale it is drawn at (given the
    // label's own scale), made smaller where the label would be wider than
    // the button's face.
    Font* LabelFont(Graphics* g, float* scale);
    void DrawPurchaseLabel(Graphics* g);
};

} // namespace Vilo
