#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/foundation/Rect.h"

namespace Vilo {

// Which square cells of an image's pixels can show when the image is drawn
// with its alpha weighting what it adds, and which replace what they cover.
// A cell is empty when every pixel in it, and every pixel one step outside
// it, has zero alpha: a filtered sample reaches at most one pixel across, so
// the screen under an empty cell stays exactly as it was and the cell need
// not be drawn. A cell is opaque when all those pixels have full alpha: what
// it covers is replaced whether it is blended or not. Past the image's edge
// a sample repeats the edge's pixels when the texture is the image's size
// (clamped); in a larger texture what lies past the edge is not known, and
// the cells on the image's border are always visible and never opaque.
class VisibleCells {
public:
    static constexpr int kSide = 16;

    // Cells for a width x height image, all visible until pixels are noted.
    VisibleCells(int width, int height, bool clampedEdges);

    // Notes a part of width x height pixels at (x, y): alpha is read from the
    // top byte of each 0xAARRGGBB pixel, rows `stride` pixels apart.
    void NotePixels(int x, int y, int width, int height, const uint32_t* pixels, int stride);
    // Whether every pixel has been noted: only then can a cell be empty.
    bool Complete() const;

    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    bool IsEmpty(int column, int row) const;
    bool IsOpaque(int column, int row) const;
    // Whether any pixel of `area` (pixels of the image) can show: false only
    // when every cell it touches is empty.
    bool AnyVisible(const TRect<int>& area) const;
    // Whether every cell `area` touches is opaque (false for an empty area).
    bool AllOpaque(const TRect<int>& area) const;

    // Calls part(rect, opaque) with rectangles covering the visible cells of
    // `area` (pixels of the image), clipped to it: bands of cell rows from
    // the top, runs of visible cells of one opacity left to right, bands with
    // the same runs merged. opaque: every cell of the part is opaque.
    template <class Part>
    void ForEachVisiblePart(const TRect<int>& area, Part&& part) const;

private:
    struct Cell {
        uint32_t noted = 0;       // pixels of the cell seen so far
        bool reached = false;     // a pixel with alpha in the cell or one step outside it
        bool seeThrough = false;  // a pixel short of full alpha there
    };
    struct Run {
        int first, end;
        bool opaque;
        bool operator==(const Run&) const = default;
    };
    // Runs of visible cells in row `row` between columns first and last.
    void Runs(int row, int first, int last, std::vector<Run>& runs) const;
    bool Known(int column, int row) const;
    bool OnBorder(int column, int row) const;
    const Cell& At(int column, int row) const { return mCells[size_t(row) * size_t(mColumns) + size_t(column)]; }

    int mWidth, mHeight, mColumns, mRows;
    bool mClampedEdges;
    uint64_t mNoted = 0;
    std::vector<Cell> mCells;
};

template <class Part>
void VisibleCells::ForEachVisiblePart(const TRect<int>& area, Part&& part) const {
    const int right = area.x + area.width, bottom = area.y + area.height;
    if (area.width <= 0 || area.height <= 0) return;
    if (area.x < 0 || area.y < 0 || right > mWidth || bottom > mHeight || !Complete()) {
        part(area, false);
        return;
    }
    const int first = area.x / kSide, last = (right - 1) / kSide;
    std::vector<Run> runs, next;
    int bandTop = area.y;
    Runs(area.y / kSide, first, last, runs);
    for (int row = area.y / kSide;; ++row) {
        const int rowBottom = std::min(bottom, (row + 1) * kSide);
        const bool end = rowBottom >= bottom;
        if (!end) Runs(row + 1, first, last, next);
        if (end || next != runs) {
            for (const Run& run : runs) {
                const int l = std::max(area.x, run.first * kSide), r = std::min(right, run.end * kSide);
                part(TRect<int>(l, bandTop, r - l, rowBottom - bandTop), run.opaque);
            }
            bandTop = rowBottom;
            runs.swap(next);
        }
        if (end) return;
    }
}

} // namespace Vilo
