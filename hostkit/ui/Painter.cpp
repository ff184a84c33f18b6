/*
 * Draws colours, boxes, images and a busy indicator on a cairo context that the caller owns. Box
 * and DrawImage draw from the origin, so the caller translates to the view first. File images go
 * through a cache that lives until ForgetImages, while pixels in memory are wrapped for one call;
 * both then reach the context through Patch, which scales one source rectangle into one
 * destination. Box leaves its colour, and its line width when it strokes a border, set on the
 * context; Patch and Spinner restore what they change.
 */
#include "hostkit/ui/Painter.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/ui/Png.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace hostkit::ui::paint {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Decoded images by path; a path that failed keeps a null entry.
std::map<std::string, SurfacePtr>& ImageCache() {
    static std::map<std::string, SurfacePtr> cache;
    return cache;
}

SurfacePtr SurfaceOf(const Picture& picture) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    // cairo reports failure through the status of the surface it returns, not through a null
    // pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Writing to the pixels directly calls for a flush before and mark_dirty after, or cairo may
    // work from stale contents.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            const uint32_t a = p[3];
            // ARGB32 holds premultiplied colour in a native 32-bit word. Adding 127 rounds to
            // nearest: red 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            row[x] = a << 24 | (p[0] * a + 127) / 255 << 16 | (p[1] * a + 127) / 255 << 8 | (p[2] * a + 127) / 255;
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Draws the source rectangle of the surface into the destination one.
void Patch(cairo_t* cr, cairo_surface_t* s, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
           double dh, double alpha) {
    // Empty bands of a nine-patch end here, before the division by sw and sh and before a zero
    // scale could put the context into an error state.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    cairo_save(cr);
    // The clip is set in destination units, so it precedes the scale. After it, a source 10 wide
    // drawn 40 wide has scale 4, and the pixel at sx + 5 lands at dx + 20.
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, s, -sx, -sy);
    // Repeats the edge pixels outward, so that a stretched image does not fade to transparent at
    // its rim.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

} // namespace

void SetColor(cairo_t* cr, const Color& c, double alpha) {
    // A component after the colour ones is the alpha, 1 when absent: monochrome {0, 0.6} at alpha
    // 0.5 paints black at 0.3.
    const auto& v = c.components;
    if (c.space == Color::Space::RGB && v.size() >= 3)
        cairo_set_source_rgba(cr, v[0], v[1], v[2], (v.size() > 3 ? v[3] : 1.0) * alpha);
    else if (c.space == Color::Space::Monochrome && !v.empty())
        cairo_set_source_rgba(cr, v[0], v[0], v[0], (v.size() > 1 ? v[1] : 1.0) * alpha);
    else
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // w and h must not be negative, as clamp needs an upper limit of at least 0.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path cairo would join the current point to the first arc with a line. The
    // arcs themselves are joined that way, which draws the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Box(cairo_t* cr, double w, double h, double radius, const std::optional<Color>& fill, double borderWidth,
         const Color& border, double alpha) {
    if (fill) {
        RoundedRect(cr, 0, 0, w, h, radius);
        SetColor(cr, *fill, alpha);
        cairo_fill(cr);
    }
    if (borderWidth > 0) {
        // A stroke straddles its path, so the path is inset by half the width: a border of 2 runs
        // 1 point in and covers 0 to 2. The width is capped at half the shorter side, where
        // opposite borders meet.
        const double half = std::min(borderWidth, std::min(w, h) / 2) / 2;
        RoundedRect(cr, half, half, w - 2 * half, h - 2 * half, std::max(0.0, radius - half));
        cairo_set_line_width(cr, 2 * half);
        SetColor(cr, border, alpha);
        cairo_stroke(cr);
    }
}

cairo_surface_t* Decoded(const std::string& path) {
    auto& cache = ImageCache();
    // A null entry counts as a hit, so a file that failed is not read again. The cache keeps
    // ownership; callers must not destroy the surface.
    if (auto it = cache.find(path); it != cache.end())
        return it->second.get();
    SurfacePtr surface;
    if (std::optional<fs::Bytes> bytes = fs::ReadFile(path))
        if (std::optional<Picture> picture = DecodePng(*bytes))
            surface = SurfaceOf(*picture);
    if (!surface)
        LogOnce("hostkit ui: the image " + path + " does not decode; its view draws without it");
    return cache.emplace(path, std::move(surface)).first->second.get();
}

void DrawImage(cairo_t* cr, const Image& image, double w, double h, double alpha) {
    // Pixels in memory are drawn where they are; a file's picture is decoded once.
    SurfacePtr held;
    if (const Pixels* p = image.pixels.get(); p && p->width > 0 && p->height > 0 &&
                                              p->data.size() >= size_t(p->stride) * size_t(p->height))
        held.reset(cairo_image_surface_create_for_data(const_cast<uint8_t*>(p->data.data()), CAIRO_FORMAT_ARGB32,
                                                       p->width, p->height, p->stride));
    // Pixels that fail the size check above draw nothing; there is no fallback to the path.
    cairo_surface_t* s = image.pixels ? held.get() : Decoded(image.path);
    if (!s || w <= 0 || h <= 0)
        return;
    const double iw = cairo_image_surface_get_width(s), ih = cairo_image_surface_get_height(s);
    if (!image.capInsets) {
        Patch(cr, s, 0, 0, iw, ih, 0, 0, w, h, alpha);
        return;
    }
    // Nine patches: the corner bands keep their size (shrunk alike when the
    // box is smaller than both together), the rest stretches.
    const EdgeInsets& c = *image.capInsets;
    // The right inset gets only what the left one leaves: 20 and 20 on an image 30 wide become 20
    // and 10, with an empty middle.
    const double left = std::clamp(c.left, 0.0, iw), right = std::clamp(c.right, 0.0, iw - left);
    const double top = std::clamp(c.top, 0.0, ih), bottom = std::clamp(c.bottom, 0.0, ih - top);
    // Insets of 10 and 10 in a box 15 wide shrink by 0.75 to 7.5 each; in a box 100 wide they stay
    // 10 and the middle fills 80.
    const double fx = left + right > w ? w / (left + right) : 1.0, fy = top + bottom > h ? h / (top + bottom) : 1.0;
    const double sx[3] = {0, left, iw - right}, sw[3] = {left, iw - left - right, right};
    const double sy[3] = {0, top, ih - bottom}, sh[3] = {top, ih - top - bottom, bottom};
    const double dx[3] = {0, left * fx, w - right * fx}, dw[3] = {left * fx, w - (left + right) * fx, right * fx};
    const double dy[3] = {0, top * fy, h - bottom * fy}, dh[3] = {top * fy, h - (top + bottom) * fy, bottom * fy};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            Patch(cr, s, sx[col], sy[row], sw[col], sh[row], dx[col], dy[row], dw[col], dh[row], alpha);
}

void Spinner(cairo_t* cr, double cx, double cy, double diameter, const Color& colour, double alpha) {
    constexpr int kSpokes = 12;
    constexpr uint64_t kStepMs = 83; // a turn a second
    // The position comes from the clock alone, so spinners turn in step and move only when
    // redrawn. Twelve steps of 83 ms make 996 ms.
    const int lead = static_cast<int>(clock::MonotonicMs() / kStepMs % kSpokes);
    const double outer = diameter / 2, inner = outer * 0.45;
    cairo_save(cr);
    cairo_set_line_width(cr, std::max(1.0, diameter / 10));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // The lead spoke is brightest, those behind it fade.
        const int behind = (lead - i + kSpokes) % kSpokes;
        // Fades from full alpha at the lead spoke to a quarter at the one 11 behind. Each spoke is
        // stroked by itself because its alpha differs.
        SetColor(cr, colour, alpha * (1.0 - 0.75 * behind / (kSpokes - 1)));
        cairo_move_to(cr, cx + inner * std::cos(angle), cy + inner * std::sin(angle));
        cairo_line_to(cr, cx + outer * std::cos(angle), cy + outer * std::sin(angle));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void LogOnce(const std::string& line) {
    static std::set<std::string> logged;
    if (logged.insert(line).second)
        log::Write(log::Stream::Err, line);
}

namespace testing {
// Surfaces handed out by Decoded die here. Lines already logged stay remembered, so a file that
// fails again is not reported twice.
void ForgetImages() { ImageCache().clear(); }
} // namespace testing

} // namespace hostkit::ui::paint
