/*
 * Validates JSON data against JSON schemas and compares the complete list of error records, each
 * made of a data path, a schema path and a message. Most tests go through one helper that parses
 * both texts, runs Validate and copies the records out before the trees are destroyed. The
 * remaining tests call Validate directly, to look at the schema links it leaves in the data, at
 * null or empty trees and at the built-in meta-schema. Message wording, paths and order are all
 * part of what is checked.
 */
#include "framework/foundation/StructuredDataValidator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/foundation/JsonReader.h"

using Vilo::Buffer;
using Vilo::JsonReader;
using Vilo::StructuredData;
using Vilo::StructuredDataValidator;

namespace {

StructuredData Json(const std::string& text) {
    StructuredData tree;
    Buffer* area = tree.GetBufferForTextRead();
    area->SetData(std::vector<unsigned char>(text.begin(), text.end()));
    JsonReader reader;
    // This is EXPECT and not ASSERT because a failing ASSERT returns without a value, which a
    // function with a result does not allow.
    EXPECT_TRUE(reader.Read(area, &tree, nullptr)) << text;
    return tree;
}

// The strings are copies, so records stay valid after the error tree is gone. The defaulted
// comparison lets a test compare whole vectors, order included.
struct Record {
    std::string property, schema, message;
    bool operator==(const Record&) const = default;
};

// GoogleTest uses this operator to print records when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{" << r.property << " | " << r.schema << " | " << r.message << "}";
}

// Validates the data text against the schema text; the error records of a
// failed run are returned through records.
bool Check(const std::string& schemaText, const std::string& dataText, std::vector<Record>* records = nullptr) {
    StructuredData schema = Json(schemaText);
    StructuredData data = Json(dataText);
    StructuredData errors;
    const bool ok = data.Validate(&schema, &errors);
    if (ok) {
        // A successful run must leave no records, even if some were noted on the way, for example
        // by a type alternative that did not match.
        EXPECT_TRUE(errors.Empty());
        EXPECT_EQ(data.Schema(), &schema);
    }
    if (records != nullptr) {
        // Clearing first lets a test reuse one vector for several calls. After a successful run
        // the error tree has no root, so the vector stays empty.
        records->clear();
        if (const StructuredData::Value* list = errors.ValueForPath("$")) {
            EXPECT_STREQ(list->Name(), "validationErrors");
            for (int i = 0; i < static_cast<int>(list->ChildCount()); ++i) {
                const StructuredData::Value* r = list->ValueAtIndex(i);
                records->push_back({r->ValueForName("property")->GetString(), r->ValueForName("schema")->GetString(),
                                    r->ValueForName("message")->GetString()});
            }
        }
    }
    return ok;
}

const char* const kPersonSchema = R"({"type": "object", "properties": {
    "id": {"type": "integer", "required": true},
    "name": {"type": "string", "maxLength": 3}}})";

TEST(StructuredDataValidator, ObjectsWithPropertiesAndRequiredMembers) {
    std::vector<Record> records;
    EXPECT_TRUE(Check(kPersonSchema, R"({"id": 5, "name": "abc", "x": 1})"));
    EXPECT_FALSE(Check(kPersonSchema, R"({"name": "abcd"})", &records));
    // Both faults are reported in one run, since checking goes on after the first. A missing
    // member has no path of its own in the data, so its record names the object, while the schema
    // path names the rule that requires it.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$.name", "$.properties.name", "string length (4) is greater than maxLength (3)"},
                           {"$", "$.properties.id", "required property \"id\" is missing."},
                       }));
    EXPECT_FALSE(Check(kPersonSchema, "[1]", &records));
    EXPECT_EQ(records, (std::vector<Record>{{"$", "$", "array value found, but a object is required"}}));
}

// Any "additionalProperties" that is not a schema refuses extra members,
// true as well as false.
TEST(StructuredDataValidator, AdditionalProperties) {
    std::vector<Record> records;
    for (const char* flag : {"false", "true"}) {
        EXPECT_FALSE(Check(std::string(R"({"additionalProperties": )") + flag + "}", R"({"x": 1})", &records));
        EXPECT_EQ(records, (std::vector<Record>{{"$.x", "$.additionalProperties",
                                                 "additional property \"x\" found, but not allowed"}}));
    }
    // With a schema as its value, extra members are allowed but must match it. "x" is a string and
    // passes; "y" is reported against that schema.
    EXPECT_FALSE(Check(R"({"additionalProperties": {"type": "string"}})", R"({"x": "s", "y": 2})", &records));
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$.y", "$.additionalProperties", "integer value found, but a string is required"}}));
}

TEST(StructuredDataValidator, SimpleTypes) {
    std::vector<Record> records;
    EXPECT_TRUE(Check(R"({"type": "number"})", "3"));
    EXPECT_TRUE(Check(R"({"type": "number"})", "3.5"));
    // "any", a type name that is not known and a type that is not text all accept whatever value
    // they meet.
    EXPECT_TRUE(Check(R"({"type": "any"})", "null"));
    EXPECT_TRUE(Check(R"({"type": "whatever"})", "true"));
    EXPECT_TRUE(Check(R"({"type": 5})", "true"));
    // An integer satisfies "number", as the first check shows, but 3.5 does not satisfy "integer".
    EXPECT_FALSE(Check(R"({"type": "integer"})", "3.5", &records));
    EXPECT_EQ(records, (std::vector<Record>{{"$", "$", "number value found, but a integer is required"}}));
}

TEST(StructuredDataValidator, TypeAlternatives) {
    const char* schema = R"({"type": ["string", {"type": "array"}]})";
    std::vector<Record> records;
    EXPECT_TRUE(Check(schema, R"("s")"));
    EXPECT_TRUE(Check(schema, "[1]"));
    EXPECT_FALSE(Check(schema, "2", &records));
    // One match is enough to pass. When none matches, each alternative leaves its own record: a
    // plain type name is reported at the schema that lists it, an alternative that is itself a
    // schema at its place in the list.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$", "$", "integer value found, but a string is required"},
                           {"$", "$.type[1]", "integer value found, but a array is required"},
                       }));
}

TEST(StructuredDataValidator, StringAndNumberRules) {
    std::vector<Record> records;
    EXPECT_FALSE(Check(R"({"minimum": 1, "exclusiveMinimum": true})", "1", &records));
    // A limit is inclusive unless the exclusive flag is set, so the same value 1 passes the next
    // check. Numbers appear in messages with six decimals.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$", "$", "number (1.000000) is less than or equal to exclusive minimum (1.000000)"}}));
    EXPECT_TRUE(Check(R"({"minimum": 1})", "1"));
    EXPECT_FALSE(Check(R"({"minimum": 1})", "0.5", &records));
    EXPECT_EQ(records[0].message, "number (0.500000) is less than minimum (1.000000)");
    EXPECT_TRUE(Check(R"({"maximum": 2})", "2"));
    EXPECT_FALSE(Check(R"({"maximum": 2, "exclusiveMaximum": true})", "2", &records));
    EXPECT_EQ(records[0].message, "number (2.000000) is greater than or equal to exclusive maximum (2.000000)");
    EXPECT_FALSE(Check(R"({"maximum": 2})", "3", &records));
    EXPECT_EQ(records[0].message, "number (3.000000) is greater than maximum (2.000000)");
    // 1.5 / 0.5 is 3, a whole number, while 1.2 / 0.5 is 2.4 and fails below.
    EXPECT_TRUE(Check(R"({"divisibleBy": 0.5})", "1.5"));
    EXPECT_FALSE(Check(R"({"divisibleBy": 0.5})", "1.2", &records));
    EXPECT_EQ(records[0].message, "number (1.200000) is not evenly divisble by (0.500000)");
    // No value counts as divisible by 0, so this ends as an ordinary failure.
    EXPECT_FALSE(Check(R"({"divisibleBy": 0})", "1"));
    EXPECT_FALSE(Check(R"({"minLength": 2})", R"("a")", &records));
    EXPECT_EQ(records[0].message, "string length (1) is less than minLength (2)");
    // A limit may be written as 2.0, and a maxLength that is not a number sets no limit.
    EXPECT_TRUE(Check(R"({"minLength": 2.0, "maxLength": "x"})", R"("ab")"));
}

TEST(StructuredDataValidator, ArrayItems) {
    // A list under "items" gives each position its own schema, and "additionalItems" rules over
    // the positions beyond it.
    const char* tuple = R"({"items": [{"type": "string"}], "additionalItems": false})";
    std::vector<Record> records;
    EXPECT_TRUE(Check(tuple, R"(["a"])"));
    EXPECT_FALSE(Check(tuple, R"(["a", 1])", &records));
    EXPECT_EQ(records, (std::vector<Record>{{"$[1]", "$", "additional item [1] found, but not allowed"}}));
    EXPECT_FALSE(Check(tuple, "[5]", &records));
    EXPECT_EQ(records, (std::vector<Record>{{"$[0]", "$.items[0]", "integer value found, but a string is required"}}));
    // Without "additionalItems" the positions beyond the list are unrestricted.
    EXPECT_TRUE(Check(R"({"items": [{"type": "string"}]})", R"(["a", 1])"));
    // With an empty list, each item is an additional one, so the null passes and the 0 does not.
    EXPECT_FALSE(Check(R"({"items": [], "additionalItems": {"type": "null"}})", "[null, 0]", &records));
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$[1]", "$.additionalItems", "integer value found, but a null is required"}}));
    EXPECT_FALSE(Check(R"({"items": {"type": "integer"}, "minItems": 3, "maxItems": 1})", R"([1, "x"])", &records));
    // The rules on the array as a whole are reported before those on its items. The two limits
    // contradict each other on purpose, so that two items break both in one run.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$", "$", "array contains 2 items, but the minimum is 3."},
                           {"$", "$", "array contains 2 items, but the maximum is 1."},
                           {"$[1]", "$.items", "string value found, but a integer is required"},
                       }));
}

TEST(StructuredDataValidator, References) {
    // "#" stands for the root of the schema, so each "child" is checked by the whole schema again.
    const char* recursive = R"({"type": "object", "properties": {"child": {"$ref": "#"}, "n": {"type": "integer"}}})";
    std::vector<Record> records;
    EXPECT_TRUE(Check(recursive, R"({"child": {"child": {"n": 1}}})"));
    EXPECT_FALSE(Check(recursive, R"({"child": {"child": {"n": "x"}}})", &records));
    // The data path grows with each level, while the schema path starts again at the root each
    // time the reference is followed.
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$.child.child.n", "$.properties.n", "string value found, but a integer is required"}}));

    // An unresolved reference is recorded but accepts the value; the record
    // stays only when the run fails for another reason.
    const char* foreign = R"({"properties": {"a": {"$ref": "other"}, "b": {"type": "string"}}})";
    EXPECT_TRUE(Check(foreign, R"({"a": 1, "b": "s"})"));
    EXPECT_FALSE(Check(foreign, R"({"a": 1, "b": 2})", &records));
    EXPECT_EQ(records, (std::vector<Record>{
                           {"$.a", "$.properties.a", "unable to resolve $ref to \"other\"."},
                           {"$.b", "$.properties.b", "integer value found, but a string is required"},
                       }));
}

TEST(StructuredDataValidator, RemembersTheSchemaOfEachValue) {
    StructuredData schema = Json(kPersonSchema);
    StructuredData data = Json(R"({"id": 1, "x": 2})");
    ASSERT_TRUE(data.Validate(&schema, nullptr));
    // Each value keeps a pointer to the part of the schema that checked it. These pointers lead
    // into the schema tree, which must therefore live as long as they are used.
    EXPECT_EQ(data.Root()->schema, schema.Root());
    EXPECT_EQ(data.ValueForPath("$.id")->schema, schema.ValueForPath("$.properties.id"));
    // "x" is not mentioned in the schema, yet it is given a link as well.
    EXPECT_NE(data.ValueForPath("$.x")->schema, nullptr);

    // Without a schema tree the data validates against itself; without an
    // error tree the result is the same, unexplained.
    StructuredData self = Json(R"({"type": "object"})");
    EXPECT_TRUE(self.Validate(nullptr, nullptr));
    StructuredData bad = Json(R"({"name": "abcd"})");
    EXPECT_FALSE(bad.Validate(&schema, nullptr));
    // A failed run leaves the tree without a schema.
    EXPECT_EQ(bad.Schema(), nullptr);
}

TEST(StructuredDataValidator, CoreMetaSchema) {
    StructuredData meta;
    ASSERT_TRUE(StructuredDataValidator::LoadCoreMetaSchema(&meta));
    const StructuredData::Value* properties = meta.ObjectForPath("$.properties");
    ASSERT_NE(properties, nullptr);
    // The exact number of properties and the name of the first one guard against a meta-schema
    // that was loaded in part or in another order.
    EXPECT_EQ(properties->ChildCount(), 29u);
    EXPECT_STREQ(properties->FirstChild()->Name(), "type");
    EXPECT_NE(properties->ValueForName("$schema"), nullptr);

    StructuredData good = Json(kPersonSchema);
    StructuredData errors;
    // A schema is itself JSON data, so it can be validated like any other value. The error tree
    // stays empty here and is used again for the bad schema below.
    EXPECT_TRUE(good.Validate(&meta, &errors));
    EXPECT_TRUE(errors.Empty());
    StructuredData bad = Json(R"({"properties": {"a": {"type": 5, "required": "yes"}}})");
    EXPECT_FALSE(bad.Validate(&meta, &errors));
    EXPECT_FALSE(errors.Empty());
}

// Schemas that refer back to themselves without going deeper into the data
// end with a message instead of exhausting the stack or running for ever.
TEST(StructuredDataValidator, SelfReferenceEndsWithAMessage) {
    std::vector<Record> records;
    // The only alternative leads back to the root for the same value, so without a depth limit the
    // check would never reach an end.
    EXPECT_FALSE(Check(R"({"type": [{"$ref": "#"}]})", "1", &records));
    ASSERT_FALSE(records.empty());
    // Other records may surround the wanted one, so the list is searched for it. Comparing just
    // the start of the message keeps the value of the limit out of the test.
    EXPECT_NE(std::find_if(records.begin(), records.end(),
                           [](const Record& r) { return r.message.find("validation nested deeper") == 0; }),
              records.end());

    // Two alternatives that both go one level deeper: without a step limit
    // this would take 2^40 steps.
    const char* twice = R"({"type": [{"type": "array", "items": {"$ref": "#"}},
                                     {"type": "array", "items": {"$ref": "#"}}]})";
    // The data is 40 arrays deep with a 1 in the middle, which no alternative accepts. Each level
    // therefore fails its first alternative and tries the second, doubling the work every time.
    EXPECT_FALSE(Check(twice, std::string(40, '[') + "1" + std::string(40, ']'), &records));
    EXPECT_NE(std::find_if(records.begin(), records.end(),
                           [](const Record& r) { return r.message.find("validation needs more than") == 0; }),
              records.end());
}

TEST(StructuredDataValidator, EmptyTrees) {
    StructuredData empty;
    StructuredData data = Json("1");
    // An empty schema tree accepts any value. It differs from a null schema, which makes the data
    // validate against itself.
    EXPECT_TRUE(data.Validate(&empty, nullptr));
    StructuredData errors;
    // Data without a value fails whatever the schema says, and the reason is recorded as the first
    // entry of the error list.
    EXPECT_FALSE(empty.Validate(&data, &errors));
    EXPECT_STREQ(errors.StringForPath("$[0].message", nullptr), "no value to validate");
}

} // namespace
