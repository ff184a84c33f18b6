#pragma once

#include "hostkit/store/Transaction.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the simulated App Store remembers of the player's account between
// launches, in the data folder (Library/StoreKit/account.json): the
// transactions not finished yet (a launch that ends before finishing them
// hears of them again at the next), the non-consumables bought, and the
// number of the next transaction. A missing or unreadable file is a new
// account; entries of the wrong shape are dropped. Thread-safe.
namespace hostkit::store {

struct Account {
    std::vector<Tx> unfinished;
    std::vector<std::string> owned;
    uint64_t nextTransaction = 1000;
};

Account ReadAccount();
// Applies the change to the account as the file holds it and writes the
// result back atomically; the change sees what other queues wrote before.
// Answers the account as written (as changed, even when the write failed or
// was refused because a product id is not UTF-8).
Account ChangeAccount(const std::function<void(Account&)>& change);

} // namespace hostkit::store
