#include "framework/foundation/BSpline.h"
#include "framework/foundation/EquationSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using Vilo::BSpline;

TEST(BSplineTest, CubicThroughTwoPointsIsSmoothStep) {
    BSpline spline;
    spline.AddPoint(0, 0);
    spline.AddPoint(1, 1);
    spline.CalculateSpline(false);
    for (float u : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        float want = 3 * u * u - 2 * u * u * u;
        EXPECT_NEAR(spline.GetXPoint(u), want, 1e-5f) << u;
        EXPECT_NEAR(spline.GetYPoint(u), want, 1e-5f) << u;
    }
    ASSERT_EQ(spline.GetArcLengths().size(), 1u);
    EXPECT_FLOAT_EQ(spline.GetArcLengths()[0], std::sqrt(2.0f));
}

TEST(BSplineTest, LinearThroughTwoPoints) {
    BSpline spline(2);
    spline.AddPoint(0, 0);
    spline.AddPoint(1, 1);
    spline.CalculateSpline(true);
    EXPECT_FLOAT_EQ(spline.GetXPoint(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(spline.GetYPoint(0.7f), 0.7f);
}

TEST(BSplineTest, CubicPassesThroughPointsSmoothlyAndClamps) {
    BSpline spline;
    const float xs[] = {0, 2, 3, 7};
    const float ys[] = {5, -1, 4, 4};
    for (int i = 0; i < 4; ++i) spline.AddPoint(xs[i], ys[i]);
    spline.CalculateSpline(false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(spline.GetXPoint(static_cast<float>(i)), xs[i], 1e-4f);
        EXPECT_NEAR(spline.GetYPoint(static_cast<float>(i)), ys[i], 1e-4f);
    }
    // Continuous slope at a joint, flat at both ends.
    const float h = 1e-3f;
    float left = (spline.GetYPoint(1) - spline.GetYPoint(1 - h)) / h;
    float right = (spline.GetYPoint(1 + h) - spline.GetYPoint(1)) / h;
    EXPECT_NEAR(left, right, 0.05f);
    EXPECT_NEAR((spline.GetYPoint(h) - spline.GetYPoint(0)) / h, 0, 0.05f);
    EXPECT_NEAR((spline.GetYPoint(3) - spline.GetYPoint(3 - h)) / h, 0, 0.05f);

    EXPECT_FLOAT_EQ(spline.GetXPoint(-3), 0);
    EXPECT_NEAR(spline.GetXPoint(100), 7, 1e-4f);
}

TEST(BSplineTest, TooFewPointsEvaluateSafely) {
    BSpline empty;
    empty.CalculateSpline(false);
    EXPECT_EQ(empty.GetXPoint(0.5f), 0);
    BSpline one;
    one.AddPoint(3, 4);
    one.CalculateSpline(false);
    EXPECT_EQ(one.GetXPoint(0.5f), 3);
    EXPECT_EQ(one.GetYPoint(7), 4);
    // Points added after the calculation count only at the next one.
    BSpline late;
    late.AddPoint(0, 0);
    late.AddPoint(1, 1);
    late.CalculateSpline(true);
    late.AddPoint(5, 5);
    EXPECT_FLOAT_EQ(late.GetXPoint(2), 1);
    late.CalculateSpline(true);
    EXPECT_FLOAT_EQ(late.GetXPoint(2), 5);
}

TEST(EquationSystemTest, SolvesWithPivoting) {
    // 0x + 2y = 4; 3x + y = 5 needs a row swap: x = 1, y = 2.
    EquationSystem system(2);
    system.SetCoefficient(1, 2);
    system.SetConstantTerm(4);
    system.NextEquation();
    system.SetCoefficient(0, 3);
    system.SetCoefficient(1, 1);
    system.SetConstantTerm(5);
    system.Solve();
    EXPECT_FLOAT_EQ(system.GetSolution()[0], 1);
    EXPECT_FLOAT_EQ(system.GetSolution()[1], 2);
}

// A banded system whose even rows hold their largest coefficient past the
// diagonal (and 0 on it), so that every other step swaps rows and spans grow
// as rows trade places: its solution satisfies every equation.
TEST(EquationSystemTest, BandedSystemWithRowSwapsSolvesEveryEquation) {
    constexpr int n = 60;
    auto coefficient = [](int row, int column) -> float {
        const int partner = row % 2 == 0 ? row + 1 : row - 1; // the large one
        if (column == partner) return 10.0f;
        if (column == row) return row % 2 == 0 ? 0.0f : 1.0f;
        if (column == row - 1 || column == row + 2) return 1.0f;
        return column == row + 3 ? 0.5f : 0.0f;
    };
    EquationSystem system(n);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column)
            if (coefficient(row, column) != 0) system.SetCoefficient(column, coefficient(row, column));
        system.SetConstantTerm(float(row % 5) - 2);
        system.NextEquation();
    }
    system.Solve();
    const std::vector<float>& x = system.GetSolution();
    for (int row = 0; row < n; ++row) {
        double sum = 0;
        for (int column = 0; column < n; ++column) sum += double(coefficient(row, column)) * x[size_t(column)];
        EXPECT_NEAR(sum, float(row % 5) - 2, 1e-5) << "equation " << row;
    }
}

// A column of zeros leaves no pivot: the unknowns come out not finite, as a
// dense solve's do, never a stale or made-up number.
TEST(EquationSystemTest, SingularSystemGivesNonFiniteUnknowns) {
    EquationSystem system(3);
    system.SetCoefficient(0, 1);
    system.SetConstantTerm(1);
    system.NextEquation();
    system.SetCoefficient(0, 2);
    system.SetConstantTerm(2);
    system.NextEquation();
    system.SetCoefficient(2, 1);
    system.SetConstantTerm(3);
    system.Solve();
    EXPECT_FALSE(std::isfinite(system.GetSolution()[0]));
    EXPECT_FALSE(std::isfinite(system.GetSolution()[1]));
}
