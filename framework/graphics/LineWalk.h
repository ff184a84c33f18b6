#pragma once

// The pixel walks of software lines, shared by the memory image and the
// device image: a Bresenham walk for aliased lines and a Wu walk with 16.16
// coverage for anti-aliased ones. Both hand pixels to a plot callback, which
// does the blending and keeps writes inside the target.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Vilo::LineWalk {

// Calls plot(x, y) for the pixels of a sloped line (Bresenham from the first
// end point, stopping when a diagonal step leaves the end points' bounding
// box). correctStart adjusts the error term by the start point's fraction.
template <class Plot>
void StepLine(double x1, double y1, double x2, double y2, bool correctStart, Plot&& plot) {
    double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    double dx = x2 - x1, dy = y2 - y1;
    bool xMajor = std::fabs(dy) < std::fabs(dx);
    // Walk along the major axis: a is the major coordinate, b the minor one.
    double a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1, a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
    double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    int bStep = 1;
    if (db < 0) {
        db = -db;
        bStep = -1;
    }
    auto emit = [&](int a, int b) { xMajor ? plot(a, b) : plot(b, a); };
    emit(int(a1), int(b1));
    int ca = int(a1 + 1.0), cb = int(b1);
    int err = int(2 * db - da);
    int incDiag = int(2 * (db - da));
    int incStraight = int(2 * db);
    if (correctStart) err = int(incStraight * (b1 - int(b1)) + err);
    while (ca <= a2) {
        if (err > 0) {
            err += incDiag;
            cb += bStep;
            int cx = xMajor ? ca : cb, cy = xMajor ? cb : ca;
            if (cx < minX || cy < minY || cx > maxX || cy > maxY) return;
        } else {
            err += incStraight;
        }
        emit(ca, cb);
        ++ca;
    }
}

// 0..2^32-1 from a double, saturating instead of wrapping.
inline uint32_t SaturateU32(double value) {
    if (!(value > 0)) return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
}

// Calls plot(x, y, weight) with weights 0..255 for the pixels of an
// anti-aliased line, walked from the end with the smaller row: the start
// pixel, for each step the pixel and its neighbour (the next column in the
// walk's direction, or the row below, which is only offered above the last
// of height rows), then the end pixel.
template <class Plot>
void WuLine(double x1, double y1, double x2, double y2, int height, Plot&& plot) {
    int xs = int(x1), ys = int(y1), xe = int(x2), ye = int(y2);
    if (ye < ys) {
        std::swap(xs, xe);
        std::swap(ys, ye);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int n = xe - xs, xStep = 1;
    double dx = x2 - x1;
    if (n < 0) {
        n = -n;
        dx = -dx;
        xStep = -1;
    }
    int m = ye - ys;
    double dy = y2 - y1;
    uint32_t acc = 0x10000u - uint32_t((1 - std::fabs(float(x1 - xs))) * (1 - std::fabs(float(y1 - ys))) * 65536.0f);
    int cx = xs, cy = ys;
    plot(cx, cy, 255 - ((acc >> 8) & 255));
    if (n >= m && n > 0) {
        uint32_t step = SaturateU32(dy / dx * 65536.0);
        for (int i = 0; i < n - 1; ++i) {
            acc += step;
            if (acc >= 0x10000) {
                acc &= 0xFFFF;
                ++cy;
            }
            cx += xStep;
            uint32_t f = (acc >> 8) & 255;
            plot(cx, cy, 255 - f);
            if (cy < height - 1) plot(cx, cy + 1, f);
        }
    } else if (m > n) {
        uint32_t step = SaturateU32(dx / dy * 65536.0);
        for (int i = 0; i < m - 1; ++i) {
            acc += step;
            if (acc >= 0x10000) {
                acc &= 0xFFFF;
                cx += xStep;
            }
            ++cy;
            uint32_t f = (acc >> 8) & 255;
            plot(cx, cy, 255 - f);
            plot(cx + xStep, cy, f);
        }
    }
    plot(xe, ye, 255 - ((acc >> 8) & 255));
}

} // namespace Vilo::LineWalk
