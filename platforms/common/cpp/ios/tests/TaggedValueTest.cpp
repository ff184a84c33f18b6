#include "platforms/common/cpp/ios/TaggedValue.h"

#include <gtest/gtest.h>

#include <map>
#include <type_traits>

namespace {

static_assert(!std::is_same_v<ulqads::Value, ulqanalytics::Value>);
static_assert(!std::is_convertible_v<ulqads::Value, ulqanalytics::Value>);

struct Reading {
    const char* name;
    ulqads::Value value;
    int type;
    double d;
    long long i;
    bool b;
    std::string s;
};

TEST(TaggedValue, EachKindAnswersOnlyItsOwnAccessor) {
    const Reading cases[] = {
        {"undefined", ulqads::Value(), 4, 0.0, 0, false, ""},
        {"int widened", ulqads::Value(1), 1, 0.0, 1, false, ""},
        {"long long", ulqads::Value(-5000000000LL), 1, 0.0, -5000000000LL, false, ""},
        {"double never truncated", ulqads::Value(2.5), 0, 2.5, 0, false, ""},
        {"boolean", ulqads::Value(true), 2, 0.0, 0, true, ""},
        {"text true is not a boolean", ulqads::Value("true"), 3, 0.0, 0, false, "true"},
        {"empty text is a string", ulqads::Value(""), 3, 0.0, 0, false, ""},
        {"std::string", ulqads::Value(std::string("abc")), 3, 0.0, 0, false, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value->type(), c.type);
        EXPECT_EQ(c.value->doubleValue(), c.d);
        EXPECT_EQ(c.value->intValue(), c.i);
        EXPECT_EQ(c.value->boolValue(), c.b);
        EXPECT_EQ(c.value->stringValue(), c.s);
    }
}

TEST(TaggedValue, CopiesShareOnePayloadThatOutlivesTheSource) {
    ulqanalytics::Value a(7);
    {
        ulqanalytics::Value b("kept");
        a = b;
        EXPECT_EQ(&a.get(), &b.get());
    }
    EXPECT_EQ(a->type(), 3);
    EXPECT_EQ(a->stringValue(), "kept");

    std::map<std::string, ulqanalytics::Value> params;
    EXPECT_EQ(params["missing"]->type(), 4);
}

} // namespace
