#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppUtility.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace Qo::Tarvel::Base {
namespace {

TEST(TarvelCppUtilityTest, ParseInt64) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    for (const Case& c : {Case{"1234567890", true, 1234567890}, Case{"  -42abc", true, -42}, Case{"+7", true, 7},
                          Case{"99999999999999999999", false, 0}, Case{"abc", false, 0}, Case{"", false, 0},
                          Case{"-", false, 0}, Case{"9223372036854775807", true, INT64_MAX}}) {
        SCOPED_TRACE(c.text);
        int64_t value = -1;
        EXPECT_EQ(TarvelCppUtility::parseInt64(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(TarvelCppUtilityTest, PrintableAndBase64) {
    EXPECT_TRUE(TarvelCppUtility::isPrintable("Letters\t\r\n ~"));
    EXPECT_TRUE(TarvelCppUtility::isPrintable(""));
    EXPECT_FALSE(TarvelCppUtility::isPrintable("caf\xc3\xa9"));
    EXPECT_FALSE(TarvelCppUtility::isPrintable(std::string("a\0b", 3)));
    EXPECT_EQ(TarvelCppUtility::base64Encode(""), "");
    EXPECT_EQ(TarvelCppUtility::base64Encode(std::string("a\0b", 3)), "YQBi");
    EXPECT_EQ(TarvelCppUtility::base64Encode("ABCD"), "QUJDRA==");
}

class ConfigValueTest : public hostkit::testing::HostTest {};

TEST_F(ConfigValueTest, InfoBooleansAndTheMissingKey) {
    roots.WriteContent("Info.json", R"({"TarvelGameIsChildDirected":false,"One":1,"Yes":"YES","No":"no","Zero":"0"})");
    hostkit::log::Capture(true);
    TarvelBaseCore::injectMock(nullptr);
    TarvelBaseCore::getInstance(); // the log writes at once from now on
    TarvelLog::getComponent().setThresholdLevel(0);
    struct Case {
        const char* key;
        bool value;
    };
    for (const Case& c : {Case{"TarvelGameIsChildDirected", false}, Case{"One", true}, Case{"Yes", true},
                          Case{"No", false}, Case{"Zero", false}}) {
        bool value = !c.value;
        EXPECT_TRUE(TarvelCppApplicationConfiguration::getConfigValue(c.key, value)) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
    hostkit::log::Take();
    bool value = true;
    EXPECT_FALSE(TarvelCppApplicationConfiguration::getConfigValue("Missing", value));
    EXPECT_TRUE(value);
    int warnings = 0;
    for (const auto& line : hostkit::log::Take())
        warnings += line.text ==
                    "TRV_WARN>AppConfig> Config value Missing can not be retrieved. Please make sure value exists in "
                    "config file.";
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace Qo::Tarvel::Base
