/*
 * Checks that effect files made by KelFXFormat::Write come back unchanged through Read, and that
 * Read refuses files whose offsets, counts, record sizes or indices do not fit the data. The tests
 * start from one set of sample techniques, write it to bytes, in places patch 32-bit words of the
 * result, and then look at what Read returns and leaves in mTechniques. Positions inside the
 * tables are computed from offsets in the header of the same file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "framework/render/KelFXFormat.h"

namespace Vilo {
namespace {

using Technique = KelFXFormat::KelFXTechnique;
using Pass = KelFXFormat::KelFXPass;

// Covers a pass with both shaders, with one and with none, and a technique without passes. The
// stored indices 0, 1, 2 equal the positions, which ExpectSame relies on.
std::vector<Technique> SampleTechniques() {
    return {
        {"Default", 0, {{"void main(){}", "frag A"}, {std::nullopt, "frag B"}}},
        {"Glow", 1, {{"vert only", std::nullopt}, {std::nullopt, std::nullopt}}},
        {"Empty", 2, {}},
    };
}

// Copies the bytes because a word may lie at any alignment. The caller must keep at + 4 within the
// file.
uint32_t WordAt(const std::vector<unsigned char>& file, size_t at) {
    uint32_t value;
    std::memcpy(&value, file.data() + at, 4);
    return value;
}

void SetWord(std::vector<unsigned char>* file, size_t at, uint32_t value) {
    std::memcpy(file->data() + at, &value, 4);
}

void ExpectSame(const std::vector<Technique>& read, const std::vector<Technique>& written) {
    ASSERT_EQ(read.size(), written.size());
    for (size_t t = 0; t < read.size(); ++t) {
        EXPECT_EQ(read[t].name, written[t].name);
        EXPECT_EQ(read[t].techniqueIndex, t);
        ASSERT_EQ(read[t].passes.size(), written[t].passes.size()) << read[t].name;
        for (size_t p = 0; p < read[t].passes.size(); ++p) {
            EXPECT_EQ(read[t].passes[p].vertexShader, written[t].passes[p].vertexShader);
            EXPECT_EQ(read[t].passes[p].fragmentShader, written[t].passes[p].fragmentShader);
        }
    }
}

TEST(KelFXFormat, WrittenFileReadsBackWhateverTheRecordSizes) {
    // With 12 extra bytes a technique record takes 28 bytes instead of 16, so Read has to step by
    // the record size stored in the header.
    for (uint32_t extra : {0u, 12u}) {
        const std::vector<unsigned char> file = KelFXFormat::Write(SampleTechniques(), extra);
        EXPECT_EQ(WordAt(file, 0), 0x746E6678u);
        EXPECT_EQ(std::memcmp(file.data(), "xfnt", 4), 0);
        EXPECT_EQ(WordAt(file, 16), 16 + extra) << "technique record size";
        KelFXFormat format;
        ASSERT_TRUE(format.Read(file.data(), file.size())) << extra;
        ExpectSame(format.mTechniques, SampleTechniques());
    }
}

TEST(KelFXFormat, PassesFollowTheFirstPassAndTheStoredTechniqueIndex) {
    // Point the second technique at the first one's passes and give it the
    // stored index 0: the reader takes both values from the record.
    std::vector<unsigned char> file = KelFXFormat::Write(SampleTechniques());
    const uint32_t techniques = WordAt(file, 12);
    // Records are 16 bytes without extra, so Glow, the second one, starts at techniques + 16.
    SetWord(&file, techniques + 16 + 4, 0);  // technique index
    SetWord(&file, techniques + 16 + 12, 0); // first pass
    KelFXFormat format;
    ASSERT_TRUE(format.Read(file.data(), file.size()));
    EXPECT_EQ(format.mTechniques[1].name, "Glow");
    EXPECT_EQ(format.mTechniques[1].techniqueIndex, 0u);
    EXPECT_EQ(format.mTechniques[1].passes[0].fragmentShader, "frag A");
}

TEST(KelFXFormat, RefusesAFileWithAnyValueOutsideItsData) {
    const std::vector<unsigned char> good = KelFXFormat::Write(SampleTechniques());
    const uint32_t techniques = WordAt(good, 12), passes = WordAt(good, 60), shaders = WordAt(good, 84),
                   strings = WordAt(good, 36);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Several values sit right at a limit: 15 is one byte less than the 16-byte technique record,
    // 3 is the first index refused with three techniques, and good.size() - 20 leaves less than
    // one 28-byte pass record. 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, so a range check that
    // adds in 32 bits would miss it.
    const Case cases[] = {
        {"magic", 0, 0x746E6679},
        {"technique count past the table", 8, 1000},
        {"technique table offset", 12, uint32_t(good.size())},
        {"technique record size below its fields", 16, 15},
        {"string table offset", 36, 0xFFFFFFF0},
        {"string record size below its fields", 40, 11},
        {"pass table offset", 60, uint32_t(good.size() - 20)},
        {"pass record size below its fields", 64, 27},
        {"shader table offset", 84, 0x80000000},
        {"shader record size huge", 88, 0xFFFFFFFF},
        {"string data offset", 92, uint32_t(good.size())},
        {"technique name index", techniques + 0, 500},
        {"stored technique index not below the count", techniques + 4, 3},
        {"pass count past the table", techniques + 8, 0x7FFFFFFF},
        {"first pass", techniques + 12, 0xFFFFFFFF},
        {"vertex shader index", passes + 20, 99},
        {"fragment shader index other than -1", passes + 24, uint32_t(-2)},
        {"shader source string index", shaders + 4, 0xFFFF},
        {"text offset", strings + 8, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> file = good;
        SetWord(&file, c.at, c.value);
        KelFXFormat format;
        // A leftover technique shows that a failed Read empties the list.
        format.mTechniques.resize(1);
        EXPECT_FALSE(format.Read(file.data(), file.size())) << c.what;
        EXPECT_TRUE(format.mTechniques.empty()) << c.what;
    }

    std::vector<unsigned char> unterminated = good;
    unterminated.back() = 'x'; // the last text loses its terminator
    KelFXFormat format;
    EXPECT_FALSE(format.Read(unterminated.data(), unterminated.size()));
    // The file ends with the terminator of its last text, so losing even one byte must be noticed.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(format.Read(good.data(), length)) << "cut to " << length;
    EXPECT_FALSE(format.Read(nullptr, 0));
}

TEST(KelFXFormat, SurvivesRandomDamage) {
    // Run under the sanitizer build: any read outside the data fails there.
    const std::vector<unsigned char> good = KelFXFormat::Write(SampleTechniques(), 4);
    // The fixed seed produces the same damaged files on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned char> file = good;
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i) file[random() % file.size()] = static_cast<unsigned char>(random());
        KelFXFormat format;
        if (format.Read(file.data(), file.size())) ++accepted;
    }
    EXPECT_GT(accepted, 0) << "damage to unread bytes and texts keeps a file readable";
}

} // namespace
} // namespace Vilo
