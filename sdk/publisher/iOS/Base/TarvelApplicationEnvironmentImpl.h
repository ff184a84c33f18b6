/*
 * Declares the component that answers for the application and its device. The core builds it
 * through a factory, registers it by id and hands it out as a TarvelApplicationEnvironment.
 * Language, bundle id, carrier, player ids and parameters have members here, so a value can be
 * kept between calls. The core's start runs the setup stage before restore; resume belongs to a
 * return to the foreground. Optional results keep "no value" apart from an empty string.
 */
#pragma once

#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"

#include "sdk/publisher/iOS/Base/TarvelError.h"

#include "hostkit/notify/Notify.h"

#include <memory>
#include <mutex>

class TarvelBaseCore;

// The application environment component: bundle facts, the application
// language, the SDK's folders, the carrier, device parameters, player ids and
// the minimum legal age for the device's location.
class TarvelApplicationEnvironmentImpl : public TarvelApplicationEnvironment,
                                         public TarvelLogSource,
                                         public std::enable_shared_from_this<TarvelApplicationEnvironmentImpl> {
public:
    // initWithCore.
    explicit TarvelApplicationEnvironmentImpl(TarvelBaseCore& core);
    ~TarvelApplicationEnvironmentImpl() override;

    // The core looks this component up under the same literal when it fills its environment
    // pointer; if the two differ, that pointer stays null.
    std::string getComponentId() override { return "com.qo.tarvel.environment.application"; }
    std::string getLogSourceTitle() override { return "AppEnv"; }
    void setup() override;
    void restore() override;
    void resume() override;

    std::optional<std::string> getApplicationBundleId() override;
    std::optional<std::string> getApplicationName() override;
    std::optional<std::string> getApplicationVersion() override;
    std::optional<std::string> getApplicationLanguageCode() override;
    std::optional<std::string> getShortApplicationLanguageCode() override;
    void setApplicationLanguageCode(const std::string& code) override;
    std::string getStandardDeviceLocale() override;
    std::string getDocumentPath() override;
    std::string getCachePath() override;
    std::string getTempPath() override;
    std::string getCarrier() override;
    std::optional<std::string> getCarrierName() override;
    std::string getDeviceString() override;
    std::optional<std::string> getIdentifierForVendor() override;
    std::optional<std::string> getIdentifierForAdvertiser() override;
    int getAgeCompliance() override;
    void refreshAgeCompliance() override;
    std::map<std::string, std::string> getPlayerIdMap() override;
    // The id comes first and the key second. Both are strings, so swapped arguments still compile.
    void setPlayerId(const std::string& playerId, const std::string& key) override;
    std::optional<std::string> getGameSpecifiedPlayerId() override;
    void setGameSpecifiedPlayerId(const std::string& playerId) override;
    bool getIadAttribution() override { return m_iadAttribution; }
    std::optional<std::string> getParameter(const std::string& key) override;

    // Whether the network is usable now; when not, waits for its next status
    // change (once).
    bool checkAndListenForNetworkStatus();

private:
    void setApplicationLanguageCode(const std::string& code, bool fromDevice);
    std::optional<std::string> validatedLanguageCode(const std::string& code);
    std::string getDeviceLanguage();
    void updateCarrierInfo();
    void requestAttributionData();
    void onNetworkAvailable(const hostkit::notify::Note& note);
    void finishAgeRefresh(TarvelErrorRef error);
    std::optional<std::string> infoText(const char* key, const char* name);

    // Not owned: the core holds this component through a shared pointer, and an owning pointer
    // back would form a cycle.
    TarvelBaseCore* m_core;
    // Recursive, so a method that holds it can call another that locks it on the same thread.
    std::recursive_mutex m_lock;
    std::optional<std::string> m_language;
    std::optional<std::string> m_bundleId;
    std::map<std::string, std::string> m_playerIdMap;
    std::string m_carrierID;
    std::optional<std::string> m_carrierName;
    bool m_iadAttribution = false;
    std::map<std::string, std::string> m_parameters;
    bool m_listeningForNetworkStatusChange = false;
    // Identifies the subscription for the one-time network wait; the notification center's Remove
    // takes such a token.
    hostkit::notify::Token m_networkToken = 0;
};
