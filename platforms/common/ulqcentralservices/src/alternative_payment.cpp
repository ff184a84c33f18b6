/*
 * Runs a two-step exchange with the reports service, "query" and then "update", begun by a user id
 * change or a resume. The answer to the query goes through handOn, which passes new transactions
 * to the internal callback and records their ids in memory and in the platform's properties. The
 * update then sends the received arrays back, and its success empties those id lists. mRequesting
 * spans both steps, so one exchange runs at a time. mMutex is released before calls to the
 * network, the callback and the property store.
 */
#include "platforms/common/ulqcentralservices/src/alternative_payment.h"

#include <algorithm>
#include <sstream>

#include "platforms/common/ulqcentralservices/src/account.h"
#include "platforms/common/ulqcentralservices/src/util.h"
#include "hostkit/log/Redacted.h"

namespace ulqcentralservices {
namespace {

// The array name is used both in the service's answer and in the update; key names the stored
// property and also indexes mReportedIDs.
struct TypeInfo {
    const char* array;
    const char* store;
    const char* key;
};
// The order must match the values of TransactionType, because info() uses the enumerator as the
// index: OfferWall is 2 and so finds "offerwallReports". onQuery relies on the same positions.
constexpr TypeInfo kTypes[] = {{"webstoreReports", "apcache", "trans"},
                               {"iapReports", "iapcache", "iaptrans"},
                               {"offerwallReports", "owcache", "owtrans"}};

const TypeInfo& info(AlternativePayment::TransactionType type) { return kTypes[int32_t(type)]; }

std::string messageOf(const NetworkError& error) {
    return error.message.empty() ? "Unknown network error" : error.message;
}

// A transaction id that the stored lists (ids separated by spaces) keep
// exactly; any other could not be reported exactly once.
bool isListableID(const std::string& id) {
    // An id such as "a b" would be read back as the two ids "a" and "b". The parameter is unsigned
    // char because std::isspace is undefined for negative values.
    return !id.empty() && std::none_of(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c); });
}

// A missing member, one of another type, or data that is no object gives an empty array, so
// callers can loop over the result without checks.
Json arrayMember(const Json& data, const char* key) {
    const auto found = data.is_object() ? data.find(key) : data.end();
    return data.is_object() && found != data.end() && found->is_array() ? *found : Json::array();
}

} // namespace

AlternativePayment::AlternativePayment(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig,
                                       std::string appID, const std::string& endpoint,
                                       std::shared_ptr<NetworkService> network, int64_t timeoutMs, bool enabled)
    : mPlatform(std::move(platform)), mLogger(loggerConfig, "AlternativePayment"),
      mBaseURL(endpoint + "/v2/receipt/reports/"), mAppID(std::move(appID)), mNetwork(std::move(network)),
      mTimeoutMs(timeoutMs), mEnabled(enabled) {
    mLogger.i("ctor: baseURL=" + endpoint + ", appID=" + mAppID);
    for (const TypeInfo& type : kTypes) {
        std::map<std::string, std::string> stored;
        mPlatform->readProperties(type.store, {type.key}, stored);
        // Ids still stored from an earlier run were handed on without a confirmed update. Loading
        // them keeps their reports from being handed on again. An absent property reads as empty
        // text and gives no ids.
        std::istringstream words(stored[type.key]);
        std::vector<std::string>& ids = mReportedIDs[type.key];
        for (std::string id; words >> id;) ids.push_back(id);
    }
}

// Needed before the first request: without a live callback requestAlternativePaymentHistory
// returns before it sends anything.
void AlternativePayment::start(std::weak_ptr<IInternalCallback> callback) {
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

// The argument is not used. The request reads the user id from the string store, so the caller
// must write it there first, as UlqCentralServices::setUserID does.
void AlternativePayment::setUserID(const std::string&) { requestAlternativePaymentHistory(); }

void AlternativePayment::onResume() { requestAlternativePaymentHistory(); }

// Replaces all three flags at once: a status of {"trackIapRevenue": true} also turns the other two
// off, since a missing or non-boolean member counts as false. It sends no request; the flags take
// effect at the next user id change or resume.
void AlternativePayment::updateRevenueReportingStatus(const Json& status) {
    const auto flag = [&](const char* key) {
        const auto found = status.is_object() ? status.find(key) : status.end();
        return status.is_object() && found != status.end() && found->is_boolean() && found->get<bool>();
    };
    {
        std::lock_guard lock(mMutex);
        mTrackOfferWallRevenue = flag("trackOfferWallRevenue");
        mTrackIapRevenue = flag("trackIapRevenue");
        mTrackWebStoreRevenue = flag("trackWebStoreRevenue");
    }
    mLogger.i("update " + dumpJSON(status));
}

// Signs the plain values, whereas url() encodes them, so both must be given the same id, operation
// and user.
std::string AlternativePayment::signature(const std::string& appID, const std::string& id,
                                          const std::string& operation, const std::string& userID) {
    const std::string text = "gameId=" + appID + "|id=" + id + "|operation=" + operation + "|playerId=" + userID;
    return signWithSettingsKey(kReportKeySettings[0], kReportKeySettings[1], text);
}

std::string AlternativePayment::url(const std::string& userID, const std::string& operation,
                                    const std::string& requestID) const {
    // The ids are encoded so that one holding "/", "?", "&" or "#" cannot
    // change the request's target; ordinary ids are unchanged.
    return mBaseURL + urlEncode(mAppID) + "/" + urlEncode(userID) + "?operation=" + operation +
           "&id=" + urlEncode(requestID);
}

// Each path that leaves an exchange after mRequesting was set has to come through here; otherwise
// all later requests would stop at "already requesting".
void AlternativePayment::endExchange() {
    std::lock_guard lock(mMutex);
    mRequesting = false;
}

void AlternativePayment::requestAlternativePaymentHistory() {
    Json types = Json::array();
    {
        std::lock_guard lock(mMutex);
        // mEnabled alone is enough to ask for web store reports; the other two types depend on
        // their flags.
        if (!mEnabled && !mTrackWebStoreRevenue && !mTrackIapRevenue && !mTrackOfferWallRevenue) return;
        if (mEnabled || mTrackWebStoreRevenue) types.push_back("WEBSTORE");
        if (mTrackOfferWallRevenue) types.push_back("OFFERWALL");
        if (mTrackIapRevenue) types.push_back("IAP");
    }
    const std::string userID = mPlatform->getFromStringStore(StringStoreKey::UserID);
    if (userID.empty()) return;
    {
        std::lock_guard lock(mMutex);
        // Reports taken while nobody tracks them would be acknowledged and lost.
        if (mCallback.expired()) return;
        // Test and set happen under one lock, so two threads arriving together cannot both start
        // an exchange.
        if (mRequesting) {
            mLogger.i("request: already requesting");
            return;
        }
        mRequesting = true;
    }
    // The same id serves the query and the update that follows it.
    const std::string requestID = mPlatform->generateUUID();
    const std::string body = dumpJSON(Json{{"types", types}});
    mLogger.i("query request body: " + body);
    HTTPOptions options;
    options.timeoutMs = mTimeoutMs;
    // Called with the mutex free: onQuery locks it again, and std::mutex is not recursive, so an
    // answer delivered on this thread would otherwise deadlock.
    mNetwork->makeRequestWithURL(
        "POST", url(userID, "query", requestID),
        {{"Content-Type", "application/json"}, {"signature", signature(mAppID, requestID, "query", userID)}}, body,
        &options, "",
        [weak = weak_from_this(), userID, requestID](const CommonResponse& response, const NetworkError& error,
                                                     const Platform::Headers&) {
            // userID is the one the query was made for, so a change of user in the meantime does
            // not affect how its reports are matched.
            if (const auto self = weak.lock()) self->onQuery(userID, requestID, response, error);
        });
}

void AlternativePayment::onQuery(const std::string& userID, const std::string& requestID,
                                 const CommonResponse& response, const NetworkError& error) {
    if (error.isError()) {
        mLogger.i("query payments error: " + messageOf(error));
        return endExchange();
    }
    // The reports are payment receipts: the log shows their length only.
    mLogger.i("query payments data: " + hostkit::log::Redacted(dumpJSON(response.data)));
    const Json reports[] = {arrayMember(response.data, kTypes[0].array), arrayMember(response.data, kTypes[1].array),
                            arrayMember(response.data, kTypes[2].array)};
    std::shared_ptr<IInternalCallback> callback;
    {
        // The lock covers just the copy. The shared pointer then keeps the callback alive while
        // reports are handed on, and the callback may call back into this object.
        std::lock_guard lock(mMutex);
        callback = mCallback.lock();
    }
    if (!callback) return endExchange(); // nothing handed on: nothing acknowledged
    handOn(TransactionType::WebStore, reports[0], userID, *callback);
    handOn(TransactionType::InAppPurchase, reports[1], userID, *callback);
    handOn(TransactionType::OfferWall, reports[2], userID, *callback);
    if (reports[0].empty() && reports[1].empty() && reports[2].empty()) return endExchange();
    // Whole arrays are returned, including reports that handOn skipped as already known, so one
    // whose earlier update failed is acknowledged this time.
    const Json update = {{kTypes[0].array, reports[0]}, {kTypes[1].array, reports[1]}, {kTypes[2].array, reports[2]}};
    HTTPOptions options;
    options.timeoutMs = mTimeoutMs;
    // mRequesting stays set during the update, so no new query can add ids to the lists that
    // onUpdate is going to clear.
    mNetwork->makeRequestWithURL(
        "POST", url(userID, "update", requestID),
        {{"Content-Type", "application/json"}, {"signature", signature(mAppID, requestID, "update", userID)}},
        dumpJSON(update), &options, "",
        [weak = weak_from_this()](const CommonResponse&, const NetworkError& result, const Platform::Headers&) {
            if (const auto self = weak.lock()) self->onUpdate(result);
        });
}

// After a failure the ids are kept, so that reports the service sends again are recognised and not
// counted twice. After a success they are no longer needed, and both the memory and the stored
// copies are emptied.
void AlternativePayment::onUpdate(const NetworkError& error) {
    if (error.isError()) {
        mLogger.i("update payments error: " + messageOf(error));
    } else {
        {
            std::lock_guard lock(mMutex);
            for (auto& [key, ids] : mReportedIDs) ids.clear();
        }
        for (const TransactionType type :
             {TransactionType::WebStore, TransactionType::InAppPurchase, TransactionType::OfferWall})
            storeIDs(type);
    }
    endExchange();
}

// Ids "a" and "b" become "a b "; the trailing space does no harm because the constructor splits on
// whitespace. An empty list overwrites the property with empty text.
void AlternativePayment::storeIDs(TransactionType type) {
    std::string text;
    {
        std::lock_guard lock(mMutex);
        for (const std::string& id : mReportedIDs[info(type).key]) text += id + " ";
    }
    mPlatform->writeProperties(info(type).store, {{info(type).key, text}});
}

void AlternativePayment::handOn(TransactionType type, const Json& reports, const std::string& userID,
                                IInternalCallback& callback) {
    const auto text = [](const Json& report, const char* key) { return config::getString(report, key, ""); };
    for (const Json& report : reports) {
        if (!report.is_object()) continue;
        const std::string id = text(report, "transactionId");
        if (!isListableID(id)) continue;
        // Reports of another player are skipped for web store and in-app purchases; offer wall
        // reports are not compared.
        if (type != TransactionType::OfferWall && text(report, "playerId") != userID) continue;
        {
            std::lock_guard lock(mMutex);
            auto& ids = mReportedIDs[info(type).key];
            // This also catches an id that appears twice in one answer, since the list grows
            // within the loop.
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        }
        if (type == TransactionType::OfferWall) {
            callback.trackOfferWallRevenue(text(report, "offerWallProvider"), "USD",
                                           config::getDouble(report, "revenue", 0));
        } else {
            // Clamped before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a
            // negative number.
            const long long origin = config::getLongLong(report, "originatedFrom", 0);
            callback.trackRevenue(text(report, "store"), id, text(report, "productId"), text(report, "consumedDate"),
                                  config::getDouble(report, "amountInUSD", 0), text(report, "localCurrencyCode"),
                                  config::getDouble(report, "localCurrencyAmount", 0), text(report, "receiptId"),
                                  int32_t(std::clamp<long long>(origin, INT32_MIN, INT32_MAX)),
                                  text(report, "customParameters"));
        }
        {
            // Recorded after the callback has returned, so an interruption before this point
            // leaves the report unmarked instead of marking one that was never delivered.
            std::lock_guard lock(mMutex);
            mReportedIDs[info(type).key].push_back(id);
        }
        // Stored after each report, not after the loop, so a stop halfway keeps the ids handed on
        // so far.
        storeIDs(type);
    }
}

} // namespace ulqcentralservices
