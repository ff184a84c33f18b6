/*
 * Carries payments and restores from the app's call to its observers, writing what must survive a
 * launch to the account on the way. A payment takes a transaction number, sends its purchasing
 * batch, gets an outcome from the purchase sheet or an immediate failure, stores it and then sends
 * it. State holds the observers behind a mutex and is shared so that answers still waiting on the
 * main queue can hold it weakly. Account changes do not depend on State, so an outcome is kept
 * even when the queue that asked for it has gone.
 */
#include "hostkit/store/PaymentQueue.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/store/Account.h"
#include "hostkit/store/Catalogue.h"
#include "hostkit/store/PurchaseSheet.h"
#include "hostkit/store/Sim.h"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

namespace hostkit::store {

struct PaymentQueue::State : std::enable_shared_from_this<PaymentQueue::State> {
    std::mutex mutex;
    std::vector<TransactionObserver*> observers;
    std::vector<Tx> leftUnfinished; // by an earlier launch, for the first observer
    bool hadObserver = false;

    // Hands the batch to the observers registered when it arrives; one
    // removed by an earlier observer's handling hears nothing.
    void Notify(const std::vector<Tx>& batch) {
        std::vector<TransactionObserver*> targets;
        {
            std::lock_guard lock(mutex);
            // Observers are called on a copy and without the lock, so a handler may add or remove
            // observers: that would deadlock on this mutex if it were held, or upset a loop over
            // the live list. One added meanwhile misses this batch.
            targets = observers;
        }
        for (TransactionObserver* observer : targets) {
            {
                std::lock_guard lock(mutex);
                if (std::find(observers.begin(), observers.end(), observer) == observers.end())
                    continue;
            }
            observer->UpdatedTransactions(batch);
        }
    }

    // The batch reaches the observers on a later turn of the main loop: at
    // once, or after the store's latency.
    void Send(std::vector<Tx> batch, bool afterLatency) {
        // A weak reference lets a destroyed or relaunched queue drop its waiting batches instead
        // of being kept alive by them.
        std::weak_ptr<State> weak = weak_from_this();
        auto answer = [weak, batch = std::move(batch)] {
            if (std::shared_ptr<State> state = weak.lock())
                state->Notify(batch);
        };
        if (afterLatency)
            sim::AfterLatency(std::move(answer));
        else
            dispatch::Main().Async(std::move(answer));
    }
};

namespace {

Value TxArgs(const Tx& tx) {
    return Value(Dict{{"id", Value(tx.id)},
                      {"productId", Value(tx.productId)},
                      {"state", Value(static_cast<int32_t>(tx.state))}});
}

// The non-consumables the account owns: those of the setting, then those
// bought through the simulator.
std::vector<std::string> OwnedProducts(const Account& account) {
    std::vector<std::string> owned;
    if (std::optional<nlohmann::json> list = settings::Find("sim.store.owned"); list && list->is_array())
        for (const nlohmann::json& id : *list)
            if (id.is_string())
                owned.push_back(id.get<std::string>());
    // Bought ids that the setting lists too are not repeated: a setting of ["bundle"] and an
    // account of ["bundle", "noads"] give bundle, noads.
    for (const std::string& id : account.owned)
        if (std::find(owned.begin(), owned.end(), id) == owned.end())
            owned.push_back(id);
    return owned;
}

// Must run inside a ChangeAccount change, or the raised counter is not written: 1000 gives "1000"
// and leaves 1001 for the next.
std::string NewTransactionId(Account& account) { return std::to_string(account.nextTransaction++); }

} // namespace

PaymentQueue::PaymentQueue() = default;
PaymentQueue::~PaymentQueue() = default;

PaymentQueue& PaymentQueue::Default() {
    static PaymentQueue queue;
    return queue;
}

PaymentQueue::State& PaymentQueue::Launched() {
    if (!mState) {
        mState = std::make_shared<State>();
        // Read once, before this launch adds transactions of its own, so that the first observer
        // is not sent those a second time as leftovers.
        mState->leftUnfinished = ReadAccount().unfinished;
    }
    return *mState;
}

bool PaymentQueue::CanMakePayments() {
    record::Add(kRecordService, "canMakePayments");
    return settings::Get("sim.store.canMakePayments", true);
}

void PaymentQueue::AddObserver(TransactionObserver* observer) {
    record::Add(kRecordService, "addObserver");
    if (!observer)
        return;
    State& state = Launched();
    std::vector<Tx> left;
    {
        std::lock_guard lock(state.mutex);
        if (std::find(state.observers.begin(), state.observers.end(), observer) != state.observers.end())
            return;
        state.observers.push_back(observer);
        // The leftovers are moved out for the first observer, but the batch goes to whoever is
        // registered when it arrives.
        if (!state.hadObserver)
            left = std::move(state.leftUnfinished);
        state.hadObserver = true;
    }
    if (!left.empty())
        state.Send(std::move(left), true);
}

void PaymentQueue::RemoveObserver(TransactionObserver* observer) {
    record::Add(kRecordService, "removeObserver");
    State& state = Launched();
    std::lock_guard lock(state.mutex);
    std::erase(state.observers, observer);
}

void PaymentQueue::AddPayment(const std::string& productId) {
    record::Add(kRecordService, "addPayment", Value(Dict{{"productId", Value(productId)}}));
    // Comes before the account changes below, because the first use of the queue takes its
    // snapshot of unfinished transactions here.
    State& state = Launched();
    const std::optional<Product> product = FindProduct(productId);
    std::string id;
    ChangeAccount([&](Account& account) { id = NewTransactionId(account); });
    state.Send({Tx{id, productId, TxState::Purchasing, 0}}, false);
    // The outcome once known: the account changes and the batch follows
    // after the store's latency.
    const auto conclude = [weak = state.weak_from_this(), id, productId, product](Outcome outcome) {
        const Tx answer{id, productId, outcome.state, outcome.state == TxState::Failed ? outcome.errorCode : 0};
        ChangeAccount([&](Account& account) {
            if (answer.state == TxState::Deferred)
                return; // waits for an approval outside the app
            account.unfinished.push_back(answer);
            // The product is there whenever the state is Purchased: without one, the code below
            // concludes with a failure.
            if (answer.state == TxState::Purchased && !product->consumable &&
                std::find(account.owned.begin(), account.owned.end(), productId) == account.owned.end())
                account.owned.push_back(productId);
        });
        // Paid, nothing delivered yet: where a kill leaves the transaction
        // for the next launch.
        if (std::optional<fault::Spec> spec = fault::Hit("store.paid"))
            fault::KillIfAsked(*spec);
        if (std::shared_ptr<State> s = weak.lock())
            s->Send({answer}, true);
    };
    // Disabled payments win over an unknown product, and neither case shows a sheet.
    if (!settings::Get("sim.store.canMakePayments", true))
        conclude(Outcome::Failed(kErrorPaymentNotAllowed));
    else if (!product)
        conclude(Outcome::Failed(kErrorProductNotAvailable));
    else
        AskToBuy(*product, conclude);
}

void PaymentQueue::RestoreCompletedTransactions() {
    record::Add(kRecordService, "restoreCompletedTransactions");
    State& state = Launched();
    std::vector<Tx> restored;
    // Numbers, restored transactions and the owned list are handled in one change, so that a
    // single write keeps them consistent.
    ChangeAccount([&](Account& account) {
        for (const std::string& id : OwnedProducts(account)) {
            restored.push_back(Tx{NewTransactionId(account), id, TxState::Restored, 0});
            account.unfinished.push_back(restored.back());
        }
    });
    state.Send(std::move(restored), true);
}

void PaymentQueue::FinishTransaction(const Tx& transaction) {
    record::Add(kRecordService, "finishTransaction", TxArgs(transaction));
    // A purchasing transaction shares its id with its later outcome, so without this check
    // finishing it could erase the stored outcome.
    if (transaction.state == TxState::Purchasing)
        return;
    ChangeAccount([&](Account& account) {
        std::erase_if(account.unfinished, [&](const Tx& tx) { return tx.id == transaction.id; });
    });
}

// Purchasing and deferred transactions are not listed, as AddPayment does not store them.
std::vector<Tx> PaymentQueue::Transactions() const { return ReadAccount().unfinished; }

namespace testing {
void Relaunch() { PaymentQueue::Default().mState.reset(); }

void Reset() {
    sim::ClearScripts();
    Relaunch();
}
} // namespace testing

} // namespace hostkit::store
