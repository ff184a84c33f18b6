#pragma once

#include <cstddef>
#include <vector>

// A dense system of n linear equations in n unknowns, filled row by row and
// solved by Gaussian elimination with partial pivoting (no zero-pivot test).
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
    float& At(int row, int column) { return matrix[static_cast<size_t>(row * rowWidth + column)]; }

    std::vector<float> matrix;  // n rows of n + 1 columns; the last is the constant term
    std::vector<float> solution;
    int rowWidth;
    int currentRow;
};
