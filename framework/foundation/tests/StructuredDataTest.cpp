/*
 * Builds trees of values through Begin, Add and End calls or from JSON text, and checks how they
 * are navigated, searched by path, edited, copied and stored in binary. A tree is a flat run of
 * records in which a container is followed by its descendants, so the child and descendant counts
 * steer all movement through it. Many tests compare record or string pointers directly to pin this
 * layout and the sharing of strings. The last part damages binary forms and expects the reader
 * either to refuse them or to produce a tree that can still be walked.
 */
#include "framework/foundation/StructuredData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "framework/foundation/JsonReader.h"

using Vilo::Buffer;
using Vilo::StructuredData;
using Value = StructuredData::Value;

namespace {

// {"a": 1, "b": "x", "c": [true, null]}
void BuildSample(StructuredData& t) {
    // Members pass their name to the Add or Begin call, array elements pass noName, and the root
    // object needs neither. Each Begin needs its End before the tree becomes readable.
    t.BeginObject();
    t.AddInteger("a", 1);
    t.AddString("b", "x");
    t.BeginArray("c");
    t.AddBoolean(StructuredData::noName, true);
    t.AddNull(StructuredData::noName);
    t.EndArray();
    t.EndObject();
}

bool ReadJson(StructuredData& tree, const std::string& text) {
    // The text is copied into a buffer that the tree itself hands out, so the tree does not depend
    // on the caller's string once this function returns.
    Buffer* area = tree.GetBufferForTextRead();
    area->SetData(std::vector<unsigned char>(text.begin(), text.end()));
    Vilo::JsonReader reader;
    return reader.Read(area, &tree, nullptr);
}

// Visits every record through the navigation accessors; a damaged tree
// would walk out of its records here (caught by the sanitizer build).
size_t WalkAll(const StructuredData& t) {
    size_t chars = 0;
    // Names and strings are read up to their final 0, and containers are crossed child by child
    // with Next, which skips the descendants of each child. A wrong offset or count would
    // therefore lead to a read outside the tree's memory. The returned sum has no meaning beyond
    // giving the reads a use.
    for (unsigned i = 0; i < t.Size(); ++i) {
        const Value* v = t.ValueAtIndex(static_cast<int>(i));
        if (v->Name() != nullptr) chars += std::strlen(v->Name());
        if (v->IsString()) chars += std::strlen(v->GetString());
        if (v->IsContainer()) {
            for (const Value* c = v->ChildrenBegin(); c != v->ChildrenEnd(); c = c->Next()) ++chars;
        }
    }
    return chars;
}

TEST(StructuredData, BuildsPreOrderRecordsWithCounts) {
    StructuredData t;
    EXPECT_FALSE(t.Readable());
    BuildSample(t);
    EXPECT_TRUE(t.Readable());
    // The records are the object at 0, a at 1, b at 2, c at 3, and the two elements of c at 4 and
    // 5.
    ASSERT_EQ(t.Size(), 6u);
    const Value* root = t.Root();
    EXPECT_EQ(root->ChildCount(), 3u);
    // Children are the direct members, here 3. Descendants are the records at any depth below,
    // here 5, since the two elements of c count as well.
    EXPECT_EQ(root->payload.counts.descendants, 5u);
    const Value* c = root->ValueForName("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ChildCount(), 2u);
    EXPECT_EQ(c->payload.counts.descendants, 2u);
    // c sits at index 3 with 2 descendants, so its next sibling would be at 3 + 2 + 1 = 6, one
    // past the last record. That is also where the root's children end.
    EXPECT_EQ(c->Next(), t.Root() + t.Size());
    EXPECT_STREQ(root->ValueForName("b")->GetString(), "x");
    EXPECT_FALSE(root->HasName());
    EXPECT_EQ(root->FirstChild()->Next()->Next(), c);
}

TEST(StructuredData, StringsAreSharedIncludingTails) {
    StructuredData t;
    t.BeginArray(StructuredData::noName);
    t.AddString(StructuredData::noName, "abc");
    t.AddString(StructuredData::noName, "bc");
    t.AddString("abc", "");
    t.EndArray();
    const Value* a = t.Root()->ValueAtIndex(0);
    const Value* b = t.Root()->ValueAtIndex(1);
    // "bc" gets no storage of its own but points at the second character of "abc". A tail can be
    // shared because it ends at the same final 0.
    EXPECT_EQ(b->GetString(), a->GetString() + 1);
    // Names and string values draw on the same storage, so the name "abc" is the very string the
    // first element uses.
    EXPECT_EQ(t.Root()->ValueAtIndex(2)->Name(), a->GetString());
    EXPECT_STREQ(t.Root()->ValueAtIndex(2)->GetString(), "");
}

TEST(StructuredData, PathLookups) {
    StructuredData t;
    BuildSample(t);
    const Value* c = t.Root()->ValueForName("c");
    EXPECT_EQ(t.ValueForPath("$"), t.Root());
    EXPECT_EQ(t.ValueForPath("$.c[1]"), c->ValueAtIndex(1));
    EXPECT_TRUE(t.ValueForPath("$.c[1]")->IsNull());
    EXPECT_EQ(t.ValueForPath("$['c'][0]"), c->ValueAtIndex(0));
    // Empty brackets count as index 0, and the next line shows that a space before the index is
    // allowed.
    EXPECT_EQ(t.ValueForPath("$.c[]"), c->ValueAtIndex(0));
    EXPECT_EQ(t.ValueForPath("$.c[ 1]"), c->ValueAtIndex(1));
    // The failing paths include an index past the end or below 0, an index on an object, brackets
    // or quotes left open, a missing leading $ and a step into an integer. The 20-digit index must
    // not wrap round to a valid one.
    for (const char* missing : {"$.c[2]", "$.c[-1]", "$.d", "$[0]", "c", "$.c[1", "$['c]", "$['c'x", "$.a.b",
                                "$x", "$.c[99999999999999999999]"}) {
        EXPECT_EQ(t.ValueForPath(missing), nullptr) << missing;
    }
    EXPECT_EQ(t.ValueForPath(nullptr), nullptr);
    EXPECT_EQ(StructuredData().ValueForPath("$"), nullptr);

    EXPECT_STREQ(t.StringForPath("$.b", "d"), "x");
    // A value of another type gives the default, just as a missing one does; the integer is not
    // turned into text.
    EXPECT_STREQ(t.StringForPath("$.a", "d"), "d");
    EXPECT_EQ(t.IntegerForPath("$.a", 9), 1);
    EXPECT_EQ(t.ArrayForPath("$.c"), c);
    EXPECT_EQ(t.ObjectForPath("$.c"), nullptr);
    EXPECT_EQ(t.ObjectForPath("$"), t.Root());
}

TEST(StructuredData, TypedAccessorsAndDefaults) {
    StructuredData t;
    t.BeginObject();
    t.AddNumber("half", 2.5);
    t.AddInteger("three", 3);
    t.BeginObject("o");
    t.EndObject();
    t.EndObject();
    // 2.5 is not cut to 2: an integer lookup that meets a fraction returns the default. The other
    // direction works, as the next line reads the integer 3 as the number 3.0.
    EXPECT_EQ(t.IntegerForPath("$.half", 7), 7);
    EXPECT_EQ(t.Root()->NumberForName("three", 0), 3.0);
    EXPECT_TRUE(t.ValueForPath("$.three")->IsNumber());
    EXPECT_EQ(t.Root()->IntegerForName("half", -1), -1);
    // A path that starts at a value instead of the tree has no leading $ and begins with the dot.
    EXPECT_EQ(t.Root()->NumberForPath(".half", 0), 2.5);
    EXPECT_NE(t.Root()->ObjectForName("o"), nullptr);
    EXPECT_EQ(t.Root()->ObjectForName("three"), nullptr);
}

// Numbers as text keep every digit: the shortest form that reads back exactly.
TEST(StructuredData, ValuesAsText) {
    StructuredData t;
    t.BeginArray(StructuredData::noName);
    // A whole number appears without a decimal point. 1234567 and 1700000000.125 have more digits
    // than the six that default number formatting keeps, so they would show a loss of precision.
    t.AddNumber(StructuredData::noName, 2);
    t.AddNumber(StructuredData::noName, 0.1);
    t.AddNumber(StructuredData::noName, 1234567.0);
    t.AddNumber(StructuredData::noName, 1700000000.125);
    t.AddInteger(StructuredData::noName, -7);
    t.AddBoolean(StructuredData::noName, false);
    t.AddNull(StructuredData::noName);
    t.AddString(StructuredData::noName, "a b");
    t.EndArray();
    const char* expected[] = {"2", "0.1", "1234567", "1700000000.125", "-7", "false", "null", "a b"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.Root()->ValueAtIndex(i)->StringValue(), expected[i]);
    }
    // A container has no text form and gives an empty string.
    EXPECT_EQ(t.Root()->StringValue(), "");
}

TEST(StructuredData, QueryString) {
    StructuredData t;
    ASSERT_TRUE(ReadJson(t, R"({"q": "a b", "n": 3, "l": [1, 2], "o": {"x": 1}, "f": 0.5})"));
    std::string query;
    t.AppendToQueryString(query);
    // Spaces are escaped, array elements are joined with commas, and the member "o" is left out
    // because its value is an object.
    EXPECT_EQ(query, "?q=a%20b&n=3&l=1,2&f=0.5");
    std::string more = "x";
    t.AppendToQueryString(more);
    // Text already in the string makes the first separator an ampersand instead of a question
    // mark.
    EXPECT_EQ(more.substr(0, 3), "x&q");
}

TEST(StructuredData, RewindRestoresCountsAndReopens) {
    StructuredData t;
    t.BeginObject();
    t.AddInteger("a", 1);
    // At this point the tree holds two records, the open object and "a". The mark is what Rewind
    // needs to return to this state.
    const unsigned mark = t.Mark();
    t.BeginArray("b");
    t.AddInteger(StructuredData::noName, 2);
    t.EndArray();
    t.AddInteger("c", 3);
    // This drops the array "b", its element and "c". The counts in the object must shrink with
    // them, or navigation would run past the two records that remain.
    t.Rewind(mark);
    EXPECT_EQ(t.Size(), 2u);
    EXPECT_EQ(t.Root()->ChildCount(), 1u);
    EXPECT_EQ(t.Root()->payload.counts.descendants, 1u);
    // The object is still open: a new member lands in it.
    t.AddInteger("d", 4);
    t.EndObject();
    EXPECT_EQ(t.Root()->ChildCount(), 2u);
    EXPECT_EQ(t.IntegerForPath("$.d", 0), 4);

    // Popping into a closed container reopens it.
    t.Pop();
    t.AddInteger("e", 5);
    // Pop removed "d" from the finished object and opened it again, so "e" becomes its second
    // member and the object has to be ended once more.
    t.EndObject();
    EXPECT_EQ(t.IntegerForPath("$.e", 0), 5);
    EXPECT_EQ(t.Root()->ChildCount(), 2u);
}

TEST(StructuredData, CloneOwnsItsStrings) {
    auto source = std::make_unique<StructuredData>();
    ASSERT_TRUE(ReadJson(*source, R"({"name": "v\u00e9", "list": ["x", "y"]})"));
    StructuredData copy(*source);
    StructuredData built;
    BuildSample(built);
    StructuredData assigned;
    assigned = built;
    // The originals are destroyed or cleared before the copies are read. A copy that still pointed
    // into their strings would now read memory it does not own. Both the copy constructor and
    // assignment are covered, one with a tree read from text and one with a built tree.
    source.reset();
    built.Clear();
    EXPECT_STREQ(copy.StringForPath("$.name", nullptr), "v\xC3\xA9");
    EXPECT_STREQ(copy.StringForPath("$.list[1]", nullptr), "y");
    EXPECT_STREQ(copy.ValueForPath("$.list")->Name(), "list");
    EXPECT_STREQ(assigned.StringForPath("$.b", nullptr), "x");
}

// Values added to a tree that is already readable (an error tree used for a
// second run, a text tree given a string of its own) keep every string valid.
TEST(StructuredData, AddingToReadableTreesKeepsStringsValid) {
    StructuredData t;
    t.BeginArray("first");
    t.AddString(StructuredData::noName, "one");
    t.EndArray();
    // Each round adds a different string of 51 or 52 characters, so the string storage has to grow
    // repeatedly while earlier records still refer to it.
    for (int i = 0; i < 100; ++i) {
        t.BeginArray("again");
        t.AddString(StructuredData::noName, std::string(50, static_cast<char>('a' + i % 26)) + std::to_string(i));
        t.EndArray();
    }
    EXPECT_STREQ(t.Root()->Name(), "first");
    EXPECT_STREQ(t.Root()->FirstChild()->GetString(), "one");
    EXPECT_STREQ(t.ValueAtIndex(2)->Name(), "again");
    // The first array and its string take records 0 and 1, and round i adds records 2 + 2i and 3 +
    // 2i. Index 201 is therefore the string of round 99, whose letter is number 99 % 26 = 21
    // counted from 'a', that is 'v'.
    EXPECT_EQ(t.ValueAtIndex(201)->GetString(), std::string(50, 'v') + "99");

    StructuredData text;
    ASSERT_TRUE(ReadJson(text, R"(["in text"])"));
    // Removing the only element reopens the array. The string added next does not occur in the
    // JSON text, so the tree has to find other storage for it.
    text.Pop();
    const std::string own = "not in the text";
    text.AddString(StructuredData::noName, own);
    text.EndArray();
    EXPECT_STREQ(text.StringForPath("$[0]", nullptr), "not in the text");
}

TEST(StructuredData, TopLevelScalarIsReadable) {
    StructuredData t;
    // A single value outside any container completes the tree at once, with no End call, and may
    // carry a name.
    t.AddString("n", "solo");
    EXPECT_TRUE(t.Readable());
    EXPECT_STREQ(t.Root()->GetString(), "solo");
    EXPECT_STREQ(t.Root()->Name(), "n");
}

TEST(StructuredData, RefusesCountsBeyondSixteenBits) {
    StructuredData t;
    ASSERT_TRUE(t.BeginArray(StructuredData::noName));
    for (unsigned i = 0; i < StructuredData::kMaxCount; ++i) {
        ASSERT_TRUE(t.AddInteger(StructuredData::noName, i));
    }
    // The array is full, so a further value and a further container are both refused. The refused
    // BeginArray opens nothing, which is why a single EndArray below closes the outer array.
    EXPECT_FALSE(t.AddInteger(StructuredData::noName, 1));
    EXPECT_FALSE(t.BeginArray(StructuredData::noName));
    t.EndArray();
    EXPECT_EQ(t.Root()->ChildCount(), StructuredData::kMaxCount);
    EXPECT_EQ(t.Root()->ChildrenEnd(), t.Root() + t.Size());

    StructuredData deep;
    for (unsigned i = 0; i < StructuredData::kMaxDepth; ++i) {
        ASSERT_TRUE(deep.BeginArray(StructuredData::noName));
    }
    EXPECT_FALSE(deep.BeginObject());
    // The depth limit applies to containers; a plain value still fits into the innermost one.
    EXPECT_TRUE(deep.AddNull(StructuredData::noName));
    for (unsigned i = 0; i < StructuredData::kMaxDepth; ++i) {
        deep.EndArray();
    }
    deep.EndArray(); // nothing open: ignored
    EXPECT_TRUE(deep.Readable());
    // One record for each nested array plus the null; the refused object left none behind.
    EXPECT_EQ(deep.Size(), StructuredData::kMaxDepth + 1);
}

// ---------------------------------------------------------------------------
// Binary form

TEST(StructuredData, BinaryRoundTrip) {
    StructuredData t;
    t.BeginObject();
    t.AddString("s", "text");
    t.AddNumber("n", -0.375);
    t.AddInteger("i", 123456);
    t.AddInteger("neg", -1);
    t.AddInteger("big", (1LL << 32) + 5);
    t.AddBoolean("b", true);
    t.AddNull("z");
    t.BeginArray("a");
    t.BeginObject();
    t.EndObject();
    t.AddString(StructuredData::noName, "s");
    t.EndArray();
    t.EndObject();

    Buffer out;
    out.WriteByte(0x77); // the form may follow other fields
    t.WriteToBuffer(&out);
    // The form starts with the magic number and version 1, each written as 4 bytes with the low
    // byte first.
    EXPECT_EQ(std::vector<unsigned char>(out.mData.begin() + 1, out.mData.begin() + 9),
              (std::vector<unsigned char>{0x44, 0x53, 0x4E, 0x54, 1, 0, 0, 0}));
    // Skips the leading byte, so reading starts in the middle of the buffer. It must then stop
    // exactly at the end of the form.
    out.SeekReadByte(1);
    StructuredData back;
    ASSERT_TRUE(back.ReadFromBuffer(&out));
    EXPECT_TRUE(out.AtEnd());
    ASSERT_EQ(back.Size(), t.Size());
    EXPECT_STREQ(back.StringForPath("$.s", nullptr), "text");
    EXPECT_EQ(back.ValueForPath("$.n")->GetNumber(), -0.375);
    EXPECT_EQ(back.IntegerForPath("$.i", 0), 123456);
    // The binary form carries the low 32 bits of an integer and they are read back as unsigned. So
    // -1 returns as 4294967295 and 2^32 + 5 as 5.
    EXPECT_EQ(back.IntegerForPath("$.neg", 0), 4294967295LL);
    EXPECT_EQ(back.IntegerForPath("$.big", 0), 5);
    EXPECT_TRUE(back.ValueForPath("$.b")->GetBoolean());
    EXPECT_TRUE(back.ValueForPath("$.z")->IsNull());
    EXPECT_TRUE(back.ValueForPath("$.a[0]")->IsObject());
    EXPECT_STREQ(back.StringForPath("$.a[1]", nullptr), "s");
    EXPECT_EQ(back.Root()->Name(), nullptr);
    for (unsigned i = 0; i < t.Size(); ++i) {
        EXPECT_EQ(back.ValueAtIndex(i)->Type(), t.ValueAtIndex(i)->Type());
    }

    // A text tree is compacted first and reads back the same.
    StructuredData text;
    ASSERT_TRUE(ReadJson(text, R"({"k": ["v", "k"], "e": ""})"));
    Buffer textOut;
    text.WriteToBuffer(&textOut);
    // The tree that was written stays usable after its strings have been compacted.
    EXPECT_STREQ(text.StringForPath("$.k[1]", nullptr), "k");
    StructuredData textBack;
    ASSERT_TRUE(textBack.ReadFromBuffer(&textOut));
    EXPECT_STREQ(textBack.StringForPath("$.k[0]", nullptr), "v");
    EXPECT_STREQ(textBack.StringForPath("$.e", nullptr), "");
}

// Writes a binary form by hand: header, area and then records given as raw bytes.
Buffer HandMade(uint32_t magic, uint32_t version, const std::string& area, int count,
                const std::vector<unsigned char>& records) {
    // The count is passed separately from the record bytes, so that a test can make the two
    // disagree.
    Buffer b;
    b.WriteLong(static_cast<int>(magic));
    b.WriteLong(static_cast<int>(version));
    b.WriteBuffer(std::vector<unsigned char>(area.begin(), area.end()));
    b.WriteLong(count);
    b.WriteBytes(records.data(), static_cast<int>(records.size()));
    return b;
}

TEST(StructuredData, DamagedBinaryIsRefused) {
    constexpr uint32_t kMagic = 0x544E5344;
    // The length is given because the text contains zeros: without it the string would end at the
    // first character. The area must finish with a 0 so that the last string in it is terminated.
    const std::string area("\0ab\0", 4);
    using R = std::vector<unsigned char>;
    struct Case {
        const char* name;
        Buffer data;
    };
    Case cases[] = {
        {"other magic", HandMade(0x44534E54, 1, area, 0, {})},
        {"version 2", HandMade(kMagic, 2, area, 0, {})},
        {"area longer than the data", [] {
             Buffer b;
             b.WriteLong(kMagic);
             b.WriteLong(1);
             b.WriteLong(1000);
             b.WriteLong(0);
             return b;
         }()},
        {"area without final 0", HandMade(kMagic, 1, "ab", 1, R{0, 0, 0, 0, 0})},
        {"count larger than the records", HandMade(kMagic, 1, area, 1000000, R{0, 0, 0, 0, 0})},
        {"negative count", HandMade(kMagic, 1, area, -1, {})},
        {"truncated record", HandMade(kMagic, 1, area, 2, R{1, 0, 0, 0, 1, 1, 0, 0, 0, 0})},
        {"string offset past the area", HandMade(kMagic, 1, area, 1, R{0, 0, 0, 0, 1, 4, 0, 0, 0})},
        {"type code 9", HandMade(kMagic, 1, area, 1, R{0, 0, 0, 0, 9})},
        {"negative type code", HandMade(kMagic, 1, area, 1, R{0, 0, 0, 0, 0xFF})},
        {"descendants past the end", HandMade(kMagic, 1, area, 1, R{0, 0, 0, 0, 6, 1, 0, 1, 0})},
        {"children miscounted", HandMade(kMagic, 1, area, 2, R{0, 0, 0, 0, 6, 2, 0, 1, 0, 0, 0, 0, 0, 0})},
        {"child range past its parent",
         HandMade(kMagic, 1, area, 3, R{0, 0, 0, 0, 6, 1, 0, 1, 0, 0, 0, 0, 0, 6, 1, 0, 1, 0})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        StructuredData t;
        // The tree starts out filled, so the checks below prove that a refused read also removes
        // the old content.
        BuildSample(t);
        EXPECT_FALSE(t.ReadFromBuffer(&c.data));
        EXPECT_TRUE(t.Empty());
        // A tree emptied this way counts as readable, unlike a newly made one, but it has no root.
        EXPECT_TRUE(t.Readable());
        EXPECT_EQ(t.Root(), nullptr);
    }

    // A name offset at or past the area leaves an unnamed null and reads on.
    Buffer odd = HandMade(kMagic, 1, area, 2, R{9, 0, 0, 0, 1, 0, 0, 0, 4, 1});
    StructuredData t;
    ASSERT_TRUE(t.ReadFromBuffer(&odd));
    EXPECT_TRUE(t.ValueAtIndex(0)->IsNull());
    EXPECT_STREQ(t.ValueAtIndex(1)->Name(), "ab");
    EXPECT_TRUE(t.ValueAtIndex(1)->GetBoolean());
}

// Every cut and many single-byte changes of a valid form either read into a
// tree whose records navigate safely or are refused.
TEST(StructuredData, TruncatedAndGarbledBinaryNeverBreaksTheTree) {
    StructuredData t;
    ASSERT_TRUE(ReadJson(t, R"({"a": [1, {"b": "c", "d": [true, 2.5]}], "e": "ff", "g": null})"));
    Buffer full;
    t.WriteToBuffer(&full);
    // Each length short of the full form is tried, from 0 upwards. A form that lacks even its last
    // byte must be refused.
    for (int len = 0; len < full.GetDataLen(); ++len) {
        Buffer cut;
        cut.SetData(full.mData.data(), len);
        StructuredData back;
        EXPECT_FALSE(back.ReadFromBuffer(&cut)) << len;
    }
    // The fixed seed makes each run try the same changes, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        Buffer garbled(full);
        // Positions start at 8, behind the magic number and version, because a change there would
        // be refused before the records were looked at.
        const size_t at = 8 + random() % (garbled.mData.size() - 8);
        garbled.mData[at] = static_cast<unsigned char>(random());
        StructuredData back;
        // A changed byte may still give a valid form, so success is allowed. What counts is that
        // the resulting tree can be walked and turned into a query string without leaving its
        // records.
        if (back.ReadFromBuffer(&garbled)) {
            WalkAll(back);
            std::string query;
            back.AppendToQueryString(query);
        }
    }
}

} // namespace
