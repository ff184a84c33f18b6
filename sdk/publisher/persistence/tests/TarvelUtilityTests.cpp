#include "../../iOS/Base/tests/TarvelTestSupport.h"

#include "sdk/publisher/persistence/TarvelUtility.h"

#include "hostkit/fs/Fs.h"

#include <gtest/gtest.h>

namespace {

using hostkit::Value;

TEST(TarvelUtilityTest, StringTests) {
    const Value empty(""), text("a"), number(1);
    EXPECT_FALSE(TarvelUtility::validString(&empty));
    EXPECT_FALSE(TarvelUtility::validString(&number));
    EXPECT_FALSE(TarvelUtility::validString(nullptr));
    EXPECT_TRUE(TarvelUtility::validString(&text));
    EXPECT_TRUE(TarvelUtility::validNSString(&empty));
    EXPECT_EQ(TarvelUtility::safeNSString(&number), "");
    struct Case {
        const char* text;
        bool decimal, alphanumeric, letters;
    };
    for (const Case& c : {Case{"", false, false, false}, Case{"123", true, true, false},
                          Case{"-1", false, false, false}, Case{"1.5", false, false, false},
                          Case{"\xd9\xa3\xd9\xa4", true, true, false},            // Arabic-Indic digits
                          Case{"caf\xc3\xa9", false, true, true}, Case{"e\xcc\x81", false, true, true}, // combining mark
                          Case{"a1", false, true, false}, Case{"a b", false, false, false},
                          Case{"\xff", false, false, false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TarvelUtility::isOnlyDecimalCharacters(c.text), c.decimal);
        EXPECT_EQ(TarvelUtility::isOnlyAlphanumericCharacters(c.text), c.alphanumeric);
        EXPECT_EQ(TarvelUtility::isOnlyLetterCharacters(c.text), c.letters);
    }
}

TEST(TarvelUtilityTest, HexDatesAndDigests) {
    EXPECT_EQ(TarvelUtility::convertDataToHexStr({0x00, 0xAB}), "00ab");
    EXPECT_EQ(TarvelUtility::convertDataToHexStr({}), "");
    EXPECT_EQ(TarvelUtility::getUTCDateStringFormat(1704067200.0), "20240101_000000");
    EXPECT_EQ(TarvelUtility::getUTCDateStringFormat(1706006462.9), "20240123_104102");
    EXPECT_EQ(TarvelUtility::getUTCDateStringFormat(std::nullopt), "");
    EXPECT_EQ(TarvelUtility::MD5HashString("abc"), "");
    struct Case {
        const char* text;
        const char* sha256;
    };
    for (const Case& c : {Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                          Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                          // UTF-8 bytes of "é" (c3 a9), not the empty input
                          Case{"\xc3\xa9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TarvelUtility::SHA256HashString(c.text), c.sha256);
        EXPECT_EQ(TarvelUtility::convertDataToHexStr(
                      [&] {
                          auto d = TarvelUtility::SHA256Hash(c.text);
                          return TarvelUtility::Bytes(d.begin(), d.end());
                      }()),
                  c.sha256);
    }
}

TEST(TarvelUtilityTest, Base64Decoding) {
    auto text = [](const TarvelUtility::Bytes& b) { return std::string(b.begin(), b.end()); };
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"QUJD\nREVG", "ABCDEF"}, Case{"QUJDRE==", "ABCD"}, Case{"QUJDREU=", "ABCDE"},
                          Case{"QUJDRE", "ABC"}, Case{"Q U J D", "ABC"}, Case{"QUJD=REVG", "ABC"},
                          Case{"QUJDR=", "ABC"}, Case{"", ""}, Case{"!!!", ""}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(text(TarvelUtility::base64DataFromString(c.in)), c.out);
    }
}

TEST(TarvelUtilityTest, Json) {
    std::optional<Value> parsed = TarvelUtility::convertJSONStringToObject(R"({"a":[1,"x",true,null,2.5]})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Find("a")->List()->at(1), Value("x"));
    EXPECT_EQ(TarvelUtility::convertObjectToJSONString(*parsed), R"({"a":[1,"x",true,null,2.5]})");
    EXPECT_FALSE(TarvelUtility::convertJSONStringToObject("{"));
    EXPECT_FALSE(TarvelUtility::convertJSONStringToObject(std::string(100000, '[')));
    EXPECT_EQ(TarvelUtility::convertObjectToJSONString(Value("s")), "\"s\"");
    EXPECT_FALSE(TarvelUtility::convertObjectToJSONString(Value(1)));
}

class TarvelUtilityFileTest : public SdkTest {};

TEST_F(TarvelUtilityFileTest, IpspFilesAndKeychainTexts) {
    const TarvelUtility::Bytes data{1, 2, 3};
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(hostkit::fs::CachesDir() + "/ipsp.bin", data).ok());
    EXPECT_EQ(TarvelUtility::ipspLoadDataWithKey("ipsp.bin", true), data);
    EXPECT_TRUE(Contains(Lines(), "Loaded IPSP data: \"ipsp.bin\", size: 3"));
    EXPECT_FALSE(TarvelUtility::ipspLoadDataWithKey("ipsp.bin", false));
    EXPECT_TRUE(Contains(Lines(), "No IPSP data loaded: \"ipsp.bin\""));
    ASSERT_TRUE(hostkit::fs::WriteFileAtomic(roots.Data() + "/secret", data).ok());
    for (const char* name : {"../secret", "..", "a/b", "a\\b", ""})
        EXPECT_FALSE(TarvelUtility::ipspLoadDataWithKey(name, false)) << name;

    EXPECT_TRUE(TarvelKeychainUtility::write("h\xc3\xa9", "id", ""));
    EXPECT_EQ(TarvelKeychainUtility::readWithIdentifier("id", ""), "h\xc3\xa9");
    EXPECT_TRUE(TarvelKeychainUtility::existsWithIdentifier("id", ""));
    EXPECT_TRUE(TarvelKeychainUtility::cleanWithIdentifier("id", ""));
    EXPECT_FALSE(TarvelKeychainUtility::readWithIdentifier("id", ""));

    TarvelBaseCore::getInstance()->setup();
    TarvelBaseCore::getInstance()->onApplicationTerminate();
    TarvelBaseCore::getInstance()->teardown(); // quit pending: destroyed
    EXPECT_FALSE(TarvelBaseCore::getInstance());
    QaBase::reviveApp();
    EXPECT_TRUE(TarvelBaseCore::getInstance());
}

} // namespace
