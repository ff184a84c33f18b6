// The profile pictures a player chooses from: every one is its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/contentgen/paint/Avatars.h"

namespace {

using contentgen::Canvas;

std::vector<uint32_t> Avatar(int n)
{
    Canvas c(48, 48);
    contentgen::DrawAvatar(c, n);
    return c.Pixels();
}

// The share of pixels whose colour differs by more than a faint change.
float Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift : {0, 8, 16, 24})
            most = std::max(most, std::abs(int(a[i] >> shift & 255) - int(b[i] >> shift & 255)));
        differing += most > 24;
    }
    return float(differing) / float(a.size());
}

TEST(PicturesTest, TheThirtyProfilePicturesDifferPairwiseAndCoverTheirSquare)
{
    std::vector<std::vector<uint32_t>> pictures;
    for (int n = 0; n < contentgen::kAvatars; ++n) {
        pictures.push_back(Avatar(n));
        for (uint32_t pixel : pictures.back())
            ASSERT_EQ(pixel >> 24, 255u) << "picture " << n << " leaves a pixel clear";
    }
    for (int a = 0; a < contentgen::kAvatars; ++a)
        for (int b = a + 1; b < contentgen::kAvatars; ++b)
            EXPECT_GT(Difference(pictures[size_t(a)], pictures[size_t(b)]), 0.2f) << "pictures " << a << " and " << b;
    // The numbering wraps: a saved picture number past the set still draws one.
    EXPECT_EQ(Avatar(contentgen::kAvatars + 3), pictures[3]);
}

} // namespace
