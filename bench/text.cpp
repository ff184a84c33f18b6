// Text drawing: a paragraph through a three-layer image font with kerning,
// drawn into a memory image, against the same glyph blits issued directly
// (the cost of the blits alone), and measuring the paragraph.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "hostkit/fs/Fs.h"

namespace {

using namespace Vilo;

// Each character of kChars gets one cell in a single row, so the 55 characters make a sheet 440
// pixels wide and 12 high.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 12;
// Every character used in kLines must appear here, because the direct-blit case looks its
// rectangle up with at(), which throws on a missing key. A single quote would end the quoted names
// in the descriptor early.
const std::wstring kChars = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ .,";
const std::wstring kLines[] = {
    L"The quick brown fox jumps over the lazy dog, and Vera Wyatt waves.",
    L"Pack my box with five dozen liquor jugs. AVATAR To Yo We Ty.",
    L"Sphinx of black quartz, judge my vow. Jackdaws love my big sphinx.",
    L"How vexingly quick daft zebras jump. Waltz, bad nymph, for quick jigs.",
    L"Bright vixens jump, dozy fowl quack. Quick wafting zephyrs vex bold Jim.",
    L"Five quacking zephyrs jolt my wax bed. The five boxing wizards jump.",
};

// A font built as the tests build theirs: a glyph sheet written as PNG and a
// descriptor in a temporary folder, loaded, and the folder removed.
struct TextSetup {
    // These three objects are never deleted; they live as long as the setup that Setup() hands to
    // every case.
    ViloAppBase* app;
    ImageFont* font;
    MemoryImage* canvas;

    TextSetup() {
        const std::string base = hostkit::fs::testing::MakeScratchFolder("qv3-bench-text");
        if (base.empty()) std::abort();
        // The roots point into the scratch folder before the app object exists and before anything
        // is written or loaded.
        hostkit::fs::testing::ForceRoots(base + "/content", base + "/data");
        hostkit::fs::MakeFolders(base + "/content");
        app = new ViloAppBase();

        // Glyph cells with a fixed scatter of opaque and half-covered pixels.
        ImageLib::Image sheet(kCellWidth * int(kChars.size()), kCellHeight);
        // The fixed seed gives the same sheet on every run, so timings stay comparable between
        // runs.
        unsigned seed = 12345;
        for (int i = 0; i < sheet.GetWidth() * sheet.GetHeight(); ++i) {
            seed = seed * 1103515245 + 12345;
            // The low bits of such a generator repeat quickly (bit 0 just alternates), so bits 16
            // and 17 are taken. Of the four values, 0 gives an opaque pixel, 1 a half-covered one,
            // and 2 and 3 a transparent one.
            unsigned r = (seed >> 16) % 4;
            sheet.GetBits()[i] = r == 0 ? 0xFFFFFFFF : r == 1 ? 0x80FFFFFF : 0;
        }
        const std::string sheetPath = base + "/content/sheet.png";
        ImageLib::WritePNGImage(sheetPath, &sheet);

        std::string chars, rects, widths;
        // Entry i of all three lists belongs to the same character, so they must grow together.
        // For 'b' (i = 1) they get 'b', (8 0 8 12) and 8; widths cycle through 7, 8 and 9, so
        // advances are not uniform.
        for (size_t i = 0; i < kChars.size(); ++i) {
            chars += "'" + WStringToString(kChars.substr(i, 1)) + "' ";
            rects += "(" + std::to_string(int(i) * kCellWidth) + " 0 " + std::to_string(kCellWidth) + " " +
                     std::to_string(kCellHeight) + ") ";
            widths += std::to_string(kCellWidth - 1 + int(i % 3)) + " ";
        }
        // Shadow and Glow are made from Fill, so their lines follow all of Fill's settings. The
        // kerning lists run in parallel too: eight pairs, eight offsets.
        const std::string descriptor =
            "SetDefaultPointSize 12;\n"
            "CreateLayer Fill;\n"
            "LayerSetImage Fill 'sheet.png';\n"
            "LayerSetImageMap Fill (" + chars + ") (" + rects + ");\n"
            "LayerSetCharWidths Fill (" + chars + ") (" + widths + ");\n"
            "LayerSetAscent Fill 10;\n"
            "LayerSetKerningPairs Fill ('AV' 'VA' 'To' 'Yo' 'We' 'Ty' 'av' 'wa') (-2 -2 -1 -1 -1 -1 -1 -1);\n"
            "CreateLayerFrom Shadow Fill;\nLayerSetOffset Shadow (1 1);\nLayerSetColorMult Shadow (0 0 0 0.5);\n"
            "LayerSetBaseOrder Shadow -1;\n"
            "CreateLayerFrom Glow Fill;\nLayerSetDrawMode Glow 1;\nLayerSetColorMult Glow (0.2 0.4 1 0.3);\n";
        const std::string descriptorPath = base + "/content/font.txt";
        hostkit::fs::WriteFileAtomic(descriptorPath, {reinterpret_cast<const uint8_t*>(descriptor.data()),
                                                      descriptor.size()});
        font = new ImageFont(app, descriptorPath);
        // Without a loaded font the cases would time nothing useful, so the run stops here. The
        // folder is removed only after this check.
        if (!font->mFontData->mLoaded) std::abort();
        hostkit::fs::RemoveTree(base);

        canvas = new MemoryImage(app);
        std::vector<uint32_t> pixels(640 * 120, 0xFF203040);
        canvas->SetBits(pixels.data(), 640, 120);
    }
};

// The setup is built on the first call, and each case calls this before its timed loop, so
// building the font is not measured.
TextSetup& Setup() {
    static TextSetup* setup = new TextSetup(); // kept for the whole run
    return *setup;
}

void BM_DrawParagraph(benchmark::State& state) {
    TextSetup& s = Setup();
    Graphics g(s.canvas);
    int glyphs = 0;
    // A character counts once per layer, spaces included, to give the same unit as blits.size() in
    // the direct case; the two rates can then be compared.
    for (const std::wstring& line : kLines) glyphs += int(line.size()) * 3;
    for (auto _ : state) {
        int y = 14;
        for (const std::wstring& line : kLines) {
            s.font->DrawString(&g, 4, y, line, Color(255, 240, 200), TRect<int>(0, 0, 640, 120));
            y += 18;
        }
    }
    state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_DrawParagraph);

// Reference: the glyph blits of the same paragraph, issued directly layer
// by layer with a plain pen advance.
void BM_DrawParagraphDirectBlits(benchmark::State& state) {
    TextSetup& s = Setup();
    Graphics g(s.canvas);
    g.SetColorizeImages(true);
    // Everything one blit needs is worked out beforehand, leaving only the graphics calls in the
    // timed loop.
    struct Blit {
        Image* image;
        int x, y;
        TRect<int> source;
        Color color;
        int drawMode;
    };
    std::vector<Blit> blits;
    // The active layers are read directly below, so the font has to be prepared first.
    s.font->Prepare();
    int y = 14;
    for (const std::wstring& line : kLines) {
        for (const ActiveFontLayer& active : s.font->mActiveLayers) {
            const FontLayer& layer = *active.mBaseLayer;
            // The pen returns to the left edge for each layer, so a whole line is laid out in one
            // layer before the next one starts.
            int x = 4;
            for (wchar_t c : line) {
                const CharData& glyph = layer.FindCharData(c);
                // The baseline y becomes a top edge: at y = 14 with ascent 10, a layer without
                // offset starts at row 4. A negative draw mode is replaced by 0.
                blits.push_back({active.mImages[7], x + layer.mOffset.x, y - layer.mAscent + layer.mOffset.y,
                                 active.mScaledCharRects.at(c), layer.mColorMult, std::max(layer.mDrawMode, 0)});
                // Kerning is left out, so after a pair such as 'AV' the glyphs sit up to 2 pixels
                // further right than DrawString puts them. The number of blits is unaffected.
                x += glyph.mWidth;
            }
        }
        y += 18;
    }
    for (auto _ : state)
        for (const Blit& b : blits) {
            // Colour and mode are set for every blit, even when unchanged, so their cost is part
            // of the result.
            g.SetColor(b.color);
            g.SetDrawMode(b.drawMode);
            g.DrawImage(b.image, b.x, b.y, b.source);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(blits.size()));
}
BENCHMARK(BM_DrawParagraphDirectBlits);

void BM_StringWidthParagraph(benchmark::State& state) {
    TextSetup& s = Setup();
    // Measuring counts each character once, not once per layer, so this rate is not in the same
    // unit as the drawing cases.
    int characters = 0;
    for (const std::wstring& line : kLines) characters += int(line.size());
    for (auto _ : state)
        for (const std::wstring& line : kLines) benchmark::DoNotOptimize(s.font->StringWidth(line));
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_StringWidthParagraph);

} // namespace
