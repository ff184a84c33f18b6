#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "hostkit/testing/Testing.h"

namespace {

using Vilo::ResStreamsManager;

// Runs the packer over the test's content root, keeping its error output.
class RsbPackTest : public hostkit::testing::HostTest {
protected:
    ~RsbPackTest() override
    {
        streams.reset();
        if (app.mResStreamsDriver == &driver)
            app.mResStreamsDriver = mSavedDriver;
    }

    int Pack(const std::string& manifest)
    {
        const std::string command = std::string(QV3_RSBPACK) + " '" + roots.Content() + "' '" + manifest + "' '"
            + roots.Content() + "/main.rsb' 2>'" + roots.Data() + "/err.txt'";
        const int status = std::system(command.c_str());
        std::ifstream in(roots.Data() + "/err.txt");
        std::stringstream text;
        text << in.rdbuf();
        mErrors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Resident(const std::string& group, const std::string& path)
    {
        if (!streams->ForceLoadGroup(group, ""))
            return "<no group>";
        unsigned char* data = nullptr;
        unsigned size = 0;
        if (!streams->GetResidentFileBuffer(streams->LookupGroup(group), path, &data, &size))
            return "<none>";
        return std::string(reinterpret_cast<char*>(data), size);
    }

    bool Open()
    {
        mSavedDriver = app.mResStreamsDriver;
        app.mResStreamsDriver = &driver;
        driver.InitWithApp(&app);
        streams = std::make_unique<ResStreamsManager>(&app);
        return streams->InitializeWithRSB("main.rsb");
    }

    Vilo::ViloAppBase app;
    Vilo::iPhoneOSResStreamsDriver driver;
    Vilo::IResStreamsDriver* mSavedDriver = nullptr;
    std::unique_ptr<ResStreamsManager> streams;
    std::string mErrors;
};

TEST_F(RsbPackTest, PacksEachGroupsFilesIntoTheBundle)
{
    roots.WriteContent("images/gem.png", "gem-bytes");
    roots.WriteContent("images/gem_alpha.gif", "alpha");
    roots.WriteContent("images/gemstone.png", "not gem");
    roots.WriteContent("data/level.bin", "level-1");
    roots.WriteContent("properties/resources.xml", R"(<ResourceManifest version="2">
      <Resources id="Init"><SetDefaults path="images" idprefix="IMAGE_"/>
        <Image id="GEM" path="gem" alphaimage="gem_alpha.gif"/><Image id="ME" path="!program"/></Resources>
      <Resources id="Game"><SetDefaults path="data\"/><File id="LEVEL" path="level.bin"/></Resources>
      <CompositeResources id="All"><Group id="Init"/><Group id="Game"/></CompositeResources>
    </ResourceManifest>)");
    ASSERT_EQ(Pack("properties/resources.xml"), 0) << mErrors;
    ASSERT_TRUE(Open()) << streams->GetErrorText();
    EXPECT_EQ(Resident("Init", "images/gem.png"), "gem-bytes");
    EXPECT_EQ(Resident("Init", "images/gem_alpha.gif"), "alpha");
    EXPECT_EQ(Resident("Init", "images/gemstone.png"), "<none>"); // another stem
    EXPECT_EQ(Resident("Game", "data/level.bin"), "level-1");
    EXPECT_NE(streams->LookupGroup("All"), ResStreamsManager::kNoGroup);
}

TEST_F(RsbPackTest, FailsNamingTheManifestFaultOrTheMissingResource)
{
    roots.WriteContent("properties/bad.xml", "<ResourceManifest version=\"2\"><Bogus/></ResourceManifest>");
    EXPECT_EQ(Pack("properties/bad.xml"), 1);
    EXPECT_NE(mErrors.find("properties/bad.xml: Invalid Section 'Bogus'"), std::string::npos) << mErrors;

    roots.WriteContent("properties/gone.xml",
                       "<ResourceManifest version=\"2\"><Resources id=\"A\"><Image id=\"GONE\" path=\"images/gone\"/>"
                       "</Resources></ResourceManifest>");
    EXPECT_EQ(Pack("properties/gone.xml"), 1);
    EXPECT_NE(mErrors.find("GONE: images/gone"), std::string::npos) << mErrors;
}

} // namespace
