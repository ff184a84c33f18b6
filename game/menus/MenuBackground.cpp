/*
 * Draws the scene behind the menus in layers: black where needed, the backdrop, water highlights,
 * clouds, then the foreground pictures. PlaceBackdrop works out one scale and shift from the
 * backdrop and the display, and the right foreground picture uses the same, so the two stay
 * aligned. Update moves the clouds and runs the highlights' fades; Draw reads their state.
 * DrawOverlay paints the foreground a second time, with an alpha taken from the show or hide
 * curve.
 */
#include "game/menus/MenuBackground.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/MTRand.h"
#include "framework/foundation/ViloTransform.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MenuSupport.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/services/Qv3ParallaxController.h"
#include "game/ui/HelpDialog.h"

namespace Vilo {

namespace {

constexpr int kDiamondMineMode = 2;

// A random whole number below n (n at least 1).
float RandBelow(int n) { return static_cast<float>(EffectsRand(std::max(1, n))); }

// Draws at the image's art offsets with no scaling to the display, unlike DrawiPad11SpecificBG; a
// null image draws nothing.
void DrawAtOffsets(Graphics* g, Image* image, int imageId) {
    if (image != nullptr) g->DrawImage(image, ArtUnits(ImgXOfs(imageId)), ArtUnits(ImgYOfs(imageId)));
}

// Where the backdrop lies on the display: scaled up to a display wider than
// the art and centred on it; with the device-motion parallax a tenth larger,
// so that its shift by the tilt shows no edge.
struct BackdropPlace {
    float scale = 1;
    int x = 0, y = 0, width = 0, height = 0;
};

BackdropPlace PlaceBackdrop(const Image& backdrop, int displayWidth, int displayHeight) {
    BackdropPlace place;
    place.scale = backdrop.GetWidth() < displayWidth
                      ? static_cast<float>(displayWidth) / static_cast<float>(backdrop.GetWidth())
                      : 1.0f;
    int parallaxX = 0, parallaxY = 0;
    if (const Qv3ParallaxController* parallax = gApp->mParallaxController.get()) {
        parallaxX = parallax->getX();
        parallaxY = parallax->getY();
        place.scale += 0.1f;
    }
    place.width = static_cast<int>(static_cast<float>(backdrop.GetWidth()) * place.scale);
    place.height = static_cast<int>(static_cast<float>(backdrop.GetHeight()) * place.scale);
    place.x = parallaxX + (displayWidth - place.width) / 2;
    place.y = parallaxY + (displayHeight - place.height) / 2;
    return place;
}

// Whether the backdrop hides the whole display: opaque pixels over all of it.
bool BackdropHidesDisplay(Image& backdrop) {
    // Pixels that cannot be read count as not hiding the display, which costs a black fill but
    // leaves no gap.
    const MemoryImage* pixels = backdrop.AsMemoryImage();
    if (pixels == nullptr || pixels->mAnyTransparent || pixels->mAnyTranslucent) return false;
    const BackdropPlace place = PlaceBackdrop(backdrop, gApp->mWidth, gApp->mHeight);
    return place.x <= 0 && place.y <= 0 && place.x + place.width >= gApp->mWidth &&
           place.y + place.height >= gApp->mHeight;
}

} // namespace

MenuBackground::MenuBackground() : Qv3Widget(0, false, 0) {
    mIsSlidingMenu = false;
    mSlideAllowed = false;
    if (gApp != nullptr) Resize(0, 0, gApp->mWidth, gApp->mHeight);
    // The band runs from the cloud line to the bottom edge, so the Resize above has to come first.
    const int band = mHeight - MAIN_MENU_CLOUD_Y;
    for (Cloud& cloud : mClouds) {
        cloud.mX = RandBelow(MAIN_MENU_WIDTH + 2 * MAIN_MENU_CLOUD_EXTRA_WIDTH) - MAIN_MENU_CLOUD_EXTRA_WIDTH;
        cloud.mY = static_cast<float>(MAIN_MENU_CLOUD_Y) + RandBelow(band);
        cloud.mSpeed = static_cast<float>(EffectsRand(1000) % 1000) / 1000.0f;
        // Clouds grow more opaque down the band: with a height of 1000 and a band of 400, one at y
        // 700 has depth 0.25 and alpha 63. An empty band counts as depth 1, which avoids a
        // division by zero.
        const float depth = band > 0 ? 1 - (static_cast<float>(mHeight) - cloud.mY) / static_cast<float>(band) : 1;
        cloud.mColor = Color(255, 255, 255, static_cast<int>(std::clamp(depth, 0.0f, 1.0f) * 255));
    }
    for (Highlight& highlight : mHighlights) {
        // Counting as just faded out makes the first moving Update give each highlight its place,
        // size and random wait.
        highlight.mFadingOut = true;
        highlight.mAlpha = 0;
    }
}

void MenuBackground::Show() {
    Qv3Widget::Show();
    // Set after the base call, so the backdrop stands in place instead of sliding in.
    mX = mTargetX = 0;
}

void MenuBackground::Hide() {
    Qv3Widget::Hide();
    if (gApp != nullptr && gApp->mGameMode == kDiamondMineMode) CopyCurve(28, false);
    mY = 0;
    mTargetX = 0;
}

void MenuBackground::InterfaceStateChanged(InterfaceState state) {
    // Read before the base call replaces mInterfaceState, so it still holds the state being left.
    // The flag stays until the next state change.
    mFromLoading = mInterfaceState == 0;
    Qv3Widget::InterfaceStateChanged(state);
}

int MenuBackground::GetShowCurve() {
    if (mFromLoading && mInterfaceState != 0 && mInterfaceState != 22) return 26;
    return Qv3Widget::GetShowCurve();
}

void MenuBackground::Update() {
    Qv3Widget::Update();
    if (mWidgetState != STATE_SHOWN || mInterfaceState == 0 || mInterfaceState == 22 || IMAGE_MAIN_MENU_CLOUDS == nullptr)
        return;
    // A cloud leaves past the right margin and returns left of the other one by its own width:
    // with a menu width of 1000, a margin of 100 and clouds 200 wide, it wraps beyond 1200 and
    // restarts at -300.
    const float wrapAt = static_cast<float>(MAIN_MENU_WIDTH + 2 * MAIN_MENU_CLOUD_EXTRA_WIDTH);
    for (Cloud& cloud : mClouds) {
        cloud.mX += cloud.mSpeed * MAIN_MENU_CLOUD_SPEED;
        if (cloud.mX > wrapAt)
            cloud.mX = static_cast<float>(-MAIN_MENU_CLOUD_EXTRA_WIDTH - IMAGE_MAIN_MENU_CLOUDS->GetCelWidth());
    }
    for (Highlight& highlight : mHighlights) {
        if (highlight.mFadingOut) {
            highlight.mAlpha -= MAIN_MENU_WATER_HIGHLIGHT_SPEED;
            if (highlight.mAlpha > 0) continue;
            // The highlight moves only now, while it cannot be seen. Its negative alpha is a
            // random wait, so the highlights do not return in step; at a speed of 1, -100 means
            // 100 updates before it shows.
            highlight.mAlpha = -RandBelow(255);
            highlight.mFadingOut = false;
            highlight.mX = RandBelow(MAIN_MENU_WIDTH);
            highlight.mY = static_cast<float>(MAIN_MENU_WATER_TOP) + RandBelow(mHeight - MAIN_MENU_WATER_TOP);
            highlight.mScale = static_cast<float>(EffectsRand(1000) % 1000) / 1000.0f;
        } else {
            highlight.mAlpha += MAIN_MENU_WATER_HIGHLIGHT_SPEED;
            if (highlight.mAlpha >= 255) {
                highlight.mAlpha = 255;
                highlight.mFadingOut = true;
            }
        }
    }
}

// Replaces the clip and translation of g without restoring them, so Draw and DrawForeground wrap
// the call in PushState and PopState. The place is computed from the backdrop even when the
// foreground picture is drawn.
void MenuBackground::DrawiPad11SpecificBG(Graphics* g, Image* image) {
    Image* backdrop = IMAGE_MAIN_MENU_BACKGROUND;
    if (image == nullptr || backdrop == nullptr || gApp == nullptr) return;
    const BackdropPlace place = PlaceBackdrop(*backdrop, gApp->mWidth, gApp->mHeight);
    const float scale = place.scale;
    g->SetClipRect(0, 0, place.width, place.height);
    g->mTransX = g->mTransY = 0;
    const int shiftX = place.x, shiftY = place.y;
    const bool right = image == IMAGE_MAIN_MENU_FOREGROUND_RIGHT;
    const int x = right ? ArtUnits(ImgXOfs(IMAGE_MAIN_MENU_FOREGROUND_RIGHT_ID)) : 0;
    const int y = right ? ArtUnits(ImgYOfs(IMAGE_MAIN_MENU_FOREGROUND_RIGHT_ID)) : 0;
    if (Graphics3D* g3d = g->Get3D()) {
        ViloTransform2D transform;
        // Scaling comes before the shift, which is already in display pixels: at scale 1.6 and
        // shift -50, a picture at x 100 lands at 110.
        transform.Scale(scale, scale);
        transform.Translate(static_cast<float>(shiftX), static_cast<float>(shiftY));
        g3d->PushTransform(transform, true);
        g->DrawImage(image, x, y);
        g3d->PopTransform();
        return;
    }
    // Without a 3D device the picture is stretched in 2D to the same place.
    const TRect<int> source(0, 0, image->GetWidth(), image->GetHeight());
    const TRect<int> dest(shiftX + static_cast<int>(static_cast<float>(x) * scale),
                          shiftY + static_cast<int>(static_cast<float>(y) * scale),
                          static_cast<int>(static_cast<float>(image->GetWidth()) * scale),
                          static_cast<int>(static_cast<float>(image->GetHeight()) * scale));
    if (scale == 1.0f)
        g->DrawImage(image, dest.x, dest.y);
    else
        g->DrawImage(image, dest, source);
}

void MenuBackground::Draw(Graphics* g) {
    if (gApp == nullptr) return;
    g->SetColorizeImages(true);
    // Black where no backdrop is drawn, or where an opaque backdrop does not
    // hide everything below it.
    const bool backdrop = DrawsBackdrop();
    // State 21 gets no black fill. The image is dereferenced only after DrawsBackdrop has said
    // yes, which it does only with the image loaded.
    if (mInterfaceState != 21 && !(backdrop && BackdropHidesDisplay(*IMAGE_MAIN_MENU_BACKGROUND))) {
        g->SetColor(Color(0, 0, 0));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    if (!backdrop) return;
    g->ClearClipRect();
    g->SetColor(Color::White);
    g->PushState();
    DrawiPad11SpecificBG(g, IMAGE_MAIN_MENU_BACKGROUND);
    g->PopState();
    if (Image* shimmer = IMAGE_MAIN_MENU_WATERSHIMMER) {
        g->PushState();
        g->SetClipRect(0, MAIN_MENU_WATER_CLIP, mWidth, mHeight - MAIN_MENU_WATER_CLIP);
        const TRect<int> source(0, 0, shimmer->GetWidth(), shimmer->GetHeight());
        for (const Highlight& highlight : mHighlights) {
            // Highlights still waiting have an alpha below 0, which is no valid colour.
            if (highlight.mAlpha <= 0) continue;
            g->SetColor(Color(255, 255, 255, static_cast<int>(highlight.mAlpha)));
            const int w = static_cast<int>(static_cast<float>(shimmer->GetWidth()) * highlight.mScale);
            const int h = static_cast<int>(static_cast<float>(shimmer->GetHeight()) * highlight.mScale);
            if (w > 0 && h > 0)
                g->DrawImage(shimmer, TRect<int>(static_cast<int>(highlight.mX), static_cast<int>(highlight.mY), w, h),
                             source);
        }
        g->PopState();
        DrawAtOffsets(g, IMAGE_MAIN_MENU_OVERLAY, IMAGE_MAIN_MENU_OVERLAY_ID);
    }
    if (Image* clouds = IMAGE_MAIN_MENU_CLOUDS) {
        auto* menu = dynamic_cast<MainMenu*>(gApp->mMainMenu);
        const int containerX = menu != nullptr && menu->mScrollContainer != nullptr ? menu->mScrollContainer->mX : 0;
        // The shift is cut to whole pixels: at a factor of 0.5 a container at -301 moves the
        // clouds by -150.
        const float shift = static_cast<float>(static_cast<int>(MAIN_MENU_CLOUD_PARALLAX * static_cast<float>(containerX)));
        for (const Cloud& cloud : mClouds) {
            g->SetColor(cloud.mColor);
            g->DrawImage(clouds, static_cast<int>(cloud.mX + shift), static_cast<int>(cloud.mY));
        }
    }
    // Otherwise the foreground would take on the last cloud's alpha.
    g->SetColor(Color::White);
    DrawForeground(g);
}

bool MenuBackground::DrawsBackdrop() const {
    if (mInterfaceState == 0 || IMAGE_MAIN_MENU_BACKGROUND == nullptr) return false;
    if (mInterfaceState == 18) {
        auto* help = dynamic_cast<HelpDialog*>(gApp->mInterfaceWidgets[kHelpDialogSlot]);
        if (help != nullptr && help->mState == 1) return false;
    }
    // Once a game has started only the mine's board stands on the scene.
    // Before that (a mode's help, the question whether to resume) the board
    // already made is not on show, and the menus' scene stays behind.
    return !gApp->mGameSetUp || gApp->mGameMode == kDiamondMineMode;
}

void MenuBackground::DrawForeground(Graphics* g) {
    if (IMAGE_MAIN_MENU_FOREGROUND_LEFT == nullptr) return;
    DrawAtOffsets(g, IMAGE_MAIN_MENU_FOREGROUND_LEFT, IMAGE_MAIN_MENU_FOREGROUND_LEFT_ID);
    g->PushState();
    DrawiPad11SpecificBG(g, IMAGE_MAIN_MENU_FOREGROUND_RIGHT);
    g->PopState();
}

// The foreground fades with the curve. Hiding uses its fifth power, so a value of 0.5 already
// leaves alpha 7; showing doubles it, so 0.25 gives 127 and 0.5 or more is opaque. The minimum
// holds the alpha at 255 when the curve goes higher.
void MenuBackground::DrawOverlay(Graphics* g, int) {
    if (IMAGE_MAIN_MENU_FOREGROUND_LEFT == nullptr) return;
    const float v = mCurve.GetOutVal();
    float alpha = 255;
    if (mWidgetState == STATE_HIDING)
        alpha = std::min(255.0f, std::pow(v, 5.0f) * 255);
    else if (mWidgetState == STATE_SHOWING)
        alpha = std::min(255.0f, v * 510);
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha)));
    g->SetColorizeImages(true);
    DrawForeground(g);
}

} // namespace Vilo
