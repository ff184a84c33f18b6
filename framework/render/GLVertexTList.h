#pragma once

#include <algorithm>
#include <functional>
#include <memory>

namespace Vilo {

// A growable list of native vertices with room for 100 inside the object, so
// that the polygons of fills and clipped blits need no heap allocation.
template <class Vertex>
class VertexTList {
public:
    static constexpr int kInline = 100;

    VertexTList() = default;
    VertexTList(const VertexTList&) = delete;
    VertexTList& operator=(const VertexTList& other) {
        if (this == &other) return *this;
        reserve(other.mSize);
        std::copy_n(other.mStorage, other.mSize, mStorage);
        mSize = other.mSize;
        return *this;
    }

    void push_back(const Vertex& vertex) {
        if (mSize == mCapacity) reserve(2 * mCapacity);
        mStorage[mSize++] = vertex;
    }
    // Grows to exactly n vertices when n is above the capacity.
    void reserve(int n) {
        if (n <= mCapacity) return;
        std::unique_ptr<Vertex[]> block(new Vertex[size_t(n)]);
        std::copy_n(mStorage, mSize, block.get());
        mHeap = std::move(block);
        mStorage = mHeap.get();
        mCapacity = n;
    }
    void clear() { mSize = 0; }
    int size() const { return mSize; }
    int capacity() const { return mCapacity; }
    const Vertex* data() const { return mStorage; }
    Vertex& operator[](int i) { return mStorage[i]; }
    const Vertex& operator[](int i) const { return mStorage[i]; }

private:
    Vertex mInline[kInline];
    std::unique_ptr<Vertex[]> mHeap;
    Vertex* mStorage = mInline;
    int mSize = 0;
    int mCapacity = kInline;
};

// One Sutherland-Hodgman pass against an axis-aligned boundary. Outside is
// the test applied to (coordinate, bound): less<float> clips at the left and
// top edges (which are inside), greater_equal<float> at the right and bottom
// edges (which are outside).
template <class Vertex, class Outside>
class PointClipper {
public:
    // Clips the closed polygon `in` against one boundary into `out`.
    static void ClipPoints(int axis, float bound, const VertexTList<Vertex>& in, VertexTList<Vertex>& out) {
        const int n = in.size();
        if (n < 2) return;
        for (int i = 0; i < n; ++i) ClipPoint(axis, bound, in[i == 0 ? n - 1 : i - 1], in[i], out);
    }

    static void ClipPoint(int axis, float bound, const Vertex& previous, const Vertex& current,
                          VertexTList<Vertex>& out) {
        const Outside outside;
        const float cp = Vertex::GetCoord(previous, axis), cc = Vertex::GetCoord(current, axis);
        const bool previousOut = outside(cp, bound), currentOut = outside(cc, bound);
        if (previousOut != currentOut) out.push_back(Vertex::Interpolate(previous, current, (bound - cp) / (cc - cp)));
        if (!currentOut) out.push_back(current);
    }
};

} // namespace Vilo
