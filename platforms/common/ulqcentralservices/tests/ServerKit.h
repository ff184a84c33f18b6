#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "hostkit/clock/Clock.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"
#include "platforms/common/ulqcentralservices/src/interfaces.h"
#include "platforms/common/ulqcentralservices/src/json.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"
#include "platforms/common/ulqcentralservices/src/scheduler.h"

// What the tests of the server modules share: the real platform on the host
// with a loopback server, captured log lines, a recording internal callback
// and bounded waits for answers that arrive on other threads.
namespace ulqcentralservices::testing {

inline constexpr char kTestSalt[] = "test-salt-0123456789-abcdef"; // 27 printable characters

// A value that another thread delivers once; waited for at most ten seconds.
template <class T>
class Delivered {
public:
    void Set(T value) {
        std::lock_guard lock(mMutex);
        mValues.push_back(std::move(value));
        mWake.notify_all();
    }
    std::function<void(T)> Setter() {
        return [this](T value) { Set(std::move(value)); };
    }
    // The first value; empty after ten seconds without one.
    std::optional<T> Wait(size_t count = 1) {
        std::unique_lock lock(mMutex);
        if (!mWake.wait_for(lock, std::chrono::seconds(10), [&] { return mValues.size() >= count; }))
            return std::nullopt;
        return mValues[count - 1];
    }
    // True once a value is there, waiting at most ms of real time.
    bool Arrived(int ms) {
        std::unique_lock lock(mMutex);
        return mWake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !mValues.empty(); });
    }
    size_t Count() {
        std::lock_guard lock(mMutex);
        return mValues.size();
    }

private:
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<T> mValues;
};

// How WaitAdvancing moves the clock: in every step, or only while no
// transfer is under way (a reply from the loopback server takes real time,
// and moving the clock past the request's time-out meanwhile would fail a
// request that the test expects answered).
enum class Moves { Always, BetweenTransfers };

// Waits for the value while moving the virtual clock on in small steps, for
// answers that come after retries or time-outs on the host clock.
template <class T>
std::optional<T> WaitAdvancing(Delivered<T>& delivered, uint64_t stepMs = 100, int steps = 400,
                               Moves moves = Moves::Always) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < steps && !delivered.Arrived(10) && std::chrono::steady_clock::now() < deadline;) {
        if (moves == Moves::BetweenTransfers && hostkit::runloop::OperationsInFlight() > 0) continue;
        hostkit::clock::testing::Advance(stepMs);
        ++i;
    }
    return delivered.Wait();
}

// Log lines as "<level> <tag>: <message>", every level passed. The lines
// outlive the object: a reply that arrives after the test still logs safely.
class LogCapture {
public:
    LoggerConfig Config(std::shared_ptr<Platform> platform) {
        return LoggerConfig(
            std::move(platform),
            [state = mState](int level, const std::string& tag, const std::string& message) {
                std::lock_guard lock(state->mutex);
                state->lines.push_back(std::to_string(level) + " " + tag + ": " + message);
            },
            [](int, const std::string&) { return true; }, false, false);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mState->mutex);
        return mState->lines;
    }
    bool Has(const std::string& part) {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<State> mState = std::make_shared<State>();
};

// Records the reports of the modules as text lines, in arrival order.
class RecordingCallback : public IInternalCallback {
public:
    std::vector<std::string> Reports() {
        std::lock_guard lock(mMutex);
        return mReports;
    }
    // The reports once there are at least count, waited for at most ten seconds.
    std::vector<std::string> WaitReports(size_t count) {
        std::unique_lock lock(mMutex);
        mWake.wait_for(lock, std::chrono::seconds(10), [&] { return mReports.size() >= count; });
        return mReports;
    }
    void onStart() override {}
    void onDestroy() override {}
    void onSetUserID(const std::string&) override {}
    void onUpdateValue(const std::string& userID, bool device, const std::string& field, const std::string& mapKey,
                       const std::string& type, const std::string& val, const std::string& agg,
                       const std::string&) override {
        add("updateValue " + userID + " " + (device ? "DPS " : "PPS ") + field + " " + mapKey + " " + type + " " +
            val + " " + agg);
    }
    void onUpdatePPSValueWithoutUserID(const std::string& field, const std::string& mapKey, const std::string& type,
                                       const std::string& val, const std::string& agg,
                                       const std::string&) override {
        add("updatePPSValueWithoutUserID " + field + " " + mapKey + " " + type + " " + val + " " + agg);
    }
    void onTagReceived(const std::string& name, const std::string& tag, const std::string&,
                       const std::string& source) override {
        add("tagReceived " + name + " " + source + " " + tag);
    }
    void onPayloadDownloaded(const std::string& name, const std::string&) override { add("payloadDownloaded " + name); }
    void onPreload() override {}
    void onDeviceInfo(const DeviceInfo&) override {}
    void onConsentStatusUpdated(bool gdpr, bool ccpaAds, bool ccpaOutside, bool notice, bool ads, bool ageGate,
                                bool underAge, int32_t age, bool preExisting, bool teen, bool attApplies,
                                bool attAccepted, const std::string& locale, bool marketing) override {
        const auto b = [](bool v) { return v ? "1" : "0"; };
        add(std::string("consentStatusUpdated gdpr=") + b(gdpr) + " ccpa=" + b(ccpaAds) + b(ccpaOutside) +
            " notice=" + b(notice) + " ads=" + b(ads) + " ageGate=" + b(ageGate) + " underAge=" + b(underAge) +
            " age=" + std::to_string(age) + " pre=" + b(preExisting) + " teen=" + b(teen) + " att=" +
            b(attApplies) + b(attAccepted) + " locale=" + locale + " marketing=" + b(marketing));
    }
    void onConsentEvent(const std::string& where, const std::string& event, const std::string& type,
                        const std::string& source, const Json& data) override {
        add("consentEvent " + where + " " + event + " " + type + " " + source + " " + dumpJSON(data));
    }
    void userAgedUp() override { add("userAgedUp"); }
    void onAgeEvent(const std::string& underAge, const std::string& preExisting, const std::string& teen,
                    const std::string& month, const std::string& gdpr) override {
        add("ageEvent " + underAge + " " + preExisting + " " + teen + " " + month + " " + gdpr);
    }
    void forcedAgeComplete() override { add("forcedAgeComplete"); }
    void updateQoTargetedMarketing(bool accepted) override {
        add(std::string("updateQoTargetedMarketing ") + (accepted ? "1" : "0"));
    }
    void onInAppMessageShown(const InAppMessageEvent&) override {}
    void onInAppMessageClicked(const InAppMessageEvent&) override {}
    void onInAppMessageDismissed(const InAppMessageEvent&) override {}
    void onInAppMessageEventTimedOut(const InAppMessageEvent&) override {}
    void onMarketingIAMDismissed(const std::string&, const std::string&, const std::string&) override {}
    void onMarketingIAMClicked(const std::string&, const std::string&, const std::string&) override {}
    void onMarketingIAMShown(const std::string&, const std::string&, const std::string&) override {}
    void onInternalEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                         const TextMap&) override {}
    void onRequestEmailPin(const std::string& email) override { add("requestEmailPin " + email); }
    void logCrosspromoImpressionWithData(const std::string&, const TextMap&) override {}
    void requestTargetSchemeVerification(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const CustomAction&,
                                         const std::string&) override {}
    void addIdentity(const std::string& key, const std::string& value) override {
        add("identity " + key + " " + value);
    }
    void crossPromoAccountLink(const std::string&, const std::string&) override {}
    void trackRevenue(const std::string& store, const std::string& transactionId, const std::string& sku,
                      const std::string& consumedDate, double price, const std::string& currency, double localPrice,
                      const std::string& receiptId, int32_t originatedFrom, const std::string& custom) override {
        add("trackRevenue " + store + " " + transactionId + " " + sku + " " + consumedDate + " " + dumpJSON(price) +
            " " + currency + " " + dumpJSON(localPrice) + " " + receiptId + " " + std::to_string(originatedFrom) +
            " " + custom);
    }
    void trackOfferWallRevenue(const std::string& provider, const std::string& currency, double revenue) override {
        add("trackOfferWallRevenue " + provider + " " + currency + " " + dumpJSON(revenue));
    }

private:
    void add(std::string line) {
        std::lock_guard lock(mMutex);
        mReports.push_back(std::move(line));
        mWake.notify_all();
    }
    std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<std::string> mReports;
};

// Records the events of one channel of the shared bus as "<action> <data>".
// The recording state outlives the object (the bus may still hold it for a
// delivery queued before the unsubscription).
class SharedBusChannel {
public:
    explicit SharedBusChannel(const char* channel) : mState(std::make_shared<Delivered<std::string>>()) {
        static std::mutex keptMutex;
        static std::vector<std::shared_ptr<Delivered<std::string>>> kept;
        {
            std::lock_guard lock(keptMutex);
            kept.push_back(mState);
        }
        const char* channels[] = {channel, nullptr};
        mToken = ulqeventbus_subscribe(ulqeventbus_shared(), ulqeventbus_globalToken(), "@test.server", channels,
                                       &Handler, mState.get());
    }
    ~SharedBusChannel() { ulqeventbus_unsubscribe(ulqeventbus_shared(), mToken); }
    SharedBusChannel(const SharedBusChannel&) = delete;
    SharedBusChannel& operator=(const SharedBusChannel&) = delete;

    // The count-th event (from 1), waited for at most ten seconds.
    std::optional<std::string> Wait(size_t count = 1) { return mState->Wait(count); }
    size_t Count() { return mState->Count(); }

private:
    static void Handler(ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const char*, size_t,
                        const ulqeventbus_Event* evt, void* data) {
        if (!evt->channel || std::string(evt->channel) == "#me" || !evt->action) return;
        static_cast<Delivered<std::string>*>(data)->Set(std::string(evt->action) + " " +
                                                         (evt->data ? evt->data : ""));
    }

    std::shared_ptr<Delivered<std::string>> mState;
    ulqeventbus_TokenInternal* mToken = nullptr;
};

// The server's envelope around data.
inline std::string Envelope(const Json& data, int code = 2000, const std::string& message = "") {
    Json status = {{"code", code}};
    if (!message.empty()) status["errorMessage"] = message;
    return dumpJSON(Json{{"status", status}, {"data", data}});
}

inline std::string HmacHex(const std::string& key, const std::string& text) {
    return hostkit::crypto::Hex(hostkit::crypto::HmacSha256(key, text));
}

inline std::string Md5Hex(const std::string& text) { return hostkit::crypto::Hex(hostkit::crypto::Md5(text)); }

inline hostkit::testing::Reply Answer(int status, std::string body, hostkit::testing::HeaderList headers = {}) {
    hostkit::testing::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    reply.contentType = "application/json";
    return reply;
}

// A reply signed as the servers sign: HMAC-SHA256 of the body under the
// request's integrity key followed by the salt.
inline hostkit::testing::Reply Signed(const hostkit::testing::LoggedRequest& request, std::string body,
                                      const std::string& salt = kTestSalt) {
    const std::string key = request.Header("X-Integrity-Key");
    hostkit::testing::HeaderList headers;
    if (!key.empty()) headers.push_back({"X-Integrity-Code", HmacHex(key + salt, body)});
    return Answer(200, std::move(body), std::move(headers));
}

// The host with the platform, a loopback server, a network service, captured
// logs and a started "UCS" scheduler.
class ServerTest : public hostkit::testing::HostTest {
protected:
    ServerTest() {
        roots.WriteContent("Info.json", R"({"CFBundleShortVersionString": "1.0", "CFBundleIdentifier": "com.test"})");
        hostkit::settings::Override(kCryptoSaltSetting, kTestSalt);
        ulqcentralservices::testing::ResetCMPDetection();
        platform = std::static_pointer_cast<IOSPlatform>(createPlatformIOS([] { return nullptr; }));
        network = std::make_shared<NetworkService>(platform, log.Config(platform));
        scheduler = std::make_shared<Scheduler>("UCS");
        scheduler->start();
    }

    // Every request the server has seen.
    std::vector<hostkit::testing::LoggedRequest> Requests() const { return server.Requests(); }

    hostkit::testing::LoopbackServer server;
    LogCapture log;
    std::shared_ptr<IOSPlatform> platform;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<Scheduler> scheduler;
    std::shared_ptr<RecordingCallback> reports = std::make_shared<RecordingCallback>();
};

} // namespace ulqcentralservices::testing
