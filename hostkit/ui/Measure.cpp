#include "hostkit/ui/Measure.h"

#include "hostkit/settings/Settings.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace hostkit::ui {

namespace {

struct Library {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    Library() { FT_Init_FreeType(&library); }
    ~Library() {
        for (auto& [name, face] : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::mutex gMutex;

FT_Face FaceFor(const std::string& name) {
    static Library fonts;
    if (!fonts.library)
        return nullptr;
    const std::string folder = settings::Get("ui.fontDir", "/usr/share/fonts/truetype/dejavu");
    const std::string file = name.rfind("DejaVu", 0) == 0 && name.find('/') == std::string::npos ? name : "DejaVuSans";
    auto it = fonts.faces.find(file);
    if (it != fonts.faces.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(fonts.library, (folder + "/" + file + ".ttf").c_str(), 0, &face) != 0) {
        if (file == "DejaVuSans")
            return nullptr;
        return FaceFor("DejaVuSans");
    }
    fonts.faces[file] = face;
    return face;
}

// Code points of UTF-8 text; a bad byte stands for itself.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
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

double Advance(FT_Face face, char32_t cp) {
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) != 0)
        return 0.0;
    return face->glyph->advance.x / 64.0;
}

} // namespace

Size MeasureText(const std::string& text, const Font& font, LineBreakMode mode, double width) {
    if (text.empty())
        return {};
    std::lock_guard lock(gMutex);
    FT_Face face = FaceFor(font.name);
    if (!face || FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(font.pointSize * 64)), 72, 72) != 0)
        return {};
    const double lineHeight = face->size->metrics.height / 64.0;
    const bool wrap = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;

    int lines = 1;
    double lineWidth = 0.0, widest = 0.0;
    double wordWidth = 0.0; // the word being laid out on the current line
    for (char32_t cp : CodePoints(text)) {
        if (cp == '\n') {
            ++lines;
            widest = std::max(widest, lineWidth);
            lineWidth = wordWidth = 0.0;
            continue;
        }
        const double advance = Advance(face, cp);
        if (wrap && lineWidth + advance > width && lineWidth > 0.0 && cp != ' ') {
            ++lines;
            widest = std::max(widest, lineWidth);
            // Word wrap moves the current word down whole when it fits a line.
            const bool moveWord = mode == LineBreakMode::WordWrap && wordWidth > 0.0 && wordWidth < lineWidth;
            lineWidth = moveWord ? wordWidth : 0.0;
        }
        lineWidth += advance;
        wordWidth = cp == ' ' ? 0.0 : wordWidth + advance;
    }
    widest = std::max(widest, lineWidth);
    return {std::ceil(widest), std::ceil(lines * lineHeight)};
}

} // namespace hostkit::ui
