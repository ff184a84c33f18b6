#pragma once

#include <vector>

namespace Vilo {

class Graphics;

// The look of one buried-diamond tile of the dig goal: its diamond image,
// the dirt drawn over it while buried, the twinkling sparkles of its
// sub-images and the fragments it breaks into.
class DiamondEffect {
public:
    // A twinkle on the tile: position relative to the tile (0..1) and age in updates.
    struct Sparkle {
        float mX = 0, mY = 0;
        int mAge = 0;
    };
    struct SubImage {
        int mImageId = -1;
        std::vector<Sparkle> mSparkles;
    };

    // Kinds 1 to 4; any other kind is taken as 1.
    explicit DiamondEffect(int kind);

    // Ages the sparkles (one lives 101 updates) and adds one to a sub-image
    // on about every 15th update.
    void Update();
    void Draw(Graphics* g, int x, int y, bool drawDiamond);
    void DrawDirt(Graphics* g, int x, int y);
    // The image id of fragment n, cycling through the kind's fragments.
    int GetExplodeSubId(int n) const;

    int mKind;
    int mImageId = -1;
    int mDirtImageId = -1;
    std::vector<SubImage> mSubImages;
    int mExplodeCount = 0;
};

} // namespace Vilo
