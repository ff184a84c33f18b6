/*
 * Builds small TGA, GIF and PNG files in memory or with libpng, decodes them through the image
 * library and compares the 32-bit ARGB pixels with values worked out by hand. The byte builders
 * feed the fixture, which stores their output under the test's content root and returns a path
 * that goes straight into a decoder. A decode that should fail must return null and leave the
 * file's path in the load error. Two static settings, the compose colour and the automatic alpha
 * switch, outlast a single decode, so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/graphics/ImageLib.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {
namespace {

using Bytes = std::string;
using ImagePtr = std::unique_ptr<ImageLib::Image>;

// Copies width times height pixels in storage order, top row first, so a whole image compares
// against one flat list and gtest can print both.
std::vector<uint32_t> PixelsOf(const ImageLib::Image& image) {
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight());
}

// Low byte first, as TGA and GIF store 16-bit numbers: 20000 (0x4E20) becomes 20 4E. Bits above
// the sixteenth are lost, so 65535 is the largest size the builders can express.
void Put16(Bytes& out, unsigned value) {
    out += char(value & 255);
    out += char(value >> 8);
}

// An 18-byte TGA header, an optional ID field, then the BGRA pixels.
Bytes Tga(int width, int height, const std::vector<uint32_t>& pixels, int depth = 32, int descriptor = 0x28,
          const Bytes& id = "") {
    Bytes out;
    // The ID length has a single byte, so an ID of more than 255 characters would give a wrong
    // header.
    out += char(id.size());
    out += char(0);
    // Type 2 is uncompressed true colour; the five zero bytes that follow are the unused colour
    // map description.
    out += char(2);
    Put16(out, 0), Put16(out, 0), out += char(0);
    Put16(out, 0), Put16(out, 0), Put16(out, unsigned(width)), Put16(out, unsigned(height));
    out += char(depth);
    // In the default 0x28 the low four bits say 8 alpha bits and bit 0x20 says the first row is
    // the top one. Clearing 0x20 gives a bottom-up file.
    out += char(descriptor);
    out += id;
    // Writes four bytes per pixel whatever depth says, and does not compare the count with width
    // and height. Callers use that to make headers that disagree with their data. Low byte first
    // turns 0x80112233 into 33 22 11 80, which is B, G, R, A.
    for (uint32_t p : pixels)
        for (int k = 0; k < 4; ++k) out += char(p >> (8 * k));
    return out;
}

// A GIF of palette indices. The LZW stream sends every index as a literal
// and a clear code before the table would grow, so the code size stays fixed.
struct GifSpec {
    int width, height;
    std::vector<uint32_t> palette; // RGB; padded to a power of two
    std::vector<int> indices;      // in stream order
    // A negative value leaves out the graphic control block, so no index is transparent.
    int transparent = -1;
    // Sets the flag without reordering anything: the caller must already list the rows in pass
    // order.
    bool interlaced = false;
    bool localTable = false;
    // With 2, literals run from 0 to 3, 4 is the clear code and 5 the end code. A larger index
    // would be read as one of those codes.
    int minCodeSize = 2;
};

// Emits header, optional global table, optional transparency block, a comment block, one image and
// the trailer. Some tests patch the result by offset: the flags byte is at 10 and a global table
// starts at 13, so moving a field here means changing those offsets too.
Bytes Gif(const GifSpec& g) {
    // The format stores the table size as an exponent, with 2 << bits entries and at least two.
    // Three colours give bits = 1 and four entries; one colour gives bits = 0 and two entries.
    int bits = 0;
    while ((2 << bits) < int(g.palette.size())) ++bits;
    Bytes table;
    for (int i = 0; i < (2 << bits); ++i) {
        // Padding entries are black, so an index into the padding still decodes to an opaque
        // colour, unlike one past the table.
        uint32_t c = i < int(g.palette.size()) ? g.palette[size_t(i)] : 0;
        table += char(c >> 16), table += char(c >> 8), table += char(c);
    }
    Bytes out = "GIF89a";
    Put16(out, unsigned(g.width)), Put16(out, unsigned(g.height));
    out += char(g.localTable ? 0 : 0x80 | bits);
    out += char(0), out += char(0);
    if (!g.localTable) out += table;
    if (g.transparent >= 0) {
        out += "\x21\xF9\x04";
        // Flag 1 says that a transparent index is present; then come a zero delay, the index and
        // the block's end.
        out += char(1), Put16(out, 0), out += char(g.transparent), out += char(0);
    }
    // The hex escape stops at 03 because 'h' is no hex digit. The closing zero is appended
    // separately, since appending a C string stops at its first zero byte.
    out += "\x21\xFE\x03hi!";
    out += char(0); // a comment extension, skipped
    out += char(0x2C);
    Put16(out, 0), Put16(out, 0), Put16(out, unsigned(g.width)), Put16(out, unsigned(g.height));
    out += char((g.localTable ? 0x80 | bits : 0) | (g.interlaced ? 0x40 : 0));
    if (g.localTable) out += table;
    out += char(g.minCodeSize);

    // Codes are one bit wider than the minimum code size, to leave room for the clear and end
    // codes: 3 bits for a minimum of 2.
    int clear = 1 << g.minCodeSize, codeSize = g.minCodeSize + 1;
    Bytes data;
    uint32_t acc = 0;
    int accBits = 0;
    auto emit = [&](int code) {
        // New codes go above the bits still waiting, and full bytes leave from the bottom. The
        // 3-bit codes 4, 0 and 1 make 4 | 0 << 3 | 1 << 6 = 0x44 as the first byte, with one bit
        // left over.
        acc |= uint32_t(code) << accBits;
        for (accBits += codeSize; accBits >= 8; accBits -= 8, acc >>= 8) data += char(acc & 255);
    };
    // The stream opens with a clear code, which resets the decoder's table before the first
    // literal.
    emit(clear);
    int sinceClear = 0;
    for (int index : g.indices) {
        // A decoder adds a table entry for each literal after the first since a clear. With
        // minimum size 2, two literals add entry 6; a third would add entry 7, the last that 3
        // bits can name, and the decoder would widen its codes.
        if (sinceClear == clear - 2) emit(clear), sinceClear = 0;
        emit(index);
        ++sinceClear;
    }
    emit(clear + 1);
    // Without this the last partial byte, which may hold part of the end code, would be missing.
    if (accBits > 0) data += char(acc & 255);
    // A sub-block's length is one byte, so data is cut into pieces of at most 255 bytes. The zero
    // length written after the loop ends the list.
    for (size_t at = 0; at < data.size(); at += 255) {
        Bytes block = data.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += char(0x3B);
    return out;
}

class ImageLibTest : public hostkit::testing::HostTest {
protected:
    // gtest constructs a new fixture for each test, so this call comes before each test body.
    ImageLibTest() { ViloAppBase::InitFileDriver(); }
    // Runs even when an ASSERT has left the test body early, so changed settings do not reach the
    // next test.
    ~ImageLibTest() override {
        ImageLib::gAlphaComposeColor = 0x00FFFFFF;
        ImageLib::gAutoLoadAlpha = true;
    }

    // Builds the name without creating the file, which lets tests name missing files and the paths
    // expected in error messages.
    std::string Path(const std::string& name) const { return roots.Content() + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const {
        roots.WriteContent(name, bytes);
        return Path(name);
    }
    // Goes through the library's own writer, so tests using it depend on writer and reader
    // agreeing; WriteRawPng checks the reader against libpng alone. The pixel list must not exceed
    // width times height, because the copy has no bound of its own.
    std::string WritePng(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels,
                         int dpi = 0) const {
        ImageLib::Image image(width, height);
        std::copy(pixels.begin(), pixels.end(), image.GetBits());
        std::string path = Path(name);
        // EXPECT rather than ASSERT, since a fatal assertion compiles only in a function returning
        // void.
        EXPECT_TRUE(ImageLib::WritePNGImage(path, &image, dpi));
        return path;
    }
    Bytes Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        // The empty braces make the end-of-stream iterator. A file that cannot be opened gives an
        // empty string.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Writes a PNG with libpng directly, for forms our writer does not make.
    std::string WriteRawPng(const std::string& name, int width, int height, int bitDepth, int colourType,
                            int interlace, const std::vector<uint8_t>& rows) const {
        std::string path = Path(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType, interlace,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Entry 0 is red with alpha 0 and entry 1 is blue. The transparency chunk lists one alpha,
        // and PNG treats entries beyond that list as opaque.
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
            png_byte alpha[1] = {0};
            png_set_PLTE(png, info, palette, 2);
            png_set_tRNS(png, info, alpha, 1, nullptr);
        }
        png_write_info(png, info);
        // Rows must be tightly packed and equally long, and height must not be zero: 9 x 9 RGB
        // gives 243 / 9 = 27 bytes per row.
        size_t rowBytes = rows.size() / size_t(height);
        std::vector<png_bytep> pointers;
        // libpng takes non-const row pointers even for writing. They point into rows, which stays
        // alive through the write.
        for (int y = 0; y < height; ++y) pointers.push_back(const_cast<png_bytep>(rows.data() + size_t(y) * rowBytes));
        // This call makes the interlace passes itself, so callers give full rows in normal order
        // for Adam7 as well.
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return path;
    }
    // Takes ownership of the image, so an unexpected success is reported and still freed. It must
    // follow the decode directly, because the load error it reads is shared by later loads.
    void ExpectFailureNaming(ImageLib::Image* image, const std::string& path) {
        EXPECT_EQ(image, nullptr) << path;
        delete image;
        EXPECT_NE(ImageLib::GetLoadError().find(path), std::string::npos) << ImageLib::GetLoadError();
    }
};

// ---- TGA -----------------------------------------------------------------------

TEST_F(ImageLibTest, TgaReadsTopLeft32BitPixelsAndSkipsTheIdField) {
    std::vector<uint32_t> pixels = {0xFF0000FF, 0x80112233, 0x00000000, 0xFFFFFFFF};
    ImagePtr plain(GetTGAImage(Write("a.tga", Tga(2, 2, pixels))));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(PixelsOf(*plain), pixels);
    // The 8-byte ID moves the pixels from offset 18 to 26. A reader that ignored it would take the
    // letters "iden" as the first pixel.
    ImagePtr withId(GetTGAImage(Write("b.tga", Tga(2, 2, pixels, 32, 0x28, "identity"))));
    ASSERT_NE(withId, nullptr);
    EXPECT_EQ(PixelsOf(*withId), pixels);
}

TEST_F(ImageLibTest, BadTgaFilesFailNamingTheFile) {
    std::vector<uint32_t> pixels(4, 0xFF000000);
    Bytes good = Tga(2, 2, pixels);
    // A header with no pixels that claims 65535 x 65535 = 4294836225 of them, more than a signed
    // 32-bit integer holds.
    Bytes huge = Tga(65535, 65535, {});
    // Each case spoils one thing: the depth, the top-left bit (0x08 lacks 0x20), the last pixel
    // byte, the header (10 of 18 bytes) or the size.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"depth24.tga", Tga(2, 2, pixels, 24)},
        {"bottomup.tga", Tga(2, 2, pixels, 32, 0x08)},
        {"short.tga", good.substr(0, good.size() - 1)},
        {"header.tga", good.substr(0, 10)},
        {"huge.tga", huge},
    };
    for (const Case& c : cases) ExpectFailureNaming(GetTGAImage(Write(c.name, c.bytes)), Path(c.name));
    ExpectFailureNaming(ImageLib::GetImage(Path("missing.tga")), Path("missing.tga"));
}

// ---- GIF -------------------------------------------------------------------------

TEST_F(ImageLibTest, GifDecodesIndicesThroughItsColourTable) {
    GifSpec spec{3, 2, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 2, 2, 1, 0}};
    // Index 1 has a colour in the table, yet must come out as 0x00000000 and not as green with
    // zero alpha.
    spec.transparent = 1;
    ImagePtr image(ImageLib::GetGIFImage(Write("t.gif", Gif(spec))));
    ASSERT_NE(image, nullptr) << ImageLib::GetLoadError();
    EXPECT_EQ(PixelsOf(*image),
              (std::vector<uint32_t>{0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFF0000FF, 0x00000000, 0xFFFF0000}));

    // A long image crosses many clear codes and sub-blocks; a local table wins.
    GifSpec big{100, 30, {0x102030, 0x405060, 0x708090, 0xA0B0C0}, {}};
    big.localTable = true;
    // The indices repeat 0, 3, 2, 1. With a clear after each second literal the stream has 4501
    // codes of 3 bits, or 1688 bytes, which fill seven sub-blocks.
    for (int i = 0; i < 3000; ++i) big.indices.push_back(i * 7 % 4);
    ImagePtr decoded(ImageLib::GetGIFImage(Write("big.gif", Gif(big))));
    ASSERT_NE(decoded, nullptr);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(decoded->GetBits()[i], 0xFF000000 | big.palette[size_t(i * 7 % 4)]);
}

TEST_F(ImageLibTest, InterlacedGifFillsRowsInPassOrder) {
    GifSpec spec{2, 3, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, {1, 1, 2, 2, 3, 3}};
    // GIF passes start at rows 0, 4, 2 and 1. With three rows the second pass is empty, so the
    // green stream row lands on row 2 and the red one on row 1.
    spec.interlaced = true;
    ImagePtr image(ImageLib::GetGIFImage(Write("i.gif", Gif(spec))));
    ASSERT_NE(image, nullptr);
    // Stream rows go to rows 0, 2 and 1.
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00,
                                                       0xFF00FF00}));
}

TEST_F(ImageLibTest, GifIndicesPastTheTableAndTruncatedDataReadAsTransparentBlack) {
    // Minimum code size 2 allows indices 0 to 3 although the table has two entries, so 3 and 2 are
    // valid codes without a colour.
    GifSpec spec{2, 2, {0xFF0000, 0x00FF00}, {0, 3, 1, 2}}; // a 2-entry table
    ImagePtr image(ImageLib::GetGIFImage(Write("idx.gif", Gif(spec))));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), (std::vector<uint32_t>{0xFFFF0000, 0, 0xFF00FF00, 0}));

    // No colour table at all: the global table's flag and bytes removed.
    Bytes withTable = Gif(GifSpec{2, 1, {0xFFFFFF, 0x000000}, {0, 1}});
    // The two-entry table takes 6 bytes, from offset 13 to 18. The flags at offset 10 must be
    // cleared as well, or the decoder would read the next block as colours.
    Bytes tableless = withTable.substr(0, 13) + withTable.substr(19);
    tableless[10] = 0;
    ImagePtr noTable(ImageLib::GetGIFImage(Write("notable.gif", tableless)));
    ASSERT_NE(noTable, nullptr);
    EXPECT_EQ(PixelsOf(*noTable), (std::vector<uint32_t>{0, 0}));

    GifSpec tall{4, 64, {0xFFFFFF, 0x000000}, std::vector<int>(256, 0)};
    Bytes full = Gif(tall);
    // The 256 pixels take 385 codes, or 145 bytes. Cutting 40 removes the terminator, the trailer
    // and 38 data bytes, so 107 data bytes with 190 pixels remain, in a sub-block that still
    // claims 145.
    Bytes cut = full.substr(0, full.size() - 40);
    ImagePtr partial(ImageLib::GetGIFImage(Write("cut.gif", cut)));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->GetBits()[0], 0xFFFFFFFFu);
    EXPECT_EQ(partial->GetBits()[4 * 64 - 1], 0u) << "rows after the data ended stay transparent";
}

TEST_F(ImageLibTest, BadGifFilesFailNamingTheFile) {
    GifSpec spec{2, 2, {0xFF0000, 0x00FF00}, {0, 1, 1, 0}};
    Bytes good = Gif(spec);
    Bytes codeSize12 = good;
    // The image descriptor is 10 bytes long including its 0x2C, so offset 10 is the minimum code
    // size. A value of 12 would need 13-bit codes, while GIF codes stop at 12 bits.
    codeSize12[good.find(char(0x2C)) + 10] = 12;
    GifSpec zero{0, 2, {0xFF0000}, {}};
    GifSpec huge{20000, 20000, {0xFF0000}, {0}};
    // The remaining cases are a zero width, a 400-million-pixel claim, a wrong signature, a cut
    // inside the 13-byte header, a trailer in place of the image, and a cut inside the image
    // descriptor.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"code12.gif", codeSize12},        {"zero.gif", Gif(zero)},   {"huge.gif", Gif(huge)},
        {"notgif.gif", "GIF90a" + good.substr(6)}, {"header.gif", good.substr(0, 9)},
        {"noimage.gif", good.substr(0, good.find(char(0x2C))) + ";"},
        {"short.gif", good.substr(0, good.find(char(0x2C)) + 5)},
    };
    for (const Case& c : cases) ExpectFailureNaming(ImageLib::GetGIFImage(Write(c.name, c.bytes)), Path(c.name));
}

// ---- PNG -------------------------------------------------------------------------

TEST_F(ImageLibTest, PngRoundTripAndPhysicalSize) {
    std::vector<uint32_t> pixels = {0xFF0000FF, 0x80112233, 0x00000000, 0xFFFFFFFF, 0x01020304, 0xFE000000};
    std::string path = WritePng("rt.png", 3, 2, pixels, 72);
    ImagePtr image(ImageLib::GetPNGImage(path));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), pixels);

    Bytes bytes = Read(path);
    size_t phys = bytes.find("pHYs");
    ASSERT_NE(phys, Bytes::npos);
    // PNG numbers are stored high byte first. The cast to uint8_t matters because char may be
    // signed, and a byte of 0x80 or more would spread ones over the higher bits.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    // 72 dots per inch is 72 / 0.0254 = 2834.6 per metre, and the writer drops the fraction. After
    // the four letters of the chunk name come the x density, the y density and the unit.
    EXPECT_EQ(u32(phys + 4), 2834u);
    EXPECT_EQ(u32(phys + 8), 2834u);
    EXPECT_EQ(bytes[phys + 12], 1) << "unit: metre";
    EXPECT_EQ(Read(WritePng("nodpi.png", 3, 2, pixels)).find("pHYs"), Bytes::npos);
}

TEST_F(ImageLibTest, PngFormsAreExpandedToEightBitBgra) {
    // 16-bit RGBA: each channel keeps its high byte, nothing written past the pixels.
    std::vector<uint8_t> rgba16 = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF,
                                   0x00, 0x01, 0x80, 0x00, 0xFF, 0x00, 0x7F, 0xFF};
    ImagePtr deep(ImageLib::GetPNGImage(WriteRawPng("16.png", 2, 1, 16, PNG_COLOR_TYPE_RGBA, 0, rgba16)));
    ASSERT_NE(deep, nullptr);
    // The second pixel is stored as R 0001, G 8000, B FF00, A 7FFF; the high bytes 00, 80, FF and
    // 7F pack to 0x7F0080FF.
    EXPECT_EQ(PixelsOf(*deep), (std::vector<uint32_t>{0xFF12569A, 0x7F0080FF}));

    // Interlaced RGB: the same pixels as stored, opaque.
    std::vector<uint8_t> rgb;
    std::vector<uint32_t> expected;
    // At 9 x 9 all seven interlace passes hold pixels, and the pattern starts again in the ninth
    // row and column. The index stays at 80 or below, so 2 * i fits a byte.
    for (int i = 0; i < 9 * 9; ++i) {
        rgb.insert(rgb.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
        expected.push_back(0xFF000000u | uint32_t(i) << 16 | uint32_t(2 * i) << 8 | uint32_t(255 - i));
    }
    ImagePtr adam7(ImageLib::GetPNGImage(
        WriteRawPng("adam7.png", 9, 9, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, rgb)));
    ASSERT_NE(adam7, nullptr);
    EXPECT_EQ(PixelsOf(*adam7), expected);

    // Grey and a palette with a transparent entry.
    ImagePtr grey(ImageLib::GetPNGImage(WriteRawPng("grey.png", 2, 1, 8, PNG_COLOR_TYPE_GRAY, 0, {0x40, 0xC0})));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(PixelsOf(*grey), (std::vector<uint32_t>{0xFF404040, 0xFFC0C0C0}));
    ImagePtr palette(ImageLib::GetPNGImage(WriteRawPng("pal.png", 2, 1, 8, PNG_COLOR_TYPE_PALETTE, 0, {0, 1})));
    ASSERT_NE(palette, nullptr);
    // The transparent entry keeps its red under alpha 0, whereas a transparent GIF index gives
    // plain zero.
    EXPECT_EQ(PixelsOf(*palette), (std::vector<uint32_t>{0x00FF0000, 0xFF0000FF}));
}

TEST_F(ImageLibTest, BadPngFilesFailNamingTheFile) {
    std::vector<uint32_t> pixels(64 * 64);
    // The multiplier scatters the values so that they compress badly. The image data stays long,
    // and the damage and the half-length cut fall inside it.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u);
    Bytes good = Read(WritePng("good.png", 64, 64, pixels));
    Bytes corrupt = good;
    size_t idat = corrupt.find("IDAT");
    // Four bytes of the 20 are the chunk name, so 40 bytes are changed from the 16th data byte on.
    // XOR with a nonzero value alters each of them.
    for (size_t i = idat + 20; i < idat + 60; ++i) corrupt[i] = char(corrupt[i] ^ 0x5A);

    // A valid header (with its CRC) claiming 20000 x 20000 pixels.
    Bytes huge = good;
    size_t ihdr = huge.find("IHDR");
    // Width and height follow the chunk name as big-endian 32-bit numbers; 20000 is 00 00 4E 20.
    for (size_t at : {ihdr + 4, ihdr + 8}) {
        huge[at] = 0, huge[at + 1] = 0, huge[at + 2] = char(20000 >> 8), huge[at + 3] = char(20000 & 255);
    }
    // The checksum covers the 4-byte name and the 13 data bytes, and is stored right behind them.
    // Without the new value the file would be rejected for its checksum and the size limit would
    // go untested.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + ihdr), 17);
    for (int k = 0; k < 4; ++k) huge[ihdr + 17 + size_t(k)] = char(crc >> (24 - 8 * k));

    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"corrupt.png", corrupt},
        {"short.png", good.substr(0, good.size() / 2)},
        {"sig.png", good.substr(0, 8)},
        {"huge.png", huge},
        {"text.png", "not a png at all"},
    };
    for (const Case& c : cases) ExpectFailureNaming(ImageLib::GetPNGImage(Write(c.name, c.bytes)), Path(c.name));
}

TEST_F(ImageLibTest, WritingFailsCleanly) {
    ImageLib::Image image(2, 2);
    EXPECT_FALSE(ImageLib::WritePNGImage(Path("no/such/folder/x.png"), &image));
    EXPECT_FALSE(ImageLib::WritePNGImage(Path("null.png"), nullptr));
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::WritePNGImage(Path("empty.png"), &empty));
    std::ifstream leftover(Path("empty.png.tmp"));
    EXPECT_FALSE(leftover.good()) << "a failed write leaves no temporary file";
}

// ---- Loading by name -------------------------------------------------------------

TEST_F(ImageLibTest, ByNameTriesTgaThenGifThenPng) {
    // The blue values 1, 2 and 3 tell which of the three files was decoded.
    Write("gem.tga", Tga(1, 1, {0xFF000001}));
    WritePng("gem.png", 1, 1, {0xFF000003});
    Write("gem.gif", Gif(GifSpec{1, 1, {0x000002}, {0}}));
    ImagePtr byName(ImageLib::GetImage(Path("gem")));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetBits()[0], 0xFF000001u);
    // An upper-case extension still selects the PNG file, although its name is in lower case and a
    // TGA of the same name exists.
    ImagePtr png(ImageLib::GetImage(Path("gem.PNG")));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetBits()[0], 0xFF000003u);
    ImagePtr gif(ImageLib::GetImage(Path("gem.gif")));
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->GetBits()[0], 0xFF000002u);
    // An extension that is not supported fails, and does not fall back to the other gem files.
    ExpectFailureNaming(ImageLib::GetImage(Path("gem.jpg")), Path("gem.jpg"));
}

TEST_F(ImageLibTest, AlphaImagesMergeByTheirBlueChannel) {
    // The PNG writer fails when the folder is missing, so a plain file written through the content
    // root comes first.
    Write("dir/readme", "");
    WritePng("dir/gem.png", 2, 1, {0xFF102030, 0xFF405060});
    // The first mask pixel has blue 0x80 and the second is yellow, with blue 0. Its bright red and
    // green must not count, so the second pixel becomes transparent and keeps its colour.
    WritePng("dir/_gem.png", 2, 1, {0xFF000080, 0xFFFFFF00});
    ImagePtr merged(ImageLib::GetImage(Path("dir/gem")));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(PixelsOf(*merged), (std::vector<uint32_t>{0x80102030, 0x00405060}));

    WritePng("dir/only_.png", 1, 1, {0xFF00007F}); // unused: the alpha-only name is "_only"
    // With a mask and no colour image, the result takes its alpha from the mask's blue, 0xC0, and
    // its colour from gAlphaComposeColor, white by default.
    WritePng("dir/_only.png", 1, 1, {0xFF0000C0});
    ImagePtr alphaOnly(ImageLib::GetImage(Path("dir/only")));
    ASSERT_NE(alphaOnly, nullptr);
    EXPECT_EQ(alphaOnly->GetBits()[0], 0xC0FFFFFFu);
    ImageLib::gAlphaComposeColor = 0x00123456;
    alphaOnly.reset(ImageLib::GetImage(Path("dir/only")));
    EXPECT_EQ(alphaOnly->GetBits()[0], 0xC0123456u);

    WritePng("dir/odd.png", 2, 1, {0x80102030, 0x40405060});
    WritePng("dir/_odd.png", 1, 1, {0xFF0000FF});
    ImagePtr odd(ImageLib::GetImage(Path("dir/odd")));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(PixelsOf(*odd), (std::vector<uint32_t>{0x80102030, 0x40405060})) << "sizes differ: own alpha";

    ImageLib::gAutoLoadAlpha = false;
    ImagePtr noAlpha(ImageLib::GetImage(Path("dir/gem")));
    // The same file gave 0x80102030 above; with the switch off the mask is left alone and the
    // PNG's own alpha stays.
    EXPECT_EQ(noAlpha->GetBits()[0], 0xFF102030u);
}

// The loading thread sets its colour and its no-cache choice around each
// decode; neither reaches a decode the main thread runs meanwhile.
TEST_F(ImageLibTest, AlphaColourAndCacheChoiceBelongToTheDecodingThread) {
    Write("dir/readme", "");
    WritePng("dir/_only.png", 1, 1, {0xFF0000C0});
    // Each thread counts its mismatches in its own integer, which needs no lock because the
    // counter is read after the thread has been joined.
    auto decodeRounds = [this](int colour, bool noCache, int* wrong) {
        for (int round = 0; round < 200; ++round) {
            // Declared inside the loop, so the no-cache choice covers the decode and the check
            // below and ends with the round.
            std::optional<NoCacheWritesOnThisThread> scope;
            if (noCache) scope.emplace();
            ImageLib::gAlphaComposeColor = colour;
            ImagePtr image(ImageLib::GetImage(Path("dir/only")));
            // The null test comes first so that a failed decode counts as a mismatch instead of
            // being dereferenced.
            if (image == nullptr || image->GetBits()[0] != (0xC0000000u | uint32_t(colour))
                || NoCacheWritesOnThisThread::Active() != noCache)
                ++*wrong;
        }
    };
    int loaderWrong = 0, mainWrong = 0;
    std::thread loader(decodeRounds, 0x00123456, true, &loaderWrong);
    decodeRounds(0x00ABCDEF, false, &mainWrong);
    loader.join();
    EXPECT_EQ(loaderWrong, 0);
    EXPECT_EQ(mainWrong, 0);
    ImageLib::gAlphaComposeColor = 0x00FFFFFF;
}

TEST_F(ImageLibTest, BuffersTryPngThenGifFromTheReadPosition) {
    Bytes gif = Gif(GifSpec{1, 1, {0x00FF00}, {0}});
    Buffer buffer;
    // Two foreign bytes precede the GIF, so a decoder that started at 0 and not at the read
    // position would find no signature. The GIF must also still decode after the PNG attempt has
    // looked at the buffer.
    Bytes prefixed = "\xAA\xBB" + gif;
    std::vector<unsigned char> bytes(prefixed.begin(), prefixed.end());
    buffer.SetData(bytes);
    buffer.SeekReadByte(2);
    ImagePtr image(ImageLib::GetImage(buffer));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFF00FF00u);

    Bytes png = Read(WritePng("buf.png", 1, 1, {0x7F010203}));
    Buffer pngBuffer;
    pngBuffer.SetData(std::vector<unsigned char>(png.begin(), png.end()));
    ImagePtr fromPng(ImageLib::GetImage(pngBuffer));
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(fromPng->GetBits()[0], 0x7F010203u);
    // Decoding must consume the whole PNG, so that a caller can go on with data stored behind it.
    EXPECT_TRUE(pngBuffer.AtEnd());

    Buffer junk;
    junk.SetData(std::vector<unsigned char>(100, 0x42));
    EXPECT_EQ(ImageLib::GetImage(junk), nullptr);
}

} // namespace
} // namespace Vilo::testing
