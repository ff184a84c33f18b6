/*
 * Checks the bundle writer in memory and the packer as a separate process. The writer tests start
 * from one small valid bundle, damage a copy to provoke each refusal, and look at the layout of
 * the intact one. The packer test writes a manifest into a scratch folder, runs the program
 * through the shell, and judges it by its exit status and its error output.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tools/rsbpack/RsbWriter.h"
#include "hostkit/testing/BuildPath.h"
#include "tools/contentgen/tests/ScratchFolder.h"
using hostkit::testing::BuildPath;


namespace {

// The smallest bundle with a file and a manifest record: one group, one file of three bytes, no
// textures. Each call builds a new one, so a case may change its bundle freely.
rsb::Bundle OneGroup()
{
    rsb::Bundle bundle;
    bundle.mGroups.push_back({"Init", {{"effects/a.kelfx", {1, 2, 3}}}, {}, true, 0});
    rsb::Resource effect;
    // A type other than 0 means Write adds no image record for this resource.
    effect.mType = 5;
    effect.mId = "EFFECT_A";
    effect.mPath = "effects\\a";
    bundle.mManifest.push_back({"Init", {{"Init", 0, 0, {effect}}}});
    return bundle;
}

// What the reader would misread or drop silently is refused, naming the
// name, id or group (the composite's children by the writer itself).
TEST(RsbWriterTest, RefusesWhatTheReaderWouldMisread)
{
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* what;
        void (*change)(rsb::Bundle&);
        const char* error;
    };
    // The lengths sit exactly on the limits: a 128-byte field holds 127 bytes and the closing
    // zero, so 128 is the first length refused.
    const Case cases[] = {
        {"second record of an id in a type",
         [](rsb::Bundle& b) { b.mManifest[0].mSubGroups[0].mResources.push_back(b.mManifest[0].mSubGroups[0].mResources[0]); },
         "second record of id EFFECT_A (type 5) in group Init"},
        {"group name of 128 bytes", [](rsb::Bundle& b) { b.mGroups[0].mName = std::string(128, 'G'); },
         "group name of 128 bytes or more: "},
        {"file key of 1024 characters", [](rsb::Bundle& b) { b.mGroups[0].mFiles[0].mPath = std::string(1024, 'f'); },
         "file path of 1024 characters or more in group Init"},
        {"65 composite children",
         [](rsb::Bundle& b) { b.mComposites.push_back({"All", std::vector<rsb::CompositeChild>(65, {"Init", 0, 0})}); },
         "too many children in composite All"},
    };
    for (const Case& c : cases) {
        rsb::Bundle bundle = OneGroup();
        c.change(bundle);
        std::string error;
        // Write runs only when Check has passed. The first three cases stop in Check; the
        // composite gets through it, because Check reads only a composite's name, and fails in
        // Write.
        EXPECT_TRUE(!rsb::Check(bundle, &error) || rsb::Write(bundle, &error).empty()) << c.what;
        // Only the start is compared, since some messages end with the offending name.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
    // The unchanged bundle passes both steps, so each refusal above is due to its change.
    std::string error;
    EXPECT_TRUE(rsb::Check(OneGroup(), &error)) << error;
    EXPECT_FALSE(rsb::Write(OneGroup(), &error).empty()) << error;
}

// The header block is at least 2048 bytes and every group's resident part
// is non-empty; the bytes do not depend on anything but the description.
TEST(RsbWriterTest, LayoutAndRepeatableBytes)
{
    rsb::Layout layout;
    std::string error;
    const std::vector<uint8_t> first = rsb::Write(OneGroup(), &error, &layout);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_GE(layout.mHeaderSize, 2048u);
    ASSERT_EQ(layout.mGroupOffsets.size(), 1u);
    // The group has no textures, so the bytes behind its offset are its resident part alone.
    EXPECT_GT(first.size(), layout.mGroupOffsets[0]);
    EXPECT_EQ(rsb::Write(OneGroup(), &error), first);
}

} // namespace

namespace {

// The packer reads only files inside the folder it packs.
TEST(RsbPackTest, RefusesPathsOutsideTheFolder)
{
    const ScratchFolder scratch("qv3-rsbpack-paths");
    // If the folder could not be made its path is empty, and the paths below would start at the
    // file system's root.
    ASSERT_FALSE(scratch.Path().empty());
    const std::string root = scratch.Path().string();
    std::filesystem::create_directories(root + "/in/properties");
    // The file really exists one level above the packed folder, so the refusal cannot come from a
    // missing file.
    std::ofstream(root + "/secret.txt") << "not to be packed";
    for (const char* path : {"..\\secret.txt", "/etc/hostname"}) {
        // The temporary stream closes at the end of the statement, so the manifest is on disk
        // before the packer starts; each round overwrites the last.
        std::ofstream(root + "/in/properties/resources.xml")
            << "<ResourceManifest version=\"2\"><Resources id=\"A\"><File id=\"RESFILE_X\" path=\"" << path
            << "\"/></Resources></ResourceManifest>";
        const std::string command = BuildPath("QV3_RSBPACK") + " '" + root + "/in' properties/resources.xml '" + root +
                                    "/out.rsb' 2>'" + root + "/err.txt'";
        // A program that fails to start also gives a non-zero status, so the message is checked as
        // well.
        EXPECT_NE(std::system(command.c_str()), 0) << path;
        std::ifstream in(root + "/err.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("outside the packed folder for RESFILE_X"), std::string::npos) << path << ": " << text;
    }
}

} // namespace
