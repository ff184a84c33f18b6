/*
 * Holds the images of one of four diamond kinds and ages the sparkles on its sub-images. The
 * constructor copies the image ids from a fixed table, Update adds and retires sparkles, and the
 * two draw methods put up the diamond and its dirt separately. The part images for an explosion
 * are looked up in the table by number when asked for.
 */
#include "game/board/DiamondEffect.h"

#include <cstdlib>

#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"

namespace Vilo {

namespace {

struct KindImages {
    int mMain;
    int mDirt;
    std::vector<int> mSubs;
    int mParts[4];
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A kind outside 1 to 4 gives the first entry, the same fallback the constructor uses
// for mKind.
const KindImages& ImagesOf(int kind) {
    static const KindImages kKinds[4] = {
        {IMAGE_QUEST_DIG_BOARD_DIAMOND1_ID,
         IMAGE_QUEST_DIG_BOARD_DIAMOND1_DIRT_ID,
         {IMAGE_QUEST_DIG_BOARD_DIAMOND1_1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND1_2_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND1_3_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND1_4_ID},
         {IMAGE_QUEST_DIG_BOARD_DIAMOND1_PART1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND1_PART2_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND1_PART3_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND1_PART4_ID}},
        {IMAGE_QUEST_DIG_BOARD_DIAMOND2_ID,
         IMAGE_QUEST_DIG_BOARD_DIAMOND2_DIRT_ID,
         {IMAGE_QUEST_DIG_BOARD_DIAMOND2_1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND2_2_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND2_3_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND2_4_ID},
         {IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART2_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART3_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND2_PART4_ID}},
        {IMAGE_QUEST_DIG_BOARD_DIAMOND3_ID,
         IMAGE_QUEST_DIG_BOARD_DIAMOND3_DIRT_ID,
         {IMAGE_QUEST_DIG_BOARD_DIAMOND3_1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND3_2_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND3_3_ID},
         {IMAGE_QUEST_DIG_BOARD_DIAMOND3_PART1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND3_PART2_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND3_PART3_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND3_PART4_ID}},
        {IMAGE_QUEST_DIG_BOARD_DIAMOND4_ID,
         IMAGE_QUEST_DIG_BOARD_DIAMOND4_DIRT_ID,
         {IMAGE_QUEST_DIG_BOARD_DIAMOND4_1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND4_2_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND4_3_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND4_4_ID},
         {IMAGE_QUEST_DIG_BOARD_DIAMOND4_PART1_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND4_PART2_ID,
          IMAGE_QUEST_DIG_BOARD_DIAMOND4_PART3_ID, IMAGE_QUEST_DIG_BOARD_DIAMOND4_PART4_ID}},
    };
    return kKinds[kind >= 1 && kind <= 4 ? kind - 1 : 0];
}

// Counted in updates.
constexpr int kSparkleLife = 100;

} // namespace

DiamondEffect::DiamondEffect(int kind) : mKind(kind >= 1 && kind <= 4 ? kind : 1) {
    const KindImages& images = ImagesOf(mKind);
    mImageId = images.mMain;
    mDirtImageId = images.mDirt;
    for (int id : images.mSubs) {
        SubImage sub;
        sub.mImageId = id;
        // Room for far more than usual: one new sparkle in about 15 updates, each living about
        // 100, leaves around seven at a time.
        sub.mSparkles.reserve(64);
        mSubImages.push_back(std::move(sub));
    }
    // Must not exceed the four entries of mParts, which GetExplodeSubId indexes with it.
    mExplodeCount = 4;
}

// Sparkles are removed without keeping their order, so nothing may rely on their index from one
// update to the next.
void DiamondEffect::Update() {
    for (SubImage& sub : mSubImages) {
        auto& sparkles = sub.mSparkles;
        for (size_t i = 0; i < sparkles.size();) {
            if (sparkles[i].mAge < kSparkleLife) {
                ++sparkles[i].mAge;
                ++i;
            } else {
                // The last sparkle takes its place and is looked at next.
                sparkles[i] = sparkles.back();
                sparkles.pop_back();
            }
        }
        // Each sub-image has its own one in fifteen chance per update.
        if (EffectsRand() % 15 == 0) {
            // The place is a fraction from 0 to 1, not a pixel. Adding 1.0 makes the sum a double,
            // which avoids integer overflow where RAND_MAX is the largest int.
            const float x = static_cast<float>(std::rand() / (RAND_MAX + 1.0));
            const float y = static_cast<float>(std::rand() / (RAND_MAX + 1.0));
            sparkles.push_back({x, y, 0});
        }
    }
}

void DiamondEffect::Draw(Graphics* g, int x, int y, bool drawDiamond) {
    if (!drawDiamond) return;
    if (Image* image = GetImageById(mImageId); image != nullptr) g->DrawImage(image, x, y);
}

void DiamondEffect::DrawDirt(Graphics* g, int x, int y) {
    // An id of -1 means there is no dirt to draw.
    if (mDirtImageId == -1) return;
    if (Image* image = GetImageById(mDirtImageId); image != nullptr) g->DrawImage(image, x, y);
}

// Wraps any number into the valid range, negative ones included: with a count of 4, 5 gives 1, and
// -1 gives 3 because the count is added before the second remainder. A count of 0 or less is taken
// as 1 to avoid dividing by zero.
int DiamondEffect::GetExplodeSubId(int n) const {
    const int count = mExplodeCount > 0 ? mExplodeCount : 1;
    return ImagesOf(mKind).mParts[((n % count) + count) % count];
}

} // namespace Vilo
