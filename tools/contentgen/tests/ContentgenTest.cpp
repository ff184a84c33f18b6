// The content generator as the build runs it: one thread and several write
// the same files, byte for byte, from the same list; the contact sheets of
// what it wrote come for every art set.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include "hostkit/testing/BuildPath.h"
#include "tools/contentgen/tests/ScratchFolder.h"
using hostkit::testing::BuildPath;


namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file under a folder by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    // Paths relative to the root make the trees of two different folders comparable: a file at
    // stage/a.png under either has the same key.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = Read(entry.path());
    return files;
}

TEST(ContentgenTest, OneThreadAndManyWriteTheSameBytes)
{
    // A content folder with the shipped data files and a resource list of a
    // few of every kind but fonts, taken from the shipped list.
    const ScratchFolder scratch("qv3-contentgen-threads");
    // With an empty path the folders below would become relative ones, made in the working
    // directory.
    ASSERT_FALSE(scratch.Path().empty());
    const fs::path& root = scratch.Path();
    const fs::path content = root / "content";
    // Also makes the content folder itself, which the copies below need as their parent.
    fs::create_directories(content / "resources");
    for (const char* folder : {"properties", "locales", "binaural"})
        fs::copy(fs::path(BuildPath("QV3_CONTENT_SOURCE_DIR")) / folder, content / folder, fs::copy_options::recursive);
    // Only the settings file is taken from this folder, and copying a single file does not create
    // the folder it goes into.
    fs::create_directories(content / "host");
    fs::copy(fs::path(BuildPath("QV3_CONTENT_SOURCE_DIR")) / "host" / "settings.json", content / "host" / "settings.json");
    const std::string picked[] = {"IMAGE_SKULL_COIN_SET1", "IMAGE_DIALOG_FRAME",  "IMAGE_GREENQUESTION",
                                  "IMAGE_BADGES_SMALL_RINGS", "SOUND_SIN500",      "SOUND_BUTTON_PRESS",
                                  "PIEFFECT_STARGEM",       "KELANIM_FLAMEGEMCREATION",
                                  "RESFILE_BACKGROUNDS_CRYSTAL_MOUNTAIN_PEAK", "IMAGE_BACKGROUNDS_CRYSTAL_MOUNTAIN_PEAK_LAYER3",
                                  "IMAGE_RAZE_SHADOWED",    "IMAGE_HYPERCUBE_FRAME", "IMAGE_SPARKLE"};
    std::string list;
    int lines = 0;
    // Folder order is unspecified, so the lines may be gathered in any order. Both runs read the
    // one list written from them, so that cannot make them differ.
    for (const auto& entry : fs::directory_iterator(fs::path(BuildPath("QV3_CONTENT_SOURCE_DIR")) / "resources")) {
        std::istringstream in(Read(entry.path()));
        // The tabs on both sides make the name match as a whole field: IMAGE_SPARKLE does not pick
        // up a longer name that starts the same way.
        for (std::string line; std::getline(in, line);)
            for (const std::string& name : picked)
                if (line.find("\t" + name + "\t") != std::string::npos) {
                    list += line + "\n";
                    ++lines;
                }
    }
    // One line for each of the 13 names. A name gone from the shipped list, or listed twice, shows
    // up here rather than as a missing output later.
    ASSERT_EQ(lines, int(std::size(picked)));
    std::ofstream(content / "resources" / "list.tsv") << list;

    std::map<std::string, std::string> made[2];
    // Each count is both the -j argument and the name of the run's output folder. The contact
    // sheets below read from folder "1".
    const char* threads[2] = {"1", "4"};
    for (int run = 0; run < 2; ++run) {
        const fs::path out = root / threads[run];
        // The quotes keep paths with spaces whole. The list has no fonts, so the two font
        // arguments can name a file this test never creates.
        const std::string command = BuildPath("QV3_CONTENTGEN") + " '" + content.string() + "' '" +
                                    (out / "stage").string() + "' '" + (out / "loose").string() +
                                    "' no-font.ttf no-font.ttf -j " + threads[run];
        // Stops here on failure, since walking an output folder that was never made would throw.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        made[run] = Tree(out);
    }
    // Two empty trees would compare equal, so first make sure that the run wrote a fair number of
    // files, including some that no picked name asks for, such as the music.
    EXPECT_GT(made[0].size(), 20u);
    EXPECT_EQ(made[0].count("stage/images/1536/skull_coin_set1.png"), 1u);
    EXPECT_EQ(made[0].count("loose/music/MainMenu.caf"), 1u);
    EXPECT_EQ(made[0].count("loose/ambient/Ocean Surf.caf"), 1u);
    EXPECT_EQ(made[0].count("stage/images/1536/backgrounds/crystal_mountain_peak/layer3.png"), 1u);
    EXPECT_EQ(made[0].count("loose/in_app_products_com.qo.gp.qv3_stripped_ipad.csv"), 1u);
    EXPECT_EQ(made[0].count("loose/host/settings.json"), 1u);
    // With equal sizes, finding every path of the first tree in the second proves the two sets of
    // paths equal, so the loop need not run the other way.
    ASSERT_EQ(made[0].size(), made[1].size());
    for (const auto& [path, bytes] : made[0])
        EXPECT_TRUE(made[1].count(path) != 0 && made[1].at(path) == bytes) << path;

    // Drawn from the single-threaded run's stage, after both trees were read, so the sheets cannot
    // enter the comparison.
    const fs::path sheets = root / "sheets";
    const std::string command = BuildPath("QV3_CONTACTSHEETS") + " '" + content.string() + "' '" +
                                (root / "1" / "stage").string() + "' '" + sheets.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Four art sets by two groups make eight sheets, named like GamePlay_600.png.
    for (const char* set : {"600", "768", "1200", "1536"})
        for (const char* group : {"GamePlay", "Backdrop_crystal_mountain_peak"})
            EXPECT_TRUE(fs::exists(sheets / (std::string(group) + "_" + set + ".png"))) << group << " " << set;
}

} // namespace
