/*
 * Keeps the equations as a matrix with the constant terms in an extra last column, reduces it to
 * upper triangular form and then substitutes backwards. SetCoefficient records the columns written
 * in each row, and Solve and Eliminate rely on those spans to pass over known zeros. Solve works
 * in the matrix itself, so the equations as entered are gone once it has run.
 */
#include "framework/foundation/EquationSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The span starts reversed, n and -1, so that the first coefficient sets both ends through min and
// max.
EquationSystem::EquationSystem(int n)
    : matrix(Vilo::MakeZeroedArray<float>(static_cast<size_t>(n) * static_cast<size_t>(n + 1))),
      solution(static_cast<size_t>(n), 0.0f), first(static_cast<size_t>(n), n), last(static_cast<size_t>(n), -1),
      rowWidth(n + 1), currentRow(0) {}

void EquationSystem::SetCoefficient(int row, int column, float value) {
    int n = rowWidth - 1;
    if (row < 0 || row >= n || column < 0 || column > n) return;
    At(row, column) = value;
    // The constant term stays out of the span, which is why it is handled apart wherever a row is
    // worked on.
    if (column == n) return;
    first[static_cast<size_t>(row)] = std::min(first[static_cast<size_t>(row)], column);
    last[static_cast<size_t>(row)] = std::max(last[static_cast<size_t>(row)], column);
}

void EquationSystem::Eliminate(int target, int row, int column, float factor) {
    const int n = rowWidth - 1;
    const size_t t = static_cast<size_t>(target);
    const int end = std::isfinite(factor) ? last[static_cast<size_t>(row)] : n - 1;
    At(target, n) -= At(row, n) * factor;
    for (int k = column; k <= end; ++k) At(target, k) -= At(row, k) * factor;
    first[t] = std::min(first[t], column);
    // Fill-in: a target spanning columns 1 to 2, less a row spanning 1 to 3, now spans 1 to 3.
    last[t] = std::max(last[t], end);
}

void EquationSystem::Solve() {
    const int n = rowWidth - 1;
    for (int i = 0; i < n; ++i) {
        // Rows whose span starts after column i hold an exact 0 there.
        int pivot = i;
        for (int j = i + 1; j < n; ++j)
            if (first[static_cast<size_t>(j)] <= i && std::fabs(At(j, i)) > std::fabs(At(pivot, i))) pivot = j;
        if (pivot != i) {
            const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(pivot);
            // Either row may hold values where the other is zero, so the swap covers both spans.
            const int from = std::min(first[a], first[b]);
            const int to = std::max(last[a], last[b]);
            for (int k = from; k <= to; ++k) std::swap(At(i, k), At(pivot, k));
            std::swap(At(i, n), At(pivot, n));
            std::swap(first[a], first[b]);
            std::swap(last[a], last[b]);
        }
        // A zero or non-finite pivot divides every row below into NaN or
        // infinity, zeros included: those rows are worked whole.
        const bool sound = std::isfinite(At(i, i)) && At(i, i) != 0;
        for (int j = i + 1; j < n; ++j) {
            if (sound && first[static_cast<size_t>(j)] > i) continue;
            float factor = At(j, i) / At(i, i);
            if (factor == 0) continue;
            Eliminate(j, i, i, factor);
        }
    }
    // Once an unknown is not finite, 0 times it is not 0: later rows then
    // take every column.
    bool finite = true;
    // Going upwards, each row needs only unknowns that are already solved.
    for (int i = n - 1; i >= 0; --i) {
        float sum = At(i, n);
        const int end = finite ? last[static_cast<size_t>(i)] : n - 1;
        for (int j = i + 1; j <= end; ++j) sum -= At(i, j) * solution[static_cast<size_t>(j)];
        solution[static_cast<size_t>(i)] = sum / At(i, i);
        finite = finite && std::isfinite(solution[static_cast<size_t>(i)]);
    }
}
