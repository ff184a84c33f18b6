// The binary form of a StructuredData tree: the magic "TNSD" and version 1,
// the string area, then one record per value in pre-order. Integers keep
// only their low 32 bits and read back zero-extended, as stored files have
// them.

#include <vector>

#include "framework/foundation/StructuredData.h"

namespace Vilo {

namespace {

constexpr uint32_t kMagic = 0x544E5344; // "TNSD", first character most significant
constexpr uint32_t kVersion = 1;

// Checks that the container counts describe a forest of trees over the
// records: every range lies inside its parent's, child counts match and the
// nesting stays within the builder's depth limit.
bool CountsFitRecords(const std::vector<StructuredData::Value>& values) {
    struct Open {
        size_t end;
        unsigned children;
        unsigned expected;
    };
    std::vector<Open> open;
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        while (!open.empty() && open.back().end == i) {
            if (open.back().children != open.back().expected) {
                return false;
            }
            open.pop_back();
        }
        if (!open.empty()) {
            ++open.back().children;
        }
        const StructuredData::Value& v = values[i];
        if (v.IsContainer()) {
            const size_t end = i + v.payload.counts.descendants + 1;
            if (end > n || (!open.empty() && end > open.back().end) || open.size() >= StructuredData::kMaxDepth) {
                return false;
            }
            open.push_back({end, 0, v.payload.counts.children});
        }
    }
    for (const Open& o : open) {
        if (o.children != o.expected) {
            return false;
        }
    }
    return true;
}

// Bytes of the payload that follows a type code.
int PayloadSize(int type) {
    switch (type) {
    case StructuredData::String: return 4;
    case StructuredData::Number: return 8;
    case StructuredData::Integer: return 4;
    case StructuredData::Boolean: return 1;
    case StructuredData::Object:
    case StructuredData::Array: return 4;
    default: return 0;
    }
}

} // namespace

void StructuredData::WriteToBuffer(Buffer* out) {
    if (state == StateText) {
        MakeStringsCompact();
    }
    const char* base = AreaBase();
    auto offsetOf = [&](const char* text) -> uint32_t {
        if (state == StateBuilding) {
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
        }
        return text == nullptr ? 0 : static_cast<uint32_t>(text - base);
    };
    out->WriteLong(static_cast<int>(kMagic));
    out->WriteLong(static_cast<int>(kVersion));
    out->WriteBuffer(strings);
    out->WriteLong(static_cast<int>(values.size()));
    for (const Value& v : values) {
        out->WriteLong(static_cast<int>(offsetOf(v.name)));
        out->WriteByte(static_cast<unsigned char>(v.type));
        switch (v.type) {
        case String: out->WriteLong(static_cast<int>(offsetOf(v.payload.string))); break;
        case Number: out->WriteDouble(v.payload.number); break;
        case Integer: out->WriteLong(static_cast<int>(v.payload.integer)); break;
        case Boolean: out->WriteByte(v.payload.boolean ? 1 : 0); break;
        case Object:
        case Array:
            out->WriteShort(static_cast<short>(v.payload.counts.children));
            out->WriteShort(static_cast<short>(v.payload.counts.descendants));
            break;
        default: break;
        }
    }
}

bool StructuredData::ReadFromBuffer(const Buffer* in) {
    Clear();
    state = StateReadable;
    auto fail = [this] {
        Clear();
        state = StateReadable;
        return false;
    };
    // The header (magic, version, area length) and the record count must be
    // there in full: a short read would give zeros that look valid.
    if (in == nullptr || in == &strings || in->GetBytesAvailable() < 12) {
        return fail();
    }
    const uint32_t magic = static_cast<uint32_t>(in->ReadLong());
    const uint32_t version = static_cast<uint32_t>(in->ReadLong());
    if (magic != kMagic || version != kVersion) {
        return fail();
    }

    // The string area: every string read from it must end inside it.
    const int areaLen = in->ReadLong();
    if (areaLen < 0 || areaLen > in->GetBytesAvailable() - 4) {
        return fail();
    }
    strings.Resize(areaLen);
    in->ReadBytes(strings.mData.data(), areaLen);
    if (areaLen > 0 && strings.mData.back() != 0) {
        return fail();
    }
    const uint32_t area = static_cast<uint32_t>(areaLen);
    const char* base = AreaBase();

    // Every record takes at least its 4-byte name offset.
    const int count = in->ReadLong();
    if (count < 0 || count > in->GetBytesAvailable() / 4) {
        return fail();
    }
    values.assign(count, Value{});
    for (Value& v : values) {
        if (in->GetBytesAvailable() < 4) {
            return fail();
        }
        const uint32_t nameOffset = static_cast<uint32_t>(in->ReadLong());
        if (nameOffset >= area) {
            continue; // left as an unnamed null
        }
        v.name = (nameOffset == 0 || base[nameOffset] == 0) ? nullptr : base + nameOffset;
        if (in->GetBytesAvailable() < 1) {
            return fail();
        }
        const int type = in->ReadInt8();
        if (type < Null || type > Any || in->GetBytesAvailable() < PayloadSize(type)) {
            return fail();
        }
        v.type = static_cast<ValueType>(type);
        switch (type) {
        case String: {
            const uint32_t textOffset = static_cast<uint32_t>(in->ReadLong());
            if (textOffset >= area) {
                return fail();
            }
            v.payload.string = base + textOffset;
            break;
        }
        case Number: v.payload.number = in->ReadDouble(); break;
        case Integer: v.payload.integer = static_cast<uint32_t>(in->ReadLong()); break;
        case Boolean: v.payload.boolean = in->ReadByte() != 0; break;
        case Object:
        case Array:
            v.payload.counts.children = static_cast<uint16_t>(in->ReadShort());
            v.payload.counts.descendants = static_cast<uint16_t>(in->ReadShort());
            break;
        default: break;
        }
    }
    if (!CountsFitRecords(values)) {
        return fail();
    }
    return true;
}

} // namespace Vilo
