/*
 * Sets a line of text with FreeType at four times its size, merges the glyphs into one
 * inside/outside mask and turns that into a signed distance field, from which shapes are sampled.
 * The constructor does all the work, and an early return leaves mField null, which is what Empty
 * reports. At hands out closures that share the finished, constant field, so they may outlive the
 * Lettering. Glyph placement is in oversampled cells; the public measurements are in canvas
 * pixels.
 */
#include "tools/contentgen/paint/Lettering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace contentgen {

namespace {

// The glyphs are set this many times larger than drawn, so that the field's
// edge is finer than the canvas's 4x4 coverage samples.
constexpr int kOversample = 4;

// Working space of Distance1D for lines of up to n cells.
struct Envelope {
    // mZ has one entry more than there are cells, since n parabolas are bounded by n + 1 borders.
    explicit Envelope(int n) : mD(size_t(n)), mZ(size_t(n) + 1), mV(size_t(n)) {}
    std::vector<double> mD, mZ;
    std::vector<int> mV;
};

// Squared distances along one line of n cells to the nearest zero cell
// (Felzenszwalb and Huttenlocher's lower envelope of parabolas), in place.
void Distance1D(double* f, int n, Envelope& e)
{
    double* d = e.mD.data();
    double* z = e.mZ.data();
    int* v = e.mV.data();
    // Where the parabolas rooted at q and p cross. With f zero at cells 0 and 3 this is 9 / 6 =
    // 1.5, midway between them.
    const auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / double(2 * q - 2 * p);
    };
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // A parabola whose stretch would start after the new crossing is hidden, so it is dropped.
        // The minus infinity in z[0] stops this before k falls below 0.
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < double(q))
            ++k;
        // Written to d because f[v[k]] may still be needed for later cells; f is replaced only
        // after the pass.
        d[q] = double(q - v[k]) * double(q - v[k]) + f[v[k]];
    }
    std::copy(d, d + n, f);
}

// Distances of every cell to the nearest cell where `target` holds.
std::vector<float> DistanceTo(const std::vector<bool>& target, int w, int h)
{
    // Finite on purpose: infinities would subtract to NaN in meet. It stands for a million cells
    // squared, far beyond a real line of text.
    constexpr double kFar = 1e12;
    std::vector<double> dist(size_t(w) * size_t(h));
    for (size_t i = 0; i < dist.size(); ++i)
        dist[i] = target[i] ? 0 : kFar;
    Envelope envelope(std::max(w, h));
    std::vector<double> column(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            column[size_t(y)] = dist[size_t(y) * size_t(w) + size_t(x)];
        Distance1D(column.data(), h, envelope);
        for (int y = 0; y < h; ++y)
            dist[size_t(y) * size_t(w) + size_t(x)] = column[size_t(y)];
    }
    // The row pass adds horizontal squares to the vertical ones. A target 3 across and 4 down
    // leaves 16 from the columns, then 9 + 16 = 25, whose root is 5.
    for (int y = 0; y < h; ++y)
        Distance1D(dist.data() + size_t(y) * size_t(w), w, envelope);
    std::vector<float> out(dist.size());
    for (size_t i = 0; i < dist.size(); ++i)
        out[i] = float(std::sqrt(dist[i]));
    return out;
}

} // namespace

struct Lettering::Field {
    int mW = 0, mH = 0;
    float mPad = 0; // canvas pixels of field round the ink box
    std::vector<float> mDistance; // in canvas pixels, negative inside

    float Sample(float x, float y) const
    {
        // (x, y) in field cells; outside the field the distance grows on.
        const float cx = std::clamp(x, 0.0f, float(mW - 1)), cy = std::clamp(y, 0.0f, float(mH - 1));
        // Held one short of the last cell so that x0 + 1 and y0 + 1 exist; on the last cell the
        // fraction becomes 1. This needs a field at least 2 cells each way, which the padding
        // provides.
        const int x0 = std::min(int(cx), mW - 2), y0 = std::min(int(cy), mH - 2);
        const float fx = cx - float(x0), fy = cy - float(y0);
        auto at = [&](int xx, int yy) { return mDistance[size_t(yy) * size_t(mW) + size_t(xx)]; };
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy + std::hypot(x - cx, y - cy) / kOversample;
    }
};

Lettering::Lettering(const std::string& face, const std::u32string& text, float pixels, float tracking)
{
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    if (FT_New_Face(library, face.c_str(), 0, &ftFace) != 0) {
        FT_Done_FreeType(library);
        return;
    }
    const float big = pixels * kOversample;
    // The size is rounded to whole oversampled pixels, so the drawn em moves in quarter pixels:
    // 10.1 becomes 40 / 4 = 10.
    FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(std::lround(big)));

    // Set the glyphs on one baseline (y 0), each bitmap with its place.
    struct Placed {
        int mX, mY, mW, mH;
        std::vector<uint8_t> mCoverage;
    };
    std::vector<Placed> placed;
    float penX = 0;
    FT_UInt previous = 0;
    for (char32_t code : text) {
        const FT_UInt index = FT_Get_Char_Index(ftFace, FT_ULong(code));
        if (previous != 0 && FT_HAS_KERNING(ftFace)) {
            FT_Vector delta{};
            FT_Get_Kerning(ftFace, previous, index, FT_KERNING_DEFAULT, &delta);
            // FreeType gives kerning and advances in 64ths of a pixel, so -128 pulls the pen back
            // by 2.
            penX += float(delta.x) / 64;
        }
        previous = index;
        if (FT_Load_Glyph(ftFace, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ftFace->glyph;
        // bitmap_top counts upward from the baseline, hence the sign change for y growing
        // downward.
        Placed p{int(std::lround(penX)) + slot->bitmap_left, -slot->bitmap_top, int(slot->bitmap.width),
                 int(slot->bitmap.rows), {}};
        // Copied out because the next FT_Load_Glyph reuses the slot, and row by row because the
        // pitch may differ from the width.
        for (int y = 0; y < p.mH; ++y)
            for (int x = 0; x < p.mW; ++x)
                p.mCoverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        placed.push_back(std::move(p));
        penX += float(slot->advance.x) / 64 + tracking * big;
    }
    FT_Done_Face(ftFace);
    FT_Done_FreeType(library);

    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = std::numeric_limits<int>::min(), y1 = x1;
    for (const Placed& p : placed)
        if (p.mW > 0 && p.mH > 0) {
            x0 = std::min(x0, p.mX), y0 = std::min(y0, p.mY);
            x1 = std::max(x1, p.mX + p.mW), y1 = std::max(y1, p.mY + p.mH);
        }
    // Text with no ink, such as spaces alone, leaves the limits at their starting extremes and
    // ends up Empty.
    if (x0 >= x1)
        return;
    // Room of 0.3 em for outlines and shadows to read measured distances; farther out, Sample
    // extends them from the border.
    const int pad = int(std::ceil(big * 0.3f));
    auto field = std::make_shared<Field>();
    field->mW = x1 - x0 + 2 * pad;
    field->mH = y1 - y0 + 2 * pad;
    field->mPad = float(pad) / kOversample;
    std::vector<bool> inside(size_t(field->mW) * size_t(field->mH), false);
    for (const Placed& p : placed) {
        for (int y = 0; y < p.mH; ++y)
            for (int x = 0; x < p.mW; ++x)
                if (p.mCoverage[size_t(y * p.mW + x)] >= 128)
                    inside[size_t(p.mY - y0 + pad + y) * size_t(field->mW) + size_t(p.mX - x0 + pad + x)] = true;
        // Blank glyphs get no box, so an index into Glyphs() matches the character's index only in
        // text without them.
        if (p.mW > 0 && p.mH > 0)
            mGlyphs.push_back({float(p.mX - x0) / kOversample, float(p.mY - y0) / kOversample,
                               float(p.mX - x0 + p.mW) / kOversample, float(p.mY - y0 + p.mH) / kOversample});
    }
    std::vector<bool> outside(inside.size());
    for (size_t i = 0; i < inside.size(); ++i)
        outside[i] = !inside[i];
    const std::vector<float> toInside = DistanceTo(inside, field->mW, field->mH);
    const std::vector<float> toOutside = DistanceTo(outside, field->mW, field->mH);
    field->mDistance.resize(inside.size());
    // The half cell puts zero on the border between cells: neighbours across an edge, each 1 from
    // the other, get -0.5 and 0.5, or -0.125 and 0.125 canvas pixels.
    for (size_t i = 0; i < inside.size(); ++i)
        field->mDistance[i] = (inside[i] ? 0.5f - toOutside[i] : toInside[i] - 0.5f) / kOversample;
    mInkW = float(x1 - x0) / kOversample;
    mInkH = float(y1 - y0) / kOversample;
    // y0 is the top of the ink relative to the baseline, so a top at -80 cells puts the baseline
    // 20 pixels below it.
    mBaseline = float(-y0) / kOversample;
    mField = std::move(field);
}

Sdf Lettering::At(float x, float y) const
{
    if (mField == nullptr)
        return [](float, float) { return 1e9f; };
    return [field = mField, x, y](float px, float py) {
        // A canvas pixel's centre to the field's cells (whose centres sit at half cells).
        return field->Sample((px - x + field->mPad) * kOversample - 0.5f, (py - y + field->mPad) * kOversample - 0.5f);
    };
}

} // namespace contentgen
