// The generated content as the game reads it: the manifest and the resource
// table agree, the shipped bundle opens with the real stream and resource
// managers, every group loads at both art resolutions, and the data files
// hold what the game needs to start.
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimDef.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/audio/CoreAudioSoundManager.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/render/DeviceImage.h"
#include "framework/swrender/SWTri.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/testing/Testing.h"
#include "tools/contentgen/Assets.h"
#include "tools/contentgen/Configs.h"
#include "tools/contentgen/ResourceList.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using Vilo::ResourceManager;

contentgen::ResourceList ShippedList()
{
    contentgen::ResourceList list;
    std::string error;
    EXPECT_TRUE(contentgen::ReadResourceFolder(BuildPath("QV3_CONTENT_SOURCE_DIR"), &list, &error)) << error;
    return list;
}

class ContentBundleTest : public ::testing::Test {
protected:
    ContentBundleTest()
    {
        hostkit::testing::Reset();
        hostkit::fs::testing::ForceRoots(BuildPath("QV3_SHIPPED_CONTENT_DIR"), roots.Data());
    }
    ~ContentBundleTest() override { hostkit::testing::Reset(); }

    // An application with the shipped bundle open and its manifest read, at
    // the art resolution. Its sounds load through the platform layer's sound
    // manager (the fixture's, which outlives the application).
    std::unique_ptr<Vilo::ViloAppBase> OpenBundle(int artRes)
    {
        auto app = std::make_unique<Vilo::ViloAppBase>();
        app->mResStreamsDriver->InitWithApp(app.get());
        EXPECT_TRUE(app->mResStreamsManager->InitializeWithRSB("main.rsb")) << app->mResStreamsManager->GetErrorText();
        app->mResourceManager->mArtRes = artRes;
        app->mSoundManager = sounds.get();
        EXPECT_TRUE(app->mResourceManager->ParseResourcesFile("properties/resources.xml"))
            << app->mResourceManager->GetErrorText();
        return app;
    }

    hostkit::testing::TempRoots roots;
    std::unique_ptr<Vilo::CoreAudioSoundManager> sounds = std::make_unique<Vilo::CoreAudioSoundManager>();
    contentgen::ResourceList list = ShippedList();
};

// Walking the manifest gives every kind's names in the table's order; the
// XML manifest and the bundle's declare the same records.
TEST_F(ContentBundleTest, ManifestTableAndBundleAgree)
{
    std::ifstream in(BuildPath("QV3_CONTENT_STAGE_DIR") + "/properties/resources.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    std::map<std::string, std::vector<std::string>> walked; // element -> ids in first-appearance order
    const std::regex record(R"re(<(\w+) id="([A-Z0-9_]+)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), record); it != std::sregex_iterator(); ++it) {
        std::vector<std::string>& ids = walked[(*it)[1]];
        if (std::find(ids.begin(), ids.end(), (*it)[2].str()) == ids.end())
            ids.push_back((*it)[2]);
    }
    std::map<std::string, std::vector<std::string>> table;
    for (int id = 0; id < Vilo::RESOURCE_ID_COUNT; ++id) {
        const std::string name = Vilo::GetStringIdById(id);
        ASSERT_EQ(Vilo::GetIdByStringId(name.c_str()), id);
        const contentgen::Resource* res = list.Find(name);
        ASSERT_NE(res, nullptr) << name;
        static const char* const kElements[] = {"Font", "Image", "PIEffect", "KelAnim", "RenderEffect", "Sound", "File"};
        table[kElements[int(res->mKind)]].push_back(name);
    }
    for (const auto& [element, names] : table)
        EXPECT_EQ(walked[element], names) << element;

    Vilo::ViloAppBase plain;
    ResourceManager xmlManager(&plain);
    ASSERT_TRUE(xmlManager.ParseResourcesFile(BuildPath("QV3_CONTENT_STAGE_DIR") + "/properties/resources.xml"))
        << xmlManager.GetErrorText();
    auto app = OpenBundle(768);
    for (int type = 0; type < Vilo::ResType_Count; ++type) {
        std::set<std::string> fromXml, fromBundle;
        for (const auto& [id, res] : xmlManager.mResMaps[type])
            fromXml.insert(id);
        for (const auto& [id, res] : app->mResourceManager->mResMaps[type])
            fromBundle.insert(id);
        EXPECT_EQ(fromXml, fromBundle) << "type " << type;
    }
}

// Every group loads at every art set from the bundle; failures are listed
// with their texts. The loader art binds at the running resolution and reads back its
// pixels; records count by art resolution.
TEST_F(ContentBundleTest, EveryGroupLoadsAtEveryArtSet)
{
    for (int artRes : contentgen::kArtSets) {
        SCOPED_TRACE(artRes);
        auto app = OpenBundle(artRes);
        ResourceManager& manager = *app->mResourceManager;
        std::vector<std::string> failures;
        for (const std::string& group : list.Groups())
            if (!manager.LoadResources(group))
                failures.push_back(group + ": " + manager.GetErrorText());
        EXPECT_TRUE(failures.empty()) << "at " << artRes << ":\n" << ::testing::PrintToString(failures);

        for (const std::string& id : {"ATLASIMAGE_ATLAS_LOADER_" + std::to_string(artRes) + "_00",
                                      std::string("IMAGE_LOADER_WHITEDOT"), std::string("IMAGE_LOADER_TANDREL_BLACK_TM"),
                                      std::string("IMAGE_LOADER_TANDREL_LOADER_TANDREL"),
                                      std::string("IMAGE_LOADER_TANDREL_WHITE_GERMAN_REGISTERED")})
            EXPECT_NE(static_cast<Vilo::DeviceImage*>(manager.GetImageThrow(id, artRes, false)), nullptr) << id;
        // A gem cel: opaque in the middle, transparent (colour 0) in the corner.
        Vilo::SharedImageRef red = manager.GetImage("IMAGE_RAZE_RED");
        Vilo::DeviceImage* image = red;
        ASSERT_NE(image, nullptr);
        const int cell = contentgen::ArtScaled(164, artRes); // 82 at 768
        EXPECT_EQ(image->GetWidth(), cell * 20);
        EXPECT_EQ(image->GetHeight(), cell);
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits[0], 0u);
        const uint32_t centre = bits[size_t(cell / 2) * size_t(image->GetWidth()) + size_t(cell / 2)];
        EXPECT_EQ(centre >> 24, 0xFFu);
        EXPECT_GT(centre >> 16 & 0xFF, centre & 0xFF); // red over blue

        // Effects spawn particles in their named layers and emitters within
        // 60 steps; animations hold every label their players ask for, help
        // animations three child sprites.
        for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::PIEffect)) {
            Vilo::PIEffect* effect = manager.GetPIEffectThrow(res->mName);
            ASSERT_NE(effect, nullptr) << res->mName;
            const contentgen::ParticleLayout layout = contentgen::ParticleLayoutOf(res->mName);
            for (size_t l = 0; l < layout.mLayers.size(); ++l) {
                Vilo::PILayer* layer = effect->GetLayer(layout.mLayers[l]);
                ASSERT_NE(layer, nullptr) << res->mName << " " << layout.mLayers[l];
                for (const std::string& emitter : layout.mEmitters[l])
                    EXPECT_NE(layer->GetEmitter(emitter), nullptr) << res->mName << " " << emitter;
            }
            for (int step = 0; step < 60 && effect->mParticleCount == 0; ++step)
                effect->Update();
            EXPECT_GT(effect->mParticleCount, 0) << res->mName;
        }
        for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::KelAnim)) {
            Vilo::KelAnim* anim = manager.GetKelAnimThrow(res->mName);
            ASSERT_NE(anim, nullptr) << res->mName;
            for (const std::string& label : contentgen::AnimationLabels(res->mName))
                EXPECT_GE(anim->mMainAnimDef->mMainSpriteDef->GetLabelFrame(label), 0) << res->mName << " " << label;
            if (res->mName.rfind("KELANIM_HELP_", 0) == 0) {
                EXPECT_GE(anim->mMainAnimDef->mSpriteDefVector.size(), 3u) << res->mName;
            }
        }

        // The loading bar counts one art resolution's records.
        const int all = manager.GetNumResources("Common", false, false);
        const int running = manager.GetNumResources("Common", true, false);
        EXPECT_GT(running, 0);
        EXPECT_LT(running, all);
    }
}

// The start-up loads on the main thread wait for their groups, so the
// bundle's reads are served at once: no read is left in flight to poll.
TEST_F(ContentBundleTest, StartUpGroupsLoadWithoutPollingTheReader)
{
    auto app = OpenBundle(768);
    hostkit::fault::Arm("fs.aio", {.times = 1000}); // an in-flight read would look busy 1000 times
    for (const char* group : {"Init", "Loader"})
        EXPECT_TRUE(app->mResourceManager->LoadResources(group)) << group << ": " << app->mResourceManager->GetErrorText();
    EXPECT_EQ(hostkit::fault::Fired("fs.aio"), 0);
    hostkit::fault::Disarm("fs.aio");
}

// Images have the cels and sizes their drawing relies on: cel counts the
// drawing indexes, cel sizes the layout constants give (written for the
// 768 art), one board cell (128 units, 82 pixels at 768) for what covers a
// cell, and boxes that enclose what they frame. At 1536 every size doubles.
TEST_F(ContentBundleTest, ImagesHaveTheGeometryTheirDrawingAsks)
{
    struct Cels {
        const char* name;
        int rows, cols;
    };
    static const Cels kCels[] = {
        {"IMAGE_DIALOG_BUTTON_SQUARE", 1, 2},      {"IMAGE_DIALOG_BUTTON_SQUARE_RED", 1, 2},
        {"IMAGE_DIALOG_ARROW_INDICATOR", 1, 2},    {"IMAGE_DIALOG_GAMECENTER_ACHIEVEMENTS", 1, 2},
        {"IMAGE_DIALOG_REPLAY", 1, 2},             {"IMAGE_DIALOG_SLIDER_BAR_HANDLE", 1, 3},
        {"IMAGE_DIALOG_BUTTON_LARGE", 8, 1},       {"IMAGE_DOCK_BUTTON_LARGE_GREEN", 1, 2},
        {"IMAGE_INGAMEUI_REPLAY_BUTTON", 1, 2},    {"IMAGE_HYPERCUBE_FRAME", 2, 8},
        {"IMAGE_HYPERCUBE_COLORGLOW", 1, 8},       {"IMAGE_BOMBGLOWS_DANGERGLOW", 1, 7},
        {"IMAGE_BUTTERFLY_WINGS", 1, 7},           {"IMAGE_RAZE_SHADOWED", 1, 7},
        {"IMAGE_CRYSTALBALL", 1, 20},              {"IMAGE_HYPERSPACE_WHIRLPOOL_BLACK_HOLE", 1, 5},
        {"IMAGE_LIGHTNING", 1, 5},                 {"IMAGE_BADGES_SMALL_RINGS", 5, 1}, // a ring per level, rows
        {"IMAGE_SKULL_COIN_SET1", 1, 6},           {"IMAGE_SKULL_COIN_SET2", 1, 4}, // the coin's 20 spin frames
        {"IMAGE_SKULL_COIN_SET4", 1, 4},           {"IMAGE_SKULL_COIN_SIDE", 1, 1},
        {"IMAGE_LIGHTNING_GEMNUMS_RED", 1, 2},     {"IMAGE_LIGHTNING_GEMNUMS_WHITE", 1, 2}, // 5 and 10 seconds
        {"IMAGE_DIALOG_PROFILE_BOX", 2, 1},        {"IMAGE_SPARKLE", 1, 16},
        {"IMAGE_FIREPARTICLE", 8, 8},              {"IMAGE_SM_SHARDS", 1, 8},
    };
    struct CelSize {
        const char* name;
        int width, height; // at 768; 0 leaves it free
    };
    const int cell = 82;
    const CelSize kSizes[] = {
        {"IMAGE_DIALOG_TEXTBOX", 0, Vilo::EDITWIDGET_HEIGHT},
        {"IMAGE_TOOLTIP_ARROW_ARROW_UP", Vilo::TOOLTIP_ARROW_SIZE, Vilo::TOOLTIP_ARROW_SIZE},
        {"IMAGE_TOOLTIP_ARROW_ARROW_LEFT", Vilo::TOOLTIP_ARROW_SIZE, Vilo::TOOLTIP_ARROW_SIZE},
        {"IMAGE_BOOSTS_SHUFFLE", Vilo::BOARD_UI_TOOL_WIDTH, Vilo::BOARD_UI_TOOL_HEIGHT},
        {"IMAGE_BOOSTS_DIGGER", Vilo::BOARD_UI_TOOL_WIDTH, Vilo::BOARD_UI_TOOL_HEIGHT},
        {"IMAGE_DOCK_BACKGROUND", 1024, Vilo::MAINMENU_OPTIONSMENU_HEIGHT},
        {"IMAGE_MAIN_MENU_BACKGROUND", 1024, 768},
        {"IMAGE_SELECTOR", cell, cell},
        {"IMAGE_BOMBGLOWS_DANGERGLOW", cell, cell},
        {"IMAGE_QUEST_DIG_BOARD_CENTER_FULL", cell, cell},
        {"IMAGE_QUEST_DIG_BOARD_DIAMOND2_3", cell, cell},
        {"IMAGE_QUEST_DIG_BOARD_NUGGET4_1", cell, cell},
        // A cell wide and low enough to rise whole into the screen above
        // Ice Storm's top frame.
        {"IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE", cell, 56},
        {"IMAGE_BUTTERFLY_BODY", cell, cell},
        {"IMAGE_BUTTERFLY_SHADOW", cell, cell},
        {"IMAGE_LIGHTNING_GEMNUMS_BLUE", cell, cell},
        // Drawn 34 units in from the cell's sides and 17 from its top and bottom.
        {"IMAGE_GREENQUESTION", (128 - 2 * 34) * 768 / 1200, (128 - 2 * 17) * 768 / 1200},
    };
    std::map<int, std::map<std::string, std::pair<int, int>>> celSizes; // art -> name -> cel size
    for (int artRes : {768, 1536}) {
        auto app = OpenBundle(artRes);
        ResourceManager& manager = *app->mResourceManager;
        auto image = [&](const std::string& name) -> Vilo::DeviceImage* {
            const contentgen::Resource* res = list.Find(name);
            if (res == nullptr || !manager.LoadResources(res->mGroup))
                return nullptr;
            Vilo::SharedImageRef ref = manager.GetImage(name);
            return ref;
        };
        for (const Cels& c : kCels) {
            Vilo::DeviceImage* img = image(c.name);
            ASSERT_NE(img, nullptr) << c.name;
            EXPECT_EQ(img->mCelRows, c.rows) << c.name;
            EXPECT_EQ(img->mCelCols, c.cols) << c.name;
        }
        for (const CelSize& c : kSizes) {
            Vilo::DeviceImage* img = image(c.name);
            ASSERT_NE(img, nullptr) << c.name;
            celSizes[artRes][c.name] = {img->GetCelWidth(), img->GetCelHeight()};
            if (artRes != 768)
                continue;
            if (c.width > 0) {
                EXPECT_EQ(img->GetCelWidth(), c.width) << c.name;
            }
            EXPECT_EQ(img->GetCelHeight(), c.height) << c.name;
        }
        // The Diamond Mine text tint reads its colour cycle as one column.
        Vilo::DeviceImage* cycle = image("IMAGE_DIAMOND_MINE_TEXT_CYCLE");
        ASSERT_NE(cycle, nullptr);
        EXPECT_EQ(cycle->GetWidth(), 1);
        EXPECT_EQ(cycle->GetHeight(), artRes / 6);
        // The tutorial spotlight is clear in its middle and meets the screen's
        // dimming at its edge.
        Vilo::DeviceImage* iris = image("IMAGE_BOARD_IRIS");
        ASSERT_NE(iris, nullptr);
        const uint32_t* irisBits = iris->GetBits();
        ASSERT_NE(irisBits, nullptr);
        const size_t irisW = size_t(iris->GetWidth()), irisH = size_t(iris->GetHeight());
        EXPECT_EQ(irisBits[irisH / 2 * irisW + irisW / 2] >> 24, 0u);
        EXPECT_NEAR(double(irisBits[0] >> 24), Vilo::BOARD_IRIS_ALPHA * 255, 2);
        EXPECT_EQ(irisBits[0] & 0xFFFFFFu, 0u); // black
        // The storm bands read their textures down the middle column (the
        // bar's, the time gems' and a zap's glow across): lit along the whole
        // length, brightest in the middle.
        for (const char* name : {"IMAGE_LIGHTNING_TEX", "IMAGE_LIGHTNING_CENTER", "IMAGE_ELECTROTEX",
                                 "IMAGE_ELECTROTEX_CENTER", "IMAGE_GRITTYBLURRY"}) {
            Vilo::DeviceImage* band = image(name);
            ASSERT_TRUE(band != nullptr && band->GetBits() != nullptr) << name;
            const size_t w = size_t(band->GetWidth());
            for (size_t y = 0; y < size_t(band->GetHeight()); ++y) {
                const uint32_t* row = band->GetBits() + y * w;
                ASSERT_GE(row[w / 2] >> 24, 128u) << name << " row " << y;
                ASSERT_LT(row[0] >> 24, row[w / 2] >> 24) << name << " row " << y;
            }
        }
        // A zap draws bolt k from the band [0.15625 k + 0.02, 0.15625 k + 0.13625]
        // of the strip's width: each band holds its bolt.
        Vilo::DeviceImage* bolts = image("IMAGE_LIGHTNING");
        ASSERT_TRUE(bolts != nullptr && bolts->GetBits() != nullptr);
        for (int k = 0; k < 5; ++k) {
            const int from = int((0.15625f * float(k) + 0.02f) * float(bolts->GetWidth()));
            const int to = int((0.15625f * float(k) + 0.13625f) * float(bolts->GetWidth()));
            const int y = bolts->GetHeight() / 2;
            uint32_t brightest = 0;
            for (int x = from; x < to; ++x)
                brightest = std::max(brightest, bolts->GetBits()[size_t(y) * size_t(bolts->GetWidth()) + size_t(x)] >> 24);
            EXPECT_GE(brightest, 200u) << "bolt " << k;
        }
        // The dialog frame encloses the background by its offset on every side.
        Vilo::DeviceImage* bg = image("IMAGE_DIALOG_DIALOG_BG");
        Vilo::DeviceImage* frame = image("IMAGE_DIALOG_FRAME");
        ASSERT_TRUE(bg != nullptr && frame != nullptr);
        int fx = 0, fy = 0;
        ASSERT_TRUE(list.Find("IMAGE_DIALOG_FRAME")->mSource.GetPair("at", &fx, &fy, ','));
        const int scale = artRes == 768 ? 2 : 1;
        EXPECT_EQ(frame->GetWidth() - bg->GetWidth(), -2 * fx / scale);
        EXPECT_EQ(frame->GetHeight() - bg->GetHeight(), -2 * fy / scale);
        // The frame leaves the middle of its bottom edge to the bottom decals:
        // each carries that edge on across its width, set where the frame's
        // edge lies, so the frame reads unbroken (no box stands in its place).
        for (const char* name : {"IMAGE_DIALOG_FRAME_DECAL_BOTTOM", "IMAGE_DIALOG_FRAME_DECAL_BOTTOM_ALT"}) {
            SCOPED_TRACE(name);
            Vilo::DeviceImage* decal = image(name);
            ASSERT_TRUE(decal != nullptr && decal->GetBits() != nullptr && frame->GetBits() != nullptr);
            int dx = 0, dy = 0;
            ASSERT_TRUE(list.Find(name)->mSource.GetPair("at", &dx, &dy, ','));
            const int top = (dy - fy) / scale; // the decal's top in the frame image
            const int frameW = frame->GetWidth(), decalW = decal->GetWidth();
            const auto channelsApart = [](uint32_t a, uint32_t b) {
                int most = 0;
                for (int shift : {0, 8, 16, 24})
                    most = std::max(most, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
                return most;
            };
            int rows = 0; // the rows of the frame's edge proper (its shadow left aside)
            for (int y = top; y < frame->GetHeight(); ++y) {
                const uint32_t edge = frame->GetBits()[size_t(y) * size_t(frameW) + size_t(frameW / 2)];
                if (edge >> 24 < 0xC0)
                    continue;
                ++rows;
                for (int x : {decalW / 16, decalW - 1 - decalW / 16})
                    ASSERT_LE(channelsApart(decal->GetBits()[size_t(y - top) * size_t(decalW) + size_t(x)], edge), 24)
                        << "row " << y - top << ", column " << x;
            }
            EXPECT_GT(rows, 8);
        }

        // In game, at 768: the board frames enclose the board, and each
        // countdown bar centres where its board draws the bar (the board's
        // centre across, 1054 units below its top).
        if (artRes != 768)
            continue;
        auto placed = [&](const char* name) {
            Vilo::DeviceImage* img = image(name);
            int x = 0, y = 0;
            list.Find(name)->mSource.GetPair("at", &x, &y, ',');
            if (img == nullptr)
                return std::array<float, 4>{};
            return std::array<float, 4>{float(x / 2), float(y / 2), float(img->GetWidth()), float(img->GetHeight())};
        };
        const float boardSide = 1024 * 768 / 1200.0f;
        // The Butterflies board lies lower, under the spider's web; the
        // Lightning board lower too, under its timer's bar.
        const float butterflyBoardY = float(Vilo::BOARD_Y_BUTTERFLY) * 768 / 1200;
        const std::pair<const char*, float> frames[] = {
            {"IMAGE_INGAMEUI_BOARD_SEPERATOR_FRAME", float(Vilo::BOARD_Y)},
            {"IMAGE_INGAMEUI_PROGRESS_BAR_FRAME", float(Vilo::BOARD_Y)},
            {"IMAGE_INGAMEUI_LIGHTNING_BOARD_SEPARATOR_FRAME", float(Vilo::SPEEDBOARD_BOARD_Y)},
            {"IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME", butterflyBoardY}};
        for (const auto& [name, boardY] : frames) {
            const std::array<float, 4> r = placed(name);
            EXPECT_TRUE(r[0] <= Vilo::BOARD_X && r[1] <= boardY && r[0] + r[2] >= Vilo::BOARD_X + boardSide &&
                        r[1] + r[3] >= boardY + boardSide)
                << name;
        }
        // Lightning's timer bar and its frame lie between the screen's top
        // and the board.
        for (const char* name : {"IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_FRAME", "IMAGE_INGAMEUI_LIGHTNING_PROGRESS_BAR_BACK"}) {
            const std::array<float, 4> r = placed(name);
            EXPECT_TRUE(r[1] >= 0 && r[1] + r[3] <= Vilo::SPEEDBOARD_BOARD_Y) << name;
        }
        struct Bar {
            const char* name;
            float boardX, boardY; // units
        };
        const Bar bars[] = {{"IMAGE_INGAMEUI_PROGRESS_BAR_BACK", Vilo::BOARD_X * 1200 / 768.0f, Vilo::BOARD_Y * 1200 / 768.0f},
                            {"IMAGE_INGAMEUI_DIAMOND_MINE_PROGRESS_BAR_BACK", float(Vilo::DIG_BOARD_X), float(Vilo::DIG_BOARD_Y)}};
        for (const Bar& bar : bars) {
            const std::array<float, 4> r = placed(bar.name);
            EXPECT_NEAR(r[0] + r[2] / 2, (bar.boardX + 512) * 768 / 1200, 1.5f) << bar.name;
            EXPECT_NEAR(r[1] + r[3] / 2, (bar.boardY + 1054) * 768 / 1200, 1.5f) << bar.name;
        }
    }
    for (const auto& [name, size] : celSizes[768])
        EXPECT_EQ(celSizes[1536][name], std::make_pair(size.first * 2, size.second * 2)) << name;
}

// A backdrop's animation finds its images through the search path a
// backdrop gives it (one "..\\" more than its folder is deep, then the
// folder) once its group, found by the animation's file, is loaded.
TEST_F(ContentBundleTest, BackdropsFindTheirImagesAndCommands)
{
    auto app = OpenBundle(1536);
    Vilo::ResStreamsManager& streams = *app->mResStreamsManager;
    for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::ResFile)) {
        const std::string path = res->Path(0);
        ASSERT_TRUE(app->mResourceManager->LoadResources(res->mGroup)) << app->mResourceManager->GetErrorText();
        EXPECT_NE(streams.LookupGroup(res->mGroup), Vilo::ResStreamsManager::kNoGroup);
        const std::string dir = path.substr(0, path.find_last_of('\\'));
        std::string prefix = "..\\";
        for (char c : dir)
            if (c == '\\' || c == '/')
                prefix += "..\\";
        Vilo::KelAnim anim(0, nullptr);
        anim.mImageSearchPathVector = {prefix + dir};
        ASSERT_TRUE(anim.LoadFile(path, false)) << res->mName;
        EXPECT_GE(anim.mMainAnimDef->mMainSpriteDef->GetLabelFrame("Idle"), 0) << res->mName;
        std::set<std::string> commands;
        for (const auto& frame : anim.mMainAnimDef->mMainSpriteDef->mFrames)
            for (const auto& command : frame.mCommandVector)
                commands.insert(Vilo::StringToUpper(command.mCommand));
        EXPECT_EQ(commands, (std::set<std::string>{"PLAYSAMPLE", "WAITFORSCORE"})) << res->mName;
        EXPECT_EQ(res->mGroup.find("_COMMON"), std::string::npos);
    }
}

// Animations keep their share of the screen at every art set: the pixels of
// their colour in a first frame cover an area in proportion to the square of
// the art's size. A help picture's gems grow as its frame does; Lightning's
// big gem, drawn at its own art's size, stands as large beside the board.
TEST_F(ContentBundleTest, AnimationsGrowWithTheArtSet)
{
    Vilo::SWTri_AddAllDrawTriFuncs(); // the software fillers of turned boxes
    const auto red = [](uint32_t p) {
        return int(p >> 16 & 255) > int(p & 255) + 80 && int(p >> 16 & 255) > int(p >> 8 & 255) + 80;
    };
    const auto blue = [](uint32_t p) { return int(p & 255) > int(p >> 16 & 255) + 80; };
    const struct {
        const char* group;
        const char* anim;
        const char* label;
        bool (*ofColour)(uint32_t);
    } cases[] = {
        {"Help_Basic", "KELANIM_HELP_SWAP3", "idle", red},
        {"Common", "KELANIM_ANIMS_GEM_MEGA", "powered1", blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anim);
        const auto area = [&](int artRes) {
            auto app = OpenBundle(artRes);
            EXPECT_TRUE(app->mResourceManager->LoadResources(c.group)) << app->mResourceManager->GetErrorText();
            Vilo::KelAnim* anim = app->mResourceManager->GetKelAnimThrow(c.anim);
            EXPECT_NE(anim, nullptr);
            if (anim == nullptr || !anim->Play(c.label, true))
                return 0;
            // The animation's frame, and as much again for what reaches past
            // it; drawn from the middle, as the big gem is drawn about its
            // column's centre line.
            const int size = 2 * anim->mAnimRect.width;
            Vilo::MemoryImage screen;
            screen.Create(size, size);
            std::fill(screen.GetBits(), screen.GetBits() + size * size, 0xFF000000u);
            {
                Vilo::Graphics g(&screen);
                g.Translate(size / 4, size / 4);
                anim->Draw(&g);
            }
            int drawn = 0;
            for (int i = 0; i < size * size; ++i)
                drawn += c.ofColour(screen.GetBits()[i]);
            return drawn;
        };
        const int at768 = area(768);
        ASSERT_GT(at768, 100);
        for (int artRes : {600, 1200}) {
            const double expected = at768 * (artRes / 768.0) * (artRes / 768.0);
            EXPECT_NEAR(area(artRes), expected, expected * 0.2) << artRes;
        }
    }
}

// Each art set loads its own fonts (the low-resolution names at 600 and 768,
// the high-resolution ones at 1200 and 1536), drawn larger the larger the art.
TEST_F(ContentBundleTest, FontsHaveTheirLayers)
{
    const struct {
        int artRes;
        const char* dialog;
        const char* ingame;
    } sets[] = {{600, "FONT_LOWRES_DIALOG", "FONT_LOWRES_INGAME"},
                {768, "FONT_LOWRES_DIALOG", "FONT_LOWRES_INGAME"},
                {1200, "FONT_HIRES_DIALOG", "FONT_HIRES_INGAME"},
                {1536, "FONT_HIRES_DIALOG", "FONT_HIRES_INGAME"}};
    int previousHeight = 0;
    for (const auto& set : sets) {
        SCOPED_TRACE(set.artRes);
        auto app = OpenBundle(set.artRes);
        ResourceManager& manager = *app->mResourceManager;
        ASSERT_TRUE(manager.LoadResources("Fonts")) << manager.GetErrorText();
        for (const char* name : {set.dialog, set.ingame}) {
            auto* font = dynamic_cast<Vilo::ImageFont*>(manager.GetFontThrow(name, set.artRes));
            ASSERT_NE(font, nullptr) << name;
            EXPECT_GT(font->StringWidth(L"Qorvin"), 0) << name;
        }
        const int height = manager.GetFontThrow(set.dialog, set.artRes)->GetHeight();
        EXPECT_GT(height, previousHeight);
        previousHeight = height;
    }
}

// The largest fonts, of the largest art set, at the largest scale text is
// drawn at still build every layer's scaled glyph sheet.
TEST_F(ContentBundleTest, FontsBuildTheirSheetsAtTheLargestTextScale)
{
    auto app = OpenBundle(1536);
    ResourceManager& manager = *app->mResourceManager;
    ASSERT_TRUE(manager.LoadResources("Fonts")) << manager.GetErrorText();
    for (const char* name : {"FONT_HIRES_DIALOG", "FONT_HIRES_HEADER", "FONT_HIRES_SUBHEADER", "FONT_HIRES_INGAME"}) {
        auto* font = dynamic_cast<Vilo::ImageFont*>(manager.GetFontThrow(name, 1536));
        ASSERT_NE(font, nullptr) << name;
        font->SetScale(Vilo::kMostTextScale);
        font->Prepare();
        ASSERT_FALSE(font->mActiveLayers.empty()) << name;
        for (const Vilo::ActiveFontLayer& layer : font->mActiveLayers) {
            const auto* sheet = static_cast<Vilo::MemoryImage*>(layer.mImages[7]);
            EXPECT_GT(sheet->mWidth, 0) << name << " " << layer.mBaseLayer->mName;
        }
        font->SetScale(1);
        font->Prepare();
    }
}

// The header of a CAF file held in memory, read with libsndfile.
struct CafInfo {
    bool mOpened = false;
    SF_INFO mInfo{};
};

CafInfo ReadCaf(const unsigned char* data, unsigned size)
{
    struct Memory {
        const unsigned char* mData;
        sf_count_t mSize, mAt;
    } memory{data, sf_count_t(size), 0};
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return static_cast<Memory*>(user)->mSize; };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        auto* m = static_cast<Memory*>(user);
        m->mAt = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->mAt + offset : m->mSize + offset;
        return m->mAt;
    };
    io.read = [](void* out, sf_count_t count, void* user) {
        auto* m = static_cast<Memory*>(user);
        count = std::max<sf_count_t>(0, std::min(count, m->mSize - m->mAt));
        std::memcpy(out, m->mData + m->mAt, size_t(count));
        m->mAt += count;
        return count;
    };
    io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
    io.tell = [](void* user) { return static_cast<Memory*>(user)->mAt; };
    CafInfo out;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &out.mInfo, &memory);
    out.mOpened = file != nullptr;
    if (file != nullptr)
        sf_close(file);
    return out;
}

// Every sound is a resident file of its group that decodes as 16-bit PCM CAF
// at 44.1 kHz; the sine loop is exactly 4410 frames.
TEST_F(ContentBundleTest, SoundsDecodeAtTheirRateAndLength)
{
    auto app = OpenBundle(768);
    Vilo::ResStreamsManager& streams = *app->mResStreamsManager;
    for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::Sound)) {
        ASSERT_TRUE(streams.ForceLoadGroup(res->mGroup, ""));
        unsigned char* data = nullptr;
        unsigned size = 0;
        ASSERT_TRUE(streams.GetResidentFileBuffer(streams.LookupGroup(res->mGroup), res->Path(0) + ".caf", &data, &size))
            << res->mName;
        const CafInfo caf = ReadCaf(data, size);
        ASSERT_TRUE(caf.mOpened) << res->mName;
        EXPECT_EQ(caf.mInfo.samplerate, 44100) << res->mName;
        EXPECT_EQ(caf.mInfo.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE) << res->mName;
        EXPECT_GE(caf.mInfo.frames, 4410) << res->mName; // 0.1 s at least
        if (res->mName == "SOUND_SIN500") {
            EXPECT_EQ(caf.mInfo.frames, 4410);
        }
    }
}

// The game's sound ids load from the resident bytes of their groups (no
// loose sound file ships), the ids reach their globals, and a loaded sound
// is heard in the mixed output.
TEST_F(ContentBundleTest, GameSoundIdsLoadFromTheBundleAndPlay)
{
    ASSERT_FALSE(hostkit::fs::Stat(BuildPath("QV3_SHIPPED_CONTENT_DIR") + "/sounds").exists);
    auto app = OpenBundle(768);
    ResourceManager& manager = *app->mResourceManager;
    Vilo::InitResourceManager(&manager, true);
    const size_t count = list.OfKind(contentgen::Kind::Sound).size();
    ASSERT_EQ(manager.mResMaps[Vilo::ResType_Sound].size(), count);
    for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::Sound)) {
        const int id = manager.LoadSound(res->mName);
        ASSERT_GE(id, 0) << res->mName << ": " << manager.GetErrorText();
        EXPECT_EQ(Vilo::GetSoundById(Vilo::GetIdByStringId(res->mName.c_str())), id) << res->mName;
    }
    EXPECT_EQ(sounds->GetNumSounds(), count);

    sounds->Enable(true);
    Vilo::SoundInstance* press = sounds->GetSoundInstance(unsigned(manager.LoadSound("SOUND_BUTTON_PRESS")));
    ASSERT_NE(press, nullptr);
    press->Play(false, true);
    std::vector<float> mix(2 * 4410);
    hostkit::audio::RenderFor(4410, mix.data());
    float peak = 0;
    for (float v : mix)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.05f);
}

// The shipped data files pass the start-up checks the build makes.
TEST_F(ContentBundleTest, DataFilesHoldWhatTheGameNeeds)
{
    EXPECT_EQ(contentgen::CheckData(BuildPath("QV3_SHIPPED_CONTENT_DIR")), std::vector<std::string>{});
    // The Zen binaural programmes: tone sets, then a timeline from "NOW".
    int programmes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BuildPath("QV3_SHIPPED_CONTENT_DIR") + "/binaural")) {
        std::ifstream in(entry.path());
        std::string line;
        bool timeline = false, tones = false;
        while (std::getline(in, line)) {
            timeline = timeline || line.rfind("NOW ", 0) == 0;
            tones = tones || (!timeline && line[0] != '#' && line.find(':') != std::string::npos);
        }
        EXPECT_TRUE(timeline && tones) << entry.path();
        ++programmes;
    }
    EXPECT_GE(programmes, 1);
}

} // namespace
