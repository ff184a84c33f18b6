#pragma once

#include <string>

#include "framework/foundation/StructuredData.h"

namespace Vilo {

// Checks a StructuredData tree against a schema tree written in a subset of
// JSON Schema draft 3: "type" (a word or a list of words and schemas),
// "properties" with "required", "additionalProperties", "items" (one schema
// or a tuple), "additionalItems", "minItems", "maxItems", "minLength",
// "maxLength", "minimum", "maximum" with their exclusive flags, "divisibleBy"
// and "$ref" to "#". Failures are appended to an optional error tree as
// records {"property", "schema", "message"} in an array "validationErrors".
//
// A validator lives for one run. Keyword values of an unexpected type are
// ignored, except that integer keywords accept numbers. A run that nests
// deeper than kMaxDepth (deep data, or schemas that refer back to themselves
// without going deeper into the data) or takes too many steps fails with a
// message.
class StructuredDataValidator {
public:
    using Value = StructuredData::Value;

    static constexpr int kMaxDepth = 512;

    StructuredDataValidator();

    // Validates data's root against schema's root (data itself when schema is
    // null); errors may be null.
    bool Validate(StructuredData* data, const StructuredData* schema, StructuredData* errors);

    // The draft 3 core meta-schema, read into tree.
    static bool LoadCoreMetaSchema(StructuredData* tree);

    bool Validate(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    // The schema to use for a schema that may hold "$ref"; updates schemaPath.
    const Value* ResolveSchemaRef(const Value* value, const Value* schema, const std::string& path,
                                  std::string& schemaPath);
    // 0 rejected, 1 type accepted (go on with the rules), 2 accepted whole by
    // an alternative schema of a type list.
    int ValidateType(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    bool ValidateSimpleType(const Value* value, const char* typeWord, const std::string& path,
                            const std::string& schemaPath);
    bool ValidateString(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    bool ValidateNumber(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    bool ValidateObject(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    bool ValidateArray(const Value* value, const Value* schema, const std::string& path, const std::string& schemaPath);
    void AppendValidationError(const std::string& path, const std::string& schemaPath, const std::string& message);

    // The type code of a type word; any unknown word gives Any.
    static int SchemaValueTypeFromString(const char* word);

    static const char* const kSchemaTypeStrings[8];

private:
    // The empty-object schema that accepts any value, built once.
    static const Value* DefaultSchema();

    const Value* rootSchema;
    std::string rootSchemaPath;
    StructuredData* errors;
    int depth;
    long steps;
    long maxSteps;
    bool limitReported;
};

} // namespace Vilo
