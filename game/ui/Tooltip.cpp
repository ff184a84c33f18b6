/*
 * Keeps a list of tooltips, fades them in and out, and draws each as a box with an arrow at its
 * point. RequestTooltip measures the text and fixes the box once, or revives a matching entry.
 * Update counts down the life and moves the alpha, removing entries that have faded out. Drawing
 * reuses the stored wrapping, so the margins used for measuring and for drawing must agree.
 */
#include "game/ui/Tooltip.h"

#include <algorithm>
#include <climits>

#include "framework/app/Dialog.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

const std::wstring Tooltip::mBodyTextColour = L"9B1062";

namespace {

int WrappedHeight(Font* font, int width, const std::wstring& text) {
    // An empty text takes no height at all, so a tooltip without a header gets no blank line for
    // it.
    if (font == nullptr || text.empty()) return 0;
    Graphics g;
    g.SetFont(font);
    return g.GetWordWrappedHeight(width, text, font->GetLineSpacing());
}

} // namespace

TooltipManager::TooltipManager() {
    mHitTestable = false;
    mHasTransparencies = true;
    mClip = false;
    if (gApp != nullptr) {
        mFadeCurve = gApp->mCurveTable->mCurvedVals[362];
        // The curve is a copy from the shared table, and its start is set to the current update
        // count.
        if (mFadeCurve.mUpdateCounter != nullptr) mFadeCurve.mStartUpdate = *mFadeCurve.mUpdateCounter;
    }
    // A fixed value for now rather than a curve; DrawTooltip scales it by the art resolution, so
    // -16 stays -16 at 1200 and becomes -8 at 600.
    mArrowBob.SetConstant(-16);
}

void TooltipManager::RequestTooltip(Widget* widget, std::wstring header, std::wstring body, TPoint<int> point,
                                    int width, int arrowDir, int life, Font* headerFont, Font* bodyFont,
                                    int extraHeight, int) {
    if (gViloAppBase != nullptr && mManager != nullptr && widget != nullptr) {
        // A widget lying below some other dialog gets no tooltip; the dialog itself may still ask
        // for one.
        for (Dialog* dialog : gViloAppBase->mDialogList)
            if (dialog != widget && mManager->IsBelow(widget, dialog)) return;
    }
    // The colour code stands between carets ahead of the text. The stored body includes it, so the
    // duplicate check below must compare with the prefixed string.
    const std::wstring coloured = L"^" + Tooltip::mBodyTextColour + L"^" + body;
    for (Tooltip& tooltip : mTooltips) {
        if (tooltip.mPoint.x == point.x && tooltip.mPoint.y == point.y && tooltip.mBody == coloured) {
            // A repeated request neither restarts the life nor replays the sound. Update clears
            // mAlive once the life has run out, so a caller that repeats its request before each
            // update keeps the tooltip up beyond its life. The header is not compared.
            tooltip.mAlive = true;
            return;
        }
    }
    Tooltip tooltip;
    tooltip.mPoint = point;
    tooltip.mHeader = std::move(header);
    tooltip.mBody = coloured;
    tooltip.mLife = life;
    tooltip.mHeaderFont = headerFont != nullptr ? headerFont : FONT_SUBHEADER;
    tooltip.mBodyFont = bodyFont != nullptr ? bodyFont : FONT_DIALOG;
    tooltip.mWidth = width;
    tooltip.mArrowDir = arrowDir;
    const int A = boardapp::ArtRes();
    // Must equal the width of the text rectangle in DrawTooltip: at a resolution of 1200 the text
    // loses 80, a margin of 40 on each side.
    const int wrapWidth = width - A / 15;
    tooltip.mHeaderWrapping = WrapKeepingLastWordCompany(tooltip.mHeaderFont, tooltip.mHeader, wrapWidth);
    tooltip.mBodyWrapping = WrapKeepingLastWordCompany(tooltip.mBodyFont, tooltip.mBody, wrapWidth);
    // Measured on the unwrapped originals, which is enough because the chosen wrapping keeps the
    // same number of lines.
    int textHeight = WrappedHeight(tooltip.mHeaderFont, wrapWidth, tooltip.mHeader);
    // Tests the plain body, since the stored one is never empty: it carries the colour code.
    if (!body.empty()) textHeight += WrappedHeight(tooltip.mBodyFont, wrapWidth, tooltip.mBody);
    textHeight += A / 16;
    const int imageHeight = IMAGE_TOOLTIP != nullptr ? IMAGE_TOOLTIP->GetHeight() : 0;
    // The image height less an offset is the least height of a box; the extra height is added
    // whichever of the two wins.
    tooltip.mHeight = std::max(imageHeight - TOOLTIP_HEIGHT_OFFSET, textHeight) + extraHeight;
    const int h = tooltip.mHeight;
    // The direction is the way the arrow points, so the box lies on the opposite side: 0 puts it
    // below the point, 1 above, 2 to the right and 3 to the left. Other values place its corner at
    // the point, and no arrow is drawn.
    switch (arrowDir) {
    case 0: tooltip.mBoxPos = TPoint<int>(point.x - width / 2, point.y + BADGE_MENU_TOOLTIP_OFFSET_UP); break;
    case 1: tooltip.mBoxPos = TPoint<int>(point.x - width / 2, point.y - BADGE_MENU_TOOLTIP_OFFSET_DOWN - h); break;
    case 2: tooltip.mBoxPos = TPoint<int>(point.x + BADGE_MENU_TOOLTIP_OFFSET_HORZ, point.y - h / 2); break;
    case 3: tooltip.mBoxPos = TPoint<int>(point.x - width - BADGE_MENU_TOOLTIP_OFFSET_HORZ, point.y - h / 2); break;
    default: tooltip.mBoxPos = point; break;
    }
    // The box stays on the screen; its arrow keeps pointing at the point.
    if (gApp != nullptr) {
        // On a screen 1000 wide, a box of 300 can start at 700 at most. The inner max keeps the
        // upper bound from going below 0 for a box larger than the screen, which std::clamp does
        // not allow.
        tooltip.mBoxPos.x = std::clamp(tooltip.mBoxPos.x, 0, std::max(0, gApp->mWidth - width));
        tooltip.mBoxPos.y = std::clamp(tooltip.mBoxPos.y, 0, std::max(0, gApp->mHeight - h));
    }
    mTooltips.push_back(std::move(tooltip));
    mLastRequestPoint = point;
    if (gApp != nullptr) gApp->PlaySample(SOUND_TOOLTIP, 0, 1.0, 0);
}

void TooltipManager::ClearTooltipsWithAnimation() {
    // Entries are not erased here: the next Update clears mAlive, and the ones after it fade them
    // out.
    for (Tooltip& tooltip : mTooltips) tooltip.mLife = 0;
}

void TooltipManager::Update() {
    Widget::Update();
    for (auto it = mTooltips.begin(); it != mTooltips.end();) {
        --it->mLife;
        if (!it->mAlive) {
            // From full alpha the fade takes about ten updates.
            it->mAlpha -= 0.1f;
            if (it->mAlpha <= 0) {
                // erase returns the following entry, so the increment at the end of the loop must
                // be skipped.
                it = mTooltips.erase(it);
                continue;
            }
        } else {
            it->mAlpha = std::min(it->mAlpha + 0.1f, 1.0f);
        }
        // Set after the alpha has moved, so a request made before the next Update can still turn a
        // fade-out back into a fade-in.
        it->mAlive = it->mLife > 0;
        ++it;
    }
    if (!mTooltips.empty()) MarkDirty();
}

void TooltipManager::Draw(Graphics* g) {
    // Overlays still waiting are drawn first, so that the tooltips end up on top of them.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(INT_MAX);
    for (const Tooltip& tooltip : mTooltips) DrawTooltip(g, tooltip);
    g->SetColor(Color::White);
}

void TooltipManager::DrawTooltip(Graphics* g, const Tooltip& tooltip) {
    const int A = boardapp::ArtRes();
    // The curve is read at the tooltip's own alpha instead of at the current time, so one curve
    // serves tooltips at different stages of fading.
    const float opacity = mFadeCurve.GetOutVal(tooltip.mAlpha);
    const float bob = mArrowBob.GetOutVal() * A / 1200;
    // Starts with the arrow centred on the point; the switch then shifts it along one axis only.
    int ax = tooltip.mPoint.x - TOOLTIP_ARROW_SIZE / 2, ay = tooltip.mPoint.y - TOOLTIP_ARROW_SIZE / 2;
    Image* arrow = nullptr;
    switch (tooltip.mArrowDir) {
    case 0:
        arrow = IMAGE_TOOLTIP_ARROW_ARROW_UP;
        ay += static_cast<int>(bob + TOOLTIP_ARROW_DISTANCE);
        break;
    case 1:
        arrow = IMAGE_TOOLTIP_ARROW_ARROW_DOWN;
        // The bob changes sign with the direction, so that one value moves every arrow the same
        // way relative to its point. A negative bob brings it closer.
        ay += static_cast<int>(-bob - TOOLTIP_ARROW_DISTANCE + TOOLTIP_ARROW_OFFSET_DOWN);
        break;
    case 2:
        arrow = IMAGE_TOOLTIP_ARROW_ARROW_LEFT;
        ax += static_cast<int>(bob + TOOLTIP_ARROW_DISTANCE + TOOLTIP_ARROW_OFFSET_LEFT);
        break;
    case 3:
        arrow = IMAGE_TOOLTIP_ARROW_ARROW_RIGHT;
        ax += static_cast<int>(-bob - TOOLTIP_ARROW_DISTANCE + TOOLTIP_ARROW_OFFSET_RIGHT);
        break;
    default: break;
    }
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, static_cast<int>(opacity * 255)));
    const TRect<int> box(tooltip.mBoxPos.x, tooltip.mBoxPos.y, tooltip.mWidth, tooltip.mHeight);
    auto drawBox = [&] { Qv3Widget::DrawImageBoxTileCenter(g, box, IMAGE_TOOLTIP, false, 0, TOOLTIP_BOX_OFFSET_Y); };
    if (arrow == nullptr || tooltip.mArrowDir > 3) {
        drawBox();
    } else {
        // Three clips that cover the box except the strip the arrow image takes.
        const int aw = arrow->GetWidth(), ah = arrow->GetHeight();
        const int bx = box.x, by = box.y, bw = box.width, bh = box.height;
        std::vector<TRect<int>> parts;
        // For a box from x 100 to 400 and an arrow 40 wide at 230, the side parts are 100 to 230
        // and 270 to 400, and the third part fills the arrow's columns on the far side. While
        // fading, both images are translucent, and the box would show through the arrow if they
        // overlapped.
        if (tooltip.mArrowDir == 0 || tooltip.mArrowDir == 1) {
            parts = {TRect<int>(bx, by, ax - bx, bh), TRect<int>(ax + aw, by, bx + bw - ax - aw, bh),
                     tooltip.mArrowDir == 0 ? TRect<int>(ax, ay + ah, aw, by + bh - ay - ah) : TRect<int>(ax, by, aw, ay - by)};
        } else {
            parts = {TRect<int>(bx, by, bw, ay - by), TRect<int>(bx, ay + ah, bw, by + bh - ay - ah),
                     tooltip.mArrowDir == 2 ? TRect<int>(ax + aw, ay, bx + bw - ax - aw, ah) : TRect<int>(bx, ay, ax - bx, ah)};
        }
        const TRect<int> saved = g->mClipRect;
        for (const TRect<int>& part : parts) {
            // When the arrow lies partly or wholly outside the box, as it can after the box was
            // moved onto the screen, a part can come out empty or negative.
            if (part.width <= 0 || part.height <= 0) continue;
            g->ClipRect(part);
            drawBox();
            // ClipRect narrows the clip already set, so it must be restored before the next part.
            g->mClipRect = saved;
        }
        g->DrawImage(arrow, ax, ay);
    }
    TRect<int> text(box.x + A / 30, box.y + A / 40, tooltip.mWidth - A / 15, tooltip.mHeight - A / 24);
    if (tooltip.mHeaderFont != nullptr && !tooltip.mHeader.empty()) {
        ImageFont* font = dynamic_cast<ImageFont*>(tooltip.mHeaderFont);
        Utils::SetFontLayerColor(font, 0, Color::White);
        Utils::SetFontLayerColor(font, 1, Qv3Widget::COLOR_TOOLTIP_FILL);
        g->SetFont(tooltip.mHeaderFont);
        // Justification 0 centres the narrower wrapping: 200 within 260 starts 30 further right.
        const int written = g->WriteWordWrapped(WrapRectAt(text, tooltip.mHeaderWrapping.width, 0),
                                                tooltip.mHeaderWrapping.text, tooltip.mHeaderFont->GetLineSpacing(), 0);
        // The body starts directly below the header's written lines, or at the top when there is
        // no header.
        text.y += written;
    }
    if (tooltip.mBodyFont != nullptr) {
        // The body's colour codes tint every layer of the font: the outline
        // and the glow behind the dialog font's letters are left out, as they
        // would thicken the tinted letters into each other on the light box.
        ImageFont* font = dynamic_cast<ImageFont*>(tooltip.mBodyFont);
        Utils::SetFontLayerColor(font, 0, Color::White);
        for (int layer : {1, 2}) Utils::SetFontLayerColor(font, layer, Color(255, 255, 255, 0));
        g->SetFont(tooltip.mBodyFont);
        g->WriteWordWrapped(WrapRectAt(text, tooltip.mBodyWrapping.width, 0), tooltip.mBodyWrapping.text,
                            tooltip.mBodyFont->GetLineSpacing(), 0);
        // Other texts use the same font, so the hidden layers are made visible again.
        for (int layer : {1, 2}) Utils::SetFontLayerColor(font, layer, Color::White);
    }
}

} // namespace Vilo
