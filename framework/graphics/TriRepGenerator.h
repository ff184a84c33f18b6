#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/foundation/Rect.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

// Builds the triangle representation of an image's cels: each cel's pixels
// become a coarse coverage grid, the grid horizontal spans, the spans
// y-monotone outlines and the outlines triangles.
class TriRepGenerator {
public:
    using Tri = MemoryImage::TriRep::Tri;
    using Level = MemoryImage::TriRep::Level;

    // One cel's coverage at grid resolution; no cells when it was too covered.
    class CoverageGrid {
    public:
        std::vector<uint8_t> mCells; // 1 = covered; empty when dropped
        int mWidth = 0;
        int mHeight = 0;

        // Builds the grid of rect in the pixels (imageWidth x imageHeight);
        // returns the covered percentage. Pixels outside the image are uncovered.
        float InitFromImage(const uint32_t* bits, int imageWidth, int imageHeight, const TRect<int>& rect,
                            int gridWidth, int gridHeight, bool additive, float maxCoverage);
        bool IsCovered(int column, int row) const { return mCells[size_t(row) * size_t(mWidth) + size_t(column)]; }
    };

    class SpanRow {
    public:
        struct Span {
            int mFirst;
            int mLast;
            int mRow;
            int mGroup = -1;
            bool mAvailable = true;
        };
        std::vector<Span> mSpans;
    };

    enum EPointType {
        POINT_NORMAL = 0,
        POINT_CORNER_DOWN_FIRST = 1,
        POINT_CORNER_ACROSS_FIRST = 2,
        POINT_HEAD = 3,
        POINT_REMOVED = 4,
        POINT_TO_REMOVE = 5,
    };

    // The outline of one group of spans: a left and a right chain, each a
    // circular doubly-linked list through a head point without coordinates.
    class PointGroup {
    public:
        struct Point {
            int mX = 0;
            int mY = 0;
            EPointType mType = POINT_NORMAL;
            Point* mNext = nullptr;
            Point* mPrev = nullptr;
            Point* mHead = nullptr;
        };

        PointGroup();
        PointGroup(const PointGroup&) = delete;
        PointGroup& operator=(const PointGroup&) = delete;

        void Init();
        void AddLeftChainPoint(int x, int y, EPointType type) { Append(mLeftHead, x, y, type); }
        void AddRightChainPoint(int x, int y, EPointType type) { Append(mRightHead, x, y, type); }
        void RemoveRedundantPoints();

        Point* mLeftHead;
        Point* mRightHead;

    private:
        void Append(Point* head, int x, int y, EPointType type);
        bool RemoveCollinear(Point* head);
        bool CutCorners(Point* head, bool leftChain);

        std::vector<std::unique_ptr<Point>> mPoints; // every point created, heads included
    };

    class SpanSet {
    public:
        std::vector<SpanRow> mRows;
        int mGroupCount = 0;

        void InitFromCoverageGrid(const CoverageGrid& grid);
        void GroupMonotoneSpans();
        // Outlines, then triangles in grid-normalised coordinates.
        void ConvertToTris(std::vector<Tri>& tris);
        // True when no span of the row overlaps the columns.
        bool IsRangeOpen(int firstColumn, int lastColumn, int row) const;
        void AddTri(std::vector<Tri>& tris, const PointGroup::Point* const points[3], float sizeX, float sizeY) const;
        static float GetWinding(float x0, float y0, float x1, float y1, float x2, float y2) {
            return (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
        }

    private:
        void GeneratePointGroups(std::vector<std::unique_ptr<PointGroup>>& groups);
        void TriangulatePointGroups(std::vector<std::unique_ptr<PointGroup>>& groups, std::vector<Tri>& tris);
    };

    // Fills one level with the triangles of every cel; true when it has a region.
    static bool GenerateLevel(Level& level, MemoryImage* image, int gridWidth, int gridHeight, bool additive);
};

} // namespace Vilo
