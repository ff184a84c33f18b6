/*
 * Walks a data tree and a schema tree together and decides whether the data satisfies the schema.
 * The tree-level Validate sets the root schema, the limits and the error array, then starts the
 * node-level Validate at both roots. That one follows "$ref", checks the type and passes the value
 * to the check for its kind; the object and array checks call it again for their children, and a
 * type list calls it for its schemas. The whole recursion shares the counters, root schema and
 * error tree, so the tree-level call must come first. Failure returns as false, while the details
 * go to the error tree.
 */
#include "framework/foundation/StructuredDataValidator.h"

#include <cmath>
#include <cstring>

#include "framework/foundation/Base64.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/JsonReader.h"

namespace Vilo {

namespace {

// The JSON Schema draft 3 core meta-schema (the schema of schemas), as
// standard Base64 of its one-line JSON text.
const char* const sCoreMetaSchemaBase64 =
    "eyIkc2NoZW1hIjoiaHR0cDovL2pzb24tc2NoZW1hLm9yZy9kcmFmdC0wMy9zY2hlbWEjIiwiaWQiOiJodHRwOi8vanNvbi1zY2hl"
    "bWEub3JnL2RyYWZ0LTAzL3NjaGVtYSMiLCJ0eXBlIjoib2JqZWN0IiwicHJvcGVydGllcyI6eyJ0eXBlIjp7InR5cGUiOlsic3Ry"
    "aW5nIiwiYXJyYXkiXSwiaXRlbXMiOnsidHlwZSI6WyJzdHJpbmciLHsiJHJlZiI6IiMifV19LCJ1bmlxdWVJdGVtcyI6dHJ1ZSwi"
    "ZGVmYXVsdCI6ImFueSJ9LCJwcm9wZXJ0aWVzIjp7InR5cGUiOiJvYmplY3QiLCJhZGRpdGlvbmFsUHJvcGVydGllcyI6eyIkcmVm"
    "IjoiIyIsInR5cGUiOiJvYmplY3QifSwiZGVmYXVsdCI6e319LCJwYXR0ZXJuUHJvcGVydGllcyI6eyJ0eXBlIjoib2JqZWN0Iiwi"
    "YWRkaXRpb25hbFByb3BlcnRpZXMiOnsiJHJlZiI6IiMifSwiZGVmYXVsdCI6e319LCJhZGRpdGlvbmFsUHJvcGVydGllcyI6eyJ0"
    "eXBlIjpbeyIkcmVmIjoiIyJ9LCJib29sZWFuIl0sImRlZmF1bHQiOnt9fSwiaXRlbXMiOnsidHlwZSI6W3siJHJlZiI6IiMifSwi"
    "YXJyYXkiXSwiaXRlbXMiOnsiJHJlZiI6IiMifSwiZGVmYXVsdCI6e319LCJhZGRpdGlvbmFsSXRlbXMiOnsidHlwZSI6W3siJHJl"
    "ZiI6IiMifSwiYm9vbGVhbiJdLCJkZWZhdWx0Ijp7fX0sInJlcXVpcmVkIjp7InR5cGUiOiJib29sZWFuIiwiZGVmYXVsdCI6ZmFs"
    "c2V9LCJkZXBlbmRlbmNpZXMiOnsidHlwZSI6Im9iamVjdCIsImFkZGl0aW9uYWxQcm9wZXJ0aWVzIjp7InR5cGUiOlsic3RyaW5n"
    "IiwiYXJyYXkiLHsiJHJlZiI6IiMifV0sIml0ZW1zIjp7InR5cGUiOiJzdHJpbmcifX0sImRlZmF1bHQiOnt9fSwibWluaW11bSI6"
    "eyJ0eXBlIjoibnVtYmVyIn0sIm1heGltdW0iOnsidHlwZSI6Im51bWJlciJ9LCJleGNsdXNpdmVNaW5pbXVtIjp7InR5cGUiOiJi"
    "b29sZWFuIiwiZGVmYXVsdCI6ZmFsc2V9LCJleGNsdXNpdmVNYXhpbXVtIjp7InR5cGUiOiJib29sZWFuIiwiZGVmYXVsdCI6ZmFs"
    "c2V9LCJtaW5JdGVtcyI6eyJ0eXBlIjoiaW50ZWdlciIsIm1pbmltdW0iOjAsImRlZmF1bHQiOjB9LCJtYXhJdGVtcyI6eyJ0eXBl"
    "IjoiaW50ZWdlciIsIm1pbmltdW0iOjB9LCJ1bmlxdWVJdGVtcyI6eyJ0eXBlIjoiYm9vbGVhbiIsImRlZmF1bHQiOmZhbHNlfSwi"
    "cGF0dGVybiI6eyJ0eXBlIjoic3RyaW5nIiwiZm9ybWF0IjoicmVnZXgifSwibWluTGVuZ3RoIjp7InR5cGUiOiJpbnRlZ2VyIiwi"
    "bWluaW11bSI6MCwiZGVmYXVsdCI6MH0sIm1heExlbmd0aCI6eyJ0eXBlIjoiaW50ZWdlciJ9LCJlbnVtIjp7InR5cGUiOiJhcnJh"
    "eSIsIm1pbkl0ZW1zIjoxLCJ1bmlxdWVJdGVtcyI6dHJ1ZX0sImRlZmF1bHQiOnsidHlwZSI6ImFueSJ9LCJ0aXRsZSI6eyJ0eXBl"
    "Ijoic3RyaW5nIn0sImRlc2NyaXB0aW9uIjp7InR5cGUiOiJzdHJpbmcifSwiZm9ybWF0Ijp7InR5cGUiOiJzdHJpbmcifSwiZGl2"
    "aXNpYmxlQnkiOnsidHlwZSI6Im51bWJlciIsIm1pbmltdW0iOjAsImV4Y2x1c2l2ZU1pbmltdW0iOnRydWUsImRlZmF1bHQiOjF9"
    "LCJkaXNhbGxvdyI6eyJ0eXBlIjpbInN0cmluZyIsImFycmF5Il0sIml0ZW1zIjp7InR5cGUiOlsic3RyaW5nIix7IiRyZWYiOiIj"
    "In1dfSwidW5pcXVlSXRlbXMiOnRydWV9LCJleHRlbmRzIjp7InR5cGUiOlt7IiRyZWYiOiIjIn0sImFycmF5Il0sIml0ZW1zIjp7"
    "IiRyZWYiOiIjIn0sImRlZmF1bHQiOnt9fSwiaWQiOnsidHlwZSI6InN0cmluZyJ9LCIkcmVmIjp7InR5cGUiOiJzdHJpbmcifSwi"
    "JHNjaGVtYSI6eyJ0eXBlIjoic3RyaW5nIiwiZm9ybWF0IjoidXJpIn19LCJkZXBlbmRlbmNpZXMiOnsiZXhjbHVzaXZlTWluaW11"
    "bSI6Im1pbmltdW0iLCJleGNsdXNpdmVNYXhpbXVtIjoibWF4aW11bSJ9LCJkZWZhdWx0Ijp7fX0=";

// Validation calls allowed per value of the data: a run needing more fails,
// so that schemas with alternatives that refer back to themselves cannot
// make a run take exponential time.
constexpr long kStepsPerValue = 16;

using Value = StructuredData::Value;

// Keyword readers: a keyword of an unexpected type counts as absent, except
// that integer keywords accept numbers.
bool IntegerKeyword(const Value* schema, const char* name, int* out) {
    // On false, *out is left unwritten. An integer is cut to 32 bits, so a -1 that the binary form
    // gave back as 4294967295 becomes -1 again.
    const Value* v = schema->ValueForName(name);
    if (v == nullptr || !v->IsNumber()) {
        return false;
    }
    if (v->IsInteger()) {
        *out = static_cast<int>(v->GetInteger()); // compared as signed 32-bit
        return true;
    }
    const double number = v->GetNumber();
    // NaN has to go before the clamp: fmin would return its other operand, turning NaN into the
    // limit 2147483647. Other numbers are clamped and lose their fraction, so 1e12 gives
    // 2147483647 and 2.9 gives 2.
    if (std::isnan(number)) {
        return false;
    }
    *out = static_cast<int>(std::fmax(std::fmin(number, 2147483647.0), -2147483648.0));
    return true;
}

// Accepts both number kinds; an integer limit of 5 arrives as 5.0. *out is written on success
// only, so callers test the result before they read it.
bool NumberKeyword(const Value* schema, const char* name, double* out) {
    const Value* v = schema->ValueForName(name);
    if (v == nullptr || !v->IsNumber()) {
        return false;
    }
    *out = v->GetNumber();
    return true;
}

// A missing flag, a flag of another type and a false flag all give false, which makes false the
// default of "required" and of the exclusive flags.
bool BooleanKeyword(const Value* schema, const char* name) {
    const Value* v = schema->ValueForName(name);
    return v != nullptr && v->IsBoolean() && v->GetBoolean();
}

// Gives the empty name for an unnamed value, as ValueForName does in its comparison, and keeps a
// null pointer out of the path strings built from it.
const char* NameOf(const Value* v) {
    return v->Name() != nullptr ? v->Name() : "";
}

std::string IndexStep(unsigned index) {
    return "[" + std::to_string(index) + "]";
}

} // namespace

// The position of a word must equal its StructuredData type code: a found position is returned as
// a code, and messages index this table with the type of a value.
const char* const StructuredDataValidator::kSchemaTypeStrings[8] = {"null",    "string", "number", "integer",
                                                                     "boolean", "object", "array",  "any"};

// An empty object has no keywords, so no rule can reject a value. Its children are still visited,
// each with this same schema, so they count towards the depth and step limits. The static tree is
// built on the first call and lives until the program ends, which keeps pointers to its root valid
// between runs.
const StructuredData::Value* StructuredDataValidator::DefaultSchema() {
    static const StructuredData sDefaultSchema = [] {
        StructuredData tree;
        tree.BeginObject();
        tree.EndObject();
        return tree;
    }();
    return sDefaultSchema.Root();
}

// Leaves maxSteps at 0, so a node-level Validate called before the tree-level one fails at its
// first step.
StructuredDataValidator::StructuredDataValidator()
    : rootSchema(nullptr), errors(nullptr), depth(0), steps(0), maxSteps(0), limitReported(false) {}

// Decodes into the text buffer that the tree itself supplies, and the reader then parses from that
// same buffer into the tree.
bool StructuredDataValidator::LoadCoreMetaSchema(StructuredData* tree) {
    Base64 base64;
    Buffer* text = tree->GetBufferForTextRead();
    base64.Decode(text, reinterpret_cast<const unsigned char*>(sCoreMetaSchemaBase64),
                  std::strlen(sCoreMetaSchemaBase64));
    JsonReader reader;
    return reader.Read(text, tree, nullptr);
}

// The loop stops before Any, so "any" itself, a null word and an unknown word share the final
// return. The comparison is case-sensitive: "String" counts as unknown and therefore accepts every
// type.
int StructuredDataValidator::SchemaValueTypeFromString(const char* word) {
    for (int code = 0; word != nullptr && code < StructuredData::Any; ++code) {
        if (std::strcmp(word, kSchemaTypeStrings[code]) == 0) {
            return code;
        }
    }
    return StructuredData::Any;
}

// Resets the shared state before the recursion starts. With a null schema the data is checked
// against itself as its own schema. The result handed back is the one that closing the error array
// gives for ok.
bool StructuredDataValidator::Validate(StructuredData* data, const StructuredData* schema,
                                       StructuredData* errorTree) {
    const StructuredData* schemaTree = schema != nullptr ? schema : data;
    // A schema tree without a root is the empty schema, which accepts anything.
    rootSchema = schemaTree->Root() != nullptr ? schemaTree->Root() : DefaultSchema();
    rootSchemaPath = "$";
    depth = 0;
    steps = 0;
    // The 64 extra values give small data a usable budget: 10 values allow 16 * (10 + 64) = 1184
    // steps, and even an empty tree gets 1024.
    maxSteps = kStepsPerValue * (static_cast<long>(data->Size()) + 64);
    limitReported = false;

    ErrorArray records(errorTree, "validationErrors");
    errors = records.Tree();
    bool ok;
    // Data without a root fails even against the empty schema, since there is no value to start
    // from.
    if (data->Root() == nullptr) {
        AppendValidationError("$", "$", "no value to validate");
        ok = false;
    } else {
        ok = Validate(data->Root(), rootSchema, "$", "$");
    }
    return records.End(ok);
}

// Checks one value against one schema; the two paths serve the error records and do not affect the
// result. A type list can call this again for the same value, so the depth grows with schema
// nesting as well as with data nesting.
bool StructuredDataValidator::Validate(const Value* value, const Value* schema, const std::string& path,
                                       const std::string& schemaPath) {
    // The depth is tested first, so a call refused for its depth uses no step. With a budget of
    // 1184 the 1185th step fails, and so does each later one, because steps never goes down during
    // a run; that lets a run over its budget unwind quickly.
    if (depth >= kMaxDepth || ++steps > maxSteps) {
        // Many pending calls can hit a limit in the same run; the flag keeps each of them from
        // adding its own record.
        if (!limitReported) {
            AppendValidationError(path, schemaPath,
                                  depth >= kMaxDepth ? StrFormat("validation nested deeper than %d levels", kMaxDepth)
                                                     : StrFormat("validation needs more than %I64d steps", static_cast<long long>(maxSteps)));
            limitReported = true;
        }
        return false;
    }
    ++depth;
    // A copy, because following "$ref" replaces the path, and later records have to name the
    // schema that was really used.
    std::string usedPath = schemaPath;
    const Value* used = ResolveSchemaRef(value, schema, path, usedPath);
    bool ok = false;
    // The type decides first: on 0 no other keyword is looked at and ok stays false.
    switch (ValidateType(value, used, path, usedPath)) {
    case 1:
        // Null and boolean values have no keywords of their own here, so passing the type check is
        // enough.
        switch (value->Type()) {
        case StructuredData::String: ok = ValidateString(value, used, path, usedPath); break;
        case StructuredData::Number:
        case StructuredData::Integer: ok = ValidateNumber(value, used, path, usedPath); break;
        case StructuredData::Object: ok = ValidateObject(value, used, path, usedPath); break;
        case StructuredData::Array: ok = ValidateArray(value, used, path, usedPath); break;
        default: ok = true; break;
        }
        break;
    // An alternative schema has accepted the whole value, so the keywords that stand beside "type"
    // in this schema are skipped.
    case 2: ok = true; break;
    default: break;
    }
    // Each path past the increment has to come through here. A return placed in between would
    // leave depth too high for all the siblings that follow.
    --depth;
    // Notes on the value which schema accepted it. This runs after the nested calls, so when an
    // alternative of a type list accepted the same value, the outer schema replaces the one noted
    // there. The pointer leads into the schema tree or the shared default schema, so the schema
    // tree must outlive its use.
    if (ok) {
        value->schema = used;
    }
    return ok;
}

// A string "$ref" replaces the schema entirely, and keywords beside it are not read. It follows
// one step: the returned root is not searched for a "$ref" of its own, so this cannot loop.
const StructuredData::Value* StructuredDataValidator::ResolveSchemaRef(const Value*, const Value* schema,
                                                                       const std::string& path,
                                                                       std::string& schemaPath) {
    const Value* ref = schema->ValueForName("$ref");
    if (ref == nullptr || !ref->IsString()) {
        return schema;
    }
    if (std::strcmp(ref->GetString(), "#") == 0) {
        schemaPath = rootSchemaPath;
        return rootSchema;
    }
    // The record is added, but the value goes on with the default schema, so the lookup itself
    // does not make the value fail. The path "<default>" marks records made further down.
    AppendValidationError(path, schemaPath, StrFormat("unable to resolve $ref to \"%s\".", ref->GetString()));
    schemaPath = "<default>";
    return DefaultSchema();
}

// Returns 1 when there is no usable "type", so the remaining keywords still apply. A list is tried
// in order until an entry accepts; an empty list accepts nothing.
int StructuredDataValidator::ValidateType(const Value* value, const Value* schema, const std::string& path,
                                          const std::string& schemaPath) {
    const Value* type = schema->ValueForName("type");
    if (type == nullptr) {
        return 1;
    }
    if (type->IsString()) {
        return ValidateSimpleType(value, type->GetString(), path, schemaPath) ? 1 : 0;
    }
    if (!type->IsArray()) {
        return 1;
    }
    // Alternatives: the first that accepts drops the records of those before it.
    const unsigned mark = errors != nullptr ? errors->Mark() : 0;
    // Counts along with the entries for the schema path, so a failure inside the second
    // alternative is recorded under ".type[1]".
    unsigned index = 0;
    for (const Value* e = type->ChildrenBegin(); e != type->ChildrenEnd(); e = e->Next(), ++index) {
        int accepted = 0;
        // A matching word gives 1, not 2, so keywords beside the list still count: with the types
        // "string" and "integer" and a maxLength of 3, "abcd" is rejected afterwards. An entry
        // that is not a string is used as a schema; a bare 5 holds no keywords and so rejects
        // nothing.
        if (e->IsString()) {
            accepted = ValidateSimpleType(value, e->GetString(), path, schemaPath) ? 1 : 0;
        } else if (Validate(value, e, path, schemaPath + ".type" + IndexStep(index))) {
            accepted = 2;
        }
        if (accepted != 0) {
            if (errors != nullptr) {
                errors->Rewind(mark);
            }
            return accepted;
        }
    }
    // No entry accepted, so the records of all the alternatives stay and show why each one failed.
    return 0;
}

// An integer satisfies "number", but a value stored as Number does not satisfy "integer", even
// when it has no fraction, because the stored type is compared and not the amount.
bool StructuredDataValidator::ValidateSimpleType(const Value* value, const char* typeWord, const std::string& path,
                                                 const std::string& schemaPath) {
    const int required = SchemaValueTypeFromString(typeWord);
    const int found = value->Type();
    if (required == StructuredData::Any || found == required ||
        (required == StructuredData::Number && found == StructuredData::Integer)) {
        return true;
    }
    AppendValidationError(path, schemaPath,
                          StrFormat("%s value found, but a %s is required", kSchemaTypeStrings[found],
                                    kSchemaTypeStrings[required]));
    return false;
}

// Both limits are inclusive: with maxLength 3, "abc" passes and "abcd" fails. The first broken
// limit returns, so a string gets at most one record here.
bool StructuredDataValidator::ValidateString(const Value* value, const Value* schema, const std::string& path,
                                             const std::string& schemaPath) {
    // strlen counts bytes, so a character that takes two bytes in UTF-8 adds 2 to the length.
    const int length = static_cast<int>(std::strlen(value->GetString()));
    // Left unset until IntegerKeyword succeeds; the && in each condition keeps it from being read
    // before that.
    int limit;
    if (IntegerKeyword(schema, "minLength", &limit) && length < limit) {
        AppendValidationError(path, schemaPath,
                              StrFormat("string length (%d) is less than minLength (%d)", length, limit));
        return false;
    }
    if (IntegerKeyword(schema, "maxLength", &limit) && length > limit) {
        AppendValidationError(path, schemaPath,
                              StrFormat("string length (%d) is greater than maxLength (%d)", length, limit));
        return false;
    }
    return true;
}

// Integers are compared as doubles too, so one set of rules serves both kinds. The first broken
// rule returns.
bool StructuredDataValidator::ValidateNumber(const Value* value, const Value* schema, const std::string& path,
                                             const std::string& schemaPath) {
    const double number = value->GetNumber();
    struct Bound {
        const char* keyword;
        const char* exclusiveKeyword;
        const char* comparison;
        bool lower;
    };
    // Each row pairs a bound with its exclusive flag and its wording, so the loop handles both
    // directions. An exclusive flag without its bound has no effect, because the row is skipped.
    static const Bound kBounds[] = {{"minimum", "exclusiveMinimum", "less than", true},
                                    {"maximum", "exclusiveMaximum", "greater than", false}};
    double limit;
    for (const Bound& bound : kBounds) {
        if (!NumberKeyword(schema, bound.keyword, &limit)) {
            continue;
        }
        const bool exclusive = BooleanKeyword(schema, bound.exclusiveKeyword);
        // Tests for being inside rather than outside, so a NaN on either side fails, as each
        // comparison with it is false. With minimum 5 the value 5 passes; with exclusiveMinimum as
        // well it fails as "less than or equal to exclusive minimum".
        const bool inside = bound.lower ? (exclusive ? number > limit : number >= limit)
                                        : (exclusive ? number < limit : number <= limit);
        if (!inside) {
            AppendValidationError(path, schemaPath,
                                  StrFormat("number (%f) is %s%s %s (%f)", number, bound.comparison,
                                            exclusive ? " or equal to exclusive" : "", bound.keyword, limit));
            return false;
        }
    }
    // 7.5 by 2.5 leaves 0 and passes; 7 by 2 leaves 1 and fails. A divisor of 0 gives NaN, which
    // is unequal to 0, so the number is rejected.
    if (NumberKeyword(schema, "divisibleBy", &limit) && std::fmod(number, limit) != 0) {
        AppendValidationError(path, schemaPath,
                              StrFormat("number (%f) is not evenly divisble by (%f)", number, limit));
        return false;
    }
    return true;
}

// Makes two passes: one over the members that are present, one over the schema's properties for
// those missing. Neither stops at a failure, so one run can report several members.
bool StructuredDataValidator::ValidateObject(const Value* value, const Value* schema, const std::string& path,
                                             const std::string& schemaPath) {
    const Value* properties = schema->ObjectForName("properties");
    const Value* additional = schema->ValueForName("additionalProperties");
    bool ok = true;
    for (const Value* member = value->ChildrenBegin(); member != value->ChildrenEnd(); member = member->Next()) {
        const char* name = NameOf(member);
        const std::string memberPath = path + "." + name;
        // A schema under "properties" takes precedence, and additionalProperties is considered for
        // the other names only. The member "age" of "user" gets the data path "$.user.age".
        const Value* memberSchema = properties != nullptr ? properties->ValueForName(name) : nullptr;
        std::string memberSchemaPath;
        if (memberSchema != nullptr) {
            memberSchemaPath = schemaPath + ".properties." + name;
        } else if (additional == nullptr) {
            // The parentheses in the path mark a schema that stands in for an absent keyword.
            memberSchema = DefaultSchema();
            memberSchemaPath = schemaPath + ".(additionalProperties)";
        } else if (additional->IsObject()) {
            memberSchema = additional;
            memberSchemaPath = schemaPath + ".additionalProperties";
        } else {
            AppendValidationError(memberPath, schemaPath + ".additionalProperties",
                                  StrFormat("additional property \"%s\" found, but not allowed", name));
            ok = false;
            continue;
        }
        if (!Validate(member, memberSchema, memberPath, memberSchemaPath)) {
            ok = false;
        }
    }
    if (properties != nullptr) {
        for (const Value* p = properties->ChildrenBegin(); p != properties->ChildrenEnd(); p = p->Next()) {
            // "required" is a flag inside each property's own schema, read here before a "$ref" in
            // that schema is followed. A member holding null counts as present, since the lookup
            // finds its record. The error path names the object, as the missing member has none.
            if (BooleanKeyword(p, "required") && value->ValueForName(NameOf(p)) == nullptr) {
                AppendValidationError(path, schemaPath + ".properties." + NameOf(p),
                                      StrFormat("required property \"%s\" is missing.", NameOf(p)));
                ok = false;
            }
        }
    }
    return ok;
}

// A wrong item count does not end the check; the elements are still visited, so their errors
// appear in the same run.
bool StructuredDataValidator::ValidateArray(const Value* value, const Value* schema, const std::string& path,
                                            const std::string& schemaPath) {
    const unsigned count = value->ChildCount();
    bool ok = true;
    int limit;
    // The count is widened to a signed type because comparing unsigned with int would convert the
    // limit: a minItems of -1 would become 4294967295 and reject the array.
    if (IntegerKeyword(schema, "minItems", &limit) && static_cast<long long>(count) < limit) {
        AppendValidationError(path, schemaPath,
                              StrFormat("array contains %u items, but the minimum is %d.", count, limit));
        ok = false;
    }
    if (IntegerKeyword(schema, "maxItems", &limit) && static_cast<long long>(count) > limit) {
        AppendValidationError(path, schemaPath,
                              StrFormat("array contains %u items, but the maximum is %d.", count, limit));
        ok = false;
    }
    const Value* items = schema->ValueForName("items");
    if (items != nullptr && !items->IsContainer()) {
        items = nullptr;
    }
    const Value* additional = schema->ValueForName("additionalItems");
    // The schema of the element at the same index of a tuple.
    const Value* tupleSchema = items != nullptr && items->IsArray() ? items->ChildrenBegin() : nullptr;
    unsigned index = 0;
    for (const Value* element = value->ChildrenBegin(); element != value->ChildrenEnd();
         element = element->Next(), ++index) {
        const std::string elementPath = path + IndexStep(index);
        const Value* elementSchema = nullptr;
        std::string elementSchemaPath;
        // Without usable "items" each element gets the default schema, and additionalItems is not
        // consulted.
        if (items == nullptr) {
            elementSchema = DefaultSchema();
            elementSchemaPath = schemaPath + ".(items)";
        } else if (items->IsObject()) {
            elementSchema = items;
            elementSchemaPath = schemaPath + ".items";
        } else if (tupleSchema != items->ChildrenEnd()) {
            elementSchema = tupleSchema;
            elementSchemaPath = schemaPath + ".items" + IndexStep(index);
            tupleSchema = tupleSchema->Next();
        } else if (additional == nullptr) {
            elementSchema = DefaultSchema();
            elementSchemaPath = schemaPath + ".(additionalItems)";
        } else if (additional->IsObject()) {
            elementSchema = additional;
            elementSchemaPath = schemaPath + ".additionalItems";
        }
        if (elementSchema == nullptr) {
            AppendValidationError(elementPath, schemaPath,
                                  StrFormat("additional item [%u] found, but not allowed", index));
            ok = false;
        } else if (!Validate(element, elementSchema, elementPath, elementSchemaPath)) {
            ok = false;
        }
    }
    return ok;
}

// Adds a record only; callers must set their own result to false. Without an error tree, or when
// the record cannot be opened, the message is dropped and validation goes on.
void StructuredDataValidator::AppendValidationError(const std::string& path, const std::string& schemaPath,
                                                    const std::string& message) {
    if (errors == nullptr || !errors->BeginObject()) {
        return;
    }
    errors->AddString("property", path);
    errors->AddString("schema", schemaPath);
    errors->AddString("message", message);
    errors->EndObject();
}

} // namespace Vilo
