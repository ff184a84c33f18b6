// contactsheets: review sheets of the generated content (not shipped).
//
//   contactsheets <content folder> <stage folder> <output folder> [art resolution]
//
// For the art resolution given, or else for every art set, writes one PNG per
// resource group holding images ("<group>_<art set>.png"), each image scaled into a
// 160-pixel cell of a grid in list order over a grey checkerboard (so that
// transparency shows), and one PNG per font with its layer sheets stacked.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "tools/contentgen/ResourceList.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCell = 160, kPad = 6, kColumns = 8;

uint32_t Over(uint32_t top, uint32_t bottom)
{
    const uint32_t a = top >> 24;
    auto channel = [&](int shift) {
        return (((top >> shift) & 0xFF) * a + ((bottom >> shift) & 0xFF) * (255 - a)) / 255;
    };
    return 0xFF000000u | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// Draws the image scaled to fit the cell at (x, y) of the sheet.
void Place(ImageLib::Image& sheet, const ImageLib::Image& image, int x, int y, int cellW, int cellH)
{
    const float scale = std::min(1.0f, std::min(float(cellW) / float(image.GetWidth()), float(cellH) / float(image.GetHeight())));
    const int w = std::max(1, int(float(image.GetWidth()) * scale)), h = std::max(1, int(float(image.GetHeight()) * scale));
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const int sx = std::min(image.GetWidth() - 1, int(float(dx) / scale));
            const int sy = std::min(image.GetHeight() - 1, int(float(dy) / scale));
            uint32_t& out = sheet.GetBits()[size_t(y + dy) * size_t(sheet.GetWidth()) + size_t(x + dx)];
            out = Over(image.GetBits()[size_t(sy) * size_t(image.GetWidth()) + size_t(sx)], out);
        }
}

std::unique_ptr<ImageLib::Image> Checkerboard(int w, int h)
{
    auto sheet = std::make_unique<ImageLib::Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sheet->GetBits()[size_t(y) * size_t(w) + size_t(x)] = ((x / 8 + y / 8) % 2) ? 0xFF505050u : 0xFF3A3A3Au;
    return sheet;
}

// The sheets of every group holding images at one art resolution (an image
// that exists at one set only is shown on every set's sheet).
void WriteGroupSheets(const contentgen::ResourceList& list, const std::string& stage, const std::string& out, int artRes)
{
    std::map<std::string, std::vector<std::unique_ptr<ImageLib::Image>>> groups;
    std::vector<std::string> order;
    for (const contentgen::Resource& res : list.mResources) {
        if (res.mKind != contentgen::Kind::Image)
            continue;
        const std::vector<int> at = res.ArtResolutions();
        const int which = std::find(at.begin(), at.end(), artRes) != at.end() ? artRes : at.front();
        std::string path = res.Path(which);
        std::replace(path.begin(), path.end(), '\\', '/');
        std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(stage + "/" + path, false, -1));
        if (!image)
            continue; // atlas cuts have no file of their own
        if (groups.count(res.mGroup) == 0)
            order.push_back(res.mGroup);
        groups[res.mGroup].push_back(std::move(image));
    }
    for (const std::string& group : order) {
        auto& images = groups[group];
        const int rows = (int(images.size()) + kColumns - 1) / kColumns;
        auto sheet = Checkerboard(kColumns * (kCell + kPad) + kPad, rows * (kCell + kPad) + kPad);
        for (size_t i = 0; i < images.size(); ++i)
            Place(*sheet, *images[i], kPad + int(i % kColumns) * (kCell + kPad), kPad + int(i / kColumns) * (kCell + kPad),
                  kCell, kCell);
        ImageLib::WritePNGImage(out + "/" + group + "_" + std::to_string(artRes) + ".png", sheet.get());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <content folder> <stage folder> <output folder> [art resolution]\n", argv[0]);
        return 2;
    }
    const std::string content = argv[1], stage = argv[2], out = argv[3];
    std::vector<int> artSets(std::begin(contentgen::kArtSets), std::end(contentgen::kArtSets));
    if (argc > 4)
        artSets = {std::atoi(argv[4])};
    Vilo::ViloAppBase::InitFileDriver();
    contentgen::ResourceList list;
    std::string error;
    if (!contentgen::ReadResourceFolder(content, &list, &error)) {
        std::fprintf(stderr, "contactsheets: %s\n", error.c_str());
        return 1;
    }
    fs::create_directories(out);
    for (const int artRes : artSets)
        WriteGroupSheets(list, stage, out, artRes);
    std::error_code noFonts; // a stage without fonts has no font sheets
    for (const auto& entry : fs::recursive_directory_iterator(stage + "/fonts", fs::directory_options::none, noFonts)) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::string kind = entry.path().stem().string();
        std::vector<std::unique_ptr<ImageLib::Image>> layers;
        int w = 0, h = kPad;
        for (const auto& sheetFile : fs::directory_iterator(entry.path().parent_path()))
            if (sheetFile.path().stem().string().rfind(kind + "_", 0) == 0 && sheetFile.path().extension() == ".png") {
                layers.emplace_back(ImageLib::GetImage(sheetFile.path().string(), false, -1));
                if (!layers.back())
                    return 1;
                w = std::max(w, std::min(2400, layers.back()->GetWidth()));
                h += layers.back()->GetHeight() + kPad;
            }
        auto sheet = Checkerboard(w + 2 * kPad, h);
        int y = kPad;
        for (const auto& layer : layers) {
            Place(*sheet, *layer, kPad, y, w, layer->GetHeight());
            y += layer->GetHeight() + kPad;
        }
        ImageLib::WritePNGImage(out + "/font_" + kind + "_" + entry.path().parent_path().filename().string() + ".png",
                                sheet.get());
    }
    std::printf("contact sheets in %s\n", out.c_str());
    return 0;
}
