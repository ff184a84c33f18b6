#include "framework/foundation/DividePoly.h"

namespace Vilo {

namespace {

constexpr int kMaxPoints = 100;

using Point = TPoint<float>;

// 0 when the polygon's shoelace sum is >= 0, 1 otherwise.
int orientation(int count, const Point* points) {
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % count];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum >= 0 ? 0 : 1;
}

// 0 when the turn a -> b -> c is counter-clockwise or straight, 1 otherwise.
int determinant(int a, int b, int c, const Point* points) {
    const Point& pa = points[a];
    const Point& pb = points[b];
    const Point& pc = points[c];
    float cross = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
    return cross >= 0 ? 0 : 1;
}

// True unless a remaining point other than the three lies inside the triangle.
bool no_interior(int prev, int ear, int next, const Point* points, const int* indices, int n, int orient) {
    for (int i = 0; i < n; ++i) {
        int v = indices[i];
        if (v == prev || v == ear || v == next) continue;
        if (determinant(ear, prev, v, points) != orient && determinant(prev, next, v, points) != orient &&
            determinant(next, ear, v, points) != orient)
            return false;
    }
    return true;
}

float distance2(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    float dy = y2 - y1;
    return dx * dx + dy * dy;
}

} // namespace

bool DividePoly(const Point* points, int count, Point (*triangles)[3], int maxTriangles, int* triangleCount) {
    if (count > kMaxPoints) return false;
    *triangleCount = 0;
    if (count < 3) return false;
    int orient = orientation(count, points);
    int indices[kMaxPoints];
    for (int i = 0; i < count; ++i) indices[i] = i;
    int n = count;

    auto emit = [&](int a, int b, int c) {
        Point* t = triangles[*triangleCount];
        t[0] = points[a];
        t[1] = points[b];
        t[2] = points[c];
        ++*triangleCount;
    };

    while (n > 3) {
        int bestEar = -1;
        float bestDistance = 0;
        for (int i = 0; i < n; ++i) {
            int prev = indices[(i + n - 1) % n];
            int ear = indices[i];
            int next = indices[(i + 1) % n];
            if (determinant(prev, ear, next, points) != orient) continue;
            if (!no_interior(prev, ear, next, points, indices, n, orient)) continue;
            float d = distance2(points[prev].x, points[prev].y, points[next].x, points[next].y);
            if (bestEar < 0 || d < bestDistance) {
                bestEar = i;
                bestDistance = d;
            }
        }
        if (bestEar < 0 || *triangleCount >= maxTriangles) return false;
        emit(indices[(bestEar + n - 1) % n], indices[bestEar], indices[(bestEar + 1) % n]);
        for (int i = bestEar; i < n - 1; ++i) indices[i] = indices[i + 1];
        --n;
    }
    if (*triangleCount >= maxTriangles) return false;
    emit(indices[0], indices[1], indices[2]);
    return true;
}

} // namespace Vilo
