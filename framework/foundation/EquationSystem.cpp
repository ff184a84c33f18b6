#include "framework/foundation/EquationSystem.h"

#include <cmath>
#include <utility>

EquationSystem::EquationSystem(int n)
    : matrix(static_cast<size_t>(n) * static_cast<size_t>(n + 1), 0.0f), solution(static_cast<size_t>(n), 0.0f),
      rowWidth(n + 1), currentRow(0) {}

void EquationSystem::SetCoefficient(int row, int column, float value) {
    int n = rowWidth - 1;
    if (row < 0 || row >= n || column < 0 || column > n) return;
    At(row, column) = value;
}

void EquationSystem::Solve() {
    int n = rowWidth - 1;
    for (int i = 0; i < n; ++i) {
        int pivot = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(At(j, i)) > std::fabs(At(pivot, i))) pivot = j;
        if (pivot != i)
            for (int k = 0; k <= n; ++k) std::swap(At(i, k), At(pivot, k));
        for (int j = i + 1; j < n; ++j) {
            float factor = At(j, i) / At(i, i);
            if (factor == 0) continue;
            for (int k = n; k >= i; --k) At(j, k) -= At(i, k) * factor;
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        float sum = At(i, n);
        for (int j = i + 1; j < n; ++j) sum -= At(i, j) * solution[static_cast<size_t>(j)];
        solution[static_cast<size_t>(i)] = sum / At(i, i);
    }
}
