/*
 * Exercises the preference domains through their public calls and through the JSON files beneath
 * them. Most tests set values, call Forget so that the next read has to go to the file, and
 * compare what comes back. Others write a file by hand to see what loading drops, or make a write
 * fail and check that neither the held values nor the file changed.
 */
#include "hostkit/prefs/Prefs.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace hostkit::prefs {
namespace {

class PrefsTest : public hostkit::testing::HostTest {
protected:
    // The store lives as long as the process, so values held from an earlier test would otherwise
    // be served here in place of this test's files.
    PrefsTest() { testing::Forget(); }
    ~PrefsTest() override { testing::Forget(); }
};

TEST_F(PrefsTest, ValuesKeepTheirKindAcrossAReload) {
    Domain* domain = Open("com.Studio.Game");
    ASSERT_NE(domain, nullptr);
    const std::vector<std::pair<std::string, Value>> cases = {
        {"flag", Value(true)},
        {"count", Value(int32_t(-7))},
        {"name", Value(std::string("Ann"))},
        {"wide", Value(std::u16string(u"\u4E2D\xD800x"))}, // a lone surrogate survives
        {"blob", Value(std::vector<uint8_t>{0, 255, 3})},
        {"big", Value(int64_t(-9007199254740993))}, // past a double's exact range
        {"doc", Value(Object{nlohmann::json::parse(R"({"a": {"b": [1, 2.5, "x", null]}, "c": 4294967295})")})},
    };
    for (const auto& [key, value] : cases) EXPECT_TRUE(domain->Set(key, value)) << key;

    // Without this, Get would answer from the held map and the encoding and decoding would go
    // untested.
    testing::Forget();
    // Gives the same pointer as before, since Forget clears the values and not the domains.
    domain = Open("com.Studio.Game");
    for (const auto& [key, value] : cases) {
        std::optional<Value> read = domain->Get(key);
        // Must stop the test here: the next line dereferences the optional.
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, value) << key;
    }
    EXPECT_FALSE(domain->Get("absent"));
    EXPECT_TRUE(domain->Remove("flag"));
    EXPECT_FALSE(domain->Get("flag"));
}

TEST_F(PrefsTest, RefusesNamesThatLeaveTheFolder) {
    // The two dots are refused anywhere in a name, so "x..y" fails although it names no parent
    // folder.
    for (const char* name : {"", "a/b", "a\\b", "..", "x..y"}) EXPECT_EQ(Open(name), nullptr) << name;
}

TEST_F(PrefsTest, AFailedWriteKeepsTheOldFileAndValue) {
    Domain* domain = Open("d");
    ASSERT_TRUE(domain->Set("k", Value(int32_t(1))));
    // This fault point is reached after the change was made to a copy of the values, and before
    // the file or the held map is touched.
    fault::Arm("prefs.write");
    EXPECT_FALSE(domain->Set("k", Value(int32_t(2))));
    // Answered from the held map, which Save replaces only after a successful write.
    EXPECT_EQ(domain->Get("k"), Value(int32_t(1)));
    testing::Forget();
    // Answered from the file this time, which must still hold 1.
    EXPECT_EQ(Open("d")->Get("k"), Value(int32_t(1)));
}

// A worker may hold a domain while a test forgets what the domains hold.
TEST_F(PrefsTest, ADomainHeldAcrossAForgetReadsItsFileAgain) {
    Domain* held = Open("held");
    ASSERT_TRUE(held->Set("k", Value(int32_t(1))));
    testing::Forget();
    EXPECT_EQ(held->Get("k"), Value(int32_t(1)));
    // Save loads the domain's values again if they are not held, so a pointer obtained before a
    // Forget can write as well as read.
    EXPECT_TRUE(held->Set("k", Value(int32_t(2))));
    testing::Forget();
    EXPECT_EQ(Open("held")->Get("k"), Value(int32_t(2)));
}

TEST_F(PrefsTest, ADamagedFileReadsAsEmpty) {
    fs::MakeFolders(fs::DataDir() + "/Library/Preferences");
    // The text ends inside an array, so the whole parse fails and no entry is looked at. The entry
    // "k" would not decode either, being an i32 that holds a text.
    std::ofstream(fs::DataDir() + "/Library/Preferences/bad.json") << "{\"k\": {\"t\":\"i32\",\"v\":\"x\"}, \"j\": [";
    Domain* domain = Open("bad");
    ASSERT_NE(domain, nullptr);
    EXPECT_FALSE(domain->Get("k"));
    // A damaged file does not block writing: the domain counts as empty, and this write replaces
    // the file with one holding just "k".
    EXPECT_TRUE(domain->Set("k", Value(true)));
}

// A number that its kind cannot hold (a fraction, or one out of the kind's
// range) makes its entry undecodable: the entry is dropped, and the good
// entries beside it read.
TEST_F(PrefsTest, ANumberItsKindCannotHoldDropsItsEntryAlone) {
    // Several of these would turn into plausible values if merely narrowed: 70000 would become
    // 4464 in 16 bits, 256 would become 0 in a byte, and 4294967296 would become 0 in 32 bits. The
    // i64 case is 2^63, one more than the largest signed value.
    const std::vector<std::pair<const char*, const char*>> dropped = {
        {"wide fraction", R"({"t":"wtext","v":[65,1e30]})"},
        {"wide past 16 bits", R"({"t":"wtext","v":[70000]})"},
        {"wide negative", R"({"t":"wtext","v":[-1]})"},
        {"byte fraction", R"({"t":"bytes","v":[-1e20]})"},
        {"byte past 8 bits", R"({"t":"bytes","v":[1,256]})"},
        {"byte negative", R"({"t":"bytes","v":[-1]})"},
        {"i32 past 32 bits", R"({"t":"i32","v":4294967296})"},
        {"i32 below", R"({"t":"i32","v":-2147483649})"},
        {"i32 fraction", R"({"t":"i32","v":1.5})"},
        {"i64 past 64 bits", R"({"t":"i64","v":9223372036854775808})"},
    };
    fs::MakeFolders(fs::DataDir() + "/Library/Preferences");
    for (const auto& [what, entry] : dropped) {
        // The file is rewritten behind the store's back, so each round has to drop the values held
        // from the round before.
        testing::Forget();
        std::ofstream(fs::DataDir() + "/Library/Preferences/numbers.json", std::ios::trunc)
            << R"({"bad": )" << entry << R"(, "w": {"t":"wtext","v":[0,65535]}, "b": {"t":"bytes","v":[0,255]},)"
            << R"( "n": {"t":"i32","v":-2147483648}, "l": {"t":"i64","v":-9223372036854775808}})";
        Domain* domain = Open("numbers");
        EXPECT_FALSE(domain->Get("bad")) << what;
        // The good entries sit on the limits of their kinds, so a range check that is off by one
        // would drop them.
        EXPECT_EQ(domain->Get("w"), Value(std::u16string{0, 0xFFFF})) << what;
        EXPECT_EQ(domain->Get("b"), Value(std::vector<uint8_t>{0, 255})) << what;
        EXPECT_EQ(domain->Get("n"), Value(int32_t{INT32_MIN})) << what;
        EXPECT_EQ(domain->Get("l"), Value(int64_t{INT64_MIN})) << what;
    }
}

TEST_F(PrefsTest, SixtyFourBitNumbersAndDocumentsKeepTheirKind) {
    Domain* domain = Open("kinds");
    // 5 would fit in 32 bits as well, so only the stored kind "i64" can bring it back as a 64-bit
    // number.
    ASSERT_TRUE(domain->Set("n", Value(int64_t(5))));
    ASSERT_TRUE(domain->Set("o", Value(Object{nlohmann::json::object()})));
    testing::Forget();
    domain = Open("kinds");
    EXPECT_TRUE(std::holds_alternative<int64_t>(*domain->Get("n"))); // not read back as 32 bits
    EXPECT_TRUE(std::holds_alternative<Object>(*domain->Get("o")));
}

// A text that is not UTF-8 has no JSON form: as a value (alone or inside a
// document) or as a key it is refused with a warning, the value held before
// stays, and so does the file.
TEST_F(PrefsTest, ATextThatIsNotUtf8IsRefusedAndTheFileStaysWhole) {
    Domain* domain = Open("texts");
    ASSERT_TRUE(domain->Set("k", Value(std::string("kept"))));
    const std::string path = fs::DataDir() + "/Library/Preferences/texts.json";
    // The raw bytes, compared after each refused Set to show that the file was not rewritten.
    const std::optional<fs::Bytes> before = fs::ReadFile(path);
    ASSERT_TRUE(before);
    struct Case {
        const char* what;
        std::string key;
        Value value;
    };
    // The first literal is split because a hex escape takes every hex digit after it, and "\xb00"
    // would be read as one number. The second ends after two bytes of a three-byte sequence; the
    // full one, e4 b8 ad, is stored near the end of this test.
    const std::string lone = std::string("010000\xb0") + "0", cut = "ab\xe4\xb8", ff = "\xff";
    const std::vector<Case> cases = {
        {"a lone continuation byte", "k", Value(lone)},
        {"a cut sequence", "k", Value(cut)},
        {"0xFF", "k", Value(ff)},
        {"inside a document", "k", Value(Object{nlohmann::json{{"a", {1, cut}}}})},
        {"as a document's name", "k", Value(Object{nlohmann::json{{ff, 1}}})},
        {"a key with a lone continuation byte", lone, Value(true)},
        {"a key cut short", cut, Value(true)},
        {"a key with 0xFF", ff, Value(true)},
    };
    log::Capture(true);
    for (const Case& c : cases) {
        EXPECT_FALSE(domain->Set(c.key, c.value)) << c.what;
        // Taken once per case, so that the single line expected next belongs to this Set alone.
        const std::vector<log::Line> lines = log::Take();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].text.find("not UTF-8"), std::string::npos) << c.what << ": " << lines[0].text;
        EXPECT_EQ(domain->Get("k"), Value(std::string("kept"))) << c.what;
        // A refused key must not be held. The cases that use "k" look up a missing key instead,
        // because "k" rightly still has its old value.
        EXPECT_FALSE(domain->Get(c.key != "k" ? c.key : "absent")) << c.what;
        EXPECT_EQ(fs::ReadFile(path), before) << c.what;
    }
    log::Capture(false);
    // The domain still takes good values, and its file reads back.
    EXPECT_TRUE(domain->Set("k2", Value(std::string("\xe4\xb8\xad"))));
    // Both values must now come from the file, which shows that the refused ones left nothing
    // behind that spoils the later write.
    testing::Forget();
    EXPECT_EQ(Open("texts")->Get("k"), Value(std::string("kept")));
    EXPECT_EQ(Open("texts")->Get("k2"), Value(std::string("\xe4\xb8\xad")));
}

} // namespace
} // namespace hostkit::prefs
