#pragma once

#include <cstddef>
#include <vector>

#include "framework/foundation/ZeroedArray.h"

// A system of n linear equations in n unknowns, filled row by row and solved
// by Gaussian elimination with partial pivoting (no zero-pivot test). The
// solve works only on each row's span of coefficients, so a banded system (a
// spline's) costs about n times its band, not n cubed, and gives what a dense
// solve gives (up to the sign of a zero, and of an infinity it divides into).
class EquationSystem {
public:
    explicit EquationSystem(int n);

    void SetCoefficient(int row, int column, float value);
    void SetCoefficient(int column, float value) { SetCoefficient(currentRow, column, value); }
    void SetConstantTerm(int row, float value) { SetCoefficient(row, rowWidth - 1, value); }
    void SetConstantTerm(float value) { SetConstantTerm(currentRow, value); }
    void NextEquation() { ++currentRow; }
    void Solve();

    const std::vector<float>& GetSolution() const { return solution; }

private:
    float& At(int row, int column) {
        return matrix[static_cast<size_t>(row) * static_cast<size_t>(rowWidth) + static_cast<size_t>(column)];
    }
    // Subtracts factor times row from target over the row's span and the
    // constant term (every column from column on when factor is not finite,
    // as 0 times it is not 0), widening target's span to match.
    void Eliminate(int target, int row, int column, float factor);

    // n rows of n + 1 columns, the last the constant term; zero pages, as
    // a banded system writes little of it.
    Vilo::ZeroedArray<float> matrix;
    std::vector<float> solution;
    // Each row's coefficients outside [first, last] are exactly zero (the
    // constant term aside); first > last for a row without any.
    std::vector<int> first;
    std::vector<int> last;
    int rowWidth;
    int currentRow;
};
