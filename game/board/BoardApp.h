#pragma once

// What the board asks of the running application, each answer safe while no
// application (or no profile) exists.

#include <cstdint>
#include <string>

#include "framework/foundation/CurvedVal.h"
#include "game/app/Qv3App.h"

namespace Vilo {

class KelAnim;
class PreCalculatedCurvedValManager;
class Profile;

namespace boardapp {

// Whether the application's dialog with this id is open.
bool IsDialogOpen(int id);
// Plays a sound resource; a sound that is not loaded (id below 0) is skipped.
void PlaySound(int soundId, int pan = 0, double volume = 1.0, double pitch = 0);
// The application's screen height and width in pixels; 0 without an application.
int ScreenHeight();
int ScreenWidth();
// The screen mode's art height (600, 768, 1200 or 1536); the given height
// without an application.
int ArtRes(int withoutApplication = 768);
// The art height over the board's 1200 units: the scale of the board's
// effects; 1 without an application.
float UnitScale();
// Pixels of the 1024x768 layout at the screen mode's art height (doubled on
// the 2048x1536 screen), truncating; 0 without an application.
int FromLayout768(int pixels768);
// Makes an animation of boxes (the built-in white pixel, which no art set
// scales) authored in pixels of the 1024x768 art draw at the screen mode's
// art height: its boxes grow and shrink with their places.
void FitBoxAnimation(KelAnim* anim);
// Board units (a screen 1200 high) to pixels, truncating; 0 without an application.
int ToPixels(int64_t units);
// An image's authored offset (the resource table's) in pixels, truncating.
int ImagePixelsX(int imageId);
int ImagePixelsY(int imageId);
// The current game mode; Classic (0) without an application.
int CurrentMode();
// The application's string of that key used as a format: the default when
// no application holds it or its conversions differ from the default's.
std::wstring AppFormat(const char* key, const wchar_t* defaultFormat);
// The current player's profile, or null.
Profile* CurrentProfile();
// Copies the curve table's entry into the curve and restarts it at its
// input minimum; the curve becomes an empty one when the table lacks it.
void StartTableCurve(CurvedVal& curve, int index);
// Whether a curve still advances: it has a curve whose input has not reached its end.
bool IsCurveRunning(const CurvedVal& curve);
// A curve's current output, quickly for the constant and linear curves that
// pieces hold at rest.
inline float CurveOut(CurvedVal& curve) {
    if (curve.mCurveType <= 1 && !curve.mTimeDriven && curve.mDriver == nullptr && curve.mFastDriver == nullptr &&
        curve.mMode != 2) {
        if (curve.mInMin == curve.mInMax) return curve.mOutMin;
        return curve.mOutMin + (curve.mInVal - curve.mInMin) / (curve.mInMax - curve.mInMin) * (curve.mOutMax - curve.mOutMin);
    }
    return curve.GetOutVal();
}
// A curve's output, or the given value while the curve is unset.
inline float CurveOr(CurvedVal& curve, float unsetValue) {
    return curve.mCurveType == CurvedVal::CurveUnset ? unsetValue : curve.GetOutVal();
}
// Advances a curve by its own increment scaled by the factor; false once it has ended.
bool AdvanceCurve(CurvedVal& curve, float factor = 1);

} // namespace boardapp
} // namespace Vilo
