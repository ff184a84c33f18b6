// The system font and its built-in bitmap font. The glyphs are drawn below
// as text ('#' ink, '.' none, a space ends a row) and packed into the 1-bit
// table at compile time.
#include "framework/graphics/SysFont.h"

#include <memory>
#include <mutex>

#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"

namespace Vilo {

namespace {

// Advance widths of the codes 32 to 127; the other codes are 8 wide, except
// line feed and carriage return (0) and 252 (11).
constexpr unsigned char kPrintableWidths[96] = {
    3, 2, 4, 6, 6, 10, 7, 2, 4, 4, 4, 6, 3, 4, 3, 3, // space to '/'
    6, 6, 6, 6, 6, 6,  6, 6, 6, 6, 3, 3, 6, 6, 6, 6, // '0' to '?'
    11, 8, 7, 7, 7, 6, 6, 8, 7, 2, 5, 7, 6, 8, 7, 8, // '@' to 'O'
    6, 8, 7, 7, 6, 7,  8, 10, 7, 8, 7, 3, 3, 3, 5, 6, // 'P' to '_'
    4, 6, 6, 6, 6, 6,  4, 6, 6, 2, 2, 5, 2, 8, 6, 6, // '`' to 'o'
    6, 6, 4, 6, 3, 6,  6, 10, 6, 6, 6, 4, 2, 4, 6, 8, // 'p' to DEL
};

// Builds the advance table for all 256 codes. 'A' is code 65, so it takes entry 33 of the
// printable table, which is 8. The range test also keeps the index inside the 96 entries.
constexpr std::array<unsigned char, 256> BuildCharWidths() {
    std::array<unsigned char, 256> widths{};
    for (int c = 0; c < 256; ++c) widths[size_t(c)] = c >= 32 && c < 128 ? kPrintableWidths[c - 32] : 8;
    widths[10] = widths[13] = 0;
    widths[252] = 11;
    return widths;
}

struct GlyphArt {
    int mCode;
    const char* mRows;
};

// Caps and ascenders take rows 0 to 6, descenders rows 7 and 8.
constexpr GlyphArt kGlyphs[] = {
    {'!', "# # # # # . #"},
    {'"', "#.# #.#"},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##....# ##...#. ....#.. ...#... ..#.... .#...## #....##"},
    {'&', ".##... #..#.. #.#... .#.... #.#.#. #..#.. .##.#."},
    {'\'', "# #"},
    {'(', "..# .#. #.. #.. #.. .#. ..#"},
    {')', "#.. .#. ..# ..# ..# .#. #.."},
    {'*', "... #.# .#. ### .#. #.#"},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.."},
    {',', ".. .. .. .. .. .# .# #."},
    {'-', "... ... ... ###"},
    {'.', ". . . . . . #"},
    {'/', ".# .# .# ## #. #. #."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "####. ....# ....# .###. ....# ....# ####."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', ". . . # . . #"},
    {';', ".. .. .. .# .. .# .# #."},
    {'<', "...# ..#. .#.. #... .#.. ..#. ...#"},
    {'=', "..... ..... ##### ..... #####"},
    {'>', "#... .#.. ..#. ...# ..#. .#.. #..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".#####. #.....# #.###.# #.#.#.# #.####. #...... .#####."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', "# # # # # # #"},
    {'J', "...# ...# ...# ...# ...# #..# .##."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#.....# ##...## #.#.#.# #..#..# #.....# #.....# #.....#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#.....# #.....# #.....# #..#..# #.#.#.# ##...## #.....#"},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', "## #. #. #. #. #. ##"},
    {'\\', "#. #. #. ## .# .# .#"},
    {']', "## .# .# .# .# .# ##"},
    {'^', ".#. #.#"},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', "#. .#"},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... ####. #...# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #.... .###."},
    {'d', "....# ....# .#### #...# #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', ".## #.. ### #.. #.. #.. #.."},
    {'g', "..... ..... .#### #...# #...# .#### ....# .###."},
    {'h', "#.... #.... ####. #...# #...# #...# #...#"},
    {'i', "# . # # # # #"},
    {'j', "# . # # # # # #"},
    {'k', "#... #... #..# #.#. ##.. #.#. #..#"},
    {'l', "# # # # # # #"},
    {'m', "....... ....... ###.##. #..#..# #..#..# #..#..# #..#..#"},
    {'n', "..... ..... ####. #...# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# .#### ....# ....#"},
    {'r', "... ... #.# ##. #.. #.. #.."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', "#. #. ## #. #. #. .#"},
    {'u', "..... ..... #...# #...# #...# #...# .####"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "....... ....... #.....# #.....# #..#..# #.#.#.# .#...#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "..# .#. .#. #.. .#. .#. ..#"},
    {'|', "# # # # # # # #"},
    {'}', "#.. .#. .#. ..# .#. .#. #.."},
    {'~', "..... ..... .#... #.#.# ...#."},
};

// Codes without a glyph of their own (controls, DEL and 128 to 255) show a box.
constexpr const char* kBoxArt = "###### #....# #....# #....# #....# #....# ######";

// Art row 0 lies in cell row 1 and art column 0 in cell column 1: a glyph
// cell is drawn one pixel left of and above the pen and the ascent line.
constexpr int kArtTop = 1;
constexpr int kArtLeft = 1;

// Calls plot(column, row) for every ink pixel of art; returns the art's
// width and height.
template <typename Plot>
constexpr std::array<int, 2> WalkArt(const char* rows, Plot plot) {
    // Dots move the column on just as ink does, so they count toward the width, and the widest row
    // decides. The last row has no space after it, hence row + 1 in the result: the art of ',' has
    // eight rows of two columns and gives {2, 8}.
    int column = 0, row = 0, width = 0;
    for (const char* p = rows; *p != 0; ++p) {
        if (*p == ' ') {
            ++row;
            column = 0;
            continue;
        }
        if (*p == '#') plot(column, row);
        width = column + 1 > width ? column + 1 : width;
        ++column;
    }
    return {width, row + 1};
}

// The glyph list is searched from the front, so its order does not matter. Space, line feed and
// carriage return are told apart from the other codes without art, which would otherwise give them
// a visible box.
constexpr const char* ArtOf(int code) {
    for (const GlyphArt& glyph : kGlyphs)
        if (glyph.mCode == code) return glyph.mRows;
    bool blank = code == ' ' || code == 10 || code == 13;
    return blank ? "" : kBoxArt;
}

// Draws every code into its cell of the 16 by 16 grid. 'H' is code 72, column 8 and row 4, so its
// art starts at x 97 and y 65. The ink in its top left corner sets bit 30 of word 3 in row 65,
// since 97 is 3 * 32 + 1 and bit 31 is the leftmost pixel.
constexpr auto BuildImageData() {
    std::array<std::array<uint64_t, gs_font_image_width_in_longs>, gs_font_image_height> data{};
    for (int code = 0; code < 256; ++code) {
        int left = gs_font_char_width * (code % 16) + kArtLeft;
        int top = gs_font_char_height * (code / 16) + kArtTop;
        WalkArt(ArtOf(code), [&](int column, int row) {
            int x = left + column;
            // Placing single pixels lets a cell straddle two words: the cell in column 2 covers x
            // 24 to 35, so its last four pixels land in the next word.
            data[size_t(top + row)][size_t(x / 32)] |= uint64_t(1) << (31 - x % 32);
        });
    }
    return data;
}

// Every glyph stays inside its cell and leaves the last column of its
// advance blank, so neighbours never touch.
constexpr bool GlyphsFitTheirAdvance() {
    // Checks the art against the advance less one column. 'M' is 7 columns wide with an advance of
    // 8, exactly at the limit; one more column would stop the build. As no advance exceeds 11, the
    // art also stays inside the 12 pixel cell after its shift by kArtLeft.
    constexpr auto widths = BuildCharWidths();
    for (int code = 0; code < 256; ++code) {
        std::array<int, 2> size = WalkArt(ArtOf(code), [](int, int) {});
        bool blank = ArtOf(code)[0] == 0;
        // Blank codes are exempt because line feed and carriage return have an advance of 0, which
        // would make the limit -1.
        if (!blank && (size[0] > widths[size_t(code)] - 1 || kArtTop + size[1] > gs_font_char_height)) return false;
    }
    return true;
}
static_assert(GlyphsFitTheirAdvance(), "a glyph is wider than its advance or taller than its cell");

// Guards the making and deleting of the shared font: the loading thread and
// the main thread both make system fonts.
std::mutex gSysFontLock;
// Owns the pixels of the shared font, which is built from a plain pointer to this image, so the
// image has to outlive the font.
std::unique_ptr<MemoryImage> gsSysFontImage;

// Builds the shared font unless it exists already. The null test is made under the lock, so when
// two threads need the font at once, the second waits and then finds the one the first has made.
void InitSysImageFont() {
    std::lock_guard<std::mutex> lock(gSysFontLock);
    if (gsSysImageFont != nullptr) return;
    auto image = std::make_unique<MemoryImage>();
    image->Create(gs_font_image_width, gs_font_image_height);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < gs_font_image_height; ++y)
        for (int x = 0; x < gs_font_image_width; ++x) {
            bool ink = (gs_font_image_data[size_t(y)][size_t(x / 32)] >> (31 - x % 32)) & 1;
            // Blank pixels are white as well and differ from ink only in alpha, so a blend of
            // neighbouring pixels cannot pull in a dark edge.
            bits[y * gs_font_image_width + x] = ink ? 0xFFFFFFFF : 0x00FFFFFF;
        }
    image->BitsChanged();

    auto* font = new ImageFont(image.get());
    FontLayer& layer = font->mFontData->mLayers.front();
    layer.mAscent = 5;
    layer.mHeight = gs_font_char_height;
    // Code 0 ends text and has no glyph.
    for (int c = 1; c < 256; ++c) {
        CharData* glyph = layer.GetCharData(wchar_t(c));
        // The rectangle is the whole cell, not the ink: 'A' gets (12, 64, 12, 16) although its
        // advance is 8. Drawn cells therefore overlap their neighbours, which does no harm because
        // the overlapping columns are transparent.
        glyph->mImageRect = TRect<int>(gs_font_char_width * (c % 16), gs_font_char_height * (c / 16),
                                       gs_font_char_width, gs_font_char_height);
        glyph->mWidth = gs_font_char_data[size_t(c)];
        // Takes back the one pixel that kArtLeft and kArtTop add inside the cell, so all three
        // have to change together.
        glyph->mOffset = TPoint<int>(-1, -1);
    }
    // Runs only after every glyph and layer metric has been filled in.
    font->GenerateActiveFontLayers();
    font->mActiveLayersValid = true;
    gsSysFontImage = std::move(image);
    // Set last, because this pointer is what the null test at the top looks at: a later call that
    // finds it set finds a finished font.
    gsSysImageFont = font;
}

} // namespace

// Both tables are constant expressions, so they are filled before any start-up code can run and
// ask for a font.
const std::array<unsigned char, 256> gs_font_char_data = BuildCharWidths();
const std::array<std::array<uint64_t, gs_font_image_width_in_longs>, gs_font_image_height> gs_font_image_data =
    BuildImageData();

ImageFont* gsSysImageFont = nullptr;
std::atomic<int64_t> gsSysImageFontRev{0};

SysFont::SysFont(const std::string&, int, bool, bool, bool) { ReInit(); }

SysFont::SysFont(ViloAppBase*, const std::string&, int, int, bool, bool, bool) { ReInit(); }

// The base is default-constructed rather than copied; ReInit then fills in the metrics.
SysFont::SysFont(const SysFont&) : Font() { ReInit(); }

// Making the font has to come first, since after a cleanup the shared pointer is null. The metrics
// are then copied into the members inherited from Font.
void SysFont::ReInit() {
    InitSysImageFont();
    mImageFont = gsSysImageFont;
    InitFromImageFont();
}

void SysFont::InitFromImageFont() {
    mHeight = mImageFont->mHeight;
    mAscent = mImageFont->mAscent;
    mAscentPadding = mImageFont->mAscentPadding;
    mLineSpacingOffset = mImageFont->mLineSpacingOffset;
    // Remembers which build of the shared font the pointer and the metrics belong to.
    mRevision = gsSysImageFontRev;
}

int SysFont::StringWidth(const std::wstring& text) {
    // After a cleanup mImageFont points to a deleted font, so the revision is compared before the
    // pointer is used. A font made at revision 0 finds 1 after one cleanup, takes the rebuilt font
    // and stores 1. Metrics read directly from the members are not refreshed until such a call.
    if (mRevision != gsSysImageFontRev) ReInit();
    return mImageFont->StringWidth(text);
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                         const TRect<int>& clipRect) {
    if (mRevision != gsSysImageFontRev) ReInit();
    mImageFont->DrawString(g, x, y, text, color, clipRect);
}

// The caller gets a new object and has to delete it; the built-in font behind it is still the
// shared one.
Font* SysFont::Duplicate() { return new SysFont(*this); }

// Deletes the font before the image it was made from. Calling it without a font is harmless, but
// still raises the revision and makes each system font run ReInit at its next use.
void CleanupSysFont() {
    std::lock_guard<std::mutex> lock(gSysFontLock);
    delete gsSysImageFont;
    gsSysImageFont = nullptr;
    gsSysFontImage.reset();
    ++gsSysImageFontRev;
}

} // namespace Vilo
