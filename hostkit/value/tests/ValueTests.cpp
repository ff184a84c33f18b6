/*
 * These tests pin down how a Value is stored, read leniently and turned into JSON and back. One
 * sample dictionary goes through the tagged JSON form as text and must come back equal, number
 * type codes included. Further cases cover narrowing and range limits of numbers, refusal of
 * malformed or too deeply nested input, fallbacks of the readers, plain JSON and Base64. The tests
 * share no state, so each can run alone.
 */
#include "hostkit/value/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace hostkit {
namespace {

// The values are picked to break a careless encoding: 1 << 40 does not fit in 32 bits, 0.1 has no
// exact binary form, and the lone surrogate 0xD800 has no valid UTF-8 form, so that text must
// travel as code units.
Value Sample() {
    Dict info{{"reason", Value("cut")}};
    Dict d{
        {"null", Value()},
        {"yes", Value(true)},
        {"i8", Value::Int(-5, 'c')},
        {"i32", Value(int32_t{7})},
        {"i64", Value(int64_t{1} << 40)},
        {"f32", Value::Float(0.5, 'f')},
        {"f64", Value(0.1)},
        {"nb", Value::Int(1, 'B')},
        {"u16n", Value::Int(9, 'S')},
        {"u64n", Value::UInt(1)},
        {"text", Value("h\xC3\xA9llo")},
        {"wtext", Value(std::u16string{u'a', char16_t(0xD800), u'b'})},
        {"bytes", Value(Bytes{0, 1, 2, 255})},
        {"date", Value(Date{1700000000.25})},
        {"list", Value(Array{Value(int32_t{1}), Value("two")})},
        {"obj", Value(Object{"Record", Dict{{"k", Value(int32_t{3})}}})},
        {"err", Value(Error{"net", -1009, info})},
    };
    return Value(std::move(d));
}

TEST(ValueTest, TaggedJsonKeepsEveryKindAndNumberType) {
    const Value v = Sample();
    // Going through dumped text rather than the JSON object also proves that the output is valid
    // UTF-8, since dump throws on anything else.
    const std::string text = v.ToJson().dump();
    std::optional<Value> back = Value::FromJson(nlohmann::json::parse(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
    EXPECT_EQ(back->Find("i8")->Num()->typeCode, 'c');
    EXPECT_EQ(back->Find("nb")->Num()->typeCode, 'B');
    EXPECT_EQ(back->Find("wtext")->WText()->at(1), char16_t(0xD800));
    EXPECT_EQ(back->Find("obj")->Obj()->className, "Record");
    EXPECT_EQ(back->Find("err")->Err()->code, -1009);
    EXPECT_EQ(Value(int32_t{7}).ToJson().dump(), R"({"t":"i32","v":7})");
}

TEST(ValueTest, UnsignedAndShortTypeCodesKeepTheirWidthAndRange) {
    struct Case {
        Value value;
        char code;
        int64_t asInt;
        uint64_t asUInt;
        const char* json;
    };
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    // Values wrap to the width of their code: 300 - 256 = 44 and 70000 - 65536 = 4464. Reading
    // across signedness clamps instead: -2 reads as 0 unsigned, and the largest uint64_t reads as
    // the largest int64_t.
    const Case cases[] = {
        {Value::Int(300, 'C'), 'C', 44, 44, R"({"t":"ui8","v":44})"},
        {Value::Int(-2, 's'), 's', -2, 0, R"({"t":"i16","v":-2})"},
        {Value::Int(70000, 'S'), 'S', 4464, 4464, R"({"t":"ui16","v":4464})"},
        {Value::Int(-1, 'I'), 'I', 4294967295, 4294967295, R"({"t":"ui32","v":4294967295})"},
        {Value::UInt(top), 'Q', std::numeric_limits<int64_t>::max(), top, R"({"t":"ui64","v":18446744073709551615})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.value.Num()->typeCode, c.code);
        EXPECT_EQ(c.value.AsInt(), c.asInt);
        EXPECT_EQ(c.value.Num()->AsUInt(), c.asUInt);
        EXPECT_EQ(c.value.ToJson().dump(), c.json);
        EXPECT_EQ(Value::FromJson(c.value.ToJson()), c.value);
    }
    EXPECT_EQ(Value::UInt(top).ToPlainJson().dump(), "18446744073709551615");
    // A double cannot hold 2^64 - 1, so both sides round to 2^64.
    EXPECT_DOUBLE_EQ(Value::UInt(top).AsDouble(), 18446744073709551615.0);
}

TEST(ValueTest, MalformedTaggedJsonIsRefused) {
    // Each entry breaks one rule, such as a missing tag or value, an unknown tag, a code unit
    // above 65535, a fractional error code, or a bad element inside a good array.
    const char* cases[] = {
        R"(7)", R"({"v":7})", R"({"t":"i32"})", R"({"t":"i32","v":"7"})", R"({"t":"what","v":1})",
        R"({"t":"u16","v":[70000]})", R"({"t":"bytes","v":"abc"})", R"({"t":"a","v":[{"t":"bool","v":3}]})",
        R"({"t":"o","v":{"class":1,"fields":{}}})", R"({"t":"err","v":{"domain":"d","code":1.5,"info":{}}})",
    };
    for (const char* c : cases)
        EXPECT_FALSE(Value::FromJson(nlohmann::json::parse(c))) << c;

    // Nesting 300 arrays deep must give a refusal, not exhaust the stack.
    nlohmann::json deep = {{"t", "null"}};
    for (int i = 0; i < 300; ++i)
        deep = nlohmann::json{{"t", "a"}, {"v", nlohmann::json::array({deep})}};
    EXPECT_FALSE(Value::FromJson(deep));
}

// Integers keep their low bits, so 1 << 33 as 'i' leaves 0, while 'B' turns any of these nonzero
// inputs to 1. A double beyond the range saturates at the limit.
TEST(ValueTest, IntegerTypeCodesNarrowLikeThePlatform) {
    EXPECT_EQ(Value::Int(300, 'c').AsInt(), 44);
    EXPECT_EQ(Value::Int(int64_t{1} << 33, 'i').AsInt(), 0);
    EXPECT_EQ(Value::Int(9, 'B').AsInt(), 1);
    EXPECT_EQ(Value::Float(1e300).AsInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value::Float(0.1, 'f').AsDouble(), static_cast<double>(0.1f));
}

TEST(ValueTest, LenientReadersFallBack) {
    const Value text("x");
    EXPECT_EQ(text.AsInt(4), 4);
    EXPECT_TRUE(text.AsBool(true));
    EXPECT_EQ(Value(true).AsInt(), 1);
    EXPECT_EQ(Value(int32_t{2}).AsText("none"), "none");
    EXPECT_EQ(text.Find("k"), nullptr);

    // A default Value becomes a dictionary when it is indexed with a key for writing.
    Value d;
    d["a"] = Value(int32_t{1});
    EXPECT_EQ(d.Find("a")->AsInt(), 1);
    EXPECT_NE(Value(int32_t{1}), Value(int64_t{1})); // the type code is part of the value
}

TEST(ValueTest, PlainJsonMapsToNaturalKinds) {
    const Value v = Value::FromPlainJson(nlohmann::json::parse(R"({"n":3,"f":1.5,"s":"x","a":[true,null]})"));
    EXPECT_EQ(v.Find("n")->Num()->typeCode, 'q');
    EXPECT_EQ(v.Find("f")->AsDouble(), 1.5);
    EXPECT_EQ(v.Find("a")->List()->size(), 2u);
    EXPECT_EQ(v.ToPlainJson().dump(), R"({"a":[true,null],"f":1.5,"n":3,"s":"x"})");
}

TEST(ValueTest, Base64RoundTripsAndRefusesJunk) {
    // Lengths 0 to 6 meet each remainder of the three-byte group twice, the empty input included.
    for (size_t n = 0; n < 7; ++n) {
        Bytes b;
        for (size_t i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(i * 77 + 3));
        EXPECT_EQ(DecodeBase64(EncodeBase64(b)), b) << n;
    }
    Bytes every(256); // every digit of the alphabet, in every place of a group
    // As 7 is odd, i * 7 modulo 256 takes each byte value exactly once.
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(DecodeBase64(EncodeBase64(every)), every);
    EXPECT_EQ(EncodeBase64(Bytes{'M', 'a'}), "TWE=");
    EXPECT_EQ(DecodeBase64("TWFu/+8="), (Bytes{'M', 'a', 'n', 0xFF, 0xEF}));
    // The junk covers a length that is no multiple of four, padding before or between digits, a
    // character outside the alphabet, too much padding, and data after a padded group.
    for (const char* junk : {"TWE", "T=E=", "TW!=", "====", "TWE=TWE=", "TW=E", "T===", "=WFuTWE="})
        EXPECT_FALSE(DecodeBase64(junk)) << junk;
}

} // namespace
} // namespace hostkit
