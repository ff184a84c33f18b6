#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/anim/PIEffectDef.h"
#include "framework/foundation/Color.h"
#include "framework/foundation/Point.h"

namespace Vilo {

// The content of one particle effect file: the definition classes the
// loader fills, plus the items of the file the definition does not keep
// (texture files and grids, placed emitters' tints and masks, the trailer).
class PIEffectFile {
public:
    // One cel of a texture stored in the file itself (older form).
    struct Cel {
        int mWidth = 0;
        int mHeight = 0;
        int mBitsPerPixel = 32; // 8: one alpha byte per pixel
        std::vector<uint32_t> mBits; // 0xAARRGGBB (the alpha byte alone at 8 bits)
    };
    struct Texture {
        std::string mName;
        int mNumCels = 1;
        int mRows = 1;        // versioned form: rows of the cel grid
        bool mPadded = false; // versioned form
        std::string mImageFile; // versioned form: beside the effect file
        std::vector<Cel> mCels; // older form
    };
    struct Placement {
        Color mTint = Color(0, 0, 0, 255);
        bool mHasMask = false;
        std::string mMaskName;
        std::string mMaskFile;
    };

    bool mVersioned = true; // the ".kpf" form; else the older tagged form
    int mVersion = 1;
    std::string mNotes;
    std::vector<Texture> mTextures;
    std::vector<PIEmitter> mEmitters;
    std::vector<PILayerDef> mLayers;
    // [layer][placed emitter]; missing entries take the defaults.
    std::vector<std::vector<Placement>> mPlacements;
    // Curves and paths written smooth: for each key its incoming and
    // outgoing control point, relative to the key.
    std::map<const PIValue*, std::vector<TPoint<float>>> mSmoothCurves;
    std::map<const PIValue2D*, std::vector<TPoint<float>>> mSmoothPaths;
    Color mBkgColor = Color(0, 0, 0, 255);
    int mFrameRate = 30;
    int mWidth = 0;
    int mHeight = 0;
    int mPreRollFrames = 0;
    int mLastFrame = 0;
    std::vector<uint8_t> mStartState; // versioned form from version 1

    const Placement& PlacementAt(size_t layer, size_t emitter) const;
};

// Writes effect files in either form, the exact inverse of
// PIEffect::LoadEffect: fixtures of tests and the game's own effects.
std::vector<uint8_t> WritePIEffect(const PIEffectFile& file);

} // namespace Vilo
