#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace Vilo {

// A JSON-shaped document tree held in two flat blocks: the value records in
// pre-order (a container is followed by all its descendants) and one string
// area holding every name and string, shared by interning.
//
// A tree is built with Add/Begin/End calls, read from JSON text (JsonReader)
// or from its binary form, and read through the const accessors once it is
// readable. Containers hold at most 65,535 children and descendants: an add
// beyond that is refused (the add returns false and nothing is added).
class StructuredData {
public:
    enum ValueType : int32_t {
        Null = 0,
        String = 1,
        Number = 2,
        Integer = 3,
        Boolean = 4,
        Object = 5,
        Array = 6,
        Any = 7 // a schema type word only; never built
    };

    enum State : int32_t {
        StateBuilding = 0, // names and strings are offsets into the string area
        StateReadable = 1, // they are pointers into the string area
        StateText = 2      // the area holds JSON text; they point into it
    };

    // Children and descendants of one container (16-bit counts).
    static constexpr unsigned kMaxCount = 0xFFFF;
    // Containers nested in one another; deeper ones are refused.
    static constexpr unsigned kMaxDepth = 256;

    class Value {
    public:
        ValueType type;
        const char* name;
        union Payload {
            const char* string;
            double number;
            long long integer;
            bool boolean;
            struct {
                uint16_t children;
                uint16_t descendants;
            } counts;
        } payload;
        // The schema value that last validated this value.
        mutable const Value* schema;

        ValueType Type() const { return type; }
        bool IsNull() const { return type == Null; }
        bool IsString() const { return type == String; }
        bool IsNumber() const { return type == Number || type == Integer; }
        bool IsInteger() const { return type == Integer; }
        bool IsBoolean() const { return type == Boolean; }
        bool IsObject() const { return type == Object; }
        bool IsArray() const { return type == Array; }
        bool IsContainer() const { return type == Object || type == Array; }
        bool HasName() const { return name != nullptr && name[0] != 0; }

        const char* Name() const { return name; }
        const char* GetString() const { return payload.string; }
        long long GetInteger() const { return payload.integer; }
        bool GetBoolean() const { return payload.boolean; }
        double GetNumber() const;
        unsigned ChildCount() const { return payload.counts.children; }

        const Value* FirstChild() const { return this + 1; }
        const Value* ChildrenBegin() const { return this + 1; }
        const Value* ChildrenEnd() const { return this + payload.counts.descendants + 1; }
        const Value* Next() const { return IsContainer() ? ChildrenEnd() : this + 1; }

        const Value* ValueAtIndex(int i) const;
        const Value* ValueForName(const char* name) const;
        long long IntegerForName(const char* name, long long defaultValue) const;
        double NumberForName(const char* name, double defaultValue) const;
        const Value* ObjectForName(const char* name) const;
        // A relative path of steps ".name", "['name']" and "[n]".
        const Value* ValueForPath(const char* path) const;
        double NumberForPath(const char* path, double defaultValue) const;
        bool IsNamed(const char* begin, const char* end) const;
        // The schema's default for a missing member: none is ever supplied.
        const Value* DefaultValueForProperty(const char* nameBegin, const char* nameEnd) const;

        // The value as text: strings as they are, numbers in their shortest
        // exact form, "null", "true", "false"; containers give nothing.
        void AppendValueToString(std::string& out) const;
        std::string StringValue() const;
        // URL parameters: "?name=value&..." for an object, arrays joined by ','.
        void AppendToQueryString(std::string& out) const;
    };

    static constexpr const char* noName = nullptr;

    StructuredData();
    StructuredData(const StructuredData& other);
    StructuredData& operator=(const StructuredData& other);
    void Clone(const StructuredData& other);
    void Clear();

    unsigned Size() const { return static_cast<unsigned>(values.size()); }
    bool Empty() const { return values.empty(); }
    bool Readable() const { return state != StateBuilding; }
    const Value* Root() const { return values.empty() ? nullptr : values.data(); }
    const Value* ValueAtIndex(int i) const;

    // Building. Names may be null or "" for none. Each returns false when the
    // value was refused: a container count would overflow, or the containers
    // would nest deeper than kMaxDepth.
    bool AddNull(const char* name);
    bool AddString(const char* name, const char* text);
    bool AddString(const char* name, const std::string& text);
    bool AddNumber(const char* name, double value);
    bool AddInteger(const char* name, long long value);
    bool AddBoolean(const char* name, bool value);
    bool BeginObject(const char* name);
    bool BeginObject();
    bool BeginArray(const char* name);
    // Close the innermost open container whatever its kind; nothing when none
    // is open.
    void EndObject();
    void EndArray();
    Value* AddValue(const char* name, ValueType type);
    bool BeginContainer(const char* name, ValueType type);
    void EndContainer(ValueType type);
    unsigned Mark() const { return Size(); }
    void Rewind(unsigned mark);
    void Pop();

    // Lookups by path from the root; the path begins with '$'.
    const Value* ValueForPath(const char* path) const;
    const char* StringForPath(const char* path, const char* defaultValue) const;
    long long IntegerForPath(const char* path, long long defaultValue) const;
    const Value* ObjectForPath(const char* path) const;
    const Value* ArrayForPath(const char* path) const;
    void AppendToQueryString(std::string& out) const;

    // The binary form ("TNSD", version 1), appended to out.
    void WriteToBuffer(Buffer* out);
    // Replaces the tree with one read from the binary form at in's read
    // position. Damaged data of any kind gives false and an empty readable tree.
    bool ReadFromBuffer(const Buffer* in);
    // Clears the tree for JSON text: the caller places the text in the
    // returned area and hands it to JsonReader, whose values point into it.
    Buffer* GetBufferForTextRead();
    bool Validate(const StructuredData* schema, StructuredData* errors);

    const StructuredData* Schema() const { return schema; }

private:
    // Before a value is added: a text tree whose new strings lie outside its
    // text is compacted, and a readable tree turns its pointers back into
    // offsets, so that appending to the area moves nothing that is referenced.
    void PrepareToAdd(const char* name, const char* text);
    // After a value is added or a container closed: once no container is open,
    // a tree being built becomes readable.
    void FinishIfComplete();
    // The record appended for a new value with its name and, for a string, its
    // text stored; null when it was refused.
    Value* NewValue(const char* name, ValueType type, const char* text);
    // The form a string takes in a record: in a text tree the pointer itself,
    // otherwise its offset in the area (EmbufferString) in the pointer field.
    bool InternalizeString(const char* text, const char** stored);
    bool EmbufferString(const char* text, size_t* offset);
    void ConvertStringOffsetsToPointers();
    void ConvertStringPointersToOffsets();
    void MakeStringsCompact();
    // Asked for every value a reader adds: inline, with the area's bounds
    // taken from the buffer's fields.
    bool InText(const char* text) const {
        if (text == nullptr || strings.mData.empty()) {
            return false;
        }
        // As addresses: the text may lie in another block altogether.
        const uintptr_t at = reinterpret_cast<uintptr_t>(text);
        const uintptr_t base = reinterpret_cast<uintptr_t>(strings.mData.data());
        const uintptr_t length = (static_cast<uintptr_t>(strings.mDataBitSize) + 7) / 8;
        return at >= base && at - base < length;
    }
    const char* AreaBase() const;

    Buffer strings;
    std::vector<Value> values;
    State state;
    std::vector<unsigned> openContainers;
    const StructuredData* schema;
};

// The array of error records that one run of a reader or validator keeps in
// an optional error tree. The array is begun at construction; Tree() is the
// tree to append records to, null without a tree or when the tree is full.
// End closes the array after a failure and, after a success, removes it so
// that the tree is left as it was.
class ErrorArray {
public:
    ErrorArray(StructuredData* tree, const char* name);
    StructuredData* Tree() const { return tree; }
    // Returns ok.
    bool End(bool ok);

private:
    StructuredData* tree;
    unsigned mark;
};

// Path steps of ValueForPath. jpathName parses ".name" or "['name']" and
// returns the rest of the path with the name's bounds; jpathIndex parses
// "[n]" and returns the rest with the index. Both return null when the path
// does not start with such a step.
const char* jpathName(const char* path, const char** nameBegin, const char** nameEnd);
const char* jpathIndex(const char* path, long* index);

// Appends the shortest text that reads back as exactly the same double.
void AppendShortestNumber(std::string& out, double value);

} // namespace Vilo
