/*
 * Tests how a loaded bitmap font is turned into a byte payload and back, and how that payload is
 * cached on disk. A cache file is the 16-byte MD5 digest of the descriptor file followed by the
 * payload. Loading a font restores it from the cache when the digest matches and the payload is
 * acceptable; otherwise the descriptor is parsed and, with cache writing switched on, the file is
 * written anew. The tests tell the two paths apart by the define K, which only a parsed descriptor
 * supplies. The first tests work on payloads in memory, the later ones on files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/foundation/Common.h"
#include "framework/foundation/MD5.h"
#include "framework/graphics/tests/ImageFontFixture.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo::testing {
namespace {

using Bytes = std::vector<unsigned char>;

// Two passes: a call without a destination returns the size needed, a second one fills a buffer of
// exactly that size. The font must not change in between, as a buffer that is too small is left
// unwritten.
Bytes Payload(ImageFont& font) {
    Bytes bytes(size_t(font.SerializeWrite(nullptr, 0)));
    font.SerializeWrite(bytes.data(), int(bytes.size()));
    return bytes;
}

// A font with two layers, kerning, orders, offsets, tags, a remap and a scale.
const char* kRichCommands = "LayerSetKerningPairs Main ('AV' 'AB') (-2 1);\n"
                            "LayerSetCharOffsets Main ('V') ((1 -1));\n"
                            "LayerSetCharOrders Main ('B') (3);\n"
                            "LayerSetColorMult Main (1 0.5 0 1);\n"
                            "LayerSetExInfo Main ('k') ('v');\n"
                            "LayerSetAlphaCorrection Main 0;\n"
                            "CreateLayerFrom Shadow Main;\n"
                            "LayerRequireTags Shadow ('DEEP');\n"
                            "LayerExcludeTags Shadow ('FLAT' 'THIN');\n"
                            "LayerPointRange Shadow 4 40;\n"
                            "LayerSetOffset Shadow (1 1);\n"
                            "SetCharMap ('a') ('A');\n"
                            "Define K 3;\n";

// Leaves out the extended info and the alpha correction flag, which the payload does not carry.
// Glyphs are compared by position, so the order of the table counts too.
void ExpectSameLayer(const FontLayer& a, const FontLayer& b) {
    EXPECT_EQ(a.mName, b.mName);
    EXPECT_EQ(a.mRequiredTags, b.mRequiredTags);
    EXPECT_EQ(a.mExcludedTags, b.mExcludedTags);
    EXPECT_EQ(a.mKerning, b.mKerning);
    // A fatal check, since the loop below indexes both tables by the first one's size. It ends
    // this helper only; the calling test goes on.
    ASSERT_EQ(a.mCharData.mCharData.size(), b.mCharData.mCharData.size());
    for (size_t i = 0; i < a.mCharData.mCharData.size(); ++i) {
        const CharData& x = a.mCharData.mCharData[i];
        const CharData& y = b.mCharData.mCharData[i];
        // Each character is looked up through the table that owns the entry, so one layer's entry
        // must not be passed to the other's table.
        EXPECT_EQ(a.mCharData.GetChar(x), b.mCharData.GetChar(y));
        EXPECT_EQ(x.mImageRect, y.mImageRect);
        EXPECT_EQ(x.mOffset.x, y.mOffset.x);
        EXPECT_EQ(x.mOffset.y, y.mOffset.y);
        EXPECT_EQ(x.mKerningFirst, y.mKerningFirst);
        EXPECT_EQ(x.mKerningCount, y.mKerningCount);
        EXPECT_EQ(x.mWidth, y.mWidth);
        EXPECT_EQ(x.mOrder, y.mOrder);
    }
    EXPECT_EQ(a.mColorMult, b.mColorMult);
    EXPECT_EQ(a.mColorAdd, b.mColorAdd);
    EXPECT_EQ(a.mImageFileName, b.mImageFileName);
    // The member pointers in this list must all have one type, so a field of another type needs a
    // line of its own, as the offsets have below.
    for (auto field : {&FontLayer::mDrawMode, &FontLayer::mSpacing, &FontLayer::mMinPointSize,
                       &FontLayer::mMaxPointSize, &FontLayer::mPointSize, &FontLayer::mAscent,
                       &FontLayer::mAscentPadding, &FontLayer::mHeight, &FontLayer::mDefaultHeight,
                       &FontLayer::mLineSpacingOffset, &FontLayer::mBaseOrder})
        EXPECT_EQ(a.*field, b.*field);
    EXPECT_EQ(a.mOffset.x, b.mOffset.x);
    EXPECT_EQ(a.mOffset.y, b.mOffset.y);
}

// A test that uses Restored() needs `Define K` in its descriptor: without it a font parsed from
// the descriptor would count as restored too.
class ImageFontCacheTest : public FontTest {
protected:
    std::string CacheFile(const std::string& name) const {
        // The descriptor's whole path is repeated below the cache folder, so descriptors of the
        // same name in different folders get separate files.
        return roots.Data() + "/Documents/cached/" + Path(name) + ".cfw2";
    }
    Bytes ReadFile(const std::string& path) const {
        auto bytes = hostkit::fs::ReadFile(path);
        // A missing file gives an empty result, which the tests use to show that no cache was
        // written.
        return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
    }
    void WriteFile(const std::string& path, const Bytes& bytes) const {
        ASSERT_TRUE(hostkit::fs::WriteFileAtomic(path, bytes).ok());
    }
    // True when the font came from the cache: defines are not stored there.
    static bool Restored(ImageFont& font) { return font.GetDefine(L"K").empty(); }
};

TEST_F(ImageFontCacheTest, PayloadSizes) {
    ImageFont empty;
    empty.mFontData->mDescriptorPath = "a";
    // The first 29 bytes run up to and including the 4-byte layer count, which starts at 25 when
    // there are no remap entries. Adding a payload field changes these totals and may move the
    // fixed offsets used in the damage tests.
    EXPECT_EQ(empty.SerializeWrite(nullptr, 0), 29 + (16 + 1) + 10);

    bool taken = false;
    FontLayer* fill = empty.mFontData->AddLayer("FILL", nullptr, &taken);
    fill->GetCharData(L'a');
    fill->GetCharData(L'b');
    fill->mImageFileName = "f.png";
    EXPECT_EQ(empty.SerializeWrite(nullptr, 0), 56 + 193);

    Bytes small(10, 0xAB);
    // The return value is the size passed in, 10, and not the 249 bytes needed, so it does not
    // tell the caller that the buffer was too small.
    EXPECT_EQ(empty.SerializeWrite(small.data(), int(small.size())), 10);
    EXPECT_EQ(small, Bytes(10, 0xAB)) << "a destination smaller than the payload is left alone";
}

TEST_F(ImageFontCacheTest, PayloadRoundTrip) {
    auto font = LetterFont(kRichCommands);
    ASSERT_TRUE(font->mFontData->mLoaded) << WStringToString(font->mFontData->errorText);
    // The Shadow layer requires the tag DEEP; given in lower case, it must still come back exactly
    // as the font holds it.
    font->AddTag("deep");
    font->SetScale(1.5);
    font->mForceScaledImagesWhite = true;
    Bytes payload = Payload(*font);

    ImageFont copy;
    ASSERT_TRUE(copy.SerializeRead(payload.data(), int(payload.size())));
    const FontData& a = *font->mFontData;
    const FontData& b = *copy.mFontData;
    EXPECT_TRUE(b.mLoaded);
    EXPECT_EQ(b.mDefaultPointSize, 12);
    EXPECT_EQ(b.mCharMap, a.mCharMap);
    EXPECT_EQ(b.mDescriptorPath, a.mDescriptorPath);
    EXPECT_EQ(b.mErrorHeader, a.mErrorHeader);
    ASSERT_EQ(b.mLayers.size(), 2u);
    for (auto x = a.mLayers.begin(), y = b.mLayers.begin(); x != a.mLayers.end(); ++x, ++y) ExpectSameLayer(*x, *y);
    // The map must point into the copy's own layer list. An address taken from the source font
    // would dangle once that font is gone.
    EXPECT_EQ(b.mLayerMap.at("SHADOW"), &b.mLayers.back());
    EXPECT_TRUE(b.mLayers.front().mExtendedInfo.empty()) << "not stored";
    EXPECT_TRUE(b.mLayers.front().mUseAlphaCorrection) << "back at its default";
    EXPECT_EQ(copy.mTags, font->mTags);
    EXPECT_EQ(copy.mScale, 1.5);
    EXPECT_TRUE(copy.mForceScaledImagesWhite);
    // The list of active layers is not restored but marked stale, so it has to be rebuilt from
    // layers and tags before the width comparison below can agree.
    EXPECT_FALSE(copy.mActiveLayersValid);
    EXPECT_EQ(copy.GetAscent(), font->GetAscent());
    EXPECT_EQ(copy.GetHeight(), font->GetHeight());
    // Comparing the bytes covers every stored field, including those without a check of their own
    // above.
    EXPECT_EQ(Payload(copy), payload) << "a restored font writes the same payload";
    EXPECT_EQ(copy.StringWidth(L"aVB AV"), font->StringWidth(L"aVB AV"));

    ImageFont littleEndian;
    ASSERT_TRUE(littleEndian.SerializeReadEndian(payload.data(), int(payload.size())));
    // The other read function must accept the same bytes and yield the same font.
    EXPECT_EQ(Payload(littleEndian), payload);
}

TEST_F(ImageFontCacheTest, DamagedPayloadsFailWithoutReadingPastTheEnd) {
    auto font = LetterFont(kRichCommands);
    const Bytes payload = Payload(*font);
    // Every truncation, read from a buffer of exactly that size (the sanitizer
    // build catches a read past it).
    for (size_t size = 0; size < payload.size(); ++size) {
        // A fresh vector of this length puts the end of the data at the end of the allocation;
        // reading a prefix of the full payload would hide an overrun.
        std::vector<unsigned char> exact(payload.begin(), payload.begin() + long(size));
        ImageFont reader;
        EXPECT_FALSE(reader.SerializeRead(exact.empty() ? nullptr : exact.data(), int(size))) << size;
    }
    // A null source with a positive size must be refused before anything is read.
    ImageFont none;
    EXPECT_FALSE(none.SerializeRead(nullptr, 10));

    // Counts and fields that do not fit what follows them.
    struct Damage {
        const char* what;
        size_t offset;
        std::vector<unsigned char> bytes;
    };
    const size_t layerCount = 25 + 4; // after the one remap entry
    // Numbers are little-endian: FF FF FF 7F is 2^31 - 1, four FF bytes are -1, and 00 00 00 40 is
    // 2^30. The name length of the first layer follows the layer count directly. The flag byte at
    // 16 may only be 0 or 1.
    const Damage damages[] = {
        {"a huge layer count", layerCount, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"a negative layer count", layerCount, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a huge name length", layerCount + 4, {0x00, 0x00, 0x00, 0x40}},
        {"a loaded flag of 7", 16, {7}},
        {"one more byte", payload.size(), {0}},
    };
    for (const Damage& d : damages) {
        Bytes bytes = payload;
        // Grows the buffer only for the last case, whose offset is the payload's own size; the
        // others overwrite bytes in place and keep the length, so the changed value alone must
        // cause the failure.
        bytes.resize(std::max(bytes.size(), d.offset + d.bytes.size()));
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + long(d.offset));
        ImageFont reader;
        EXPECT_FALSE(reader.SerializeRead(bytes.data(), int(bytes.size()))) << d.what;
    }
}

TEST_F(ImageFontCacheTest, CacheFileIsWrittenAndRestored) {
    // Has to be set before the font is loaded, since the cache file is written during loading.
    mApp.mWriteFontCacheFiles = true;
    auto original = LetterFont(kRichCommands);
    EXPECT_FALSE(Restored(*original));
    const Bytes file = ReadFile(CacheFile("letters.txt"));
    ASSERT_GT(file.size(), 16u) << "written to the data folder's cached\\ path";
    unsigned char digest[16];
    MD5Context md5;
    // The digest is taken over the descriptor's raw bytes, so any edit to that file, even to its
    // spacing, makes the cache stale.
    const Bytes descriptor = ReadFile(Path("letters.txt"));
    MD5Init(&md5);
    MD5Update(&md5, descriptor.data(), unsigned(descriptor.size()));
    MD5Final(digest, &md5);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), Bytes(digest, digest + 16));
    EXPECT_EQ(Bytes(file.begin() + 16, file.end()), Payload(*original));

    hostkit::log::Capture(true);
    ImageFont restored(&mApp, Path("letters.txt"));
    EXPECT_TRUE(Restored(restored));
    EXPECT_TRUE(restored.mFontData->mLoaded);
    EXPECT_EQ(restored.StringWidth(L"aVB AV"), original->StringWidth(L"aVB AV"));
    // A restore must be silent: a logged line here would mean the cache was found but not
    // accepted.
    EXPECT_TRUE(hostkit::log::Take().empty());
    EXPECT_EQ(ReadFile(CacheFile("letters.txt")), file) << "a restored font is not written again";

    // A cache file next to the descriptor is read first.
    Bytes nextTo = file;
    nextTo.back() ^= 1; // mIgnoreLayerTags 0 -> 1
    WriteFile(Path("letters.txt") + ".cfw2", nextTo);
    ImageFont fromNextTo(&mApp, Path("letters.txt"));
    EXPECT_TRUE(fromNextTo.mIgnoreLayerTags);
}

TEST_F(ImageFontCacheTest, DamagedCacheFilesCountAsMissesAndAreRebuilt) {
    mApp.mWriteFontCacheFiles = true;
    // Called for its side effect: loading the font leaves the good cache file that the cases below
    // damage.
    LetterFont(kRichCommands);
    const std::string cache = CacheFile("letters.txt");
    const Bytes good = ReadFile(cache);
    ASSERT_FALSE(good.empty());

    struct Damage {
        const char* what;
        Bytes bytes;
    };
    Bytes flipped = good;
    // 16 bytes of digest, then 29 to the layer count, then its highest byte: a count of 2 becomes
    // 0x40000002.
    flipped[16 + 29 + 3] = 0x40; // the layer count, now far too large
    Bytes missingImage = good;
    // The image file name of the first layer, changed to one that does not exist.
    std::string name = "letters.png";
    // Changing one letter keeps the name's length, so the payload still parses in full and the
    // load can fail only when the sheet is opened.
    auto at = std::search(missingImage.begin(), missingImage.end(), name.begin(), name.end());
    ASSERT_NE(at, missingImage.end());
    *at = 'X';
    const Damage damages[] = {
        {"truncated payload", Bytes(good.begin(), good.end() - 7)},
        {"digest only", Bytes(good.begin(), good.begin() + 16)},
        {"corrupt count", flipped},
        {"trailing bytes", [&] { Bytes b = good; b.push_back(0); return b; }()},
        {"missing glyph sheet", missingImage},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteFile(cache, d.bytes);
        hostkit::log::Capture(true);
        ImageFont font(&mApp, Path("letters.txt"));
        EXPECT_FALSE(Restored(font)) << "loaded from the descriptor";
        EXPECT_TRUE(font.mFontData->mLoaded);
        // "a" is mapped to "A", 4 wide; "V" adds 4 less the 2 of the AV kerning pair; "B" adds 4.
        EXPECT_EQ(font.StringWidth(L"aVB"), 4 + 2 + 4);
        std::vector<hostkit::log::Line> lines = hostkit::log::Take();
        // Both words must be in the same log line, so that a message about another file does not
        // count.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const hostkit::log::Line& line) {
            return line.text.find("damaged") != std::string::npos && line.text.find(cache) != std::string::npos;
        })) << "the message names the cache file";
        // The rebuilt file must equal the good one byte for byte, which also gives the next case a
        // known starting point.
        EXPECT_EQ(ReadFile(cache), good) << "the cache file is written anew";
    }
}

// Caches holding what no loader accepts, made by changing a font restored
// from a good cache before its payload is written: each one is a miss.
TEST_F(ImageFontCacheTest, ValuesNoLoaderAcceptsMakeTheCacheAMiss) {
    mApp.mWriteFontCacheFiles = true;
    LetterFont("Define K 3;\n");
    const std::string cache = CacheFile("letters.txt");
    const Bytes good = ReadFile(cache);
    ASSERT_GT(good.size(), 16u);
    // Layers are looked up by upper-case name, although the descriptor writes "Main". The
    // reference is into the font passed in, so it is valid only as long as that font.
    auto main = [](ImageFont& font) -> FontLayer& { return *font.mFontData->mLayerMap.at("MAIN"); };
    // The changes build their extremes from this: big - 1 plus a width of 3 passes 2^31, and -big
    // - 1 reaches -2^31 without overflowing on the way.
    const int big = std::numeric_limits<int>::max();
    struct Change {
        const char* what;
        std::function<void(ImageFont&)> apply;
    };
    const Change changes[] = {
        {"a glyph ending past 2^31", [&](ImageFont& f) { main(f).GetCharData(L'A')->mImageRect = {big - 1, 0, 3, 5}; }},
        {"a glyph off its sheet", [&](ImageFont& f) { main(f).GetCharData(L'B')->mImageRect = {7, 0, 3, 5}; }},
        {"a layer height of 2^31 - 1", [&](ImageFont& f) { main(f).mHeight = big; }},
        {"a glyph offset of -2^31", [&](ImageFont& f) { main(f).GetCharData(L'V')->mOffset.y = -big - 1; }},
        {"a line spacing offset of 2^31 - 1", [](ImageFont& f) { f.mLineSpacingOffset = big; }},
        {"a point size of 2^31 - 1", [](ImageFont& f) { f.mPointSize = big; }},
        {"a scale of 1e158", [](ImageFont& f) { f.mScale = 1e158; }},
        // Both stretch the 3 x 5 glyphs into a sheet of about 2^25 pixels.
        {"a scale of 1000", [](ImageFont& f) { f.mScale = 1000; }},
        {"point sizes 1000 to 1", [&](ImageFont& f) {
             // The ratio of the font's size to the layer's is what stretches the glyphs, 1000 / 1
             // here, so the limit must hold for it just as for the scale.
             main(f).mPointSize = 1;
             f.mPointSize = 1000;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ImageFont source(&mApp, Path("letters.txt"));
        // Relies on the pass before having put the good cache back; otherwise the change would be
        // applied to a parsed font.
        ASSERT_TRUE(Restored(source));
        c.apply(source);
        // The original digest is kept so that the file gets past the descriptor check and is
        // turned down for its values alone.
        Bytes bytes(good.begin(), good.begin() + 16);
        const Bytes payload = Payload(source);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        WriteFile(cache, bytes);
        hostkit::log::Capture(true);
        ImageFont font(&mApp, Path("letters.txt"));
        // Takes the captured lines out so they do not carry over into the next pass.
        hostkit::log::Take();
        EXPECT_FALSE(Restored(font)) << "loaded from the descriptor";
        EXPECT_TRUE(font.mFontData->mLoaded);
        EXPECT_EQ(font.GetLineSpacing(), 5);
        EXPECT_EQ(ReadFile(cache), good) << "the cache file is written anew";
    }
    // The unchanged font restores.
    ImageFont restored(&mApp, Path("letters.txt"));
    EXPECT_TRUE(Restored(restored));
}

TEST_F(ImageFontCacheTest, StaleDigestsAndFailedLoadsAndFailedWrites) {
    mApp.mWriteFontCacheFiles = true;
    LetterFont("Define K 3;\n");
    const std::string cache = CacheFile("letters.txt");
    const Bytes first = ReadFile(cache);

    // The descriptor changes: its old cache is ignored and replaced.
    auto changed = LetterFont("Define K 3;\nLayerSetSpacing Main 2;\n");
    EXPECT_FALSE(Restored(*changed));
    // Two glyphs of 4 and a spacing of 2 make 10. The same width from a second load shows that the
    // replaced cache holds the new spacing.
    EXPECT_EQ(changed->StringWidth(L"AB"), 10);
    const Bytes second = ReadFile(cache);
    EXPECT_NE(second, first);
    EXPECT_EQ(ImageFont(&mApp, Path("letters.txt")).StringWidth(L"AB"), 10);

    // A descriptor that fails to load leaves no cache file behind.
    auto broken = LetterFont("Frobnicate;\n", "broken.txt");
    EXPECT_FALSE(broken->mFontData->mLoaded);
    EXPECT_TRUE(ReadFile(CacheFile("broken.txt")).empty());

    // A font whose sheet was padded for scaling at load is not cached: its
    // rectangles no longer match the sheet file it names.
    auto sized = LetterFont("LayerSetPointSize Main 24;\n", "sized.txt");
    // A revision of 1 shows that the sheet was altered in memory after it was read, which is what
    // rules out caching.
    EXPECT_EQ(sized->mFontData->mRevision.load(), 1);
    EXPECT_TRUE(ReadFile(CacheFile("sized.txt")).empty());

    // A write that fails part-way leaves the old file whole.
    WriteLetterFont("Define K 3;\nLayerSetSpacing Main 5;\n");
    // The disk is reported full after 20 bytes, that is, after the digest and 4 bytes of payload.
    hostkit::fault::Arm("fs.write", {.code = ENOSPC, .partialBytes = 20});
    ImageFont again(&mApp, Path("letters.txt"));
    hostkit::fault::DisarmAll();
    // The failed write does not spoil the load: the width is 4 + 4 + 5 from the new descriptor.
    // The old cache that stays behind carries the former descriptor's digest, so it cannot be
    // mistaken for a current one.
    EXPECT_EQ(again.StringWidth(L"AB"), 13);
    EXPECT_EQ(ReadFile(cache), second);
}

} // namespace
} // namespace Vilo::testing
