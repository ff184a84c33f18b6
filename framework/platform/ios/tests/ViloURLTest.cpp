/*
 * Pins how ViloURL cuts a text into components and how query values are found and decoded. The
 * class keeps the query as written and decodes a value on lookup, while DictionaryFromQueryString
 * decodes a whole query at once under stricter rules. Malformed input yields empty strings or
 * dropped entries.
 */
#include "framework/platform/ios/app/ViloURL.h"

#include <gtest/gtest.h>

#include <random>

namespace Vilo {
namespace {

TEST(ViloURLTest, SplitsEveryComponent) {
    ViloURL u("HTTP://User:Pw@Server:8080/a/b;p?x=1&y=%41%42+c#top");
    EXPECT_EQ(u.Scheme(), "http");
    EXPECT_EQ(u.User(), "User");
    EXPECT_EQ(u.Password(), "Pw");
    // Scheme and host are folded to lower case, while user and password keep theirs.
    EXPECT_EQ(u.Host(), "server");
    EXPECT_EQ(u.Port(), "8080");
    EXPECT_EQ(u.Path(), "a/b");
    EXPECT_EQ(u.Parameters(), "p");
    EXPECT_EQ(u.Query(), "x=1&y=%41%42+c");
    EXPECT_EQ(u.Fragment(), "top");
    EXPECT_EQ(u.QueryValueForKey("y"), "AB c");
    EXPECT_EQ(u.QueryValueForKey("x"), "1");
    EXPECT_EQ(u.QueryValueForKey("Y"), "");
}

TEST(ViloURLTest, ShortAndOddForms) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        const char* path;
        const char* query;
    };
    // Without "//" the rest is path, so "MyApp:Settings" has no host. A colon after the first
    // slash stays in the path, and a question mark after "#" belongs to the fragment.
    const Case cases[] = {
        {"no colon here", "", "", "", ""},
        {"MyApp:Settings", "myapp", "", "Settings", ""},
        {"qv3://Gift?code=7", "qv3", "gift", "", "code=7"},
        {"a://h/p:q?z#f", "a", "h", "p:q", "z"},
        {"a://", "a", "", "", ""},
        {"a://h?x#y?z", "a", "h", "", "x"},
        {"a://u@", "a", "", "", ""},
        {":", "", "", "", ""},
    };
    for (const Case& c : cases) {
        ViloURL u(c.text);
        EXPECT_EQ(u.Scheme(), c.scheme) << c.text;
        EXPECT_EQ(u.Host(), c.host) << c.text;
        EXPECT_EQ(u.Path(), c.path) << c.text;
        EXPECT_EQ(u.Query(), c.query) << c.text;
    }
    EXPECT_EQ(ViloURL("no colon").QueryValueForKey("a"), "");
}

TEST(ViloURLTest, QueryPairsAndDecoding) {
    ViloURL u("s://h?a=b=c&plain&p=100%&q=%4&r=%41&e=");
    // A pair splits at its last equals sign, so "a=b=c" has the key "a=b" and "a" finds nothing.
    EXPECT_EQ(u.QueryValueForKey("a=b"), "c");
    EXPECT_EQ(u.QueryValueForKey("a"), "");
    EXPECT_EQ(u.QueryValueForKey("plain"), "");
    EXPECT_EQ(u.QueryValueForKey("p"), "100%");
    // An escape needs two digits after the percent sign, else it stays as text.
    EXPECT_EQ(u.QueryValueForKey("q"), "%4");
    EXPECT_EQ(u.QueryValueForKey("r"), "A");
    EXPECT_EQ(u.QueryValueForKey("e"), "");
}

TEST(ViloURLTest, DictionaryFromQueryStringKeepsTwoPartComponents) {
    auto d = DictionaryFromQueryString("a=%20b&x=1=2&c=+&a=%20b2&bad=%zz&utf=%C3%A9&bin=%FF");
    // Of seven components three keys remain: "x=1=2" has three parts, "%zz" is no escape and "%FF"
    // is not UTF-8. The second "a" replaces the first, and a plus sign stays a plus, unlike in
    // QueryValueForKey.
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(d["a"], " b2");
    EXPECT_EQ(d["c"], "+");
    EXPECT_EQ(d["utf"], "\xC3\xA9");
    EXPECT_TRUE(DictionaryFromQueryString("").empty());
}

TEST(ViloURLTest, RandomTextsNeverBreakIt) {
    // The fixed seed makes a failing text come up again on the next run.
    std::mt19937 rng(12);
    const std::string alphabet = ":/;?#@=&%+aZ09\xC3";
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i)
            text.push_back(alphabet[rng() % alphabet.size()]);
        ViloURL u(text);
        const size_t total = u.Scheme().size() + u.User().size() + u.Password().size() + u.Host().size()
                             + u.Port().size() + u.Path().size() + u.Parameters().size() + u.Query().size()
                             + u.Fragment().size();
        // Components are cut out of the text without their separators, so together they can't be
        // longer than it.
        EXPECT_LE(total, text.size()) << text;
        u.QueryValueForKey("a");
        DictionaryFromQueryString(text);
    }
}

} // namespace
} // namespace Vilo
