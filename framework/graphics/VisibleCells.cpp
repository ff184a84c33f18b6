#include "framework/graphics/VisibleCells.h"

namespace Vilo {

VisibleCells::VisibleCells(int width, int height, bool clampedEdges)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mColumns((mWidth + kSide - 1) / kSide),
      mRows((mHeight + kSide - 1) / kSide), mClampedEdges(clampedEdges), mCells(size_t(mColumns) * size_t(mRows)) {}

uint32_t VisibleCells::CellPixels(int column, int row) const {
    const int w = std::min(kSide, mWidth - column * kSide), h = std::min(kSide, mHeight - row * kSide);
    return uint32_t(w) * uint32_t(h);
}

void VisibleCells::NotePixels(int x, int y, int width, int height, const uint32_t* pixels, int stride) {
    // Only the part inside the image counts.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, mWidth), bottom = std::min(y + height, mHeight);
    for (int py = top; py < bottom; ++py) {
        const uint32_t* row = pixels + size_t(py - y) * size_t(stride) + size_t(left - x);
        for (int px = left; px < right; ++px) {
            Cell& cell = mCells[size_t(py / kSide) * size_t(mColumns) + size_t(px / kSide)];
            ++cell.noted;
            ++mNoted;
            if ((row[px - left] >> 24) == 0) continue;
            // The pixel reaches its own cell and those a step away from it.
            const int c0 = std::max(px - 1, 0) / kSide, c1 = std::min(px + 1, mWidth - 1) / kSide;
            const int r0 = std::max(py - 1, 0) / kSide, r1 = std::min(py + 1, mHeight - 1) / kSide;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) mCells[size_t(r) * size_t(mColumns) + size_t(c)].reached = true;
        }
    }
}

bool VisibleCells::Complete() const { return mNoted >= uint64_t(mWidth) * uint64_t(mHeight); }

bool VisibleCells::IsEmpty(int column, int row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows || !Complete()) return false;
    if (!mClampedEdges && (column == 0 || row == 0 || column == mColumns - 1 || row == mRows - 1)) return false;
    const Cell& cell = mCells[size_t(row) * size_t(mColumns) + size_t(column)];
    return !cell.reached && cell.noted == CellPixels(column, row); // more: a part noted twice, not known
}

void VisibleCells::Runs(int row, int first, int last, std::vector<int>& runs) const {
    runs.clear();
    for (int c = first; c <= last; ++c) {
        if (IsEmpty(c, row)) continue;
        if (!runs.empty() && runs.back() == c)
            runs.back() = c + 1;
        else {
            runs.push_back(c);
            runs.push_back(c + 1);
        }
    }
}

} // namespace Vilo
