#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/VisibleCells.h"

namespace Vilo {

// Which part of a bundle texture is known to be fully opaque, noted from its
// pixels as they are uploaded (a GL texture keeps no pixels to look at
// afterwards): per row, the length of the run of opaque pixels from its left
// edge that the uploads so far have shown. Parts arrive left to right, rows
// top first; a part that leaves a gap or rewrites a row's start is taken
// conservatively. It also notes which cells of the texture can show at all
// (VisibleCells), so large, mostly empty images are drawn only where they
// show.
class ResStreamsOpacity {
public:
    // For a texture of width x height pixels; padded: the GL texture is
    // larger (rounded up to powers of two).
    ResStreamsOpacity(uint32_t width, uint32_t height, bool padded);

    // A part of width x height pixels at (x, y), rows packed, in the bundle
    // format code's layout.
    void NotePart(uint32_t format, uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* data);
    // Whether every pixel of the rectangle from the top-left corner has been
    // uploaded and is fully opaque.
    bool IsOpaque(uint32_t width, uint32_t height) const;
    // The texture's visible cells once all its pixels have been uploaded,
    // else null.
    std::shared_ptr<const VisibleCells> Cells() const;

private:
    std::vector<uint32_t> mOpaqueRun; // per row
    std::shared_ptr<VisibleCells> mCells;
};

} // namespace Vilo
