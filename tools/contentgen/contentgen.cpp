// contentgen: makes every generated content file into a staging folder.
//
//   contentgen <content folder> <stage folder> <loose folder> <regular face> <bold face> [-j N]
//
// Reads the resource list (content/resources/*.tsv) and writes images, image
// fonts, sounds, render effects, particle effects and animations into the
// stage folder at the paths the manifest names (the packer bundles them from
// there). Into the loose folder (the game's content folder) go the files read
// beside the bundle: property files, the configuration files with their
// curves encoded, text tables, locale folders, the products list, the music,
// the Zen ambiences and the price labels' ribbon. Each
// file depends only on its own inputs, so any number of threads writes the
// same bytes. Fails, naming the resource or file, when anything cannot be
// made or the shipped data lacks what the game needs to start.
#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "tools/contentgen/Assets.h"
#include "tools/contentgen/Configs.h"
#include "tools/contentgen/Fonts.h"
#include "tools/contentgen/Images.h"
#include "tools/contentgen/OfflineBanners.h"
#include "tools/contentgen/SamplePhotos.h"
#include "tools/contentgen/ResourceList.h"
#include "tools/contentgen/Sounds.h"
#include "tools/contentgen/music/Music.h"
#include "tools/contentgen/StoreFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace contentgen;

std::string FilePath(const std::string& stage, std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return stage + "/" + path;
}

bool WriteBytes(const std::string& path, const void* data, size_t size, std::string* error)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    if (!out)
        return *error = "cannot write " + path, false;
    return true;
}

bool WritePng(const std::string& path, const Canvas& canvas, std::string* error)
{
    fs::create_directories(fs::path(path).parent_path());
    ImageLib::Image image(canvas.Width(), canvas.Height());
    const std::vector<uint32_t> pixels = canvas.Pixels();
    std::copy(pixels.begin(), pixels.end(), image.GetBits());
    if (!ImageLib::WritePNGImage(path, &image))
        return *error = "cannot write " + path, false;
    return true;
}

// A soft white dot: the texture of every particle effect.
Canvas ParticleDot()
{
    Canvas dot(32, 32);
    dot.Glow(16, 16, 16, Rgba{1, 1, 1, 1});
    return dot;
}

bool MakeResource(const Resource& res, const ResourceList& list, const std::string& stage, const FontFaces& faces,
                  std::string* error)
{
    switch (res.mKind) {
    case Kind::Image:
        for (int artRes : res.ArtResolutions()) {
            const std::string& style = res.mSource.mStyle;
            if (style == "cut" || style == "fontsheet" || style == "particletexture")
                continue; // drawn into its atlas page, by its font or with its particle effect
            std::unique_ptr<Canvas> canvas = DrawImage(res, list, artRes, faces, error);
            if (!canvas || !WritePng(FilePath(stage, res.Path(artRes)) + ".png", *canvas, error))
                return false;
        }
        return true;
    case Kind::Font:
        for (int artRes : res.ArtResolutions()) {
            fs::create_directories(fs::path(FilePath(stage, res.Path(artRes))).parent_path());
            if (!WriteFont(res, artRes, faces, stage, error))
                return false;
        }
        return true;
    case Kind::Sound: {
        const std::string path = FilePath(stage, res.Path(0)) + ".caf";
        fs::create_directories(fs::path(path).parent_path());
        return WriteCaf(path, SynthesiseSound(res), error);
    }
    case Kind::Effect: {
        const std::vector<unsigned char> bytes = RenderEffectBytes(res);
        return WriteBytes(FilePath(stage, res.Path(0)) + ".kelfx", bytes.data(), bytes.size(), error);
    }
    case Kind::PIEffect: {
        const std::string path = FilePath(stage, res.Path(0));
        const std::vector<uint8_t> bytes = ParticleEffectBytes(res);
        return WriteBytes(path, bytes.data(), bytes.size(), error) &&
               WritePng((fs::path(path).parent_path() / "dot.png").string(), ParticleDot(), error);
    }
    case Kind::KelAnim: {
        const std::string bytes = AnimationBytes(res);
        return WriteBytes(FilePath(stage, res.Path(0)), bytes.data(), bytes.size(), error);
    }
    case Kind::ResFile: {
        if (res.mSource.mStyle != "backdrop")
            return *error = "unknown file style '" + res.mSource.mStyle + "'", false;
        const std::string bytes = BackdropBytes(res);
        return WriteBytes(FilePath(stage, res.Path(0)), bytes.data(), bytes.size(), error);
    }
    }
    return true;
}

// The streamed music of the track table and the Zen ambiences (loose files,
// Ogg Vorbis under the ".caf" names the game asks for).
std::vector<std::function<bool(std::string*)>> LooseSounds(const std::string& stage)
{
    static const char* const kTracks[] = {"LoadingScreen", "MainMenu", "Classic", "Classic_lose", "Zen",
                                          "Butterfly",     "Butterfly_lose", "Poker", "Poker_end", "IceStorm",
                                          "IceStorm_end",  "Lightning", "Lightning_end", "Diamond_mine",
                                          "Diamond_mine_lose"};
    static const char* const kAmbiences[] = {"Coastal", "Crickets", "Forest", "Ocean Surf", "Rain Leaves", "Waterfall"};
    std::vector<std::function<bool(std::string*)>> jobs;
    for (const char* track : kTracks)
        jobs.push_back([stage, track](std::string* error) {
            const std::string path = stage + "/music/" + track + ".caf";
            fs::create_directories(fs::path(path).parent_path());
            return WriteVorbis(path, ComposeTrack(track), error);
        });
    for (const char* ambience : kAmbiences)
        jobs.push_back([stage, ambience](std::string* error) {
            const std::string path = stage + "/ambient/" + std::string(ambience) + ".caf";
            fs::create_directories(fs::path(path).parent_path());
            return WriteVorbis(path, ComposeAmbience(ambience), error);
        });
    return jobs;
}

// Copies the loose data files, encoding the curves of configuration files.
bool CopyLooseFiles(const std::string& content, const std::string& out, std::string* error)
{
    std::vector<fs::path> files;
    for (const char* folder : {"properties", "locales", "binaural"})
        for (const auto& entry : fs::recursive_directory_iterator(content + "/" + folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    for (const auto& entry : fs::directory_iterator(content))
        if (entry.is_regular_file() && entry.path().extension() == ".csv")
            files.push_back(entry.path());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        const std::string relative = fs::relative(file, content).generic_string();
        if (file.extension() == ".cfg" && !ExpandCurves(text.str(), &bytes, error))
            return *error = relative + ": " + *error, false;
        if (!WriteBytes(out + "/" + relative, bytes.data(), bytes.size(), error))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <content folder> <stage folder> <loose folder> <regular face> <bold face> [-j N]\n",
                     argv[0]);
        return 2;
    }
    const std::string content = argv[1], stage = argv[2], loose = argv[3];
    const FontFaces faces{argv[4], argv[5]};
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (argc >= 8 && std::strcmp(argv[6], "-j") == 0)
        threads = unsigned(std::max(1, std::atoi(argv[7])));
    Vilo::ViloAppBase::InitFileDriver(); // the descriptor reader of the checks reads through it

    ResourceList list;
    std::string error;
    if (!ReadResourceFolder(content, &list, &error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }

    std::vector<std::function<bool(std::string*)>> jobs;
    // The products file and the host settings with the store's catalogue, from the product table.
    jobs.push_back([&](std::string* why) { return WriteStoreFiles(content, loose, why); });
    for (const Resource& res : list.mResources)
        jobs.push_back([&res, &list, &stage, &faces](std::string* why) {
            if (MakeResource(res, list, stage, faces, why))
                return true;
            *why = res.mFile + ":" + std::to_string(res.mLine) + ": " + res.mName + ": " + *why;
            return false;
        });
    // The offline banners and their frame: platform images beside the bundle.
    jobs.push_back([&loose](std::string* why) { return WritePng(loose + "/banner_bg.png", OfflineBannerFrame(), why); });
    for (const int banner : {0, 1})
        jobs.push_back([&loose, banner](std::string* why) {
            return WritePng(loose + "/banner_ipad_0" + std::to_string(banner + 1) + ".png", OfflineBanner(banner), why);
        });
    // The photo picker's library, platform images beside the bundle.
    for (int photo = 0; photo < kSamplePhotos; ++photo)
        jobs.push_back([&loose, photo](std::string* why) {
            return WritePng(loose + "/host/photos/photo_" + std::to_string(photo + 1) + ".png", SamplePhoto(photo), why);
        });
    for (auto& job : LooseSounds(loose))
        jobs.push_back(job);
    jobs.push_back([&](std::string* why) { return CopyLooseFiles(content, loose, why); });
    // The price labels' ribbon, a platform image beside the bundle.
    for (const int scale : {1, 2})
        jobs.push_back([&loose, scale](std::string* why) {
            return WritePng(loose + (scale == 1 ? "/ribon.png" : "/ribon@2x.png"), PriceRibbon(scale), why);
        });

    std::atomic<size_t> next{0};
    std::mutex failures;
    std::vector<std::string> errors;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                std::string why;
                if (!jobs[i](&why)) {
                    std::lock_guard lock(failures);
                    errors.push_back(why);
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    if (errors.empty())
        errors = CheckData(loose);
    std::sort(errors.begin(), errors.end());
    for (const std::string& text : errors)
        std::fprintf(stderr, "contentgen: %s\n", text.c_str());
    return errors.empty() ? 0 : 1;
}
