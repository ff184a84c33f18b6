/*
 * Tests mod files, the text files that name an animation and change it while it loads. The two
 * wildcard functions are tested on their own first, because remaps, parameters and tints pick
 * their targets with such patterns. The fixture then writes one base animation, LoadMod writes a
 * mod text and loads it, and small helpers read back the command parameters, one pixel or the log.
 * Log capture is on for the whole life of the fixture, since several errors show their cause only
 * there.
 */
#include <fstream>

#include "framework/anim/KelAnimModParser.h"
#include "framework/anim/tests/KelAnimTestKit.h"
#include "hostkit/log/Log.h"

namespace kelanimtest {
namespace {

// Without a star the whole text must match, including its case; with a star the case is ignored.
// The part next to a missing star is anchored, so "*boom" does not match "boom!". An empty pattern
// matches nothing, while a lone star matches even the empty text.
TEST(KelAnimWildcardTest, MatchesPatterns) {
    const struct {
        const char* text;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"sfxBoom", "", false},       {"sfxBoom", "sfxBoom", true},  {"sfxboom", "sfxBoom", false},
        {"SFXboom", "sfx*", true},    {"xsfx", "sfx*", false},       {"anything", "*", true},
        {"", "*", true},              {"bigBOOM", "*boom", true},    {"boom!", "*boom", false},
        {"aXyZb", "*xyz*", true},     {"xy", "*xyz*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatches(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

TEST(KelAnimWildcardTest, ReplacesMatches) {
    // The star keeps the text it stood for: "sfx_boom" under "sfx_*" leaves "boom", and "snd_*"
    // puts "snd_" in front of it. With two stars, "a_mid_b" leaves "a_" and "_b"; "x*" has no
    // leading star, so "a_" is lost and "x_b" results. Unlike in WildcardMatches, a pattern
    // without stars ignores case here.
    const struct {
        const char* source;
        const char* pattern;
        const char* replacement;
        const char* result; // null: no match
    } cases[] = {
        {"gem", "", "x", nullptr},
        {"Gem", "gem", "*_hd", "Gem_hd"},        // exact patterns ignore case; a leading star appends
        {"Gem", "gem", "big_*", "big_Gem"},      // a trailing star prepends
        {"Gem", "gem", "ruby", "ruby"},
        {"Gem", "gem", "", ""},
        {"gem", "gems", "x", nullptr},
        {"gem_old", "*_old", "*", "gem"},        // a single star drops the match
        {"gem_OLD", "*_old", "*_new", "gem_new"},
        {"sfx_boom", "sfx_*", "snd_*", "snd_boom"},
        {"sfx_boom", "sfx_*", "snd", "snd"},
        {"a_mid_b", "*mid*", "*MID*", "a_MID_b"},
        {"a_mid_b", "*mid*", "x*", "x_b"},
        {"abc", "*", "*z", "z"},
        {"abc", "*q*", "z", nullptr},
    };
    for (const auto& c : cases) {
        std::string result = "untouched";
        const bool matched = WildcardReplace(c.source, c.pattern, c.replacement, &result);
        EXPECT_EQ(matched, c.result != nullptr) << c.source << " ~ " << c.pattern;
        // Where no match is expected, only the return value is checked and the content of result
        // is left open.
        if (c.result) {
            EXPECT_EQ(result, c.result) << c.source << " ~ " << c.pattern << " -> " << c.replacement;
        }
    }
}

class KelAnimModTest : public KelAnimTest {
protected:
    KelAnimModTest() {
        WritePng("anims/gem.png", 2, 2, Argb(255, 255, 255));
        KamFile file;
        KamImageRecord image;
        // The name lacks its extension on purpose: the remap in kRemaps turns "gem" into
        // "gem.png", the file written above.
        image.mName = "gem";
        file.mImages = {image};
        KamSpriteRecord main = Sprite("main", 3);
        main.mFrames[0].mAdds = {AddImage(0, 0)};
        main.mFrames[0].mLabel = "lbl_start";
        // The prefix comes in two cases, and the command in the middle carries "sfx_" in its
        // parameter and not in its name. This separates matching by name from matching by
        // parameter.
        main.mFrames[0].mCommands = {{"sfxA", "1"}, {"playsample", "sfx_boom"}, {"SFXb", "2"}};
        main.mFrames[2].mCommands = {{"sfxC", "3"}, {"other", "4"}};
        file.mMainSprite = main;
        KamSpriteRecord child = Sprite("child", 1);
        // A matching command in the sprite table, outside the main sprite, so that counting across
        // sprites can be tested.
        child.mFrames[0].mCommands = {{"sfxD", "5"}};
        file.mSprites = {child};
        WriteKam("anims/base.kam", file);
        hostkit::log::Capture(true);
    }
    // Capture is switched for the whole process, so it is turned off again before other tests run.
    ~KelAnimModTest() override { hostkit::log::Capture(false); }

    // Writes the mod file and loads it.
    std::unique_ptr<KelAnim> LoadMod(const std::string& text, bool expectOk = true,
                                     const std::string& path = "anims/mod.txt") {
        // The default path is the same each time, so a later call replaces the earlier mod file.
        // Tests that need images of their own pass another path.
        roots.WriteContent(path, text);
        auto anim = std::make_unique<KelAnim>(1, nullptr);
        EXPECT_EQ(anim->LoadFile(path, false), expectOk) << anim->mError;
        return anim;
    }

    // Lists the main sprite's commands in frame order and then those of the child, which is the
    // order in which SetParam counts its matches. The untouched result is 1, sfx_boom, 2, 3, 4, 5.
    static std::vector<std::string> Params(KelAnim& anim) {
        std::vector<std::string> params;
        for (const KAFrame& frame : anim.mMainAnimDef->mMainSpriteDef->mFrames)
            for (const KACommand& command : frame.mCommandVector) params.push_back(command.mParam);
        for (const KACommand& command : anim.mMainAnimDef->mSpriteDefVector[0].mFrames[0].mCommandVector)
            params.push_back(command.mParam);
        return params;
    }

    // The image has a single colour, so its first pixel stands for the whole.
    static uint32_t GemPixel(KelAnim& anim) {
        MemoryImage* image = anim.mImageVector[0].mImages[0];
        return image->GetBits()[0];
    }

    static bool Logged(const std::string& text) {
        for (const hostkit::log::Line& line : hostkit::log::Take())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// The three remaps reach an image name, a command parameter and a frame label. "gem" gains ".png",
// "sfx_boom" becomes "snd_boom", and "lbl_start" loses its prefix and becomes "start".
const char* const kRemaps = "SetKamFile \"base.kam\"\n"
                            "Remap \"gem\" \"*.png\"\n"
                            "Remap \"sfx_*\" \"snd_*\"\n"
                            "Remap \"lbl_*\" \"*\"\n";

TEST_F(KelAnimModTest, RemapsNamesWhileTheAnimationLoads) {
    auto anim = LoadMod(kRemaps);
    EXPECT_EQ(anim->mModKamFile, "base.kam");
    EXPECT_EQ(anim->mImageVector[0].mImageName, "gem.png");
    EXPECT_EQ(anim->mImageVector[0].mImages.size(), 1u);
    const KASpriteDef& main = *anim->mMainAnimDef->mMainSpriteDef;
    EXPECT_EQ(main.mFrames[0].mCommandVector[1].mParam, "snd_boom");
    EXPECT_EQ(main.GetLabelFrame("start"), 0);
    // A name that no remap matches comes back unchanged, so callers can pass every name through
    // Remap.
    EXPECT_EQ(anim->Remap("other"), "other");
}

TEST_F(KelAnimModTest, LoadFailures) {
    auto anim = LoadMod("Remap \"a\" \"b\"\n", false);
    EXPECT_EQ(anim->mError, "No Kam file specified");

    // Command names are compared with their case, so this spelling is an unknown command and fails
    // the load.
    anim = LoadMod("setkamfile \"base.kam\"\n", false);
    EXPECT_EQ(anim->mError, "Mod file loading error");
    EXPECT_TRUE(Logged("Unknown Command"));

    anim = LoadMod("SetKamFile \"base.kam\" \"extra.kam\"\n", false);
    EXPECT_TRUE(Logged("Invalid Number of Parameters"));

    // The second line is ignored without an error, even though no other.kam exists.
    anim = LoadMod("SetKamFile \"base.kam\"\nSetKamFile \"other.kam\"\n");
    EXPECT_EQ(anim->mModKamFile, "base.kam") << "the first one wins";

    anim = LoadMod("SetKamFile \"missing.kam\"\n", false);
    EXPECT_EQ(anim->mError, "Unable to load file: anims/missing.kam");
    EXPECT_TRUE(Logged("Failed to load Kam: missing.kam"));

    // A mod file that names itself as the animation.
    anim = LoadMod("SetKamFile \"mod.txt\"\n", false);
    // The named file is read as animation data and not as another mod text. It fails on its
    // header, so a mod file cannot lead to itself in a loop.
    EXPECT_EQ(anim->mError, "Invalid header");

    // An open quote, open brackets, stray bytes and a tint without its amount. In the last case a
    // good SetKamFile follows, but the earlier bad command is enough to fail the load.
    for (const char* garbage : {"SetKamFile \"base.kam\n", "SetKamFile (((\"base.kam\"\n", "\x01\xff\xfe\x00zz",
                                "HueShift \"gem*\"\nSetKamFile \"base.kam\"\n"}) {
        anim = LoadMod(garbage, false);
        EXPECT_FALSE(anim->mError.empty()) << garbage;
        EXPECT_FALSE(anim->mLoaded) << garbage;
    }
}

// The animation a mod file names is read only from inside the content folder:
// an absolute name, a ".." step or a mod file outside the folder is refused
// (here each would have read a real animation).
TEST_F(KelAnimModTest, RefusesAnimationsOutsideTheContentFolder) {
    const std::string outsideKam = roots.Data() + "/base.kam";
    std::ofstream(outsideKam, std::ios::binary) << Vilo::WriteKam(KamFile());
    // Names are relative to the mod file's folder, so "../anims/base.kam" leads back to the real
    // file inside the content folder. It is refused all the same: the ".." step itself is not
    // accepted, wherever it ends. Both kinds of slash and a drive letter are covered.
    for (const std::string& name : {outsideKam, std::string("\\") + outsideKam.substr(1), std::string("C:\\anims\\base.kam"),
                                    std::string("../anims/base.kam"), std::string("sub/../../anims/base.kam"),
                                    std::string("..\\anims\\base.kam"), std::string("..")}) {
        // Quoting escapes the backslashes, so the name arrives as written and the log line can be
        // compared with it exactly.
        auto anim = LoadMod("SetKamFile " + QuoteModText(name) + "\n", false);
        EXPECT_EQ(anim->mError, "Mod file loading error") << name;
        EXPECT_FALSE(anim->mLoaded) << name;
        EXPECT_TRUE(Logged("Kam file outside the content folder: " + name)) << name;
    }

    const std::string outsideMod = roots.Data() + "/mod.txt";
    std::ofstream(outsideMod, std::ios::binary) << "SetKamFile \"base.kam\"\n";
    KelAnim anim(1, nullptr);
    // The name in this mod file is harmless and a base.kam lies right beside it. The place of the
    // mod file is what leads to the refusal.
    EXPECT_FALSE(anim.LoadFile(outsideMod, false));
    EXPECT_TRUE(Logged("Kam file outside the content folder: base.kam"));
}

TEST_F(KelAnimModTest, SetParamReplacesMatchingCommandParameters) {
    // The pattern is compared with command names. Four match "sfx*", in the order sfxA, SFXb,
    // sfxC, sfxD, and a number in brackets picks one of them, counted from 1. So [2] changes SFXb,
    // [4] changes sfxD in the child, and [0] changes nothing.
    const struct {
        const char* target;
        std::vector<std::string> params;
    } cases[] = {
        {"sfx*", {"x", "sfx_boom", "x", "x", "4", "x"}},
        {"sfx*[2]", {"1", "sfx_boom", "x", "3", "4", "5"}},
        {"sfx*[4]", {"1", "sfx_boom", "2", "3", "4", "x"}}, // counted on into the sprite table
        {"sfx*[0]", {"1", "sfx_boom", "2", "3", "4", "5"}},
        {"sfxC", {"1", "sfx_boom", "2", "x", "4", "5"}},
        {"SFXC", {"1", "sfx_boom", "2", "3", "4", "5"}}, // exact patterns keep case
    };
    for (const auto& c : cases) {
        auto anim = LoadMod(std::string("SetKamFile \"base.kam\"\nSetParam \"") + c.target + "\" \"x\"\n");
        EXPECT_EQ(Params(*anim), c.params) << c.target;
    }
}

TEST_F(KelAnimModTest, TintsOnlyItsOwnImagesAndOnlyOnce) {
    const std::string colorize = std::string(kRemaps) + "Colorize \"gem*\" (255, 0, 0)\n";
    auto first = LoadMod(colorize);
    // A channel is multiplied by the colour component and divided by 256, so 255 * 255 / 256 gives
    // 254. The alpha not given in the list comes out as 254 too. A second tint would lower both to
    // 253, which is how the checks below would notice it.
    EXPECT_EQ(GemPixel(*first), Argb(254, 0, 0, 254));
    auto second = LoadMod(colorize);
    EXPECT_EQ(GemPixel(*second), Argb(254, 0, 0, 254)) << "a second load does not tint again";
    EXPECT_EQ(GemPixel(*first), Argb(254, 0, 0, 254));

    KelAnim plain(2, nullptr);
    ASSERT_TRUE(plain.LoadFile("anims/base.kam", false)) << plain.mError;
    // Loaded directly, without a mod file, so no remap applies and the name keeps its short form.
    // An image list that stays empty is accepted as well as an untinted image.
    EXPECT_EQ(plain.mImageVector[0].mImageName, "gem");
    EXPECT_TRUE(plain.mImageVector[0].mImages.empty() || GemPixel(plain) == Argb(255, 255, 255))
        << "the plain animation's images stay as they are";

    // The other mod path gets its own image, starting again from white. With the red one from
    // above, green and blue would be 0. The alpha is 255 * 128 / 256 = 127.
    auto alpha = LoadMod(std::string(kRemaps) + "Colorize \"gem.png\" (255, 255, 255, 128)\n", true,
                         "anims/translucent.txt");
    EXPECT_EQ(GemPixel(*alpha), Argb(254, 254, 254, 127));

    // A component too large for an int's product with a channel brightens it to full.
    auto bright = LoadMod(std::string(kRemaps) + "Colorize \"gem*\" (66666666666117, 0, 0)\n", true,
                          "anims/bright.txt");
    EXPECT_EQ(GemPixel(*bright), Argb(255, 0, 0, 255));
}

TEST_F(KelAnimModTest, TintCommandErrors) {
    // A list of two numbers is logged as an error, but the command is only skipped and the load
    // succeeds. A tint whose pattern finds no image, as in the next case, fails the load.
    auto anim = LoadMod(std::string(kRemaps) + "Colorize \"gem*\" (255, 0)\n");
    EXPECT_TRUE(Logged("Invalid Paramater Type"));
    EXPECT_EQ(GemPixel(*anim), Argb(255, 255, 255)) << "a bad colour list leaves the image unchanged";

    anim = LoadMod(std::string(kRemaps) + "Colorize \"ruby*\" (255, 0, 0)\n", false);
    EXPECT_TRUE(Logged("Unable to locate specified element"));
    EXPECT_EQ(anim->mError, "Mod file loading error");

    // Text in place of a number must fail the load too. The log check below belongs to the
    // following case, where the amount is missing.
    anim = LoadMod(std::string(kRemaps) + "HueShift \"gem*\" abc\n", false);
    anim = LoadMod(std::string(kRemaps) + "HueShift \"gem*\"\n", false);
    EXPECT_TRUE(Logged("Invalid Number of Parameters"));

    anim = LoadMod(std::string(kRemaps) + "HueShift \"gem*\" 85\n");
    EXPECT_EQ(anim->mError, "");
}

TEST_F(KelAnimModTest, WriterQuotesTexts) {
    KelAnimModWriter writer;
    // Calls can be chained, and each adds one line. Backslashes and quotes inside a text are
    // escaped, the number of SetParam goes into brackets behind the pattern, and colours and the
    // hue amount stay unquoted.
    writer.SetKamFile("sub\\base \"v2\".kam").SetParam("sfx*", 2, "a, b").Colorize("g*", {1, 2, 3, 4}).HueShift("h", -5);
    EXPECT_EQ(writer.Text(), "SetKamFile \"sub\\\\base \\\"v2\\\".kam\"\n"
                             "SetParam \"sfx*[2]\" \"a, b\"\n"
                             "Colorize \"g*\" (1, 2, 3, 4)\n"
                             "HueShift \"h\" -5\n");
    // Takes the quoted name the whole way round: the writer escapes it, the parser restores it,
    // and the backslash in "sub\base" must work as a folder separator to reach this file.
    roots.WriteContent("anims/sub/base \"v2\".kam", Vilo::WriteKam(KamFile()));
    roots.WriteContent("anims/quoted.txt", KelAnimModWriter().SetKamFile("sub\\base \"v2\".kam").Text());
    KelAnim anim(1, nullptr);
    EXPECT_TRUE(anim.LoadFile("anims/quoted.txt", false)) << anim.mError;
}

} // namespace
} // namespace kelanimtest
