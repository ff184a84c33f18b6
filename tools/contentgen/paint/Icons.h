#pragma once

#include <string>

#include "tools/contentgen/Paint.h"

namespace contentgen {

// The glyphs of the round buttons that carry no label (content/STYLE.md).
enum class Glyph {
    Gear, Heart, Cross, Replay, Trophy, Podium,
    // The boosts.
    Snowflake, Bulb, Flame, Shuffle, Clock, Hourglass, Pickaxe, Star, Bomb,
};

// The glyph a resource names ("gear", "heart" ...); false for another name.
bool GlyphNamed(const std::string& name, Glyph* glyph);

// The glyph centred on (cx, cy), `size` pixels across.
Sdf GlyphShape(Glyph glyph, float cx, float cy, float size);

// A round lit button of the hue in the w x h cel at (x, y) with the glyph in
// cream on it: state 0 at rest, 1 lit (the finger over it), 2 pressed.
void DrawIconButton(Canvas& c, float x, float y, float w, float h, float hue, int state, Glyph glyph);

} // namespace contentgen
