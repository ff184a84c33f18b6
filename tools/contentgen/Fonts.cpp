#include "tools/contentgen/Fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "framework/graphics/ImageLib.h"
#include "tools/contentgen/Paint.h"

namespace contentgen {

namespace {

struct Layer {
    const char* mName;
    int mBaseOrder;  // fills are drawn last
    float mDilate;   // stroke width in pixels (at 768 art)
    float mBlur;     // glow softness
    float mOpacity;
    int mOffsetX, mOffsetY; // shadows
};

// How the game colours each font's layers: the dialog font's fill is layer 0
// with its outline and glow behind; the others stroke (or glow) at layer 0
// and fill at layer 1, the in-game font with two shadows after them. The
// header and subheader fonts are often drawn shrunk (a crystal ball's name at
// about 0.6, a caption fitted to its panel), which blurs a stroke's edge by
// a pixel: their stroke is 3 pixels wide at the 768 art, so that a solid band
// of it still lies round the fill at the small art set.
std::vector<Layer> LayersOf(const std::string& kind)
{
    if (kind == "dialog")
        return {{"MAIN", 3, 0, 0, 1, 0, 0}, {"OUTLINE", 2, 2, 0, 1, 0, 0}, {"GLOW", 1, 3, 3, 0.6f, 0, 0}};
    if (kind == "ingame")
        return {{"OUTLINE", 3, 2, 1, 1, 0, 0},
                {"MAIN", 4, 0, 0, 1, 0, 0},
                {"LAYER_2", 2, 1, 1, 0.7f, 2, 2},
                {"LAYER_3", 1, 2, 3, 0.5f, 3, 4}};
    return {{"OUTLINE", 1, 3, 0, 1, 0, 0}, {"MAIN", 2, 0, 0, 1, 0, 0}};
}

int SizeOf(const std::string& kind)
{
    if (kind == "header")
        return 34;
    if (kind == "subheader")
        return 24;
    if (kind == "ingame")
        return 30;
    return 18;
}

struct FontGlyph {
    unsigned mCode = 0;
    int mAdvance = 0, mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0;
    std::vector<uint8_t> mCoverage;
};

// A character as a one-character quoted descriptor string.
std::string Quoted(unsigned code)
{
    std::string utf8;
    if (code < 0x80) {
        utf8 = char(code);
    } else if (code < 0x800) {
        utf8 += char(0xC0 | (code >> 6));
        utf8 += char(0x80 | (code & 0x3F));
    } else {
        utf8 += char(0xE0 | (code >> 12));
        utf8 += char(0x80 | ((code >> 6) & 0x3F));
        utf8 += char(0x80 | (code & 0x3F));
    }
    if (code == '\'')
        return "\"'\"";
    if (code == '\\')
        return "'\\\\'";
    return "'" + utf8 + "'";
}

std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : " ") + item;
    return "(" + out + ")";
}

} // namespace

bool WriteFont(const Resource& res, int artRes, const FontFaces& faces, const std::string& stage, std::string* error)
{
    const std::string kind = res.mSource.Get("kind");
    // Sizes, strokes and pads are given for the 768 art.
    const float scale = float(artRes) / 768.0f;
    const auto scaled = [scale](int pixels768) { return std::max(1, int(std::lround(float(pixels768) * scale))); };
    const int pixels = scaled(SizeOf(kind));
    const bool bold = kind != "dialog";

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return *error = "FreeType does not start", false;
    if (FT_New_Face(library, (bold ? faces.mBold : faces.mRegular).c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return *error = "font face not found: " + (bold ? faces.mBold : faces.mRegular), false;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    // Drawn smaller than at the 768 art, the regular face's thin stems would
    // thin further, and their fill would wash into the outline round it:
    // each stem is thickened by half as much again as it lost (a stem is
    // about a tenth of the size), the advances kept, so that a line drawn at
    // three quarters of its size (the about screen's version) keeps stems
    // wide enough to show their fill over the outline. The bold faces' stems
    // stay wide enough.
    const FT_Pos embolden = bold ? 0 : std::max(0L, std::lround(float(SizeOf(kind) - pixels) * 0.15f * 64.0f));
    const int ascent = int(face->size->metrics.ascender >> 6);
    const int descent = int(-face->size->metrics.descender >> 6);
    const int height = ascent + descent;

    std::vector<FontGlyph> glyphs;
    std::vector<unsigned> codes;
    for (unsigned c = 32; c <= 126; ++c)
        codes.push_back(c);
    for (unsigned c = 160; c <= 255; ++c)
        codes.push_back(c);
    // The currency signs of store prices beyond Latin-1: the euro, and the
    // full-width yen of Japanese prices, drawn as the yen sign where the face
    // has no full-width form.
    codes.push_back(0x20AC);
    codes.push_back(0xFFE5);
    for (unsigned code : codes) {
        const unsigned drawn = code == 0xFFE5 && FT_Get_Char_Index(face, code) == 0 ? 0xA5 : code;
        if (FT_Load_Char(face, drawn, FT_LOAD_DEFAULT) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && embolden > 0)
            FT_Outline_Embolden(&slot->outline, embolden);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        FontGlyph g;
        g.mCode = code;
        g.mAdvance = int(slot->advance.x >> 6);
        g.mLeft = slot->bitmap_left;
        g.mTop = slot->bitmap_top;
        g.mWidth = int(slot->bitmap.width);
        g.mHeight = int(slot->bitmap.rows);
        for (int y = 0; y < g.mHeight; ++y)
            for (int x = 0; x < g.mWidth; ++x)
                g.mCoverage.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
        glyphs.push_back(std::move(g));
    }
    // Kerning of the ASCII letters and digits, as the face gives it.
    std::vector<std::string> kernPairs, kernOffsets;
    if (FT_HAS_KERNING(face))
        for (const FontGlyph& a : glyphs)
            for (const FontGlyph& b : glyphs) {
                if (a.mCode > 126 || b.mCode > 126 || !std::isalnum(int(a.mCode)) || !std::isalnum(int(b.mCode)))
                    continue;
                FT_Vector delta{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, a.mCode), FT_Get_Char_Index(face, b.mCode),
                               FT_KERNING_DEFAULT, &delta);
                if ((delta.x >> 6) != 0) {
                    std::string pair = Quoted(a.mCode);
                    pair.insert(pair.size() - 1, Quoted(b.mCode).substr(1, Quoted(b.mCode).size() - 2));
                    kernPairs.push_back(pair);
                    kernOffsets.push_back(std::to_string(delta.x >> 6));
                }
            }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Every cell is a full line high plus a pad for strokes and glows, the
    // baseline at pad + ascent; a cell's offset carries the x bearing.
    const int pad = scaled(4);
    const int cellH = height + 2 * pad;
    std::vector<int> widths;
    int sheetW = 0;
    for (const FontGlyph& g : glyphs) {
        widths.push_back(std::max(1, g.mWidth + 2 * pad));
        sheetW += widths.back();
    }

    const std::string descriptorPath = res.Path(artRes);
    std::string dir = descriptorPath.substr(0, descriptorPath.find_last_of('\\'));
    std::replace(dir.begin(), dir.end(), '\\', '/');
    const std::string stem = kind;

    std::ostringstream text;
    text << "# " << kind << " font, " << pixels << " px, rendered from DejaVu Sans" << (bold ? " Bold" : "") << "\n";
    text << "SetDefaultPointSize " << pixels << ";\n";
    std::vector<std::string> chars, offsets, advances;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        chars.push_back(Quoted(glyphs[i].mCode));
        offsets.push_back("(" + std::to_string(glyphs[i].mLeft - pad) + " " + std::to_string(-pad) + ")");
        advances.push_back(std::to_string(glyphs[i].mAdvance));
    }
    text << "Define Chars " << Join(chars) << ";\n";
    std::vector<std::string> widthText;
    for (int w : widths)
        widthText.push_back(std::to_string(w));
    text << "CreateHorzSpanRectList Cells (0 0 0 " << cellH << ") " << Join(widthText) << ";\n";
    text << "Define Offsets " << Join(offsets) << ";\n";
    text << "Define Advances " << Join(advances) << ";\n";

    for (const Layer& layer : LayersOf(kind)) {
        Canvas sheet(sheetW, cellH);
        int x0 = 0;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const FontGlyph& g = glyphs[i];
            const int top = pad + ascent - g.mTop;
            for (int y = 0; y < g.mHeight; ++y)
                for (int x = 0; x < g.mWidth; ++x)
                    sheet.At(x0 + pad + x, top + y) = Rgba{1, 1, 1, float(g.mCoverage[size_t(y * g.mWidth + x)]) / 255};
            x0 += widths[i];
        }
        if (layer.mDilate > 0) {
            // A stroke: the largest coverage within the radius.
            const Canvas source = sheet;
            const int r = int(std::ceil(layer.mDilate * scale));
            for (int y = 0; y < cellH; ++y)
                for (int x = 0; x < sheetW; ++x) {
                    float a = 0;
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if (sx < 0 || sy < 0 || sx >= sheetW || sy >= cellH || dx * dx + dy * dy > r * r)
                                continue;
                            a = std::max(a, source.At(sx, sy).a);
                        }
                    sheet.At(x, y) = Rgba{1, 1, 1, a};
                }
        }
        if (layer.mBlur > 0)
            sheet.Blur(layer.mBlur * scale);
        if (layer.mOpacity < 1)
            for (int y = 0; y < cellH; ++y)
                for (int x = 0; x < sheetW; ++x)
                    sheet.At(x, y).a *= layer.mOpacity;
        const std::string sheetName = stem + "_" + layer.mName; // the loader finds the file's extension
        ImageLib::Image image(sheetW, cellH);
        const std::vector<uint32_t> pixelsOut = sheet.Pixels();
        std::copy(pixelsOut.begin(), pixelsOut.end(), image.GetBits());
        if (!ImageLib::WritePNGImage(stage + "/" + dir + "/" + sheetName + ".png", &image))
            return *error = "cannot write " + sheetName, false;

        const std::string name = layer.mName;
        text << "CreateLayer " << name << ";\n";
        text << "LayerSetImage " << name << " '" << sheetName << "';\n";
        text << "LayerSetPointSize " << name << " " << pixels << ";\n";
        text << "LayerSetImageMap " << name << " Chars Cells;\n";
        text << "LayerSetCharWidths " << name << " Chars Advances;\n";
        text << "LayerSetCharOffsets " << name << " Chars Offsets;\n";
        text << "LayerSetAscent " << name << " " << ascent << ";\n";
        text << "LayerSetHeight " << name << " " << height << ";\n";
        text << "LayerSetBaseOrder " << name << " " << layer.mBaseOrder << ";\n";
        if (layer.mOffsetX != 0 || layer.mOffsetY != 0)
            text << "LayerSetOffset " << name << " (" << std::lround(float(layer.mOffsetX) * scale) << " "
                 << std::lround(float(layer.mOffsetY) * scale) << ");\n";
        if (!kernPairs.empty())
            text << "LayerSetKerningPairs " << name << " " << Join(kernPairs) << " " << Join(kernOffsets) << ";\n";
    }
    std::ofstream out(stage + "/" + dir + "/" + kind + ".txt", std::ios::binary);
    out << "\xEF\xBB\xBF" << text.str();
    if (!out)
        return *error = "cannot write " + descriptorPath, false;
    return true;
}

} // namespace contentgen
