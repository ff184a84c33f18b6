#pragma once

#include <string>
#include <vector>

// What the simulated App Store's payment queue reports about a payment or a
// restore, with the states and error codes the platform uses.
namespace hostkit::store {

enum class TxState : int { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

// Error codes of a failed transaction.
inline constexpr long kErrorUnknown = 0;
inline constexpr long kErrorPaymentCancelled = 2;
inline constexpr long kErrorPaymentNotAllowed = 4;
inline constexpr long kErrorProductNotAvailable = 5;

struct Tx {
    std::string id;        // unique for the data folder, across launches
    std::string productId;
    TxState state = TxState::Purchasing;
    long errorCode = 0;    // meaningful when state is Failed
    bool operator==(const Tx&) const = default;
};

// Hears of transactions; every batch arrives on the main run loop.
class TransactionObserver {
public:
    virtual ~TransactionObserver() = default;
    virtual void UpdatedTransactions(const std::vector<Tx>& transactions) = 0;
};

// Why a product request failed.
struct Error {
    std::string domain;
    long code = 0;
    std::string description;
    bool operator==(const Error&) const = default;
};

} // namespace hostkit::store
