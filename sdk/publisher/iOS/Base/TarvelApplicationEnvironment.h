/*
 * Declares the interface through which SDK components read application, device, player and age
 * data. Results typed as optional can be missing, so callers must test them.
 */
#pragma once

#include "sdk/publisher/iOS/Base/TarvelComponent.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// What the SDK knows of the running application and the device.
class TarvelApplicationEnvironment : public TarvelComponent {
public:
    // The core's application environment, or null.
    static std::shared_ptr<TarvelApplicationEnvironment> getComponent();

    virtual std::optional<std::string> getApplicationBundleId() = 0;
    virtual std::optional<std::string> getApplicationName() = 0;
    virtual std::optional<std::string> getApplicationVersion() = 0;
    virtual std::optional<std::string> getApplicationLanguageCode() = 0;
    virtual std::optional<std::string> getShortApplicationLanguageCode() = 0;
    // An empty code leaves the current language in place.
    virtual void setApplicationLanguageCode(const std::string& code) = 0;
    virtual std::string getStandardDeviceLocale() = 0;
    virtual std::string getDocumentPath() = 0;
    virtual std::string getCachePath() = 0;
    virtual std::string getTempPath() = 0;
    // Country and network code joined, each padded to three digits; "000000" when neither is
    // known.
    virtual std::string getCarrier() = 0;
    virtual std::optional<std::string> getCarrierName() = 0;
    virtual std::string getDeviceString() = 0;
    virtual std::optional<std::string> getIdentifierForVendor() = 0;
    virtual std::optional<std::string> getIdentifierForAdvertiser() = 0;
    // Reads the stored minimum age without asking the server; -1 when there is none or it is a day
    // old.
    virtual int getAgeCompliance() = 0;
    // Returns before the answer is known, which then arrives as a notification.
    virtual void refreshAgeCompliance() = 0;
    virtual std::map<std::string, std::string> getPlayerIdMap() = 0;
    // An empty playerId removes the entry for the key.
    virtual void setPlayerId(const std::string& playerId, const std::string& key) = 0;
    virtual std::optional<std::string> getGameSpecifiedPlayerId() = 0;
    virtual void setGameSpecifiedPlayerId(const std::string& playerId) = 0;
    virtual bool getIadAttribution() = 0;
    virtual std::optional<std::string> getParameter(const std::string& key) = 0;
};
