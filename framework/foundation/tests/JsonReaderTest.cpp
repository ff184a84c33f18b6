/*
 * Runs JsonReader over short texts and inspects the StructuredData tree it builds, along with the
 * error records it writes to an optional second tree. Read places the text in the tree's own area,
 * while a few tests hand over outside memory instead. FirstError reads into fresh trees and
 * returns the first message. Beyond values and messages, the tests fix the reported positions, the
 * limits on depth and count, and the behaviour on text that stops early.
 */
#include "framework/foundation/JsonReader.h"

#include <gtest/gtest.h>

#include <memory>

using Vilo::Buffer;
using Vilo::JsonReader;
using Vilo::StructuredData;
using Value = StructuredData::Value;

namespace {

// Reads text the usual way: placed in the tree's own area.
bool Read(StructuredData& tree, const std::string& text, StructuredData* errors = nullptr) {
    Buffer* area = tree.GetBufferForTextRead();
    area->SetData(std::vector<unsigned char>(text.begin(), text.end()));
    JsonReader reader;
    return reader.Read(area, &tree, errors);
}

// The message of the first error record, or "" when there is none.
std::string FirstError(const std::string& text) {
    // The error tree is empty, so the list of records becomes its root and the first is found at
    // $[0]. Inside an open object the list is a named member instead, as a later test shows.
    StructuredData tree, errors;
    EXPECT_FALSE(Read(tree, text, &errors)) << text;
    const char* message = errors.StringForPath("$[0].message", nullptr);
    // The message lives in the local tree, so it is returned as a string copy.
    return message ? message : "";
}

TEST(JsonReader, ReadsValuesWithComments) {
    StructuredData t;
    ASSERT_TRUE(Read(t, "{\"a\": [1, 2.5, \"x\\u00e9\"], /* c */ \"b\": null} // note"));
    ASSERT_TRUE(t.Root()->IsObject());
    const Value* a = t.ValueForPath("$.a");
    ASSERT_EQ(a->ChildCount(), 3u);
    EXPECT_TRUE(a->ValueAtIndex(0)->IsInteger());
    EXPECT_EQ(a->ValueAtIndex(0)->GetInteger(), 1);
    EXPECT_EQ(a->ValueAtIndex(1)->Type(), StructuredData::Number);
    EXPECT_EQ(a->ValueAtIndex(1)->GetNumber(), 2.5);
    EXPECT_STREQ(a->ValueAtIndex(2)->GetString(), "x\xC3\xA9");
    EXPECT_TRUE(t.ValueForPath("$.b")->IsNull());
    EXPECT_EQ(t.Root()->ChildCount(), 2u);
}

TEST(JsonReader, DecodesEscapes) {
    StructuredData t;
    // A surrogate pair joins into one four-byte character, while a low surrogate alone is encoded
    // by itself as three bytes. The last string holds a raw tab, which is accepted without an
    // escape.
    ASSERT_TRUE(Read(t, R"(["\"\\\/\b\f\n\r\t", "\ud83d\ude00", "\u20AC\u0041", "\udc00", "", "raw	é"])"));
    EXPECT_STREQ(t.StringForPath("$[0]", nullptr), "\"\\/\b\f\n\r\t");
    EXPECT_STREQ(t.StringForPath("$[1]", nullptr), "\xF0\x9F\x98\x80");
    EXPECT_STREQ(t.StringForPath("$[2]", nullptr), "\xE2\x82\xAC" "A");
    EXPECT_STREQ(t.StringForPath("$[3]", nullptr), "\xED\xB0\x80");
    EXPECT_STREQ(t.StringForPath("$[4]", nullptr), "");
    EXPECT_STREQ(t.StringForPath("$[5]", nullptr), "raw\t\xC3\xA9");
}

TEST(JsonReader, NumberForms) {
    struct Case {
        const char* text;
        StructuredData::ValueType type;
        double value;
    };
    // A number without fraction or exponent is an Integer unless it is too large:
    // 9223372036854775807 already becomes a Number. A lone minus reads as 0. Of "1.5.3" and "1-2"
    // the part up to the second point or inner minus counts, and the rest is ignored.
    const Case cases[] = {
        {"123", StructuredData::Integer, 123},
        {"-0", StructuredData::Integer, 0},
        {"-", StructuredData::Integer, 0},
        {"1000000000000000000", StructuredData::Integer, 1e18},
        {"-922337203685477579", StructuredData::Integer, -922337203685477579.0},
        {"9223372036854775807", StructuredData::Number, 9223372036854775807.0},
        {"1e3", StructuredData::Number, 1000},
        {"1E+2", StructuredData::Number, 100},
        {"-2.5e-1", StructuredData::Number, -0.25},
        {"1.5.3", StructuredData::Number, 1.5},
        {"1-2", StructuredData::Number, 1},
        {"0.1", StructuredData::Number, 0.1},
    };
    for (const Case& c : cases) {
        StructuredData t;
        ASSERT_TRUE(Read(t, c.text)) << c.text;
        EXPECT_EQ(t.Root()->Type(), c.type) << c.text;
        EXPECT_EQ(t.Root()->GetNumber(), c.value) << c.text;
    }
    EXPECT_EQ(FirstError("[--]"), "'--' is not a number.");
}

TEST(JsonReader, ErrorMessages) {
    // A string that never closes is reported as a missing value, not as a string error. In
    // ["ab\\\"] the first two backslashes form a pair and the third escapes the quote, so the
    // string stays open. Comments may stand around values but not between a member name and its
    // colon, and a UTF-8 mark is not skipped.
    const std::pair<const char*, const char*> cases[] = {
        {"[1 2]", "Missing ',' or ']' in array declaration"},
        {"[1 }", "Missing ',' or ']' in array declaration"},
        {"[1,]", "Syntax error: value, object or array expected."},
        {"[/* */]", "Syntax error: value, object or array expected."},
        {"{\"a\" /*c*/ : 1}", "Missing ':' after object member name"},
        {"{\"a\": 1,}", "Missing '}' or object member name"},
        {"{1: 2}", "Missing '}' or object member name"},
        {"{\"a\": 1 \"b\": 2}", "Missing ',' or '}' in object declaration"},
        {"", "Syntax error: value, object or array expected."},
        {"\xEF\xBB\xBF{}", "Syntax error: value, object or array expected."},
        {"\"open", "Syntax error: value, object or array expected."},
        {"/* open", "Syntax error: value, object or array expected."},
        {"/x", "Syntax error: value, object or array expected."},
        {"nul", "Syntax error: value, object or array expected."},
        {"[\"a\\\"]", "Syntax error: value, object or array expected."},
        {"[\"a\\\"x\\\"]", "Syntax error: value, object or array expected."},
        {"[\"ab\\\\\\\"]", "Syntax error: value, object or array expected."},
        {"[\"\\q\"]", "Bad escape sequence in string"},
        {"[\"\\u12\"]", "Bad unicode escape sequence in string: four digits expected."},
        {"[\"\\u12G4\"]", "Bad unicode escape sequence in string: hexadecimal digit expected."},
        {"[\"\\ud83d\"]", "additional six characters expected to parse unicode surrogate pair."},
        {"[\"\\ud83dxxxxxx\"]", "expecting another \\u token to begin the second half of a unicode surrogate pair"},
    };
    for (const auto& [text, message] : cases) {
        // FirstError returns a std::string, so the text is compared and not the pointers.
        EXPECT_EQ(FirstError(text), message) << text;
    }
}

TEST(JsonReader, ErrorRecordNamesTheToken) {
    StructuredData t, errors;
    // The object is left open during the read, so the errors are added to it under
    // jsonParseErrors. It must be closed before the paths below can be looked up.
    errors.BeginObject();
    ASSERT_FALSE(Read(t, "{\"a\": tru}", &errors));
    errors.EndObject();
    const Value* list = errors.ValueForPath("$.jsonParseErrors");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ChildCount(), 1u);
    EXPECT_STREQ(errors.StringForPath("$.jsonParseErrors[0].message", nullptr),
                 "Syntax error: value, object or array expected.");
    EXPECT_EQ(errors.IntegerForPath("$.jsonParseErrors[0].token.type", -1), JsonReader::TokError);
    EXPECT_EQ(errors.IntegerForPath("$.jsonParseErrors[0].token.line", -1), 1);
    // Columns count from 1: the brace, three characters for the name, the colon and a space put
    // tru at 7.
    EXPECT_EQ(errors.IntegerForPath("$.jsonParseErrors[0].token.column", -1), 7);
    EXPECT_EQ(errors.ValueForPath("$.jsonParseErrors[0].extra"), nullptr);

    // What was read before the error stays, every container closed.
    EXPECT_TRUE(t.Readable());
    EXPECT_TRUE(t.Root()->IsObject());
    // The member "a" is absent because its value was never read.
    EXPECT_EQ(t.Root()->ChildCount(), 0u);
}

TEST(JsonReader, ErrorPositionsAndLines) {
    StructuredData t, errors;
    ASSERT_FALSE(Read(t, "[1,\r\n\"ok\",\n  \"a\\q\"]", &errors));
    EXPECT_EQ(errors.IntegerForPath("$[0].token.line", -1), 3);
    EXPECT_EQ(errors.IntegerForPath("$[0].token.column", -1), 3);
    // The extra position counts from the opening quote as 1 and lands on the letter after the
    // backslash: quote, a, backslash, q.
    EXPECT_EQ(errors.IntegerForPath("$[0].extra", -1), 4);
    EXPECT_EQ(t.Root()->ChildCount(), 2u);
}

// Lines count the text as written: escaped line breaks decoded before the
// error, raw ones inside strings, and "\r\n" as one break.
TEST(JsonReader, ErrorLinesCountTheTextAsWritten) {
    struct Case {
        const char* text;
        long long line, column, extra;
    };
    const Case cases[] = {
        {"[\"a\\nb\\r\", \"x\\u000a\",\n \"y\\q\"]", 2, 2, 4},
        {"[\"a\\r\\n\"\r\n, \"\r\nb\\n\" ,\n\r 1, tru]", 5, 5, -1},
        {"{\"k\\n\": 1,\n \"m\\r\" 2}", 2, 8, -1},
        {"[\"\\n\\n\", \"\\u00e9\\q\"]", 1, 10, 9},
    };
    for (const Case& c : cases) {
        StructuredData t, errors;
        ASSERT_FALSE(Read(t, c.text, &errors)) << c.text;
        EXPECT_EQ(errors.IntegerForPath("$[0].token.line", -1), c.line) << c.text;
        EXPECT_EQ(errors.IntegerForPath("$[0].token.column", -1), c.column) << c.text;
        EXPECT_EQ(errors.IntegerForPath("$[0].extra", -1), c.extra) << c.text;
    }

    // A string with escapes refused by a full container is placed where it
    // starts, not where its decoding ended.
    std::string many = "[\n";
    // This fills the array to its limit, so the string after it is refused. Each "0," takes two
    // columns, which puts the quote at twice the limit plus one.
    for (unsigned i = 0; i < StructuredData::kMaxCount; ++i) many += "0,";
    many += "\"\\n\"]";
    StructuredData t, errors;
    ASSERT_FALSE(Read(t, many, &errors));
    EXPECT_STREQ(errors.StringForPath("$[0].message", nullptr), "Too many values in an object or array.");
    EXPECT_EQ(errors.IntegerForPath("$[0].token.line", -1), 2);
    EXPECT_EQ(errors.IntegerForPath("$[0].token.column", -1), 2 * StructuredData::kMaxCount + 1);
}

TEST(JsonReader, SuccessLeavesErrorTreeAsItWas) {
    StructuredData t, errors;
    // The array is left open across the read. An unchanged size and the second AddInteger show
    // that nothing was added and nothing closed.
    errors.BeginArray("earlier");
    errors.AddInteger(StructuredData::noName, 1);
    const unsigned before = errors.Size();
    ASSERT_TRUE(Read(t, "[1, {\"x\": [] }]", &errors));
    EXPECT_EQ(errors.Size(), before);
    errors.AddInteger(StructuredData::noName, 2);
    errors.EndArray();
    EXPECT_EQ(errors.Root()->ChildCount(), 2u);
}

TEST(JsonReader, IgnoresTextAfterTheValue) {
    StructuredData t;
    ASSERT_TRUE(Read(t, "{} junk"));
    EXPECT_TRUE(t.Root()->IsObject());
    ASSERT_TRUE(Read(t, "[] /* c */ ] ] ]"));
    // The length keeps the zero byte and the bracket in the text; both come after the value and
    // are ignored.
    ASSERT_TRUE(Read(t, std::string("true\0[", 6)));
    EXPECT_TRUE(t.Root()->GetBoolean());
}

TEST(JsonReader, IntoATreeBeingBuiltCopiesStrings) {
    std::string text = R"({"k": "v", "list": ["a", "k"]})";
    StructuredData t;
    JsonReader reader;
    ASSERT_TRUE(reader.Read(reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned>(text.size()), &t,
                            nullptr));
    // Overwriting the source shows that the tree holds its own copies when the text lies outside
    // its area.
    text.assign(text.size(), '#');
    EXPECT_STREQ(t.StringForPath("$.k", nullptr), "v");
    EXPECT_STREQ(t.StringForPath("$.list[1]", nullptr), "k");
    EXPECT_STREQ(t.ValueForPath("$.list")->Name(), "list");
}

TEST(JsonReader, Inspect) {
    JsonReader reader;
    // Inspect looks at the first token after any comments and accepts an opening brace or bracket,
    // so an unfinished "{" is enough. A brace inside a string does not count.
    for (const char* yes : {"{", " /* c */ [1]", "// x\n{"}) {
        std::string text = yes;
        auto* p = reinterpret_cast<unsigned char*>(text.data());
        EXPECT_TRUE(reader.Inspect(p, p + text.size())) << yes;
    }
    for (const char* no : {"", "1", "\"{\"", "/ {"}) {
        std::string text = no;
        auto* p = reinterpret_cast<unsigned char*>(text.data());
        EXPECT_FALSE(reader.Inspect(p, p + text.size())) << no;
    }
}

// Hostile nesting and sizes fail with a message instead of exhausting the
// stack or wrapping the 16-bit counts.
TEST(JsonReader, LimitsDepthAndCounts) {
    const unsigned depth = JsonReader::kMaxDepth;
    StructuredData t;
    // Nesting of exactly the limit passes, and one level more is refused below.
    EXPECT_TRUE(Read(t, std::string(depth, '[') + std::string(depth, ']')));
    EXPECT_EQ(FirstError(std::string(100000, '[')), "Objects and arrays nested too deeply.");
    EXPECT_EQ(FirstError(std::string(depth + 1, '[') + std::string(depth + 1, ']')),
              "Objects and arrays nested too deeply.");

    std::string many = "[0";
    // With the first 0 this makes 70001 values, more than 16 bits can count.
    for (int i = 0; i < 70000; ++i) many += ",0";
    many += "]";
    EXPECT_EQ(FirstError(many), "Too many values in an object or array.");
    StructuredData big;
    // The error tree may be left out. The values read before the limit was hit stay in the tree.
    EXPECT_FALSE(Read(big, many));
    EXPECT_EQ(big.Root()->ChildCount(), StructuredData::kMaxCount);
}

// Every prefix of a document, placed in a buffer of exactly its size, reads
// without touching a byte past it.
TEST(JsonReader, TruncatedTextNeverReadsPastItsEnd) {
    const std::string doc =
        "{\"a\": [1, -2.5e3, \"s\\u00e9\\ud83d\\ude00\\n\"], /* c */ \"b\": {\"c\": true, \"d\": null}, "
        "\"e\": false} // end";
    for (size_t len = 0; len <= doc.size(); ++len) {
        // A heap block of the exact length leaves no spare bytes, so a memory checker can notice a
        // read past the end.
        auto text = std::make_unique<unsigned char[]>(len);
        std::copy(doc.begin(), doc.begin() + len, text.get());
        StructuredData t, errors;
        JsonReader reader;
        const bool ok = reader.Read(text.get(), text.get() + len, &t, &errors);
        // The trailing " // end" is 7 characters long. From the closing brace on, each longer
        // prefix is a complete value, and a comment cut short after it does no harm.
        EXPECT_EQ(ok, len >= doc.size() - 7) << len;
        EXPECT_TRUE(t.Empty() || t.Readable());
        // The result does not matter here; the call is made to test its reads at the end of the
        // text.
        reader.Inspect(text.get(), text.get() + len);
    }
}

} // namespace
