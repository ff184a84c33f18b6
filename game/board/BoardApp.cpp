#include "game/board/BoardApp.h"

#include "framework/anim/KelAnim.h"
#include "framework/foundation/xprintf.h"
#include "game/app/Res.h"
#include "game/board/PreCalculatedCurvedValManager.h"

namespace Vilo::boardapp {

bool IsDialogOpen(int id) { return gApp != nullptr && gApp->GetDialog(id) != nullptr; }

void PlaySound(int soundId, int pan, double volume, double pitch) {
    if (soundId < 0 || gApp == nullptr) return;
    gApp->PlaySample(soundId, pan, volume, pitch);
}

int ScreenHeight() { return gApp != nullptr ? gApp->mHeight : 0; }

int ScreenWidth() { return gApp != nullptr ? gApp->mWidth : 0; }

int ArtRes(int withoutApplication) { return gApp != nullptr ? gApp->mArtRes : withoutApplication; }

float UnitScale() { return gApp != nullptr ? static_cast<float>(gApp->mArtRes) / 1200.0f : 1.0f; }

int FromLayout768(int pixels768) { return gApp != nullptr ? pixels768 * gApp->mArtRes / 768 : 0; }

void FitBoxAnimation(KelAnim* anim) {
    if (anim == nullptr) return;
    // The file's places are in units of the 1536 art and its boxes in
    // pixels of the 768 one: drawn as the 768 art (its boxes at half the
    // places' scale), scaled to the art in use.
    anim->mImageScale = 0.5f;
    anim->mDrawScale = static_cast<float>(ArtRes()) / 1536.0f;
}

int ToPixels(int64_t units) { return static_cast<int>(units * ScreenHeight() / 1200); }

int ImagePixelsX(int imageId) { return static_cast<int>(ImgXOfs(imageId) * static_cast<float>(ScreenHeight()) / 1200.0f); }

int ImagePixelsY(int imageId) { return static_cast<int>(ImgYOfs(imageId) * static_cast<float>(ScreenHeight()) / 1200.0f); }

std::wstring AppFormat(const char* key, const wchar_t* defaultFormat) {
    if (gApp == nullptr) return defaultFormat;
    std::wstring text = gApp->GetString(key, defaultFormat);
    return xprintf::FormatArgsCompatible(defaultFormat, text.c_str()) ? text : std::wstring(defaultFormat);
}

int CurrentMode() { return gApp != nullptr ? gApp->mGameMode : 0; }

Profile* CurrentProfile() { return gApp != nullptr ? gApp->mProfile : nullptr; }

// The application's curve table, or one made here when none exists, so the
// game's timing never depends on whether the application made its table.
const PreCalculatedCurvedValManager& CurveTable() {
    if (gApp != nullptr && gApp->mCurveTable != nullptr) return *gApp->mCurveTable;
    static PreCalculatedCurvedValManager fallback;
    static const bool calculated = (fallback.CalculateAllCurvedVals(), true);
    (void)calculated;
    return fallback;
}

void StartTableCurve(CurvedVal& curve, int index) {
    if (!PreCalculatedCurvedValManager::IsEntry(index) || CurveTable().mCurvedVals[index].mCurveType == 0) {
        curve = CurvedVal();
        return;
    }
    curve = CurveTable().mCurvedVals[index];
    curve.mInVal = curve.mPrevIn = curve.mInMin;
    curve.mTriggered = false;
    // A time-driven curve runs from the update count it starts at, not from
    // the one its table entry was made at.
    if (curve.mUpdateCounter != nullptr) curve.mStartUpdate = *curve.mUpdateCounter;
}

bool IsCurveRunning(const CurvedVal& curve) {
    return curve.mCurveType != 0 && curve.mInIncrement != 0 && curve.mInVal < curve.mInMax;
}

bool AdvanceCurve(CurvedVal& curve, float factor) {
    if (!IsCurveRunning(curve)) return false;
    curve.IncInVal(curve.mInIncrement * factor);
    return curve.mInVal < curve.mInMax;
}

} // namespace Vilo::boardapp
