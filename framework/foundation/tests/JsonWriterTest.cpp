/*
 * Exercises JSON writing on trees that are either parsed from text or assembled with the Begin,
 * Add and End calls, and compares the result with exact strings. Read and Write let a test go from
 * text to tree and back in two short calls. The round-trip tests close the loop by reading the
 * writer's own output into a second tree.
 */
#include "framework/foundation/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "framework/foundation/JsonReader.h"

using Vilo::Buffer;
using Vilo::JsonReader;
using Vilo::JsonWriter;
using Vilo::StructuredData;

namespace {

bool Read(StructuredData& tree, const std::string& text) {
    // The text goes into a buffer that the tree itself supplies, and the reader then fills the
    // same tree from it.
    Buffer* area = tree.GetBufferForTextRead();
    area->SetData(std::vector<unsigned char>(text.begin(), text.end()));
    JsonReader reader;
    return reader.Read(area, &tree, nullptr);
}

std::string Write(const StructuredData::Value* value, JsonWriter::Format format = JsonWriter::Compact) {
    std::ostringstream out;
    JsonWriter(format).Write(out, value);
    return out.str();
}

TEST(JsonWriter, CompactAndPrettyLayouts) {
    StructuredData t;
    ASSERT_TRUE(Read(t, R"({"a": 1, "b": [true, null], "e": {}, "f": []})"));
    EXPECT_EQ(Write(t.Root()), R"({"a":1,"b":[true,null],"e":{},"f":[]})");
    // Each level indents by three spaces, and an empty container still takes two lines.
    EXPECT_EQ(Write(t.Root(), JsonWriter::Pretty),
              "{\n"
              "   \"a\" : 1,\n"
              "   \"b\" : [\n"
              "      true,\n"
              "      null\n"
              "   ],\n"
              "   \"e\" : {\n"
              "   },\n"
              "   \"f\" : [\n"
              "   ]\n"
              "}\n");
    // A value inside a tree is written alone, without its name.
    EXPECT_EQ(Write(t.ValueForPath("$.b")), "[true,null]");
    EXPECT_EQ(Write(t.ValueForPath("$.a"), JsonWriter::Pretty), "1\n");
    EXPECT_EQ(Write(nullptr), "null");
}

// Numbers keep every digit in the shortest form that reads back exactly.
TEST(JsonWriter, ScalarsAndEscapes) {
    StructuredData t;
    t.BeginArray(StructuredData::noName);
    t.AddNumber(StructuredData::noName, 0.1);
    t.AddNumber(StructuredData::noName, 1234567.0);
    // This value needs twelve significant digits, so the six digits a stream prints by default
    // would lose the .25.
    t.AddNumber(StructuredData::noName, 1.7e9 + 0.25);
    t.AddNumber(StructuredData::noName, 1e300);
    // JSON has no spelling for NaN or infinity, so both come out as null.
    t.AddNumber(StructuredData::noName, std::numeric_limits<double>::quiet_NaN());
    t.AddNumber(StructuredData::noName, -std::numeric_limits<double>::infinity());
    t.AddInteger(StructuredData::noName, -9000000000000000000LL);
    t.AddString(StructuredData::noName, "q\"b\\\x01\x1F\x7F\b\t\n\f\r\xC3\xA9/");
    t.EndArray();
    EXPECT_EQ(Write(t.Root()), "[0.1,1234567,1700000000.25,1e+300,null,null,-9000000000000000000,"
                               "\"q\\\"b\\\\\\u0001\\u001f\\u007f\\b\\t\\n\\f\\r\xC3\xA9/\"]");
}

// Member names are escaped like strings, so a name cannot break the document.
TEST(JsonWriter, NamesAreEscaped) {
    StructuredData t;
    t.BeginObject();
    // Written raw, the quote in this name would end it early and start a second member called b.
    t.AddInteger("a\",\"b", 1);
    t.BeginArray("list");
    // A name given to an array element is written as well, unlike noName in the test above.
    t.AddInteger("named", 2);
    t.EndArray();
    t.EndObject();
    const std::string text = Write(t.Root());
    EXPECT_EQ(text, R"({"a\",\"b":1,"list":["named":2]})");
}

// Members named "" keep their (empty) name, so the text stays JSON.
TEST(JsonWriter, EmptyMemberNamesAreWritten) {
    for (const char* text : {R"({"":0})", R"({"":[]})", R"({"":{"":"x"},"b":[{"":null}]})"}) {
        StructuredData t;
        ASSERT_TRUE(Read(t, text)) << text;
        EXPECT_EQ(Write(t.Root()), text);
        // The pretty text is only required to parse again; its layout is not compared.
        StructuredData back;
        EXPECT_TRUE(Read(back, Write(t.Root(), JsonWriter::Pretty))) << text;
    }
}

TEST(JsonWriter, OutputReadsBackToTheSameValues) {
    StructuredData t;
    ASSERT_TRUE(Read(t, R"({"n": [0.30000000000000004, -1e-7, 123456789.123], "s": "\u0001\"x",
                           "deep": {"a": {"b": [[], [{}]]}}, "i": -42})"));
    Buffer out;
    JsonWriter(JsonWriter::Pretty).Write(&out, t.Root());
    StructuredData back;
    JsonReader reader;
    ASSERT_TRUE(reader.Read(&out, &back, nullptr));
    // Equal texts alone would not reveal digits lost on the first write, since both trees could
    // then print alike. The exact comparisons of doubles below catch that.
    EXPECT_EQ(Write(back.Root()), Write(t.Root()));
    EXPECT_EQ(back.ValueForPath("$.n[0]")->GetNumber(), 0.30000000000000004);
    EXPECT_EQ(back.ValueForPath("$.n[2]")->GetNumber(), 123456789.123);
    EXPECT_STREQ(back.StringForPath("$.s", nullptr), "\x01\"x");
}

TEST(JsonWriter, DeepTreesAreWrittenWhole) {
    const unsigned depth = StructuredData::kMaxDepth;
    StructuredData t;
    // The number sits inside exactly kMaxDepth open arrays, so the limit itself must still be
    // accepted; a depth of 3 would give [[[7]]].
    ASSERT_TRUE(Read(t, std::string(depth, '[') + "7" + std::string(depth, ']')));
    EXPECT_EQ(Write(t.Root()), std::string(depth, '[') + "7" + std::string(depth, ']'));
}

} // namespace
