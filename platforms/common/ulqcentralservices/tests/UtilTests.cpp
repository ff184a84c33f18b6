/*
 * Checks helper functions for config values, JSON text, URLs, plain strings and event bus
 * messages. The JSON and URL tests run tables of input and expected output, one helper call per
 * row. The config test passes one error string through many reads, so the order of its lines and
 * each clear() matter: text left over from one read changes the next. The last test creates a bus,
 * publishes, waits for it to settle before looking at what was recorded, and destroys it at the
 * end.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus_server.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "platforms/common/ulqcentralservices/tests/BusRecorder.h"

namespace ulqcentralservices {
namespace {

TEST(ConfigTest, GettersAndTheErrorText) {
    std::string error;
    EXPECT_TRUE(config::getBool(Json::parse(R"({"a": {}})"), "a.b", true, &error));
    EXPECT_EQ(error, "");
    // The path breaks one step earlier than above: "a" itself is missing and reads as null, and
    // stepping into null is an error. The read then gives false, not the default true. The number
    // in the text is the type of the value found: 0 for null, 1 for a number, 3 for a string.
    EXPECT_FALSE(config::getBool(Json::parse("{}"), "a.b", true, &error));
    EXPECT_EQ(error, "Expected object, got 0.");
    error.clear();
    const Json config = Json::parse(R"({"a": {"b": 1, "s": "text", "arr": ["x", 1, "y", {"o": 1}],
                                        "big": 1e30, "huge": 18446744073709551616, "neg": -3.7, "u": 18446744073709551615}})");
    EXPECT_FALSE(config::getBool(config, "a.b", true, &error));
    EXPECT_EQ(error, "Expected bool, got 1.");
    EXPECT_EQ(config::getString(config, "a.s", "d", &error), ""); // an earlier error empties every later read
    error.clear();
    EXPECT_EQ(config::getString(config, "a.s", "d", &error), "text");
    // Without an error text a failed step gives the default.
    EXPECT_EQ(config::getString(config, "a.s.deeper", "d"), "d");
    EXPECT_EQ(config::getString(config, "x.y", "d"), "d");
    EXPECT_EQ(config::getString(config, "a.missing", "d"), "d");
    // Elements of another type are skipped instead of failing the read: of the four elements, one
    // call keeps "x" and "y", the other just {"o": 1}.
    EXPECT_EQ(config::getStringArray(config, "a.arr", {}), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(config::getObjectArray(config, "a.arr", {}).size(), 1u);
    EXPECT_TRUE(config::getStringArray(config, "a.s", {"d"}, &error).empty());
    EXPECT_EQ(error, "Expected object, got 3.");
    error.clear();
    EXPECT_EQ(config::getLongLong(config, "a.b", 0, &error), 1);
    // Values out of range are clamped without an error: 1e30, 2^64 and 2^64-1 all exceed
    // LLONG_MAX, which is 2^63-1. A fraction is cut toward zero, so -3.7 reads as -3.
    EXPECT_EQ(config::getLongLong(config, "a.big", 0, &error), LLONG_MAX);
    EXPECT_EQ(config::getLongLong(config, "a.huge", 0, &error), LLONG_MAX);
    EXPECT_EQ(config::getLongLong(config, "a.u", 0, &error), LLONG_MAX);
    EXPECT_EQ(config::getLongLong(config, "a.neg", 0, &error), -3);
    EXPECT_DOUBLE_EQ(config::getDouble(config, "a.neg", 0, &error), -3.7);
    EXPECT_EQ(error, "");
    EXPECT_EQ(config::getLongLong(config, "a.s", 5, &error), 0);
    EXPECT_EQ(error, "Expected number, got 3.");
    EXPECT_EQ(config::getString(Json::parse(R"({"k": null})"), "k", "d"), "d");
    EXPECT_EQ(config::getString(Json("top"), "", "d"), "top"); // an empty key reads the whole value
}

TEST(JsonUtilTest, MinifyKeepsLiteralsAndDropsComments) {
    const std::string literal = R"("x /* y */ // z \" w")";
    struct Case {
        std::string in, out;
    };
    // A line comment ends at its newline, so the :1 after it survives. An unclosed block comment
    // swallows the rest, while an unclosed literal is kept to the end with its trailing spaces.
    const Case cases[] = {
        {"", ""},
        {" { \"a\" :\t1 ,\r\n \"b\": " + literal + " } ", "{\"a\":1,\"b\":" + literal + "}"},
        {"{/* block\n */\"a\"// line\n:1}", "{\"a\":1}"},
        {"[1, 2] // trailing", "[1,2]"},
        {"[1 /* never closed", "[1"},
        {"\"open \\\" literal  ", "\"open \\\" literal  "},
        {"a/b", "a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(minifyJSONString(c.in), c.out) << c.in;
}

TEST(JsonUtilTest, TryMergeTags) {
    struct Case {
        const char *config, *tag;
        bool members;
        const char* result;
    };
    // Objects merge member by member, but an array or a value of another type replaces the old one
    // whole: [1,2] becomes [3]. A config that does not parse counts as empty. A tag that is empty,
    // no object or cut short leaves the config as it was and returns false.
    const Case cases[] = {
        {R"({"a":1,"b":{"c":2}})", R"({"b":{"d":3}})", true, R"({"a": 1, "b": {"c": 2, "d": 3}})"},
        {R"({"a":1})", "{}", false, R"({"a": 1})"},
        {R"({"a":[1,2],"b":{"x":1}})", R"({"a":[3],"b":5})", true, R"({"a": [3], "b": 5})"},
        {"not json", R"({"n": /* c */ null})", true, R"({"n": null})"},
        {R"({"a":1})", "[1, 2]", false, R"({"a": 1})"},
        {R"({"a":1})", "{\"b\":", false, R"({"a": 1})"},
    };
    for (const Case& c : cases) {
        std::string result;
        EXPECT_EQ(tryMergeTags(c.config, c.tag, result), c.members) << c.tag;
        EXPECT_EQ(result, c.result) << c.tag;
    }
    Json merged;
    EXPECT_TRUE(tryMergeTags(Json::parse(R"({"k": {"a": 1}})"), R"({"k": {"b": 2}})", merged));
    EXPECT_EQ(merged, Json::parse(R"({"k": {"a": 1, "b": 2}})"));
    std::string result;
    EXPECT_FALSE(tryMergeTags("{}", std::string(300, '{') + std::string(300, '}'), result)); // too deep: no members
}

TEST(UrlTest, EncodeDecodeAndParse) {
    EXPECT_EQ(urlEncode("a b/~-._Zz09\xC3\xA9"), "a+b%2F~-._Zz09%C3%A9");
    EXPECT_EQ(urlDecode("%41+"), "A+");
    EXPECT_EQ(urlDecode("%4a%4A"), "JJ");
    EXPECT_EQ(urlDecode("100%"), "100%");
    EXPECT_EQ(urlDecode("%G1%4"), "%G1%4");
    // The length is given because a string built from the bare literal would end at its leading
    // zero byte.
    EXPECT_EQ(urlDecode("%00x"), std::string("\0x", 2));

    struct Case {
        const char* uri;
        const char *scheme, *authority, *path, *query, *fragment; // "-" = left unchanged
    };
    const Case cases[] = {
        {"https://host:8/p/q?a=1&b#frag", "https", "host:8", "/p/q", "a=1&b", "frag"},
        {"/only/path#f", "-", "-", "/only/path", "-", "f"},
        {"mailto:someone", "mailto", "-", "someone", "-", "-"},
        {"consent://?action=x", "consent", "", "-", "action=x", "-"},
        {"?q#", "-", "-", "-", "q", ""},
        {"", "-", "-", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        std::string parts[5] = {"-", "-", "-", "-", "-"};
        parseURI(c.uri, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4]);
        const char* expected[5] = {c.scheme, c.authority, c.path, c.query, c.fragment};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i], expected[i]) << c.uri << " part " << i;
    }
    std::vector<std::pair<std::string, std::string>> pairs{{"kept", "1"}};
    // Pairs are appended after those already there. The empty piece in "&&" is skipped, "c=1=2"
    // splits at its first equals sign, and escapes stay undecoded.
    parseQuery("&a&b=&c=1=2&&d%20=%41", pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                         {"kept", "1"}, {"a", ""}, {"b", ""}, {"c", "1=2"}, {"d%20", "%41"}}));
}

TEST(TextTest, Helpers) {
    EXPECT_TRUE(isEmpty(nullptr));
    EXPECT_TRUE(isEmpty(""));
    EXPECT_FALSE(isEmpty("x"));
    EXPECT_EQ(cppstr(nullptr), "");
    EXPECT_EQ(cstr(""), nullptr);
    const std::string x = "x";
    EXPECT_EQ(cstr(x), x.c_str());
    EXPECT_EQ(stringLowerCase("AbC\xC3\x89"), "abc\xC3\x89");
    EXPECT_TRUE(startsWith("consent://x", "consent://"));
    EXPECT_FALSE(startsWith("con", "consent"));
    EXPECT_TRUE(endsWith("a.dl", ".dl"));
    EXPECT_FALSE(endsWith("l", ".dl"));
    Json::object_t members;
    addIfNotEmpty(members, "a", "");
    addIfNotEmpty(members, "b", "1");
    EXPECT_EQ(dumpJSON(members), R"({"b": "1"})");
    EXPECT_EQ(getSDKVersion(), "7.0.2-e504bda");
}

TEST(BusHelpersTest, PublishAndParse) {
    auto* bus = reinterpret_cast<ulqeventbus_EventBus*>(777);
    testing::Flag tornDown;
    testing::BusRecorder rec;
    ASSERT_TRUE(createEventBus(bus, &tornDown.config, "helpers"));
    rec.Subscribe(bus, "@h", {"#c", CHANNEL_EB_ERROR});
    publish(bus, ulqeventbus_globalToken(), "#c", "obj", Json::parse(R"({"b": [1.5], "a": "x"})"));
    // Only the object above travels as JSON text; an array payload arrives without data, recorded
    // as "(null)".
    publish(bus, ulqeventbus_globalToken(), "#c", "arr", Json::array({1}));
    ASSERT_TRUE(rec.Settle(bus));
    auto calls = rec.On("#c");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].data, R"({"a": "x", "b": [1.5]})");
    EXPECT_EQ(calls[1].data, "(null)");

    Json out;
    const ulqeventbus_Event good{"#c", "a", nullptr, R"({"k": 1})"};
    EXPECT_TRUE(parseJSON(bus, ulqeventbus_globalToken(), "@h", 32, &good, out));
    EXPECT_EQ(out["k"], 1);
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // No data, cut-off text, invalid UTF-8, nesting 300 deep and a number too large for a double
    // must each fail to parse. The cast gives the list one element type.
    for (const char* data : {(const char*)nullptr, "{\"k\":", "\xFF", deep.c_str(), "1e999999"}) {
        const ulqeventbus_Event bad{"#c", "a", nullptr, data};
        EXPECT_FALSE(parseJSON(bus, ulqeventbus_globalToken(), "@h", 32, &bad, out)) << (data ? data : "null");
    }
    ASSERT_TRUE(rec.Settle(bus));
    auto errors = rec.On(CHANNEL_EB_ERROR);
    // One error per bad payload, sent under the subscriber's name. The good event and the array
    // publish added none.
    ASSERT_EQ(errors.size(), 5u);
    for (const auto& error : errors) {
        EXPECT_EQ(error.sender, "@h");
        EXPECT_NE(error.data.find(R"("t": "badEvent")"), std::string::npos);
    }
    EXPECT_TRUE(destroyEventBus(bus));
    EXPECT_TRUE(tornDown.Wait());
}

} // namespace
} // namespace ulqcentralservices
