#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"

namespace ulqcentralservices {

// The two settings whose texts (10 and 11 characters) joined make the report
// request key. Never logged.
inline constexpr char kReportKeySettings[2][32] = {"ucs.reportRequestKey.first", "ucs.reportRequestKey.second"};

// Revenue made outside the store's purchase flow: asks the reports service
// for the player's waiting reports, hands each new transaction on once, and
// acknowledges them. Always owned by a shared pointer.
class AlternativePayment : public IAlternativePayment, public std::enable_shared_from_this<AlternativePayment> {
public:
    enum class TransactionType : int32_t { WebStore = 0, InAppPurchase = 1, OfferWall = 2 };

    AlternativePayment(std::shared_ptr<Platform> platform, const LoggerConfig& loggerConfig, std::string appID,
                       const std::string& endpoint, std::shared_ptr<NetworkService> network, int64_t timeoutMs,
                       bool enabled);

    void start(std::weak_ptr<IInternalCallback> callback) override;
    void setUserID(const std::string& userID) override;
    void onPause() override {}
    void onResume() override;
    void updateRevenueReportingStatus(const Json& status) override;

    // "gameId=..|id=..|operation=..|playerId=.." signed with the report key.
    static std::string signature(const std::string& appID, const std::string& id, const std::string& operation,
                                 const std::string& userID);

private:
    void requestAlternativePaymentHistory();
    void onQuery(const std::string& userID, const std::string& requestID, const CommonResponse& response,
                 const NetworkError& error);
    void onUpdate(const NetworkError& error);
    // Hands on the reports of one type not yet handed on.
    void handOn(TransactionType type, const Json& reports, const std::string& userID, IInternalCallback& callback);
    std::string url(const std::string& userID, const std::string& operation, const std::string& requestID) const;
    void storeIDs(TransactionType type);
    void endExchange();

    std::shared_ptr<Platform> mPlatform;
    Logger mLogger;
    std::string mBaseURL;
    std::string mAppID;
    std::shared_ptr<NetworkService> mNetwork;
    int64_t mTimeoutMs;
    bool mEnabled;
    std::mutex mMutex; // guards everything below
    bool mTrackOfferWallRevenue = false;
    bool mTrackIapRevenue = false;
    bool mTrackWebStoreRevenue = false;
    bool mRequesting = false;
    std::map<std::string, std::vector<std::string>> mReportedIDs;
    std::weak_ptr<IInternalCallback> mCallback;
};

} // namespace ulqcentralservices
