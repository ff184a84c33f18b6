#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/contentgen/Paint.h"

// A line of text as a shape: set with FreeType in a font file, kept as a
// signed distance field so that the painters bevel, outline and shadow it
// like any other shape.
namespace contentgen {

class Lettering {
public:
    // The text (Latin-1 and the Unicode letters of the face, given as UTF-32)
    // in the face at an em of `pixels`, each glyph `tracking` ems further
    // from the one before. Empty when the face does not load.
    Lettering(const std::string& face, const std::u32string& text, float pixels, float tracking = 0);

    bool Empty() const { return mField == nullptr; }
    // The ink's extent in pixels.
    float Width() const { return mInkW; }
    float Height() const { return mInkH; }
    // The ink box of each glyph, from the ink box's top-left corner.
    struct Box {
        float mX0, mY0, mX1, mY1;
    };
    const std::vector<Box>& Glyphs() const { return mGlyphs; }
    // The baseline from the top of the ink.
    float Baseline() const { return mBaseline; }

    // The shape with its ink box's top-left corner at (x, y).
    Sdf At(float x, float y) const;

private:
    struct Field;
    std::shared_ptr<const Field> mField;
    float mInkW = 0, mInkH = 0, mBaseline = 0;
    std::vector<Box> mGlyphs;
};

} // namespace contentgen
