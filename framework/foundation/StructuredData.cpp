#include "framework/foundation/StructuredData.h"

#include <cstring>
#include <string_view>

#include "framework/foundation/StructuredDataValidator.h"

namespace Vilo {

namespace {

// While a tree is built, names and strings hold offsets in their pointer fields.
const char* OffsetAsPointer(size_t offset) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(offset));
}

size_t PointerAsOffset(const char* pointer) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Finds the string with its terminating 0 in the area (whose byte 0 is 0) or
// appends it there; gives its offset. False when the area would grow past
// what a buffer holds.
bool InternString(std::vector<unsigned char>& area, const char* text, size_t* offset) {
    if (area.empty()) {
        area.push_back(0);
    }
    const size_t len = text ? std::strlen(text) : 0;
    if (len == 0) {
        *offset = 0;
        return true;
    }
    // The string with its terminating 0, found anywhere in the area (also at
    // the tail of a longer string), is shared.
    const std::string_view haystack(reinterpret_cast<const char*>(area.data()), area.size());
    const size_t found = haystack.find(std::string_view(text, len + 1));
    if (found != std::string_view::npos) {
        *offset = found;
        return true;
    }
    if (area.size() + len + 1 > static_cast<size_t>(Buffer::kMaxBytes)) {
        return false;
    }
    *offset = area.size();
    area.insert(area.end(), text, text + len + 1);
    return true;
}

} // namespace

StructuredData::StructuredData() : state(StateBuilding), schema(nullptr) {}

StructuredData::StructuredData(const StructuredData& other) : state(StateBuilding), schema(nullptr) {
    Clone(other);
}

StructuredData& StructuredData::operator=(const StructuredData& other) {
    Clone(other);
    return *this;
}

void StructuredData::Clone(const StructuredData& other) {
    if (this == &other) {
        return;
    }
    strings = other.strings;
    values = other.values;
    openContainers = other.openContainers;
    state = other.state;
    schema = other.schema;
    if (state == StateBuilding) {
        return;
    }
    // Pointers into the other tree's area move to the same place in ours.
    const char* from = other.AreaBase();
    const char* to = AreaBase();
    for (Value& v : values) {
        if (v.name != nullptr) {
            v.name = to + (v.name - from);
        }
        if (v.type == String) {
            v.payload.string = to + (v.payload.string - from);
        }
    }
}

void StructuredData::Clear() {
    state = StateBuilding;
    strings.Clear();
    values.clear();
    openContainers.clear();
    schema = nullptr;
}

const StructuredData::Value* StructuredData::ValueAtIndex(int i) const {
    return i >= 0 && i < static_cast<int>(values.size()) ? &values[i] : nullptr;
}

const char* StructuredData::AreaBase() const {
    return reinterpret_cast<const char*>(strings.GetDataPtr());
}

// ---------------------------------------------------------------------------
// Building

inline void StructuredData::PrepareToAdd(const char* name, const char* text) {
    if (state == StateText) {
        const bool nameInPlace = name == nullptr || name[0] == 0 || InText(name);
        const bool textInPlace = text == nullptr || InText(text);
        if (nameInPlace && textInPlace) {
            return;
        }
        MakeStringsCompact();
    }
    if (state == StateReadable) {
        ConvertStringPointersToOffsets();
        state = StateBuilding;
    }
}

inline bool StructuredData::InternalizeString(const char* text, const char** stored) {
    if (state == StateText) {
        *stored = InText(text) ? text : nullptr;
        return true;
    }
    size_t offset;
    if (!EmbufferString(text, &offset)) {
        return false;
    }
    *stored = OffsetAsPointer(offset);
    return true;
}

bool StructuredData::EmbufferString(const char* text, size_t* offset) {
    if (!InternString(strings.mData, text, offset)) {
        return false;
    }
    strings.mDataBitSize = static_cast<int>(strings.mData.size()) * 8;
    return true;
}

StructuredData::Value* StructuredData::NewValue(const char* name, ValueType type, const char* text) {
    PrepareToAdd(name, text);
    // The outermost open container has the most descendants.
    if (!openContainers.empty() && values[openContainers.front()].payload.counts.descendants >= kMaxCount) {
        return nullptr;
    }
    Value v{};
    v.type = type;
    v.schema = nullptr;
    if (!InternalizeString(name, &v.name) || (type == String && !InternalizeString(text, &v.payload.string))) {
        return nullptr;
    }
    for (unsigned index : openContainers) {
        ++values[index].payload.counts.descendants;
    }
    if (!openContainers.empty()) {
        ++values[openContainers.back()].payload.counts.children;
    }
    values.push_back(v);
    return &values.back();
}

inline void StructuredData::FinishIfComplete() {
    if (openContainers.empty() && state == StateBuilding) {
        ConvertStringOffsetsToPointers();
        state = StateReadable;
    }
}

StructuredData::Value* StructuredData::AddValue(const char* name, ValueType type) {
    Value* v = NewValue(name, type, type == String ? "" : nullptr);
    if (v != nullptr) {
        FinishIfComplete();
    }
    return v;
}

bool StructuredData::AddNull(const char* name) {
    return AddValue(name, Null) != nullptr;
}

bool StructuredData::AddString(const char* name, const char* text) {
    if (NewValue(name, String, text ? text : "") == nullptr) {
        return false;
    }
    FinishIfComplete();
    return true;
}

bool StructuredData::AddString(const char* name, const std::string& text) {
    return AddString(name, text.c_str());
}

bool StructuredData::AddNumber(const char* name, double value) {
    Value* v = AddValue(name, Number);
    if (v != nullptr) {
        v->payload.number = value;
    }
    return v != nullptr;
}

bool StructuredData::AddInteger(const char* name, long long value) {
    Value* v = AddValue(name, Integer);
    if (v != nullptr) {
        v->payload.integer = value;
    }
    return v != nullptr;
}

bool StructuredData::AddBoolean(const char* name, bool value) {
    Value* v = AddValue(name, Boolean);
    if (v != nullptr) {
        v->payload.boolean = value;
    }
    return v != nullptr;
}

bool StructuredData::BeginContainer(const char* name, ValueType type) {
    if (openContainers.size() >= kMaxDepth) {
        return false;
    }
    const unsigned index = Size();
    if (NewValue(name, type, nullptr) == nullptr) {
        return false;
    }
    openContainers.push_back(index);
    return true;
}

void StructuredData::EndContainer(ValueType) {
    if (openContainers.empty()) {
        return;
    }
    openContainers.pop_back();
    FinishIfComplete();
}

bool StructuredData::BeginObject(const char* name) {
    return BeginContainer(name, Object);
}

bool StructuredData::BeginObject() {
    return BeginContainer(noName, Object);
}

bool StructuredData::BeginArray(const char* name) {
    return BeginContainer(name, Array);
}

void StructuredData::EndObject() {
    EndContainer(Object);
}

void StructuredData::EndArray() {
    EndContainer(Array);
}

void StructuredData::Rewind(unsigned mark) {
    while (Size() > mark) {
        Pop();
    }
}

void StructuredData::Pop() {
    if (values.empty()) {
        return;
    }
    values.pop_back();
    const size_t removed = values.size();
    if (!openContainers.empty() && openContainers.back() == removed) {
        openContainers.pop_back();
    }
    // Walk down the containers whose range reached the removed record: each
    // loses a descendant and is open again; the innermost loses a child.
    Value* innermost = nullptr;
    size_t i = 0;
    while (i < removed) {
        Value& v = values[i];
        const size_t end = v.IsContainer() ? i + v.payload.counts.descendants + 1 : i + 1;
        if (end > removed) {
            --v.payload.counts.descendants;
            if (openContainers.empty() || openContainers.back() < i) {
                openContainers.push_back(static_cast<unsigned>(i));
            }
            innermost = &v;
            ++i;
        } else {
            i = end;
        }
    }
    if (innermost != nullptr) {
        --innermost->payload.counts.children;
    }
}

// ---------------------------------------------------------------------------
// String area states

void StructuredData::ConvertStringOffsetsToPointers() {
    const char* base = AreaBase();
    for (Value& v : values) {
        const size_t nameOffset = PointerAsOffset(v.name);
        v.name = (nameOffset == 0 || base[nameOffset] == 0) ? nullptr : base + nameOffset;
        if (v.type == String) {
            v.payload.string = base + PointerAsOffset(v.payload.string);
        }
    }
}

void StructuredData::ConvertStringPointersToOffsets() {
    const char* base = AreaBase();
    for (Value& v : values) {
        v.name = OffsetAsPointer(v.name == nullptr ? 0 : v.name - base);
        if (v.type == String) {
            v.payload.string = OffsetAsPointer(v.payload.string - base);
        }
    }
}

void StructuredData::MakeStringsCompact() {
    // The strings are gathered into a new area, shared as when building, and
    // the text is dropped.
    std::vector<unsigned char> area(1, 0);
    std::vector<size_t> nameOffsets(values.size(), 0);
    std::vector<size_t> textOffsets(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].name != nullptr) {
            InternString(area, values[i].name, &nameOffsets[i]);
        }
        if (values[i].type == String) {
            InternString(area, values[i].payload.string, &textOffsets[i]);
        }
    }
    strings.SetData(area);
    const char* base = AreaBase();
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].name != nullptr) {
            values[i].name = base + nameOffsets[i];
        }
        if (values[i].type == String) {
            values[i].payload.string = base + textOffsets[i];
        }
    }
    state = StateReadable;
}

Buffer* StructuredData::GetBufferForTextRead() {
    Clear();
    state = StateText;
    return &strings;
}

ErrorArray::ErrorArray(StructuredData* errorTree, const char* name)
    : tree(errorTree), mark(errorTree != nullptr ? errorTree->Mark() : 0) {
    if (tree != nullptr && !tree->BeginArray(name)) {
        tree = nullptr;
    }
}

bool ErrorArray::End(bool ok) {
    if (tree != nullptr) {
        if (ok) {
            tree->Rewind(mark);
        } else {
            tree->EndArray();
        }
    }
    return ok;
}

bool StructuredData::Validate(const StructuredData* schemaTree, StructuredData* errors) {
    StructuredDataValidator validator;
    if (!validator.Validate(this, schemaTree, errors)) {
        return false;
    }
    schema = schemaTree;
    return true;
}

} // namespace Vilo
