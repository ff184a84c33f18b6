#pragma once

// Small helpers the menus share: table curves, art units, tooltips and
// screen covers.

#include "framework/app/Widget.h"
#include "framework/foundation/CurvedVal.h"
#include "game/app/Qv3App.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

// Restarts a curved value: input back to its start, time base at the
// current update count (time-driven curves run from there).
inline void RestartMenuCurve(CurvedVal& curve) {
    curve.mInVal = curve.mPrevIn = curve.mInMin;
    curve.mTriggered = false;
    if (curve.mUpdateCounter != nullptr) curve.mStartUpdate = *curve.mUpdateCounter;
}

// Copies an entry of the application's curve table into the value and
// restarts it; an entry outside the table leaves the value as it is.
inline void StartMenuCurve(CurvedVal& curve, int entry) {
    if (gApp == nullptr || !PreCalculatedCurvedValManager::IsEntry(entry)) return;
    curve = gApp->mCurveTable->mCurvedVals[entry];
    RestartMenuCurve(curve);
}

// A value of the 1200-unit art space (an image offset) in pixels of the art resolution.
inline int ArtUnits(float value) {
    return static_cast<int>(value * static_cast<float>(gApp != nullptr ? gApp->mArtRes : 768) / 1200.0f);
}

// Fades out the tooltips on screen, when there are any.
inline void DismissTooltips() {
    if (gApp != nullptr && gApp->mTooltipManager && gApp->mTooltipManager->HasToolTips())
        gApp->mTooltipManager->ClearTooltipsWithAnimation();
}

// A widget over the whole screen, behind the menu's own widgets, that takes
// the touches meant for the screens behind the menu; placed from where the
// menu stands now (at rest).
inline Widget* AddScreenCover(Widget* menu) {
    auto* cover = new Widget();
    const TPoint<int> abs = menu->GetAbsPos();
    cover->Resize(-abs.x, -abs.y, gApp != nullptr ? gApp->mWidth : menu->mWidth,
                  gApp != nullptr ? gApp->mHeight : menu->mHeight);
    menu->AddWidget(cover);
    menu->BringToBack(cover);
    return cover;
}

} // namespace Vilo
