#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platforms/common/ulqcentralservices/src/json.h"

namespace ulqcentralservices {
namespace {

TEST(JsonTextTest, WriterForm) {
    const Json big = Json::parse(R"({"b": [1, -5, 2.0, 0.1, 1e300, 18446744073709551615, true, null, {}, []],
                                     "a": {"Z": "x", "_": "y", "a": 1.5e-7}, "B": "é"})");
    EXPECT_EQ(dumpJSON(big), "{\"B\": \"\xC3\xA9\", \"a\": {\"Z\": \"x\", \"_\": \"y\", \"a\": 1.5e-07}, "
                             "\"b\": [1, -5, 2, 0.1, 1e+300, 18446744073709551615, true, null, {}, []]}");
    struct Case {
        Json value;
        const char* text;
    };
    const Case cases[] = {
        {Json(std::string("q\"b\\n\n\t\r\b\f\x01\x1f/")), R"("q\"b\\n\n\t\r\b\f\u0001\u001f/")"},
        {Json(std::string("line\xE2\x80\xA8para\xE2\x80\xA9")), R"("line\u2028para\u2029")"},
        {Json(std::string("bad\xFF\xC0\x80\xED\xA0\x80ok\xF0\x9F\x98\x80")),
         "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDok\xF0\x9F\x98\x80\""},
        {Json(std::string("cut\xE2\x82")), "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {Json(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Json(-std::numeric_limits<double>::infinity()), "null"},
        {Json(1234567.0), "1234567"},
        {Json(1.0 / 3), "0.3333333333333333"},
        {Json(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Json::array({Json::array()}), "[[]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(dumpJSON(c.value), c.text) << c.text;
    // Doubles read back exactly.
    for (double x : {0.1, 1e-300, 123456789.123, 5e-324}) EXPECT_EQ(Json::parse(dumpJSON(Json(x))).get<double>(), x);
}

TEST(JsonTextTest, ParserRefusesBadAndDeepInput) {
    Json value;
    std::string error;
    EXPECT_TRUE(parseJSONText(R"({"a": [1, 2]})", value, error));
    EXPECT_EQ(value["a"][1], 2);
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"\xFF\"", "nul", "1 2", "// c\n{}"}) {
        error.clear();
        EXPECT_FALSE(parseJSONText(bad, value, error)) << bad;
        EXPECT_TRUE(value.is_null());
        EXPECT_FALSE(error.empty());
    }
    const std::string ok = std::string(256, '[') + std::string(256, ']');
    EXPECT_TRUE(parseJSONText(ok, value, error));
    const std::string deep = std::string(257, '[') + std::string(257, ']');
    EXPECT_FALSE(parseJSONText(deep, value, error));
    const std::string deepObjects = std::string(100000, '{');
    EXPECT_FALSE(parseJSONText(deepObjects, value, error));
    // Brackets inside texts do not count.
    EXPECT_TRUE(parseJSONText("[\"" + std::string(1000, '[') + "\\\"\"]", value, error));
}

} // namespace
} // namespace ulqcentralservices
