#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vilo {

// One row of a score board: named fields in the order they were added.
// Fields read by name: "rank" (1-based position on the board) and
// "points_total" (the score).
class LeaderboardEntry {
public:
    // A tagged field value; only signed 64-bit integers have a kind so far.
    struct FieldData {
        static constexpr int32_t KIND_INT64 = 1;

        FieldData() = default;
        FieldData(int64_t value) : mKind(KIND_INT64), mValue(value) {}

        int32_t mKind = 0;
        int64_t mValue = 0;
    };

    // The first field of that name, or null.
    const FieldData* GetField(const std::string& name) const;
    // The field's value when it exists and holds an integer, else -1.
    int64_t GetInt64Value(const std::string& name) const;
    // Replaces the whole value of the first field of that name, or appends a
    // new field when there is none.
    void SetField(const std::string& name, const FieldData& data);

    const std::vector<std::pair<std::string, FieldData>>& GetFields() const { return mFields; }

private:
    std::vector<std::pair<std::string, FieldData>> mFields;
};

} // namespace Vilo
