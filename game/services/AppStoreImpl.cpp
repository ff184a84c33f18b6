/*
 * Runs purchases and restores against the store's payment queue and turns delivered transactions
 * into grants. Purchase adds a payment at once, or first requests the product and lets DidReceive
 * add it. The queue then reports to UpdatedTransactions, which passes each transaction to the
 * handler for its state. Grant writes a record, sets the values, writes the profile, finishes the
 * transaction and clears the record, in that order, so that a grant cut short can be completed
 * from its record. Transactions that cannot be granted yet are held and go through
 * UpdatedTransactions again on a timer.
 */
#include "game/services/AppStoreImpl.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/player/Profile.h"
#include "game/player/Qv3Metrics.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreGrantRecord.h"
#include "game/services/AppStoreManager.h"
#include "game/services/AppStorePriceLabel.h"
#include "game/services/pellin/PellinManager.h"
#include "game/services/RootViewController.h"
#include "game/services/StoreProducts.h"
#include "game/services/WendrelWrapper.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/log/Log.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Alert.h"

namespace Vilo {

namespace store = hostkit::store;

namespace {

// How often transactions held for a profile look for one again.
constexpr uint64_t kHeldRetryMs = 1000;
constexpr uint32_t kReachable = 0x2;

void Log(const std::string& line, hostkit::log::Level level = hostkit::log::Level::Warning) {
    hostkit::log::Write(hostkit::log::Stream::Out, line, level);
}

// The current player's profile; none before a player is named.
Profile* CurrentProfile() {
    // A profile with an empty name counts as none, since a grant record ties its values to a
    // player by name.
    Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    return profile != nullptr && !profile->mName.empty() ? profile : nullptr;
}

Board* CurrentBoard() { return gApp != nullptr ? gApp->mBoard : nullptr; }

Qv3Metrics* Metrics() { return gApp != nullptr ? gApp->mMetrics.get() : nullptr; }

void ReportUIBehavior(const std::string& subtype, const std::string& name) {
    if (Qv3Metrics* metrics = Metrics()) metrics->ReportUIBehavior("IAP", subtype, name);
}

void EnableCrossPromotionClicks() { PellinManager::EnableClick(true); }

void DismissBanner() {
    if (gApp != nullptr && gApp->mAdController != nullptr) gApp->mAdController->DismissBanner();
}

void RemoveAds() {
    if (gApp != nullptr && gApp->mAdController != nullptr) gApp->mAdController->DisableAd(true);
    DismissBanner();
}

// The app-side effects of a grant whose values are set: ads, banner, the
// board's charge buttons, extra time in the running game.
void ApplyEffects(const ProductGrant& grant, bool purchased, DigBoard* dig) {
    // Values are already set when this runs, so nothing here adds to a counter. It brings the
    // running app into line with them, except for extra time on a board, which exists only in the
    // game.
    switch (grant.kind) {
    case GrantKind::NoAds:
    case GrantKind::Bundle:
        RemoveAds();
        break;
    case GrantKind::Poker:
    case GrantKind::IceStorm:
        // A restored Poker or Ice Storm purchase leaves the banner as it is.
        if (purchased) DismissBanner();
        break;
    case GrantKind::ExtraTime:
        // Without a running Diamond Mine game the time was already stored as a credit by the
        // planned values.
        if (dig != nullptr) AppStoreManager::GrantExtraTimeToBoard();
        break;
    case GrantKind::Charges:
        // A boost has one counter and animates its button. Packs have two or five and skip this
        // block.
        if (Board* board = CurrentBoard(); board != nullptr && grant.chargeCount == 1) {
            if (grant.charges[0].super)
                board->AnimateSuperToolIncrease();
            else
                board->AnimateToolIncrease();
            board->UpdateToolCharges();
        }
        break;
    }
}

// The report name of a failure that is not reported as unsuccessful.
std::string CancelledName(StoreProductIndex product) {
    // The default also takes kStoreProductCount, for which GrantOf would throw.
    switch (product) {
    case kProductPoker:
    case kProductPokerSale:
    case kProductBundle:
    case kProductDMExtraTime:
        return std::string(GrantOf(product).reportName);
    default:
        return "NoAds";
    }
}

// A point of a grant where a test may end the process, as a kill would.
void Stop(std::string_view point) {
    if (std::optional<hostkit::fault::Spec> spec = hostkit::fault::Hit(point)) hostkit::fault::KillIfAsked(*spec);
}

// Depends on the order of StoreProductIndex: the products up to the extra time are the first five
// of the table, and all of them have a report name.
bool IsOwnProduct(StoreProductIndex product) { return product <= kProductDMExtraTime; }

// The keys are what receivers of the product notification look up, so renaming one here means
// changing them too.
hostkit::Value ProductValue(const store::Product& product) {
    const hostkit::locale::PriceLocale& locale = product.priceLocale;
    return hostkit::Value(hostkit::Dict{
        {"productIdentifier", hostkit::Value(product.id)},
        {"price", hostkit::Value(product.price)},
        {"localizedTitle", hostkit::Value(product.title)},
        {"priceLocale", hostkit::Value(hostkit::Dict{{"currencySymbol", hostkit::Value(locale.currencySymbol)},
                                                     {"currencyCode", hostkit::Value(locale.currencyCode)},
                                                     {"countryCode", hostkit::Value(locale.countryCode)},
                                                     {"id", hostkit::Value(locale.id)}})}});
}

} // namespace

// One missing text makes the whole set unusable. HandleFailed and HandleRestored take a full set
// as the sign that the player asked for something, and stay silent without it.
bool StoreAlertTexts::AllSet() const {
    return !successText.empty() && !successTitle.empty() && !errorText.empty() && !errorTitle.empty() &&
           !confirm.empty();
}

// The record is completed before the observer is added, because adding it may bring transactions.
// Completion can fail here when no player is named yet; Grant then tries it again.
AppStoreImpl::AppStoreImpl() {
    // A grant an earlier launch left halfway is completed before the store
    // delivers its transaction again.
    CompleteRecordedGrant();
    store::PaymentQueue::Default().AddObserver(this);
    sockaddr_in internet{};
    internet.sin_family = AF_INET;
    // The zero address asks whether there is a route to the internet at all, not whether a certain
    // host answers.
    mReachability = hostkit::net::Reachability::ForAddress(reinterpret_cast<const sockaddr*>(&internet));
    if (mReachability != nullptr) mReachability->Schedule(hostkit::runloop::RunLoop::Main());
}

// The shared flag is cleared first, so that a retry still waiting on the main queue returns
// without using this object.
AppStoreImpl::~AppStoreImpl() {
    *mAlive = false;
    store::PaymentQueue::Default().RemoveObserver(this);
    mIndicator.RemoveFromSuperview();
}

// ---------------------------------------------------------------- products

void AppStoreImpl::ValidateProductIdentifiers(const std::vector<std::string>& ids) {
    // A plain listing must not lead to a payment, so the response will stop after posting the
    // list.
    mPurchase = false;
    StartRequest(ids);
}

void AppStoreImpl::StartRequest(std::vector<std::string> ids) {
    mProductRequest = std::make_unique<store::ProductsRequest>(std::move(ids), this);
    mProductRequest->Start();
}

void AppStoreImpl::DidReceive(const std::vector<store::Product>& products, const std::vector<std::string>&) {
    mProducts = products;
    mProductRequest.reset();
    Log("***Store Product List***", hostkit::log::Level::Info);
    hostkit::Array listed;
    for (const store::Product& product : products) {
        if (product.id == kStoreProducts[kProductNoAds].id)
            AppStorePriceLabel::Init("Arial-BoldMT", FONT_SIZE, product.priceLocale.currencySymbol, product.price,
                                     product.priceLocale);
        Log("Product Available: " + product.id, hostkit::log::Level::Info);
        listed.push_back(ProductValue(product));
    }
    Log("***END Store Product List***", hostkit::log::Level::Info);
    // Posted before a waiting purchase goes on, so listeners get the list whether or not the
    // wanted product is in it.
    hostkit::notify::Center::Default().Post("UlqGotResponseForProductsRequest", this,
                                            hostkit::Value(hostkit::Dict{{"ResponseProducts", hostkit::Value(listed)}}));
    if (!mPurchase) return;
    // Cleared before the payment is added, so that a later response does not pay a second time.
    mPurchase = false;
    // The store may answer without the wanted product, for example when it does not know the id.
    // The purchase then ends here with the error alert.
    if (GetProduct(mCurrentItem) != nullptr) {
        store::PaymentQueue::Default().AddPayment(mCurrentItem);
    } else {
        ProcessingPurchase(false);
        ShowErrorAlert();
    }
}

// The product list stays as it was. If there was none, the next Purchase requests its product
// again.
void AppStoreImpl::DidFail(const store::Error& error) {
    mProductRequest.reset();
    Log("AppStoreManager: product request failed: " + error.domain + " " + std::to_string(error.code) + " " +
        error.description);
    ProcessingPurchase(false);
}

// The pointer leads into mProducts and is valid until the next response replaces the list, so it
// must not be kept.
const store::Product* AppStoreImpl::GetProduct(const std::string& id) const {
    if (!mProducts) return nullptr;
    auto it = std::find_if(mProducts->begin(), mProducts->end(), [&](const store::Product& p) { return p.id == id; });
    return it != mProducts->end() ? &*it : nullptr;
}

double AppStoreImpl::GetProductPrice(const std::string& id) const {
    const store::Product* product = GetProduct(id);
    // The price of -1 tells an unknown product from one that costs 0.
    return product != nullptr ? product->price : -1.0;
}

// ---------------------------------------------------------------- purchase and restore

bool AppStoreImpl::InternetReachable() const {
    uint32_t flags = 0;
    return mReachability != nullptr && mReachability->GetFlags(flags) && (flags & kReachable) != 0;
}

void AppStoreImpl::Purchase(const std::string& productId, const std::string& disabledTitle,
                            const std::string& disabledText, StoreAlertTexts texts) {
    // The waiting state starts before any check, so each exit that adds no payment and starts no
    // request has to end it again. Once a payment is added, it lasts until Finish.
    ProcessingPurchase(true);
    if (!store::PaymentQueue::CanMakePayments()) {
        ProcessingPurchase(false);
        EnableCrossPromotionClicks();
        // The button text comes from the argument, as mTexts is not set yet at this point and
        // still holds the texts of an earlier call.
        hostkit::ui::ShowAlert(disabledTitle, disabledText, {texts.confirm});
        return;
    }
    // Stored before the checks below, because ShowErrorAlert and the later transaction handlers
    // read the texts from here.
    mTexts = std::move(texts);
    if (!InternetReachable()) {
        ShowErrorAlert();
        EnableCrossPromotionClicks();
        ProcessingPurchase(false);
        return;
    }
    // Only a missing list leads to a request. A product absent from a list already received goes
    // straight to the error alert below.
    if (!mProducts) {
        // The product response continues the purchase.
        mPurchase = true;
        mCurrentItem = productId;
        StartRequest({productId});
        return;
    }
    if (GetProduct(productId) != nullptr) {
        store::PaymentQueue::Default().AddPayment(productId);
        return;
    }
    ShowErrorAlert();
    EnableCrossPromotionClicks();
    ProcessingPurchase(false);
}

// Does not enter the waiting state. The results arrive in UpdatedTransactions, where a restore
// that finds nothing shows up as an empty list.
void AppStoreImpl::RestorePurchases(StoreAlertTexts texts) {
    mTexts = std::move(texts);
    if (InternetReachable())
        store::PaymentQueue::Default().RestoreCompletedTransactions();
    else
        ShowErrorAlert();
}

// Switches the indicator, the root view's touch input, the shared in-progress flag and the board's
// pause together. The flag and the board are handled even without a root view. Finish calls it
// with false for each transaction, including those that no Purchase call of this launch began.
void AppStoreImpl::ProcessingPurchase(bool on) {
    hostkit::ui::ViewController* root = GetRootViewController();
    hostkit::ui::View* view = root != nullptr ? root->view() : nullptr;
    if (on) {
        if (view != nullptr) {
            // The centre with x and y exchanged, as the landscape root view reports it.
            const hostkit::ui::Point centre = view->Center();
            mIndicator.SetCenter({centre.y, centre.x});
            view->AddSubview(&mIndicator);
            view->userInteraction = false;
        }
        mIndicator.StartAnimating();
        AppStoreManager::sTransactionInProgress = true;
        if (Board* board = CurrentBoard()) board->Pause();
    } else {
        mIndicator.StopAnimating();
        mIndicator.RemoveFromSuperview();
        if (view != nullptr) view->userInteraction = true;
        AppStoreManager::sTransactionInProgress = false;
        if (Board* board = CurrentBoard()) board->Unpause();
    }
}

// ---------------------------------------------------------------- alerts

void AppStoreImpl::ShowAlert(const std::string& title, const std::string& message) const {
    hostkit::ui::ShowAlert(title, message, {mTexts.confirm});
}

void AppStoreImpl::ShowErrorAlert() const { ShowAlert(mTexts.errorTitle, mTexts.errorText); }

void AppStoreImpl::ShowSuccessAlert(Batch& batch) const {
    // One batch shows at most one alert: restoring three products brings one message. HandleFailed
    // uses the same flag, so after an error alert no success alert follows in that batch.
    if (!batch.textsSet || batch.alertShown) return;
    batch.alertShown = true;
    ShowAlert(mTexts.successTitle, mTexts.successText);
}

// ---------------------------------------------------------------- transactions

void AppStoreImpl::UpdatedTransactions(const std::vector<store::Tx>& transactions) {
    Batch batch;
    batch.textsSet = mTexts.AllSet();
    // An empty list is taken as a restore that found nothing. RetryHeld returns early when nothing
    // is held, so the timer does not bring up this message.
    if (batch.textsSet && transactions.empty())
        hostkit::ui::ShowAlert(WStringToUTF8String(Localised(5015, L"No Purchase Found")),
                               WStringToUTF8String(Localised(5016, L"No purchase information could be retrieved for this Apple ID.")),
                               {mTexts.confirm});
    for (const store::Tx& tx : transactions) {
        switch (tx.state) {
        case store::TxState::Purchasing:
            Log("HERE", hostkit::log::Level::Debug);
            break;
        case store::TxState::Purchased:
            HandlePurchased(tx, batch);
            break;
        case store::TxState::Failed:
            HandleFailed(tx, batch);
            break;
        case store::TxState::Restored:
            HandleRestored(tx, batch);
            break;
        default:
            break; // deferred: the store tells again once the purchase is approved
        }
    }
}

void AppStoreImpl::HandlePurchased(const store::Tx& tx, Batch& batch) {
    const StoreProductIndex product = ProductIndexOf(tx.productId);
    // Without a known product there is nothing to plan, and finishing would take the transaction
    // off the queue with nothing given for it.
    if (product == kStoreProductCount) {
        Log("AppStoreManager: nothing to grant for " + tx.productId + "; the transaction stays unfinished");
        LogRevenue(tx.productId);
        return;
    }
    const GrantResult result = Grant(tx, product, true);
    // Reports, alert and revenue belong to the first successful pass. A held transaction reaches
    // them on a later one, and a repeated delivery does not count twice.
    if (result == GrantResult::Held || result == GrantResult::AlreadyGranted) return;
    const ProductGrant& grant = GrantOf(product);
    if (!grant.reportName.empty()) {
        ReportUIBehavior("Successful", std::string(grant.reportName));
        ReportEComm(std::string(grant.reportName), tx.productId, false);
    }
    // Extra time is bought from a dialog that waits for the outcome, so closing it takes the place
    // of the success alert.
    if (grant.kind == GrantKind::ExtraTime)
        AppStoreManager::ClosePendingDialog();
    else
        ShowSuccessAlert(batch);
    LogRevenue(tx.productId);
}

void AppStoreImpl::HandleFailed(const store::Tx& tx, Batch& batch) {
    // Without texts there is nothing to show the player, so the transaction is finished without
    // report or alert.
    if (!batch.textsSet) {
        Finish(tx);
        return;
    }
    const StoreProductIndex product = ProductIndexOf(tx.productId);
    // A cancelled payment is the player's own choice and brings no error alert. For Poker, a
    // network error is reported as "Unsuccessful", while the cancelled code is reported as
    // "Cancelled".
    const bool unsuccessful = product != kStoreProductCount && IsOwnProduct(product) &&
                              tx.errorCode != store::kErrorPaymentCancelled;
    if (unsuccessful) {
        ReportUIBehavior("Unsuccessful", std::string(GrantOf(product).reportName));
        if (!batch.alertShown) {
            batch.alertShown = true;
            ShowErrorAlert();
        }
    } else {
        ReportUIBehavior("Cancelled", CancelledName(product));
    }
    // CurrentBoard returns a board only when gApp is set, so gApp needs no check of its own here.
    if (CurrentBoard() != nullptr && (!unsuccessful || product == kProductDMExtraTime)) gApp->mContinueOffered = false;
    EnableCrossPromotionClicks();
    Finish(tx);
}

void AppStoreImpl::HandleRestored(const store::Tx& tx, Batch& batch) {
    const StoreProductIndex product = ProductIndexOf(tx.productId);
    // An unknown product is treated as charges, which the next check rejects, so GrantOf is not
    // reached with an index outside the table. Charges and extra time are used up and therefore
    // not restored.
    const GrantKind kind = product != kStoreProductCount ? GrantOf(product).kind : GrantKind::Charges;
    if (kind != GrantKind::NoAds && kind != GrantKind::Bundle && kind != GrantKind::Poker &&
        kind != GrantKind::IceStorm) {
        Log("AppStoreManager: nothing to restore for " + tx.productId + "; the transaction stays unfinished");
        return;
    }
    // The grant itself does not depend on the texts; without them it happens without report or
    // alert.
    if (Grant(tx, product, false) != GrantResult::Granted || !batch.textsSet) return;
    // The restore reports spell this name differently from the product table, so it cannot be
    // taken from there.
    const std::string name = kind == GrantKind::IceStorm ? "Icestorm" : std::string(GrantOf(product).reportName);
    ReportEComm(kind == GrantKind::NoAds ? "NoAdsRestored" : name, tx.productId, true);
    ReportUIBehavior("Restore", name);
    ShowSuccessAlert(batch);
}

// Gives a transaction's goods once, however often it is delivered. Held means that nothing of this
// transaction was newly planned and it will be tried again. Granted means the values were set in
// this call, even if the profile could not be written. The record tells a later launch how far
// this one came: if it ended before the profile was written, the old values are found and set; if
// it ended after, the new ones are found and left alone.
AppStoreImpl::GrantResult AppStoreImpl::Grant(const store::Tx& tx, StoreProductIndex product, bool purchased) {
    if (mFinished.count(tx.id) != 0) {
        // A batch delivered again: finished once more, never granted twice.
        Finish(tx);
        return GrantResult::AlreadyGranted;
    }
    std::optional<GrantRecord> record = ReadGrantRecord();
    if (record && record->transaction == tx.id) {
        // Delivered again after a launch ended during its grant: completed, never granted twice.
        if (!CompleteRecordedGrant()) {
            Hold(tx);
            return GrantResult::Held;
        }
        Finish(tx);
        ClearGrantRecord();
        return GrantResult::AlreadyGranted;
    }
    Profile* profile = CurrentProfile();
    // The file has room for one record, so an unfinished grant of another transaction must be
    // completed before its record is replaced below.
    if (profile == nullptr || (record && !record->applied && !CompleteRecordedGrant())) {
        Hold(tx);
        return GrantResult::Held;
    }
    const ProductGrant& grant = GrantOf(product);
    DigBoard* dig = grant.kind == GrantKind::ExtraTime ? AppStoreManager::RunningDigBoard() : nullptr;
    GrantChange change = PlanGrant(grant, purchased, dig == nullptr, *profile);
    // Nothing has been changed yet, so without a record the transaction can simply wait and be
    // planned anew. The record notes whether the time went to the board, since that part is not
    // among the values.
    if (!WriteGrantRecord({tx.id, tx.productId, profile->mName, change.before, change.after, dig != nullptr, false})) {
        Hold(tx);
        return GrantResult::Held;
    }
    Stop("appstore.grant.recorded");
    SetGrantValues(change.after, *profile);
    ApplyEffects(grant, purchased, dig);
    if (!profile->WriteProfile()) {
        // Left unfinished with its record: the next launch completes the grant and finishes it.
        Log("AppStoreManager: the profile could not be written; " + tx.id + " stays unfinished");
        return GrantResult::Granted;
    }
    Stop("appstore.grant.written");
    // Finishing must come before clearing. With the record gone first, a launch ending in between
    // would get the transaction again, find no trace of the grant and give it twice.
    Finish(tx);
    Stop("appstore.grant.finished");
    ClearGrantRecord();
    return GrantResult::Granted;
}

// Returns true when nothing is left to do, which includes having no record. False means the record
// still stands open, because its player is not the current one or a write failed.
bool AppStoreImpl::CompleteRecordedGrant() {
    std::optional<GrantRecord> record = ReadGrantRecord();
    if (!record || record->applied) return true;
    Profile* profile = CurrentProfile();
    // The values are totals of one player's counters, so they must not be compared with or written
    // to another profile.
    if (profile == nullptr || !Profile::NamesEqual(profile->mName, record->profile)) return false;
    const auto counted = record->after.find("purchaseCount");
    if (record->board) {
        // Extra time that never reached the profile was lost with its game: a credit instead.
        record->board = false;
        // The purchase count is saved with the profile and so shows whether the profile was
        // written. With a count of 4 before and 5 after, reading 4 means the game was lost and a
        // credit is due; reading 5 means no credit is added.
        if (counted != record->after.end() && profile->mPurchaseCount != counted->second) {
            const int64_t credit = ReadExtraTimeCredit();
            record->before["dmcCache"] = credit;
            record->after["dmcCache"] = credit + 1;
        }
        // The credit is written into the record before it is given. If a credit of 2 is recorded
        // as 2 to 3 and the launch ends after 3 was stored, the next pass reads 3 and adds
        // nothing.
        if (!WriteGrantRecord(*record)) return false;
    }
    const GrantValues now = ReadGrantValues(record->after, *profile);
    GrantValues missing;
    for (const auto& [name, after] : record->after) {
        const int64_t current = now.at(name);
        // Take super.2 recorded as 3 before and 23 after. Reading 23 means it was granted, and
        // reading 3 means it is still missing and is set. Reading 22 fits neither, as when a
        // charge has been used since, so it is logged and left alone.
        if (current == after) continue;
        if (current == record->before[name])
            missing[name] = after;
        else
            Log("AppStoreManager: " + name + " is " + std::to_string(current) + ", neither before nor after the grant of " +
                record->transaction + "; left as it is");
    }
    SetGrantValues(missing, *profile);
    if (!missing.empty() && !profile->WriteProfile()) return false;
    // From here on the values are not compared again. The player may use charges before the store
    // delivers the transaction, and Grant then just finishes it and clears the record.
    record->applied = true;
    return WriteGrantRecord(*record);
}

// The id is remembered for the rest of this launch, so that Grant recognises a transaction that
// the queue delivers once more. Failed transactions pass through here too, which ends the waiting
// state for them as well.
void AppStoreImpl::Finish(const store::Tx& tx) {
    store::PaymentQueue::Default().FinishTransaction(tx);
    mFinished.insert(tx.id);
    ProcessingPurchase(false);
}

void AppStoreImpl::Hold(const store::Tx& tx) {
    // A transaction delivered again while it waits is kept once, by its id.
    if (std::none_of(mHeld.begin(), mHeld.end(), [&](const store::Tx& held) { return held.id == tx.id; }))
        mHeld.push_back(tx);
    // One timer serves all held transactions, however many there are.
    if (mRetryScheduled) return;
    mRetryScheduled = true;
    std::weak_ptr<bool> alive = mAlive;
    // The timer can outlast this object. The weak pointer and the flag are therefore checked
    // before any member is touched.
    hostkit::dispatch::Main().After(kHeldRetryMs, [this, alive] {
        const std::shared_ptr<bool> living = alive.lock();
        if (living == nullptr || !*living) return;
        // Reset before the retry, because a transaction held again during it needs to schedule the
        // next timer.
        mRetryScheduled = false;
        RetryHeld();
    });
}

void AppStoreImpl::RetryHeld() {
    if (mHeld.empty()) return;
    std::vector<store::Tx> held;
    // The list is moved out first, since UpdatedTransactions can lead back to Hold, which adds to
    // mHeld while the batch is still being walked.
    held.swap(mHeld);
    UpdatedTransactions(held);
}

// ---------------------------------------------------------------- reports

void AppStoreImpl::ReportEComm(const std::string& name, const std::string& productId, bool restored) const {
    Qv3Metrics* metrics = Metrics();
    if (metrics == nullptr) return;
    const store::Product* product = GetProduct(productId);
    // A product missing from the list is reported with price 0 and an empty country, not left out.
    const float price = product != nullptr ? static_cast<float>(product->price) : 0.0f;
    const std::string country = product != nullptr ? product->priceLocale.countryCode : std::string();
    // Without a product list a restore is reported as not restored, as the platform layer always did.
    metrics->ReportEComm(name, price, restored && mProducts.has_value(), country);
}

void AppStoreImpl::LogRevenue(const std::string& productId) const {
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    if (wrapper == nullptr || gApp == nullptr) return;
    // The price comes from the app's own list of ids and price texts, not from the store's
    // response. An id that is not in that list logs nothing, and a text that does not start with a
    // number gives 0.
    for (const auto& [id, priceText] : gApp->mProducts) {
        if (id != productId) continue;
        const double price = std::strtod(priceText.c_str(), nullptr);
        char line[256];
        std::snprintf(line, sizeof line, "AppStoreManager::Purchase: price =%f, sku = %s  ", price, id.c_str());
        Log(line, hostkit::log::Level::Info);
        wrapper->LogInAppPurchaseInUSD(price, id.c_str(), id.c_str());
    }
}

} // namespace Vilo
