/*
 * Checks the table that maps a filler's flags and pixel format to a triangle-drawing function. The
 * expected index is worked out from each filler's spelled name, so the first test compares the
 * table with the names rather than with the dispatch code. The other tests go through
 * SWHelper::SWDrawTriangle: one sees which entry a call reaches, the other draws with the whole
 * table emptied. The table is global, so the test that empties it has to put it back.
 */
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "framework/swrender/tests/SWTestSupport.h"

namespace Vilo::SWTest {
namespace {

struct NamedFiller {
    const char* name;
    DrawTriangleFunc filler;
};

// Text and function pointer come from the same macro argument, so a name cannot drift from its
// filler. P and flags go unused here.
#define VILO_TEST_NAMED_FILLER(name, P, flags) NamedFiller{#name, name},
const NamedFiller kNamedFillers[] = {VILO_SW_FOR_EACH_FILLER(VILO_TEST_NAMED_FILLER, 8888, )
                                         VILO_SW_FOR_EACH_FILLER(VILO_TEST_NAMED_FILLER, 0888, )
                                             VILO_SW_FOR_EACH_FILLER(VILO_TEST_NAMED_FILLER, 0565, )
                                                 VILO_SW_FOR_EACH_FILLER(VILO_TEST_NAMED_FILLER, 0555, )};
#undef VILO_TEST_NAMED_FILLER

// The table index a filler name spells, read from the name alone.
int IndexFromName(const std::string& name) {
    const std::string format = name.substr(std::string("DrawTriangle_").size(), 4);
    // Each format owns a block of 32 entries; 8888, like any other spelling, starts at 0.
    int index = format == "0888" ? 32 : format == "0565" ? 64 : format == "0555" ? 96 : 0;
    auto flag = [&](const std::string& key, int value) {
        size_t at = name.find(key);
        return name.at(at + key.size()) == '1' ? value : 0;
    };
    // For example, 8888 with TEX1, TALPHA1, MOD0, GLOB1, BLEND1 gives 16 + 8 + 2 + 1 = 27, and the
    // _ADDITIVE suffix makes it 155.
    index += flag("_TEX", 16) + flag("_TALPHA", 8) + flag("_MOD", 4) + flag("_GLOB", 2) + flag("_BLEND", 1);
    if (name.ends_with("_ADDITIVE")) index += 128;
    return index;
}

// What a table entry's filler draws by: its family and the flags it reads.
// Untextured members read neither the blend, the texture-alpha nor the
// additive flag, and only the families that add with saturation (all but
// 8888) read the additive flag.
int DrawnKey(int index) {
    const int family = index % 128 / 32;
    int flags = index & 31;
    // Clearing the unread bits makes equivalent entries collide on one key: untextured 9 becomes
    // 0.
    if (!(flags & 16)) flags &= ~(8 | 1);
    const bool readsAdditive = (flags & 16) && family != 0;
    // Bit 32 holds the additive flag, hence 64 keys per family. Index 155 yields key 27, the same
    // as index 27, while 187 yields 64 + 27 + 32 = 123.
    return family * 64 + flags + (index >= 128 && readsAdditive ? 32 : 0);
}

TEST(FillerTable, EveryEntryHoldsTheFillerItsNameSpells) {
    FillTable();
    ASSERT_EQ(256u, std::size(kNamedFillers));
    std::set<int> indices;
    std::map<int, std::set<DrawTriangleFunc>> fillersByKey;
    std::set<DrawTriangleFunc> fillers;
    for (const NamedFiller& named : kNamedFillers) {
        int index = IndexFromName(named.name);
        indices.insert(index);
        fillersByKey[DrawnKey(index)].insert(named.filler);
        fillers.insert(named.filler);
        EXPECT_EQ(gDrawTriFunc[index], named.filler) << named.name;
    }
    // Indices run from 0 to 255, so 256 distinct ones mean the names reach every entry once.
    EXPECT_EQ(256u, indices.size());
    // Members that draw alike share one filler; members that draw apart never do.
    for (const auto& [key, shared] : fillersByKey) EXPECT_EQ(1u, shared.size()) << "drawn key " << key;
    // A filler shared between two keys would make this set smaller than the number of keys.
    EXPECT_EQ(fillersByKey.size(), fillers.size());
    // Each family has 4 untextured keys; 8888 adds 16 textured ones and the other three add 32
    // each: 16 + 16 + 96 = 128.
    EXPECT_EQ(128u, fillers.size());
    EXPECT_EQ(gDrawTriFunc[155], DrawTriangle_8888_TEX1_TALPHA1_MOD0_GLOB1_BLEND1_ADDITIVE);
    EXPECT_EQ(gDrawTriFunc[85], DrawTriangle_0565_TEX1_TALPHA0_MOD1_GLOB0_BLEND1);
}

using ProbedTable = RecordingTable;

TEST_F(ProbedTable, DrawTriangleCallsTheEntryOfItsFlagsAndFormat) {
    struct Case {
        bool tex, texAlpha, mod, glob;
        int format;
        bool blend, additive;
        int expected;
    };
    // Formats 0 and 0x1234 are expected to land in the 8888 block, at 155 like 0x8888 itself.
    const Case cases[] = {
        {false, false, false, false, 0x8888, false, false, 0}, {true, true, false, true, 0x8888, true, true, 155},
        {true, true, false, true, 0, true, true, 155},         {true, true, false, true, 0x1234, true, true, 155},
        {true, true, false, true, 0x888, true, true, 187},     {true, true, false, true, 0x565, true, true, 219},
        {true, true, false, true, 0x555, true, true, 251},     {true, false, true, false, 0x565, true, false, 85},
        {false, false, false, false, 0x555, false, false, 96}, {true, true, true, true, 0x555, true, true, 255},
        {false, false, true, false, 0x8888, false, false, 4},
    };
    SWVertex vertices[3] = {};
    SWTextureInfo texture{};
    SWDiffuse diffuse{};
    for (const Case& c : cases) {
        // Emptied per case so that the count below covers a single draw.
        sCalls.clear();
        SWHelper::SWDrawTriangle(c.tex, c.texAlpha, c.mod, c.glob, vertices, nullptr, 0, &texture, diffuse, c.format,
                                 c.blend, c.additive);
        ASSERT_EQ(1u, sCalls.size());
        EXPECT_EQ(c.expected, sCalls[0].index) << "format " << std::hex << c.format;
    }
}

TEST(FillerTable, EmptyEntriesDrawNothing) {
    std::array<DrawTriangleFunc, 256> saved;
    std::copy(std::begin(gDrawTriFunc), std::end(gDrawTriFunc), saved.begin());
    std::fill(std::begin(gDrawTriFunc), std::end(gDrawTriFunc), nullptr);
    Canvas<uint32_t> canvas(4, 4, 0x12345678);
    SWVertex vertices[3] = {With(At(0, 0), 0xFFFFFFFF), With(At(4, 0), 0xFFFFFFFF), With(At(0, 4), 0xFFFFFFFF)};
    SWDiffuse diffuse{255, 255, 255, 255};
    for (int format : {0x8888, 0x888}) {
        SWHelper::SWDrawTriangle(false, false, true, false, vertices, static_cast<unsigned*>(canvas.Bits()),
                                 canvas.Pitch(), nullptr, diffuse, format, false, false);
    }
    // Restored before the expectation, so later tests find a filled table whatever the outcome.
    std::copy(saved.begin(), saved.end(), gDrawTriFunc);
    EXPECT_EQ(std::vector<std::string>(4, "...."), canvas.Mask(0x12345678));
}

} // namespace
} // namespace Vilo::SWTest
