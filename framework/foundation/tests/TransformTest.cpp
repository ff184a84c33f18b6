/*
 * Checks the matrix classes and Transform by applying steps and comparing points or cells with
 * values worked out by hand. The 2D classes multiply column vectors, while ViloTransform3D is read
 * with row vectors, so the same angle turns the other way there. Transform holds its steps in
 * separate fields while they fit and sets mIsComplex once they do not; GetMatrix has to give the
 * right mapping in both forms. Nearly every expectation depends on the order in which the steps
 * were applied.
 */
#include "framework/foundation/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Vilo;

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

ViloVector2 Apply(const ViloMatrix3& m, float x, float y) { return m * ViloVector2(x, y); }

// Compares with a tolerance because kHalfPi is a rounded float: its cosine is not exactly zero,
// and the leftover grows with the coordinates it multiplies.
void ExpectMaps(const ViloMatrix3& m, float x, float y, float wantX, float wantY) {
    ViloVector2 p = Apply(m, x, y);
    EXPECT_NEAR(p.x, wantX, 1e-4f) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(p.y, wantY, 1e-4f) << "(" << x << ", " << y << ")";
}

void ExpectMatrixNear(const ViloMatrix3& a, const ViloMatrix3& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << r << "," << c;
}

} // namespace

TEST(ViloMatrix3Test, ProductsUseColumnVectors) {
    ViloMatrix3 m;
    float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // i / 3 is the row and i % 3 the column, so the top row holds 1, 2, 3. The point (1, 1) then
    // gives 1+2+3 = 6 and 4+5+6 = 15.
    for (int i = 0; i < 9; ++i) m.m[i / 3][i % 3] = values[i];
    // The vector product ignores the third row.
    ExpectMaps(m, 1, 1, 6, 15);
    // Here the third component takes part in every row: 1*1 + 3*2 = 7, 4*1 + 6*2 = 16 and 7*1 +
    // 9*2 = 25.
    ViloVector3 v = m * ViloVector3(1, 0, 2);
    EXPECT_FLOAT_EQ(v.x, 7);
    EXPECT_FLOAT_EQ(v.y, 16);
    EXPECT_FLOAT_EQ(v.z, 25);

    ViloMatrix3 id;
    id.LoadIdentity();
    ExpectMatrixNear(m * id, m);
    ViloMatrix3 sq = m * m;
    EXPECT_FLOAT_EQ(sq.m[0][0], 30);  // 1*1 + 2*4 + 3*7
    EXPECT_FLOAT_EQ(sq.m[2][1], 126); // 7*2 + 8*5 + 9*8
}

TEST(ViloMatrix4Test, ProductIsThisTimesOther) {
    ViloMatrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a.m[i / 4][i % 4] = static_cast<float>(i);
        b.m[i / 4][i % 4] = static_cast<float>(i % 3);
    }
    // The factors do not commute, so a swapped product is caught: cell [0][0] of a * b is 0*0 +
    // 1*1 + 2*2 + 3*0 = 5, while b * a would give 20 there.
    ViloMatrix4 p = a * b;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float want = 0;
            for (int k = 0; k < 4; ++k) want += a.m[r][k] * b.m[k][c];
            EXPECT_FLOAT_EQ(p.m[r][c], want);
        }
    }
    ViloMatrix4 id;
    id.LoadIdentity();
    EXPECT_FLOAT_EQ((a * id).m[3][2], a.m[3][2]);
}

TEST(ViloTransform2DTest, StepsApplyAfterEarlierOnes) {
    ViloTransform2D t;
    t.Translate(5, 0);
    t.RotateRad(kHalfPi);  // (1, 0) -> (0, -1)
    t.Scale(2, 3);
    // The origin moves to (5, 0), turns to (0, -5) and is scaled to (0, -15). Any other order of
    // the three steps would end elsewhere.
    ExpectMaps(t, 0, 0, 0, -15);
    ExpectMaps(t, 0, 1, 2, -15);

    ViloTransform2D r;
    r.Translate(1, 2);
    ViloTransform2D before = r;
    // The earlier translation is turned along with the axes, so the opposite turn has to restore
    // the last column too.
    r.RotateRad(0.7f);
    r.RotateRad(-0.7f);
    ExpectMatrixNear(r, before);

    ViloTransform2D d;
    d.RotateDeg(90);
    ExpectMaps(d, 1, 0, 0, -1);
}

TEST(ViloTransform3DTest, RowVectorsTurnTheOtherWay) {
    ViloTransform3D t;
    t.RotateRadZ(kHalfPi);
    // Row vector (1, 0, 0, 1) times the matrix: (cos, sin) = (0, 1).
    EXPECT_NEAR(t.m[0][0], 0, 1e-6f);
    EXPECT_NEAR(t.m[0][1], 1, 1e-6f);
    t.Translate(1, 2, 3);
    t.Scale(2, 2, 2);
    // The translation is scaled because scale was applied after it.
    EXPECT_FLOAT_EQ(t.m[3][0], 2);
    EXPECT_FLOAT_EQ(t.m[3][1], 4);
    EXPECT_FLOAT_EQ(t.m[3][2], 6);
    ViloMatrix4 raw;
    raw.LoadIdentity();
    raw.m[1][1] = 9;
    // Assigning a plain matrix replaces all that was accumulated: the translation cell that held 2
    // reads 0 afterwards.
    t = raw;
    EXPECT_FLOAT_EQ(t.m[1][1], 9);
    EXPECT_FLOAT_EQ(t.m[3][0], 0);
}

TEST(TransformTest, FreshTransformIsIdentity) {
    Transform t;
    ViloMatrix3 id;
    id.LoadIdentity();
    ExpectMatrixNear(t.GetMatrix(), id);
    EXPECT_FALSE(t.mIsComplex);
}

TEST(TransformTest, RotationKeepsPreAndPostTranslation) {
    Transform t;
    t.Translate(5, 0);
    t.RotateRad(kHalfPi);
    t.Translate(10, 0);
    EXPECT_FALSE(t.mIsComplex);
    EXPECT_FLOAT_EQ(t.mPreTransX, 5);
    EXPECT_FLOAT_EQ(t.mPostTransX, 10);
    EXPECT_FLOAT_EQ(t.mAngle, kHalfPi);
    // (0, 0) goes to (5, 0), turns to (0, -5), and the post-translation then gives (10, -5).
    ExpectMaps(t.GetMatrix(), 0, 0, 10, -5);
    // A further rotation keeps the post-translation outermost.
    t.RotateRad(kHalfPi);
    // The angles add up to a half turn, so (5, 0) becomes (-5, 0), and adding the unturned 10
    // gives (5, 0). A plain matrix would have turned the 10 as well.
    ExpectMaps(t.GetMatrix(), 0, 0, 5, 0);
}

TEST(TransformTest, ScaleStaysSimpleOnlyWhenAllowed) {
    Transform mirror;
    mirror.Scale(-1, 1);
    EXPECT_FALSE(mirror.mIsComplex);
    EXPECT_FLOAT_EQ(mirror.mScaleFactorX, -1);
    mirror.Scale(-1, 1);
    // The second mirror cancels the first in effect, yet the simple form is given up; only the
    // mapping returns to identity.
    EXPECT_TRUE(mirror.mIsComplex);
    ExpectMaps(mirror.GetMatrix(), 3, 4, 3, 4);

    Transform translated;
    translated.Translate(3, 4);
    translated.Scale(2, 2);
    EXPECT_TRUE(translated.mIsComplex);
    // Scaling after a pre-translation must enlarge the offset too: (1+3)*2 = 8 and (1+4)*2 = 10.
    ExpectMaps(translated.GetMatrix(), 1, 1, 8, 10);

    Transform scaled;
    scaled.Scale(2, 2);
    scaled.Translate(1, 1);
    scaled.Scale(3, 3);
    EXPECT_FALSE(scaled.mIsComplex);
    // An equal scale folds into the fields: the factor becomes 2*3 = 6 and the post-translation
    // 1*3 = 3, so 1 maps to 6+3 = 9.
    EXPECT_FLOAT_EQ(scaled.mScaleFactorX, 6);
    EXPECT_FLOAT_EQ(scaled.mPostTransY, 3);
    ExpectMaps(scaled.GetMatrix(), 1, 1, 9, 9);
    // Unequal factors with a post-translation need the matrix.
    scaled.Scale(1, 2);
    EXPECT_TRUE(scaled.mIsComplex);
    ExpectMaps(scaled.GetMatrix(), 1, 1, 9, 18);
}

TEST(TransformTest, ComplexFormMatchesSimpleForm) {
    // The same steps on a Transform and on a plain matrix agree, whether the
    // Transform stays simple or goes complex part-way.
    Transform t;
    ViloTransform2D ref;
    t.Scale(2, 3);
    ref.Scale(2, 3);
    t.RotateRad(0.3f);  // scale + rotation: complex
    ref.RotateRad(0.3f);
    t.Translate(-4, 7);
    ref.Translate(-4, 7);
    EXPECT_TRUE(t.mIsComplex);
    ExpectMatrixNear(t.GetMatrix(), ref);

    // Reset must leave the complex form as well as clear the steps.
    t.Reset();
    EXPECT_FALSE(t.mIsComplex);
    ViloMatrix3 id;
    id.LoadIdentity();
    ExpectMatrixNear(t.GetMatrix(), id);

    Transform d;
    d.RotateDeg(180);
    ExpectMaps(d.GetMatrix(), 1, 0, -1, 0);
}
