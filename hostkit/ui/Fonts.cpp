/*
 * Finds, caches and sizes FreeType faces, and decodes text into the code points whose advances are
 * measured. SizedFace maps a font name to a file, loads it once through LoadFace and sets the size
 * on the cached face. That face is shared by the names that map to the same file, so a later
 * SizedFace call can resize a handle already given out; the caller keeps Lock() from SizedFace
 * until it is done with the face.
 */
#include "hostkit/ui/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "hostkit/settings/Settings.h"

#include <cmath>
#include <map>

namespace hostkit::ui::fonts {

namespace {

struct FaceLibrary {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    FaceLibrary() { FT_Init_FreeType(&library); }
    // Faces belong to the library, so they are released before it.
    ~FaceLibrary() {
        for (auto& [name, face] : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::mutex gFacesMutex;

std::string FaceFile(const std::string& name) {
    if (name.rfind("DejaVu", 0) == 0 && name.find('/') == std::string::npos)
        return name;
    return name.find("Bold") != std::string::npos ? "DejaVuSans-Bold" : "DejaVuSans";
}

FT_Face LoadFace(FaceLibrary& fonts, const std::string& file) {
    auto it = fonts.faces.find(file);
    if (it != fonts.faces.end())
        return it->second;
    const std::string folder = settings::Get("ui.fontDir", "/usr/share/fonts/truetype/dejavu");
    FT_Face face = nullptr;
    // A file that will not open falls back on DejaVuSans, and the name check stops the recursion
    // when that one fails too. Only faces that opened are cached.
    if (FT_New_Face(fonts.library, (folder + "/" + file + ".ttf").c_str(), 0, &face) != 0)
        return file == "DejaVuSans" ? nullptr : LoadFace(fonts, "DejaVuSans");
    fonts.faces[file] = face;
    return face;
}

} // namespace

std::unique_lock<std::mutex> Lock() { return std::unique_lock(gFacesMutex); }

FT_Face SizedFace(const std::string& name, double pixelsPerEm) {
    static FaceLibrary fonts;
    // Written as a negated range so that NaN is refused too.
    if (!fonts.library || !(pixelsPerEm > 0 && pixelsPerEm < 16384))
        return nullptr;
    FT_Face face = LoadFace(fonts, FaceFile(name));
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 12 pixels become
    // 768.
    if (!face || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64)), 72, 72) != 0)
        return nullptr;
    return face;
}

std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask drops the length bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3,
        // and the loop makes (3 << 6) | 29 = E9, all in hex but the shift.
        char32_t cp = extra ? c & (0x3F >> extra) : c;
        if (i + extra >= text.size()) { // a sequence cut short
            extra = 0;
            cp = c;
        }
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Loading the glyph overwrites the face's single glyph slot. A character that fails to load counts
// as zero width.
double Advance(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0)
        return 0.0;
    return face->glyph->advance.x / 64.0;
}

} // namespace hostkit::ui::fonts
