#pragma once

#include <mutex>
#include <string>
#include <vector>

// The DejaVu faces behind every font name, shared by text measuring and
// drawing. A DejaVu name is taken as it is; any other name falls back on
// DejaVu Sans, bold ("DejaVuSans-Bold") when the name says "Bold"
// ("Arial-BoldMT"). The folder is the setting "ui.fontDir".
// FreeType's face handle, declared as FreeType declares it so that users of
// this header need not include FreeType.
struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;

namespace hostkit::ui::fonts {

// FreeType faces are not thread-safe: hold this lock while using one.
std::unique_lock<std::mutex> Lock();
// The face for the name, sized to pixels per em; null when no face loads or
// the size is not between 0 and 16384 or cannot be set. Call under Lock().
FT_Face SizedFace(const std::string& name, double pixelsPerEm);
// Code points of UTF-8 text; a bad byte stands for itself.
std::vector<char32_t> CodePoints(const std::string& text);
// The pen's advance after the character, in pixels (unhinted).
double Advance(FT_Face face, char32_t cp);

} // namespace hostkit::ui::fonts
