#pragma once

#include "hostkit/store/Transaction.h"

#include <memory>
#include <string>
#include <vector>

// The simulated App Store's payment queue. A payment is answered with a
// "purchasing" batch on the next turn of the main run loop, then with its
// outcome (sim::NextPurchase) after the store's latency. A restore answers
// one batch with a restored transaction per non-consumable the account owns:
// an empty batch when it owns none. Purchased, failed and restored
// transactions stay in the account (Account.h) until finished; the first
// observer a queue gets hears of those an earlier launch left unfinished.
// Batches reach the observers registered when they arrive. Main thread.
namespace hostkit::store {

namespace testing {
// The default queue starts again as at a new launch on the same data folder:
// its observers and pending answers are forgotten, and its first observer
// hears of the transactions left unfinished.
void Relaunch();
// Forgets the scripts, then Relaunch.
void Reset();
} // namespace testing

class PaymentQueue {
public:
    // A launch's queue: it reads the transactions the account keeps.
    PaymentQueue();
    ~PaymentQueue();
    PaymentQueue(const PaymentQueue&) = delete;
    PaymentQueue& operator=(const PaymentQueue&) = delete;

    // The process's queue.
    static PaymentQueue& Default();

    // Whether the device allows payments ("sim.store.canMakePayments"). When
    // it does not, a payment fails with kErrorPaymentNotAllowed.
    static bool CanMakePayments();

    // Observers are not owned; one added twice is kept once.
    void AddObserver(TransactionObserver* observer);
    void RemoveObserver(TransactionObserver* observer);

    // A product the catalogue does not sell fails with
    // kErrorProductNotAvailable.
    void AddPayment(const std::string& productId);
    void RestoreCompletedTransactions();
    // Forgets a purchased, failed or restored transaction for good; one still
    // purchasing, or unknown, is left as it is.
    void FinishTransaction(const Tx& transaction);

    // The transactions not finished yet.
    std::vector<Tx> Transactions() const;

private:
    struct State;
    // Made on first use, so that the account is read from the data folder of
    // that moment.
    State& Launched();
    std::shared_ptr<State> mState;
    friend void testing::Relaunch();
};

} // namespace hostkit::store
