#pragma once

#include <memory>
#include <string>

#include "framework/app/ButtonWidget.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"

namespace Vilo {

class PIEffect;

// The large round menu button: an animated crystal ball with a shadow, a
// glow under the finger, sparkles and rays, and up to three lines of text.
// Its owner drives the alpha, press and scale curves; above its rest scale
// the ball draws over its neighbours and shows no text.
class CrystalBall : public ButtonWidget {
public:
    CrystalBall(const std::wstring& line1, const std::wstring& line2, const std::wstring& line3, int id,
                ButtonListener* listener, Color fontColor, float scale, float fontScale);
    ~CrystalBall() override;

    // The balls' phases start again from their first, as in a new run: the
    // generator they come from lives for the process, and the number of
    // balls made before decides the rays' delays and with them how many
    // numbers the rays' particles draw from the game's generator.
    static void RestartPhasesForTesting();

    using ButtonWidget::MouseDown;
    using ButtonWidget::MouseUp;
    using Widget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void DrawOverlay(Graphics* g) override { DrawCrystal(g); }
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    virtual void LinkUpAssets() {}
    void DrawCrystal(Graphics* g);

    std::wstring mLine2, mLine3;
    CurvedVal mAlpha;
    CurvedVal mPress;
    CurvedVal mScale;
    float mRestScale;
    CurvedVal mWobbleX, mWobbleY;
    std::unique_ptr<PIEffect> mSparkles;
    std::unique_ptr<PIEffect> mRays;
    int mRaysDelay;
    int mCelPhase;
    float mHighlight = 0;
    float mAlphaFactor = 0.95f;
    Color mBallColor = Color::White;
    Color mFontColor;
    float mScaleArg;
    float mFontScale;
    float mLineScale2 = 1.0f, mLineScale3 = 1.0f;
    bool mLocked = false;
    bool mWobble = true;
    bool mBanner = false;
    int mFrameCount = 0;
    // A picture shown in the ball (not owned): drawn centred, scaled by the
    // size curve and flattened by up to a fifth by the squash curve; the
    // ball's centre moves by the sub-pixel offset. Unset curves count as 1
    // (size) and 0 (squash).
    Image* mPicture = nullptr;
    CurvedVal mSquash, mSize;
    float mSubPixelX = 0, mSubPixelY = 0;

private:
    void DrawText(Graphics* g, int cx, int cy);
};

} // namespace Vilo
