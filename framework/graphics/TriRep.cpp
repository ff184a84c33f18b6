/*
 * Turns the visible pixels of each image cel into a small set of triangles. GenerateLevel coarsens
 * a cel into a coverage grid, cuts the grid rows into spans, chains the spans into groups and
 * triangulates the outline of each group; each step reads what the one before it stored.
 * BuildTriRep keeps the result as a level with one region per cel, and GetRegionTrisPtr hands out
 * a region's triangles.
 */
#include <algorithm>
#include <cmath>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/TriRepGenerator.h"
#include "framework/platform/ios/IGraphicsDriver.h"

namespace Vilo {

using Point = TriRepGenerator::PointGroup::Point;

// --- Coverage grid --------------------------------------------------------

float TriRepGenerator::CoverageGrid::InitFromImage(const uint32_t* bits, int imageWidth, int imageHeight,
                                                   const TRect<int>& rect, int gridWidth, int gridHeight,
                                                   bool additive, float maxCoverage) {
    // Returns the covered share of the grid in percent. Above maxCoverage it also empties mCells,
    // which is how GenerateLevel learns that the cel gets no triangles.
    mWidth = gridWidth;
    mHeight = gridHeight;
    mCells.assign(size_t(gridWidth) * size_t(gridHeight), 0);
    if (rect.width <= 0 || rect.height <= 0 || gridWidth <= 0 || gridHeight <= 0) return 0;

    // Cell of every pixel row and column, by accumulating the float steps.
    auto cellsOf = [](int pixels, int cells) {
        std::vector<int> out(static_cast<size_t>(pixels));
        // With 64 pixels and 16 cells the step is 0.25, so pixels 0 to 3 fall in cell 0 and pixel
        // 63, at 15.75, in cell 15. The cap guards against rounding in the sum.
        float step = float(cells) / float(pixels), position = 0;
        for (int i = 0; i < pixels; ++i, position += step) out[size_t(i)] = std::min(int(position), cells - 1);
        return out;
    };
    std::vector<int> rowCell = cellsOf(rect.height, gridHeight), colCell = cellsOf(rect.width, gridWidth);
    // Only the part of the rectangle inside the image can be covered.
    const int iBegin = std::max(0, -rect.y), iEnd = std::min(rect.height, imageHeight - rect.y);
    const int jBegin = std::max(0, -rect.x), jEnd = std::min(rect.width, imageWidth - rect.x);
    // Black adds nothing in additive drawing, so 0xFF000000 counts as empty there but as covered
    // in normal drawing. Alpha 0 is empty in both.
    const uint32_t colourMask = additive ? 0x00FFFFFFu : 0xFFFFFFFFu;
    // A covered pixel also marks the cells of its four neighbours, growing
    // the coverage by one pixel before it is coarsened.
    for (int i = iBegin; i < iEnd; ++i) {
        const uint32_t* row = bits + size_t(rect.y + i) * size_t(imageWidth) + size_t(rect.x);
        uint8_t* cells = &mCells[size_t(rowCell[size_t(i)]) * size_t(gridWidth)];
        uint8_t* above = i > 0 ? &mCells[size_t(rowCell[size_t(i - 1)]) * size_t(gridWidth)] : nullptr;
        uint8_t* below = i + 1 < rect.height ? &mCells[size_t(rowCell[size_t(i + 1)]) * size_t(gridWidth)] : nullptr;
        for (int j = jBegin; j < jEnd; ++j) {
            const uint32_t p = row[j];
            if ((p >> 24) == 0 || (p & colourMask) == 0) continue;
            const size_t c = size_t(colCell[size_t(j)]);
            cells[c] = 1;
            if (j > 0) cells[colCell[size_t(j - 1)]] = 1;
            if (j + 1 < rect.width) cells[colCell[size_t(j + 1)]] = 1;
            if (above) above[c] = 1;
            if (below) below[c] = 1;
        }
    }
    // Close one-cell vertical gaps.
    for (int r = 1; gridHeight > 2 && r <= gridHeight - 2; ++r)
        for (int c = 0; c < gridWidth; ++c) {
            size_t at = size_t(r) * size_t(gridWidth) + size_t(c);
            // A rectangle with fewer pixel rows than the grid skips cell rows, which can leave
            // such gaps. Filling in place cannot cascade, because a cell is set only when the one
            // below it is already covered.
            if (!mCells[at] && mCells[at - size_t(gridWidth)] && mCells[at + size_t(gridWidth)]) mCells[at] = 1;
        }

    size_t count = size_t(std::count(mCells.begin(), mCells.end(), 1));
    float percent = float(count) / float(mCells.size()) * 100.0f;
    // On a 16 by 16 grid with a limit of 85, 217 covered cells (84.8 percent) keep the grid and
    // 218 (85.2 percent) empty it.
    if (percent > maxCoverage) mCells.clear();
    return percent;
}

// --- Spans ----------------------------------------------------------------

void TriRepGenerator::SpanSet::InitFromCoverageGrid(const CoverageGrid& grid) {
    mRows.assign(size_t(grid.mHeight), SpanRow());
    for (int row = 0; row < grid.mHeight; ++row)
        for (int c = 0; c < grid.mWidth;) {
            if (!grid.IsCovered(c, row)) {
                ++c;
                continue;
            }
            int first = c;
            while (c < grid.mWidth && grid.IsCovered(c, row)) ++c;
            mRows[size_t(row)].mSpans.push_back({first, c - 1, row});
        }
}

// Chains spans downwards into groups with at most one span per row. A span joins the first
// overlapping span above that nothing has continued yet. Where 0 to 9 lies above 0 to 3 and 6 to
// 9, the left one continues the group and the right one starts another. The marks are not reset
// here, so the spans must come fresh from InitFromCoverageGrid.
void TriRepGenerator::SpanSet::GroupMonotoneSpans() {
    mGroupCount = 0;
    for (size_t row = 0; row < mRows.size(); ++row)
        for (SpanRow::Span& span : mRows[row].mSpans) {
            if (row > 0)
                for (SpanRow::Span& above : mRows[row - 1].mSpans)
                    if (above.mAvailable && above.mFirst <= span.mLast && span.mFirst <= above.mLast) {
                        span.mGroup = above.mGroup;
                        above.mAvailable = false;
                        break;
                    }
            if (span.mGroup < 0) span.mGroup = mGroupCount++;
        }
}

bool TriRepGenerator::SpanSet::IsRangeOpen(int firstColumn, int lastColumn, int row) const {
    if (row < 0 || size_t(row) >= mRows.size()) return true;
    for (const SpanRow::Span& span : mRows[size_t(row)].mSpans)
        if (span.mFirst <= lastColumn && firstColumn <= span.mLast) return false;
    return true;
}

void TriRepGenerator::SpanSet::ConvertToTris(std::vector<Tri>& tris) {
    std::vector<std::unique_ptr<PointGroup>> groups;
    GeneratePointGroups(groups);
    TriangulatePointGroups(groups, tris);
}

void TriRepGenerator::SpanSet::GeneratePointGroups(std::vector<std::unique_ptr<PointGroup>>& groups) {
    struct Bar {
        int left, right, row;
    };
    std::vector<std::vector<Bar>> bars(static_cast<size_t>(mGroupCount));
    std::vector<const SpanRow::Span*> lastSpan(size_t(mGroupCount), nullptr);
    for (const SpanRow& row : mRows)
        for (const SpanRow::Span& span : row.mSpans) {
            size_t g = size_t(span.mGroup);
            const SpanRow::Span* previous = lastSpan[g];
            if (!previous)
                bars[g].push_back({span.mFirst, span.mLast, span.mRow});
            else
                bars[g].push_back(
                    {std::min(span.mFirst, previous->mFirst), std::max(span.mLast, previous->mLast), span.mRow});
            lastSpan[g] = &span;
        }

    for (size_t g = 0; g < bars.size(); ++g) {
        if (!lastSpan[g]) continue;
        bars[g].push_back({lastSpan[g]->mFirst, lastSpan[g]->mLast, lastSpan[g]->mRow + 1});
        auto group = std::make_unique<PointGroup>();
        const std::vector<Bar>& b = bars[g];
        group->AddLeftChainPoint(b[0].left, b[0].row, POINT_NORMAL);
        group->AddRightChainPoint(b[0].right + 1, b[0].row, POINT_NORMAL);
        for (size_t i = 1; i < b.size(); ++i) {
            const Bar& p = b[i - 1];
            const Bar& n = b[i];
            if (n.left < p.left && !IsRangeOpen(n.left, p.left - 1, p.row))
                group->AddLeftChainPoint(p.left, n.row, POINT_CORNER_DOWN_FIRST);
            else if (n.left > p.left && !IsRangeOpen(p.left, n.left - 1, p.row))
                group->AddLeftChainPoint(n.left, p.row, POINT_CORNER_ACROSS_FIRST);
            group->AddLeftChainPoint(n.left, n.row, POINT_NORMAL);

            if (n.right > p.right && !IsRangeOpen(p.right + 1, n.right, p.row))
                group->AddRightChainPoint(p.right + 1, n.row, POINT_CORNER_DOWN_FIRST);
            else if (n.right < p.right && !IsRangeOpen(n.right + 1, p.right, p.row))
                group->AddRightChainPoint(n.right + 1, p.row, POINT_CORNER_ACROSS_FIRST);
            group->AddRightChainPoint(n.right + 1, n.row, POINT_NORMAL);
        }
        group->RemoveRedundantPoints();
        groups.push_back(std::move(group));
    }
}

void TriRepGenerator::SpanSet::AddTri(std::vector<Tri>& tris, const Point* const points[3], float sizeX,
                                      float sizeY) const {
    const Point* a = points[0];
    const Point* b = points[1];
    const Point* c = points[2];
    if (GetWinding(float(a->mX), float(a->mY), float(b->mX), float(b->mY), float(c->mX), float(c->mY)) < 0)
        std::swap(b, c);
    tris.emplace_back(float(a->mX) / sizeX, float(a->mY) / sizeY, float(b->mX) / sizeX, float(b->mY) / sizeY,
                      float(c->mX) / sizeX, float(c->mY) / sizeY);
}

namespace {

// The point keeps its own links and its storage in mPoints, so a loop that stands on it can still
// go on.
void Unlink(Point* p) {
    p->mPrev->mNext = p->mNext;
    p->mNext->mPrev = p->mPrev;
    p->mType = TriRepGenerator::POINT_REMOVED;
}

} // namespace

void TriRepGenerator::SpanSet::TriangulatePointGroups(std::vector<std::unique_ptr<PointGroup>>& groups,
                                                      std::vector<Tri>& tris) {
    // The row count scales both axes, so the grid has to be square, as the 16 by 16 one from
    // BuildTriRep is.
    float size = float(mRows.size());
    for (auto& group : groups) {
        // Corner ears first: each right-angled step becomes its own triangle.
        for (Point* head : {group->mLeftHead, group->mRightHead})
            for (Point* c = head->mNext; c != head; c = c->mNext) {
                // The ear takes the horizontal piece of the step out of the chain. Near a chain
                // end one of the three would be the head, which has no position, so no ear is cut
                // there.
                if (c->mType == POINT_CORNER_DOWN_FIRST && c->mNext != head && c->mNext->mNext != head) {
                    const Point* ear[3] = {c, c->mNext, c->mNext->mNext};
                    AddTri(tris, ear, size, size);
                    Unlink(c->mNext);
                } else if (c->mType == POINT_CORNER_ACROSS_FIRST && c->mPrev != head && c->mPrev->mPrev != head) {
                    const Point* ear[3] = {c->mPrev->mPrev, c->mPrev, c};
                    AddTri(tris, ear, size, size);
                    Unlink(c->mPrev);
                }
                if (c->mType != POINT_NORMAL) c->mType = POINT_NORMAL;
            }

        std::vector<Point*> points;
        for (Point* head : {group->mLeftHead, group->mRightHead})
            for (Point* p = head->mNext; p != head; p = p->mNext) points.push_back(p);
        if (points.size() <= 2) continue;
        std::stable_sort(points.begin(), points.end(),
                         [](const Point* a, const Point* b) { return a->mY != b->mY ? a->mY < b->mY : a->mX < b->mX; });

        auto adjacent = [](const Point* v, const Point* p) { return v->mNext == p || v->mPrev == p; };
        // Sweeps down over both chains; the stack holds the points that still border open area.
        // For a block with corners (2,0), (6,0), (2,4) and (6,4), point (2,4) is linked to the
        // front and closes a triangle with the first two; then (6,4) is linked to the new front
        // (6,0) and closes the second.
        std::vector<Point*> stack = {points[0], points[1]};
        for (size_t i = 2; i < points.size(); ++i) {
            Point* v = points[i];
            bool toFront = adjacent(v, stack.front()), toBack = adjacent(v, stack.back());
            // The point continues the chain opposite the later stack entries, so it is fanned to
            // each stacked pair. Only the last entry and the new point still border open area.
            if (toFront && !toBack) {
                for (size_t j = 1; j < stack.size(); ++j) {
                    const Point* tri[3] = {stack[j - 1], stack[j], v};
                    AddTri(tris, tri, size, size);
                }
                stack = {stack.back(), v};
            } else if (toBack && !toFront) {
                bool onLeft = v->mHead == group->mLeftHead;
                while (stack.size() > 1) {
                    Point* a = stack[stack.size() - 2];
                    Point* b = stack.back();
                    float winding = GetWinding(float(a->mX), float(a->mY), float(b->mX), float(b->mY), float(v->mX),
                                               float(v->mY));
                    // On the same chain, stacked points are closed off until a triangle would fall
                    // outside the outline. The inside of the right chain lies on the other side,
                    // so the sign flips.
                    if ((onLeft && winding > 0) || (!onLeft && winding < 0)) break;
                    const Point* tri[3] = {a, b, v};
                    AddTri(tris, tri, size, size);
                    stack.pop_back();
                }
                stack.push_back(v);
            }
        }
    }
}

// --- Point groups ---------------------------------------------------------

TriRepGenerator::PointGroup::PointGroup() : mLeftHead(nullptr), mRightHead(nullptr) { Init(); }

// Each chain is a circular list closed by a head. A head linked to itself is an empty chain, so
// Append needs no special case. Clearing mPoints destroys all earlier points, heads included.
void TriRepGenerator::PointGroup::Init() {
    mPoints.clear();
    for (Point** head : {&mLeftHead, &mRightHead}) {
        mPoints.push_back(std::make_unique<Point>());
        Point* h = mPoints.back().get();
        h->mType = POINT_HEAD;
        h->mNext = h->mPrev = h->mHead = h;
        *head = h;
    }
}

void TriRepGenerator::PointGroup::Append(Point* head, int x, int y, EPointType type) {
    mPoints.push_back(std::make_unique<Point>());
    Point* p = mPoints.back().get();
    p->mX = x;
    p->mY = y;
    p->mType = type;
    p->mHead = head;
    p->mPrev = head->mPrev;
    p->mNext = head;
    head->mPrev->mNext = p;
    head->mPrev = p;
}

// Drops normal points in line with both neighbours, but never a chain end. The previous neighbour
// is read after earlier removals, so (2,0), (2,1), (2,2), (2,3) shrinks to its two ends in one
// pass.
bool TriRepGenerator::PointGroup::RemoveCollinear(Point* head) {
    bool removed = false;
    for (Point* p = head->mNext; p != head;) {
        Point* next = p->mNext;
        if (p->mType == POINT_NORMAL && p->mPrev != head && next != head) {
            int dx1 = p->mX - p->mPrev->mX, dy1 = p->mY - p->mPrev->mY;
            int dx2 = next->mX - p->mX, dy2 = next->mY - p->mY;
            bool collinear = (dx1 == 0 && dx2 == 0) ||
                             (dx1 != 0 && dx2 != 0 &&
                              std::fabs(float(dy1) / float(dx1) - float(dy2) / float(dx2)) < 0.000001f);
            if (collinear) {
                Unlink(p);
                removed = true;
            }
        }
        p = next;
    }
    return removed;
}

bool TriRepGenerator::PointGroup::CutCorners(Point* head, bool leftChain) {
    // Left chains cut a diagonal step down-right followed by a short drop,
    // or a short drop followed by a step down-left; right chains mirror it.
    int sign = leftChain ? 1 : -1;
    bool marked = false;
    for (Point* b = head->mNext; b != head; b = b->mNext) {
        Point* a = b->mPrev;
        Point* c = b->mNext;
        if (a == head || c == head) continue;
        if (a->mType != POINT_NORMAL || b->mType != POINT_NORMAL || c->mType != POINT_NORMAL) continue;
        int d1x = b->mX - a->mX, d1y = b->mY - a->mY, d2x = c->mX - b->mX, d2y = c->mY - b->mY;
        bool diagonalThenDrop = d1x == sign * d1y && d1y > 0 && d2x == 0 && d2y <= 4;
        bool dropThenDiagonal = d1x == 0 && d1y <= 4 && d2x == -sign * d2y && d2y > 0;
        if (diagonalThenDrop || dropThenDiagonal) {
            b->mType = POINT_TO_REMOVE;
            marked = true;
        }
    }
    for (Point* p = head->mNext; p != head;) {
        Point* next = p->mNext;
        if (p->mType == POINT_TO_REMOVE) Unlink(p);
        p = next;
    }
    return marked;
}

// One removal can make others possible, so the passes repeat until none removes a point. Each
// repeat has unlinked at least one, so the loop ends.
void TriRepGenerator::PointGroup::RemoveRedundantPoints() {
    for (;;) {
        bool removed = false;
        removed |= RemoveCollinear(mLeftHead);
        removed |= RemoveCollinear(mRightHead);
        removed |= CutCorners(mLeftHead, true);
        removed |= CutCorners(mRightHead, false);
        if (!removed) return;
    }
}

// --- Levels ---------------------------------------------------------------

bool TriRepGenerator::GenerateLevel(Level& level, MemoryImage* image, int gridWidth, int gridHeight,
                                    bool additive) {
    level.mGridWidth = gridWidth;
    level.mGridHeight = gridHeight;
    level.mCelCols = image->mCelCols;
    level.mCelRows = image->mCelRows;
    level.mRegions.clear();
    if (image->mCelCols <= 0 || image->mCelRows <= 0 || image->mWidth <= 0 || image->mHeight <= 0) return false;

    // An image inside an atlas is read from the atlas pixels at its parent offset. The cel is then
    // in atlas coordinates, while the region rectangle stays relative to the image.
    MemoryImage* atlas = image->mParentImage ? image->mParentImage->AsMemoryImage() : nullptr;
    TRect<int> source = atlas ? TRect<int>(image->mParentLeft, image->mParentTop, image->mWidth, image->mHeight)
                              : TRect<int>(0, 0, image->mWidth, image->mHeight);
    MemoryImage* pixels = atlas ? atlas : image;
    const uint32_t* bits = pixels->GetBits();
    float imageW = float(image->mWidth), imageH = float(image->mHeight);
    float atlasW = float(pixels->mWidth), atlasH = float(pixels->mHeight);
    int celW = source.width / image->mCelCols, celH = source.height / image->mCelRows;

    for (int row = 0; row < image->mCelRows; ++row)
        for (int col = 0; col < image->mCelCols; ++col) {
            TRect<int> cel(source.x + col * celW, source.y + row * celH, celW, celH);
            // Every cel adds a region, even one that ends up without triangles, because
            // GetRegionTrisPtr finds regions by col + row * mCelCols.
            level.mRegions.emplace_back();
            Level::Region& region = level.mRegions.back();
            region.mRect = TRect<int>(cel.x - source.x, cel.y - source.y, celW, celH);

            CoverageGrid grid;
            grid.InitFromImage(bits, pixels->mWidth, pixels->mHeight, cel, gridWidth, gridHeight, additive, 85.0f);
            if (grid.mCells.empty()) continue;
            SpanSet spans;
            spans.InitFromCoverageGrid(grid);
            spans.GroupMonotoneSpans();
            spans.ConvertToTris(region.mTris);
            for (Tri& tri : region.mTris)
                for (Tri::Vertex& v : tri.mVertices) {
                    // u and v arrive as fractions of the cel and are saved before being
                    // overwritten. x and y become fractions of the image, u and v of the pixel
                    // source. For a 64 wide image at 128 in a 256 wide atlas, with two cels
                    // across, 0.5 in the second cel gives x 0.75 and u 0.6875.
                    float gx = v.u, gy = v.v;
                    v.x = gx * float(celW) / imageW + float(cel.x - source.x) / imageW;
                    v.y = gy * float(celH) / imageH + float(cel.y - source.y) / imageH;
                    v.u = gx * float(celW) / atlasW + float(cel.x) / atlasW;
                    v.v = gy * float(celH) / atlasH + float(cel.y) / atlasH;
                }
        }
    return !level.mRegions.empty();
}

// --- The memory image's tri-reps -----------------------------------------

bool MemoryImage::BuildTriReps(bool force) {
    IGraphicsDriver* driver = mApp ? mApp->mGraphicsDriver : nullptr;
    if (driver && (driver->GetRenderModeFlags() & IGraphicsDriver::RENDERMODEF_NOTRIREPS)) return false;
    bool ok = true;
    // With neither flag set there is no normal set to build. The additive one is always tried,
    // since opaque black can be left out there.
    if (mAnyTransparent || mAnyTranslucent) ok = BuildTriRep(&mNormalTriRep, false, force);
    return BuildTriRep(&mAdditiveTriRep, true, force) && ok;
}

bool MemoryImage::BuildTriRep(TriRep* rep, bool additive, bool force) {
    // True means that nothing went wrong, not that a level exists: images under 32 pixels either
    // way also return true. Existing levels are kept unless force is set.
    if (!rep->mLevels.empty() && !force) return true;
    if (HasImageFlag(IMGFLAG_RENDERTARGET | IMGFLAG_NOTRIREP)) return true;
    rep->mLevels.clear();
    if (mWidth < 32 || mHeight < 32) return true;
    rep->mLevels.emplace_back();
    if (!TriRepGenerator::GenerateLevel(rep->mLevels.back(), this, 16, 16, additive)) rep->mLevels.pop_back();
    return true;
}

MemoryImage::TriRep::Level* MemoryImage::TriRep::GetLevelForScreenSpaceUsage(float usage, bool) {
    // The negated comparison also turns away a NaN usage.
    if (mLevels.empty() || !(usage > 0.001f)) return nullptr;
    return &mLevels.back();
}

MemoryImage::TriRep::Tri* MemoryImage::TriRep::Level::GetRegionTrisPtr(int* count, MemoryImage* image,
                                                                         const TRect<int>& srcRect, bool) {
    // A level built for another cel layout no longer fits the image. Beyond that, only a rectangle
    // of exactly one cel's size gets triangles. count is written only once a region has been
    // found, and the returned pointer lasts until the levels are rebuilt.
    if (mCelCols != image->mCelCols || mCelRows != image->mCelRows) return nullptr;
    int celW = image->GetCelWidth(), celH = image->GetCelHeight();
    if (celW <= 0 || celH <= 0 || srcRect.width != celW || srcRect.height != celH) return nullptr;
    if (srcRect.x < 0 || srcRect.y < 0) return nullptr;
    int col = srcRect.x / celW, row = srcRect.y / celH;
    if (col >= mCelCols || row >= mCelRows) return nullptr;
    Region& region = mRegions[size_t(col + row * mCelCols)];
    *count = int(region.mTris.size());
    return region.mTris.empty() ? nullptr : region.mTris.data();
}

} // namespace Vilo
