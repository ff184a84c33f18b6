#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/services/AppStoreGrants.h"
#include "hostkit/net/Net.h"
#include "hostkit/store/Catalogue.h"
#include "hostkit/store/PaymentQueue.h"
#include "hostkit/store/ProductsRequest.h"
#include "hostkit/ui/ActivityIndicator.h"

namespace Vilo {

// The texts of the alerts of one purchase or restore (UTF-8).
struct StoreAlertTexts {
    std::string errorTitle;
    std::string errorText;
    std::string successTitle;
    std::string successText;
    std::string confirm;
    // Alerts show only once every text is present.
    bool AllSet() const;
};

// The platform store object: observer of the payment queue and delegate of
// the product requests. It grants what completed purchases bought, each grant
// made durable (profile, stored credit) before its transaction is finished,
// and shows the alerts that tell the player the outcome. Main thread.
class AppStoreImpl : public hostkit::store::TransactionObserver, public hostkit::store::ProductsRequestDelegate {
public:
    AppStoreImpl();
    ~AppStoreImpl() override;
    AppStoreImpl(const AppStoreImpl&) = delete;
    AppStoreImpl& operator=(const AppStoreImpl&) = delete;

    // Clears the waiting purchase and asks the store about the products.
    void ValidateProductIdentifiers(const std::vector<std::string>& ids);
    void Purchase(const std::string& productId, const std::string& disabledTitle, const std::string& disabledText,
                  StoreAlertTexts texts);
    void RestorePurchases(StoreAlertTexts texts);

    // The product of the last product response, or null.
    const hostkit::store::Product* GetProduct(const std::string& id) const;
    // The product's price, -1 without the product.
    double GetProductPrice(const std::string& id) const;
    // Turns the busy state on or off.
    void ProcessingPurchase(bool on);

    void DidReceive(const std::vector<hostkit::store::Product>& products,
                    const std::vector<std::string>& invalidIds) override;
    void DidFail(const hostkit::store::Error& error) override;
    void UpdatedTransactions(const std::vector<hostkit::store::Tx>& transactions) override;

    const std::optional<std::vector<hostkit::store::Product>>& Products() const { return mProducts; }
    bool IsRequestPending() const { return mProductRequest != nullptr; }
    bool IsPurchaseWaiting() const { return mPurchase; }
    const hostkit::ui::ActivityIndicator& Indicator() const { return mIndicator; }
    const StoreAlertTexts& Texts() const { return mTexts; }
    // Transactions that wait for a current profile before they are granted.
    const std::vector<hostkit::store::Tx>& Held() const { return mHeld; }

private:
    // What one batch has shown so far.
    struct Batch {
        bool textsSet = false;
        bool alertShown = false;
    };
    void HandlePurchased(const hostkit::store::Tx& tx, Batch& batch);
    void HandleFailed(const hostkit::store::Tx& tx, Batch& batch);
    void HandleRestored(const hostkit::store::Tx& tx, Batch& batch);
    enum class GrantResult { Held, AlreadyGranted, Granted };
    // Grants a transaction exactly once and finishes it once the grant is
    // durable; a transaction that waits for a profile is held.
    GrantResult Grant(const hostkit::store::Tx& tx, StoreProductIndex product, bool purchased);
    // Completes a grant an earlier launch left halfway; false while the
    // record's profile is not the current one.
    bool CompleteRecordedGrant();
    void Finish(const hostkit::store::Tx& tx);
    void Hold(const hostkit::store::Tx& tx);
    void RetryHeld();
    void LogRevenue(const std::string& productId) const;
    void ReportEComm(const std::string& name, const std::string& productId, bool restored) const;
    void ShowAlert(const std::string& title, const std::string& message) const;
    void ShowErrorAlert() const;
    void ShowSuccessAlert(Batch& batch) const;
    bool InternetReachable() const;
    void StartRequest(std::vector<std::string> ids);

    std::optional<std::vector<hostkit::store::Product>> mProducts;
    std::unique_ptr<hostkit::store::ProductsRequest> mProductRequest;
    bool mPurchase = false;
    StoreAlertTexts mTexts;
    std::string mCurrentItem;
    std::unique_ptr<hostkit::net::Reachability> mReachability;
    hostkit::ui::ActivityIndicator mIndicator{hostkit::ui::ActivityIndicator::Style::WhiteLarge};
    std::vector<hostkit::store::Tx> mHeld;
    // Transactions finished in this launch: delivered again, they are only finished.
    std::set<std::string> mFinished;
    bool mRetryScheduled = false;
    // Cleared when the object goes, so a scheduled retry finds it gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Vilo
