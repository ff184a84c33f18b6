/*
 * Keeps a row's fields in a plain vector searched from the front; since SetField replaces a match
 * before it appends, each name occurs once.
 */
#include "framework/online/LeaderboardEntry.h"

namespace Vilo {

const LeaderboardEntry::FieldData* LeaderboardEntry::GetField(const std::string& name) const {
    for (const auto& field : mFields)
        if (field.first == name) return &field.second;
    return nullptr;
}

int64_t LeaderboardEntry::GetInt64Value(const std::string& name) const {
    const FieldData* field = GetField(name);
    // A stored -1 looks like a missing field here; GetField tells them apart.
    return field != nullptr && field->mKind == FieldData::KIND_INT64 ? field->mValue : -1;
}

void LeaderboardEntry::SetField(const std::string& name, const FieldData& data) {
    for (auto& field : mFields) {
        if (field.first == name) {
            field.second = data;
            return;
        }
    }
    mFields.emplace_back(name, data);
}

} // namespace Vilo
