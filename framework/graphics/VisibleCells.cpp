/*
 * Sorts an image's pixels into square cells and answers which cells can be skipped or copied
 * without blending. Pixels arrive in parts through NotePixels, which sets flags on the cell a
 * pixel lies in and on the neighbours it touches. The queries read those flags only through Known,
 * so until enough pixels are noted no cell counts as empty or opaque. Doubt is settled on the side
 * of drawing: an unknown cell is visible and not opaque.
 */
#include "framework/graphics/VisibleCells.h"

namespace Vilo {

// Dividing after adding kSide - 1 rounds up, so a width of 17 gives (17 + 15) / 16 = 2 columns,
// the second one pixel wide. A negative size becomes zero and yields no cells.
VisibleCells::VisibleCells(int width, int height, bool clampedEdges)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mColumns((mWidth + kSide - 1) / kSide),
      mRows((mHeight + kSide - 1) / kSide), mClampedEdges(clampedEdges), mCells(size_t(mColumns) * size_t(mRows)) {}

void VisibleCells::NotePixels(int x, int y, int width, int height, const uint32_t* pixels, int stride) {
    // Only the part inside the image counts.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, mWidth), bottom = std::min(y + height, mHeight);
    for (int py = top; py < bottom; ++py) {
        // The pointer skips the clipped rows and columns: with x = -3, left is 0 and reading
        // starts at the row's fourth pixel.
        const uint32_t* row = pixels + size_t(py - y) * size_t(stride) + size_t(left - x);
        for (int px = left; px < right; ++px) {
            Cell& own = mCells[size_t(py / kSide) * size_t(mColumns) + size_t(px / kSide)];
            ++own.noted;
            ++mNoted;
            // The pixel reaches its own cell and those a step away from it:
            // it can show there, and unless at full alpha they are not opaque.
            const uint32_t alpha = row[px - left] >> 24;
            const bool shows = alpha != 0, seeThrough = alpha != 0xFF;
            own.reached = own.reached || shows;
            own.seeThrough = own.seeThrough || seeThrough;
            const int cx = px % kSide, cy = py % kSide;
            if (cx != 0 && cx != kSide - 1 && cy != 0 && cy != kSide - 1) continue; // no step leaves the cell
            // Pixel 15 reaches column 16 / 16 = 1, and pixel 16 reaches back to 15 / 16 = 0. The
            // clamps keep the indices inside the grid at the image's edges.
            const int c0 = std::max(px - 1, 0) / kSide, c1 = std::min(px + 1, mWidth - 1) / kSide;
            const int r0 = std::max(py - 1, 0) / kSide, r1 = std::min(py + 1, mHeight - 1) / kSide;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    Cell& cell = mCells[size_t(r) * size_t(mColumns) + size_t(c)];
                    cell.reached = cell.reached || shows;
                    cell.seeThrough = cell.seeThrough || seeThrough;
                }
        }
    }
}

bool VisibleCells::Complete() const { return mNoted >= uint64_t(mWidth) * uint64_t(mHeight); }

bool VisibleCells::OnBorder(int column, int row) const {
    return column == 0 || row == 0 || column == mColumns - 1 || row == mRows - 1;
}

// In the grid, every pixel known, each of the cell's noted once (more: a part
// noted twice, which may have been rewritten), and not on an unknown border.
bool VisibleCells::Known(int column, int row) const {
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows || !Complete()) return false;
    if (!mClampedEdges && OnBorder(column, row)) return false;
    // Cells in the last column or row may be cut short: in an image 20 wide, column 1 holds 4
    // pixels per row, so its full count is smaller.
    const int w = std::min(kSide, mWidth - column * kSide), h = std::min(kSide, mHeight - row * kSide);
    return At(column, row).noted == uint32_t(w) * uint32_t(h);
}

bool VisibleCells::IsEmpty(int column, int row) const { return Known(column, row) && !At(column, row).reached; }

bool VisibleCells::IsOpaque(int column, int row) const { return Known(column, row) && !At(column, row).seeThrough; }

bool VisibleCells::AnyVisible(const TRect<int>& area) const {
    if (area.width <= 0 || area.height <= 0) return false;
    const int right = area.x + area.width, bottom = area.y + area.height;
    // An area reaching outside the image can't be judged from the cells, so it counts as visible.
    if (area.x < 0 || area.y < 0 || right > mWidth || bottom > mHeight) return true;
    for (int row = area.y / kSide; row <= (bottom - 1) / kSide; ++row)
        for (int column = area.x / kSide; column <= (right - 1) / kSide; ++column)
            if (!IsEmpty(column, row)) return true;
    return false;
}

bool VisibleCells::AllOpaque(const TRect<int>& area) const {
    const int right = area.x + area.width, bottom = area.y + area.height;
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || right > mWidth || bottom > mHeight)
        return false;
    for (int row = area.y / kSide; row <= (bottom - 1) / kSide; ++row)
        for (int column = area.x / kSide; column <= (right - 1) / kSide; ++column)
            if (!IsOpaque(column, row)) return false;
    return true;
}

// An empty cell adds no run, so the next visible cell fails the end == c test and starts a new
// one. Cells that are empty, opaque, opaque and see-through, from column 0, give {1, 3, true} and
// {3, 4, false}. The vector is cleared first because ForEachVisiblePart reuses its two.
void VisibleCells::Runs(int row, int first, int last, std::vector<Run>& runs) const {
    runs.clear();
    for (int c = first; c <= last; ++c) {
        if (IsEmpty(c, row)) continue;
        const bool opaque = IsOpaque(c, row);
        if (!runs.empty() && runs.back().end == c && runs.back().opaque == opaque)
            runs.back().end = c + 1;
        else
            runs.push_back(Run{c, c + 1, opaque});
    }
}

} // namespace Vilo
