#pragma once

#include <optional>
#include <string>

#include "game/services/AppStoreGrants.h"

namespace Vilo {

// The grant in progress, written before a purchase changes anything and
// cleared once its transaction is finished. A launch that ends between the
// two leaves it behind; the next launch compares the values with it to
// complete the grant exactly once before the store delivers the transaction
// again.
struct GrantRecord {
    std::string transaction;
    std::string product;
    std::wstring profile;
    GrantValues before;
    GrantValues after;
    // Extra time given to the running Diamond Mine game: when the launch
    // ended before the profile was written, the time was lost with the game,
    // and completing the grant stores a credit instead.
    bool board = false;
    // Every value has reached its after value.
    bool applied = false;
};

// The record in the data folder; nothing when there is none or when the file
// does not hold a whole record.
std::optional<GrantRecord> ReadGrantRecord();
// Replaces the file atomically; false when it could not be written.
bool WriteGrantRecord(const GrantRecord& record);
void ClearGrantRecord();

} // namespace Vilo
