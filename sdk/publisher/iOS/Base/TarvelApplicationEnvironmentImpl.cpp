/*
 * Collects device, carrier, language and player data, and looks up the minimum legal age on the
 * Veltra server. Construction fills the parameter map, setup prepares the folders, restore loads
 * the saved player id and language, and resume reads the carrier again. The lock guards the
 * mutable members and is released before a notification is posted, so observers can call back in.
 * Work that needs the network first checks its status; if that is not OK, an observer waits for a
 * status change and tries again. The age answer goes to the cache store, where getAgeCompliance
 * finds it.
 */
#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironmentImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelDeviceInfo.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/iOS/Base/TarvelMainBundle.h"
#include "sdk/publisher/network/TarvelNetwork.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"
#include "sdk/publisher/veltra/TarvelVeltraEnvironment.h"
#include "sdk/publisher/veltra/TarvelVeltraNetwork.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/device/Carrier.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/locale/IsoCodes.h"
#include "hostkit/value/JsonText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <regex>
#include <nlohmann/json.hpp>

namespace {

// This is the key in the persistent store; the next constant is the key of the same id in the
// in-memory player map.
constexpr char kGameSpecifiedIdKey[] = "tarvel_applicationenvironment_game_specified_id";
constexpr char kGamePlayerId[] = "gamePlayerId";

// Pads with zeros on the left: "4" becomes "004" and an empty code "000". Codes of three or more
// characters pass unchanged.
std::string PadTo3(std::string code) {
    while (code.size() < 3)
        code.insert(code.begin(), '0');
    return code;
}

} // namespace

std::shared_ptr<TarvelApplicationEnvironment> TarvelApplicationEnvironment::getComponent() {
    // There may be no core at all, in which case callers get null, just as when the core has no
    // environment.
    auto core = TarvelBaseCore::getInstance();
    return core ? core->applicationEnvironment() : nullptr;
}

TarvelApplicationEnvironmentImpl::TarvelApplicationEnvironmentImpl(TarvelBaseCore& core) : m_core(&core) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    // A missing identifier is stored as an empty string, so getParameter("idfa") then returns an
    // empty text, while an unknown key returns nothing.
    auto safe = [](const std::optional<std::string>& text) { return text.value_or(""); };
    std::vector<std::string> languages = TarvelDeviceInfo::preferredLanguages();
    // A snapshot taken once at construction; a later change of, say, the device locale does not
    // reach these entries. Note that "limitAdTracking" is the inverse of the platform's enabled
    // flag.
    m_parameters = {
        {"idfa", safe(getIdentifierForAdvertiser())},
        {"idfv", safe(getIdentifierForVendor())},
        {"systemName", TarvelDeviceInfo::systemName()},
        {"systemVersion", TarvelDeviceInfo::systemVersion()},
        {"cpuCoreCount", std::to_string(TarvelDeviceInfo::cpuCoreCount())},
        {"cpuFrequency", std::to_string(TarvelDeviceInfo::cpuFrequency())},
        {"deviceLanguage", languages.empty() ? "" : languages.front()},
        {"deviceLocale", TarvelDeviceInfo::localeIdentifier()},
        {"limitAdTracking", TarvelDeviceInfo::advertisingTrackingEnabled() ? "false" : "true"},
        {"countryCode", TarvelDeviceInfo::countryCode()},
        {"platform", "iOS"},
        {"displayWidth", std::to_string(TarvelDeviceInfo::screenWidthPoints())},
        {"displayHeight", std::to_string(TarvelDeviceInfo::screenHeightPoints())},
        {"deviceModel", TarvelDeviceInfo::hardwareModel()},
        {"deviceProduct", TarvelDeviceInfo::machine()},
        {"deviceManufacturer", "APPLE"},
        {"deviceMemory", std::to_string(TarvelDeviceInfo::physicalMemory())},
        {"deviceCodename", TarvelDeviceInfo::modelName()},
        {"deviceAbis", TarvelDeviceInfo::architecture()},
    };
    updateCarrierInfo();
}

TarvelApplicationEnvironmentImpl::~TarvelApplicationEnvironmentImpl() {
    // The token is nonzero only while the network observer is registered, since onNetworkAvailable
    // sets it back to 0.
    if (m_networkToken)
        hostkit::notify::Center::Default().Remove(m_networkToken);
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::infoText(const char* key, const char* name) {
    std::optional<hostkit::Value> value = TarvelMainBundle::info(key);
    // A missing property, one that is not text and an empty one are treated alike: a line is
    // logged at fatal level, but execution continues and the caller gets nothing. The key is used
    // for the lookup, the name only for the log.
    if (value && value->Text() && !value->Text()->empty())
        return *value->Text();
    Log().writeSource(TARVEL_LOG_FATAL, *this, "Expected non-empty string for plist property %s.", name);
    return std::nullopt;
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getApplicationBundleId() {
    std::lock_guard lock(m_lock);
    // Only a found id is cached. After a failure the member stays empty, so the next call
    // searches, and logs, again.
    if (m_bundleId)
        return m_bundleId;
    // The override wins over CFBundleIdentifier; if it is absent or empty, the normal property is
    // read.
    std::optional<hostkit::Value> override = TarvelMainBundle::info("TarvelBundleIdOverride");
    if (override && override->Text() && !override->Text()->empty())
        m_bundleId = *override->Text();
    else
        m_bundleId = infoText("CFBundleIdentifier", "BundleIdentifier");
    return m_bundleId;
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getApplicationName() {
    return infoText("CFBundleDisplayName", "BundleDisplayName");
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getApplicationVersion() {
    return infoText("CFBundleVersion", "BundleVersion");
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getApplicationLanguageCode() {
    std::lock_guard lock(m_lock);
    return m_language;
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getShortApplicationLanguageCode() {
    std::lock_guard lock(m_lock);
    if (!m_language)
        return std::nullopt;
    // Takes the first two characters, so "en-US" gives "en"; a shorter text would be returned
    // whole.
    return m_language->substr(0, 2);
}

void TarvelApplicationEnvironmentImpl::setApplicationLanguageCode(const std::string& code) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Passing false marks the code as a choice of the application, which is saved even if it
    // equals the current language.
    setApplicationLanguageCode(code, false);
}

// Returns nothing only for an empty code. Malformed or unknown codes are logged as errors but
// still returned and used, so a result does not mean that the code is valid.
std::optional<std::string> TarvelApplicationEnvironmentImpl::validatedLanguageCode(const std::string& code) {
    if (code.empty()) {
        Log().writeSource(TARVEL_LOG_INFO, *this, "%s",
                          "Language parameter is nil or empty; keeping language at previous value.");
        return std::nullopt;
    }
    std::string normalised = code;
    // Device locales may use underscores; "en_US" becomes "en-US" before it is matched and
    // returned.
    std::replace(normalised.begin(), normalised.end(), '_', '-');
    // Group 1 is the language, group 3 the script and group 5 the region: "zh-Hans-CN" gives zh,
    // Hans and CN. Every part is optional and any tail that starts with '-' is accepted, so
    // "en-us" matches with no region group. Being static, the pattern is compiled once.
    static const std::regex pattern("^([a-z]{2,3})?(-([A-Z][a-z]{3}))?(-([A-Z]{2}))?(-.*)*$");
    std::smatch match;
    if (!std::regex_match(normalised, match, pattern)) {
        Log().writeSource(TARVEL_LOG_ERROR, *this,
                          "Malformed language code %s cannot be validated; backend system will likely treat it as "
                          "en-US.",
                          normalised.c_str());
        return normalised;
    }
    // The groups are optional, so matched has to be tested before the text is looked up; a code
    // without a language part is not reported as unknown.
    if (match[1].matched && !hostkit::locale::IsIsoLanguage(match[1].str()))
        Log().writeSource(TARVEL_LOG_ERROR, *this,
                          "Unknown language field %s in language code %s; backend system will likely treat it as "
                          "en-US.",
                          match[1].str().c_str(), normalised.c_str());
    if (match[5].matched && !hostkit::locale::IsIsoCountry(match[5].str()))
        Log().writeSource(TARVEL_LOG_ERROR, *this,
                          "Unknown region field %s in language code %s; backend system will likely treat it as "
                          "en-US.",
                          match[5].str().c_str(), normalised.c_str());
    return normalised;
}

// The fromDevice flag separates a default from a choice. A device language is set and announced
// but not saved; an application's language is also saved. An unchanged language is not announced
// in either case.
void TarvelApplicationEnvironmentImpl::setApplicationLanguageCode(const std::string& code, bool fromDevice) {
    std::optional<std::string> validated = validatedLanguageCode(code);
    if (!validated)
        return;
    bool same;
    {
        std::lock_guard lock(m_lock);
        // An unset language never equals a validated one, so the first assignment always counts as
        // a change.
        same = m_language == validated;
    }
    if (same && fromDevice) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Setting the same language code %s, skipping assignment.",
                          validated->c_str());
        return;
    }
    if (!same) {
        {
            std::lock_guard lock(m_lock);
            m_language = validated;
        }
        Log().writeSource(TARVEL_LOG_INFO, *this, "Successfully set language code to %s.", validated->c_str());
        // Posted with the lock released, so an observer can read the new language straight away.
        hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_LANGUAGE_CHANGE, this);
        // Leaving the device language unsaved means that the next restore finds no stored language
        // and follows the device again.
        if (fromDevice)
            return;
    }
    // Also reached when the language is unchanged but chosen by the application. If the device
    // default was "en-US" and the application now sets "en-US", nothing is announced, yet the
    // value is saved and from then on outlasts a change of device language.
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_DOCUMENT);
    if (!store) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s",
                          "Could not get application environment persistence object to save to.");
        return;
    }
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Saving language data to persistence.");
    store->setValue(hostkit::Value(*validated), "language");
}

std::string TarvelApplicationEnvironmentImpl::getDeviceLanguage() {
    std::vector<std::string> languages = TarvelDeviceInfo::preferredLanguages();
    // With an empty preference list the locale identifier stands in, so setting the language does
    // not depend on the list being filled.
    return languages.empty() ? TarvelDeviceInfo::localeIdentifier() : languages.front();
}

std::string TarvelApplicationEnvironmentImpl::getStandardDeviceLocale() {
    std::string id = TarvelDeviceInfo::localeIdentifier();
    // Cuts the keyword part: "en_US@calendar=buddhist" gives "en_US". Without an '@', find returns
    // npos and substr keeps the whole text.
    return id.substr(0, id.find('@'));
}

std::string TarvelApplicationEnvironmentImpl::getDocumentPath() {
    // The configuration name is part of the path, so data of different configurations does not
    // mix. The cache path follows the same scheme.
    return hostkit::fs::DocumentsDir() + "/Tarvel/" + TarvelBaseCore::configurationToName(m_core->configuration());
}

std::string TarvelApplicationEnvironmentImpl::getCachePath() {
    return hostkit::fs::CachesDir() + "/Tarvel/" + TarvelBaseCore::configurationToName(m_core->configuration());
}

std::string TarvelApplicationEnvironmentImpl::getTempPath() {
    return getCachePath() + "/temp";
}

void TarvelApplicationEnvironmentImpl::updateCarrierInfo() {
    std::optional<hostkit::device::CarrierInfo> carrier = hostkit::device::Carrier();
    // These zeros remain when there is no carrier or it lacks a code, which keeps the joined
    // identifier at least six characters long.
    std::string country = "000", network = "000";
    std::optional<std::string> name;
    if (carrier) {
        name = carrier->name;
        if (carrier->mcc)
            country = PadTo3(*carrier->mcc);
        // Country "310" with network "4" gives "310004". If the network code is missing or empty,
        // the name decides: "Verizon" gets "012", any other carrier keeps "000".
        if (carrier->mnc && !carrier->mnc->empty())
            network = PadTo3(*carrier->mnc);
        else if (name == "Verizon")
            network = "012";
    }
    {
        // Both members change under one lock, after the carrier has been queried, so the query
        // itself does not hold up readers.
        std::lock_guard lock(m_lock);
        m_carrierName = name;
        m_carrierID = country + network;
    }
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "Carrier identifier [mccCode][mncCode]: %s carrier name: %s",
                      (country + network).c_str(), name ? name->c_str() : "(null)");
}

std::string TarvelApplicationEnvironmentImpl::getCarrier() {
    std::lock_guard lock(m_lock);
    return m_carrierID;
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getCarrierName() {
    std::lock_guard lock(m_lock);
    return m_carrierName;
}

std::string TarvelApplicationEnvironmentImpl::getDeviceString() {
    return TarvelDeviceInfo::machine();
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getIdentifierForVendor() {
    return TarvelDeviceInfo::identifierForVendor();
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getIdentifierForAdvertiser() {
    // atof stops at the second dot, so "14.5.1" reads as 14.5; text without a leading number reads
    // as 0 and counts as below 14.
    const double version = std::atof(TarvelDeviceInfo::systemVersion().c_str());
    // The tracking flag decides only below version 14. From 14 on, the identifier returned by the
    // device decides alone.
    if (version < 14 && !TarvelDeviceInfo::advertisingTrackingEnabled())
        return std::nullopt;
    std::optional<std::string> id = TarvelDeviceInfo::advertisingIdentifier();
    if (!id || id->empty() || *id == "00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

void TarvelApplicationEnvironmentImpl::setup() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    const std::string temp = getTempPath();
    // Both folders are attempted before either result is checked. If both fail, the error of the
    // document folder is the one logged.
    hostkit::fs::Status documents = hostkit::fs::MakeFolders(getDocumentPath());
    hostkit::fs::Status tempMade = hostkit::fs::MakeFolders(temp);
    if (!documents.ok() || !tempMade.ok()) {
        Log().writeSource(TARVEL_LOG_FATAL, *this, "Cannot create necessary folder for error %s",
                          std::strerror(documents.ok() ? tempMade.error : documents.error));
        return;
    }
    // Everything inside the temp folder is deleted at each setup, so nothing kept there lasts
    // beyond it. The folder itself stays. A failed folder creation returns earlier and skips this
    // step.
    for (const std::string& entry : hostkit::fs::List(temp)) {
        Log().writeSource(TARVEL_LOG_VERBOSE, *this, "Delete temp file %s", entry.c_str());
        hostkit::fs::RemoveTree(temp + "/" + entry);
    }
}

// Loads what earlier sessions saved. A missing or empty language falls back to the device
// language, and a missing store does the same with a warning.
void TarvelApplicationEnvironmentImpl::restore() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_DOCUMENT);
    if (store) {
        std::optional<std::string> playerId = store->getStringValue(kGameSpecifiedIdKey);
        if (playerId && !playerId->empty()) {
            {
                std::lock_guard lock(m_lock);
                // Written directly and not through setPlayerId, so restoring the id posts no
                // player map notification.
                m_playerIdMap[kGamePlayerId] = *playerId;
            }
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Restored Game Player ID (%s) from persistence.",
                              playerId->c_str());
        }
        std::optional<std::string> language = store->getStringValue("language");
        if (language && !language->empty()) {
            {
                std::lock_guard lock(m_lock);
                // A saved code is taken as it is, without a second validation or a language
                // notification.
                m_language = language;
            }
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "Restored language (%s) from persistence.", language->c_str());
        } else {
            Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                              "Unable to restore language from persistence. Setting language to device language.");
            // Goes through the setter, so unlike a restored language this one is validated and
            // announced, but not saved.
            setApplicationLanguageCode(getDeviceLanguage(), true);
        }
    } else {
        setApplicationLanguageCode(getDeviceLanguage(), true);
        Log().writeTitle(TARVEL_LOG_WARN, "ApplicationEnvironment", "%s",
                         "Persistence is null - Couldn't read Game Specified Player ID or Language from Persistence");
    }
    // Runs last and on both paths, as it looks up its own cache store and does not depend on the
    // document store above.
    requestAttributionData();
}

void TarvelApplicationEnvironmentImpl::resume() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Only the carrier is read again; the parameter map keeps its values from construction.
    updateCarrierInfo();
}

std::map<std::string, std::string> TarvelApplicationEnvironmentImpl::getPlayerIdMap() {
    std::lock_guard lock(m_lock);
    // Returns a copy made under the lock, so the caller can walk it while another thread changes
    // the map.
    return m_playerIdMap;
}

void TarvelApplicationEnvironmentImpl::setPlayerId(const std::string& playerId, const std::string& key) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    if (key.empty()) {
        Log().writeSource(TARVEL_LOG_WARN, *this, "%s", "setPlayerId: Empty/Null key");
        return;
    }
    hostkit::Dict map;
    {
        std::lock_guard lock(m_lock);
        auto it = m_playerIdMap.find(key);
        // A missing entry counts as an empty id. Removing a key that is not there is therefore no
        // change, and no notification is posted.
        const std::string current = it == m_playerIdMap.end() ? "" : it->second;
        if (current == playerId) {
            Log().writeSource(TARVEL_LOG_VERBOSE, *this,
                              "setPlayerId: [%s = %s] skipped. Same key/value exists ot the new value to be set is "
                              "empty",
                              key.c_str(), playerId.c_str());
            return;
        }
        if (!playerId.empty()) {
            m_playerIdMap[key] = playerId;
            Log().writeSource(TARVEL_LOG_VERBOSE, *this, "setPlayerId: [%s = %s] success", key.c_str(),
                              playerId.c_str());
        } else {
            m_playerIdMap.erase(key);
            Log().writeSource(TARVEL_LOG_VERBOSE, *this, "setPlayerId: Empty value. Removed entry for key %s",
                              key.c_str());
        }
        // Copies the finished map while still locked, so the notification carries exactly the
        // state this change produced even if another thread alters the map before the post.
        for (const auto& [k, v] : m_playerIdMap)
            map[k] = hostkit::Value(v);
    }
    hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE, this, hostkit::Value(map));
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getGameSpecifiedPlayerId() {
    std::lock_guard lock(m_lock);
    auto it = m_playerIdMap.find(kGamePlayerId);
    if (it == m_playerIdMap.end())
        return std::nullopt;
    return it->second;
}

void TarvelApplicationEnvironmentImpl::setGameSpecifiedPlayerId(const std::string& playerId) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // Updates memory first and announces the change. The store is then written even if the map was
    // unchanged, and a missing store leaves the id valid in memory only.
    setPlayerId(playerId, kGamePlayerId);
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_DOCUMENT);
    if (!store) {
        Log().writeTitle(TARVEL_LOG_WARN, "ApplicationEnvironment", "%s",
                         "Persistence is null - Couldn't save Game Specified Player ID to Persistence");
        return;
    }
    // An empty id is handed over as no value, not as empty text; restore takes up only an id that
    // is present and not empty.
    store->setValue(playerId.empty() ? std::nullopt : std::optional<hostkit::Value>(playerId), kGameSpecifiedIdKey);
}

std::optional<std::string> TarvelApplicationEnvironmentImpl::getParameter(const std::string& key) {
    std::lock_guard lock(m_lock);
    auto it = m_parameters.find(key);
    if (it == m_parameters.end())
        return std::nullopt;
    return it->second;
}

// Tells whether the network is OK now and, if it is not, makes sure that one observer waits for
// the next status change. Callers must not hold the lock, since it is taken here.
bool TarvelApplicationEnvironmentImpl::checkAndListenForNetworkStatus() {
    // Found before the lock: finding a component takes the core's lock, which
    // is held while the core creates this component (and takes its lock).
    auto network = TarvelNetwork::getComponent();
    std::lock_guard lock(m_lock);
    // Without a network component the status is unknown, which is handled like a lost connection:
    // the caller is refused and the observer is registered.
    const TarvelNetworkStatus status = network ? network->getNetworkStatus() : TARVEL_NETWORK_UNKNOWN;
    // The flag keeps the observer single, although the age refresh and the attribution request may
    // both ask while the network is down.
    if (!m_listeningForNetworkStatusChange && status != TARVEL_NETWORK_OK) {
        m_listeningForNetworkStatusChange = true;
        // The token is stored before the lock is released, so a delivery on another thread cannot
        // reach the removal with an outdated token.
        m_networkToken = hostkit::notify::Center::Default().Observe(
            TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE, nullptr,
            // A network thread may deliver while the last owner lets this go:
            // the delivery holds the environment alive, or skips it once gone.
            [weak = weak_from_this()](const hostkit::notify::Note& note) {
                if (const auto self = weak.lock())
                    self->onNetworkAvailable(note);
            });
    }
    return status == TARVEL_NETWORK_OK;
}

void TarvelApplicationEnvironmentImpl::onNetworkAvailable(const hostkit::notify::Note& note) {
    if (note.name != TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE)
        return;
    {
        // The flag and token are cleared before the work below starts. The notification does not
        // promise that the network is OK; if it is not, refreshAgeCompliance must be able to
        // register a new observer.
        std::lock_guard lock(m_lock);
        m_listeningForNetworkStatusChange = false;
        hostkit::notify::Center::Default().Remove(m_networkToken);
        m_networkToken = 0;
    }
    refreshAgeCompliance();
    // Either entry means that attribution is already known. getParameter takes the lock itself, so
    // the block above has to have ended.
    if (!getParameter("iadAttribution") && !getParameter("iadAttributionDetails"))
        requestAttributionData();
}

// Starts the age lookup and returns. Once the network is OK, success and failure both end in
// finishAgeRefresh, so listeners of the refresh notification get an answer.
void TarvelApplicationEnvironmentImpl::refreshAgeCompliance() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    // No failure is posted here: the refresh is postponed, and onNetworkAvailable calls this
    // method again after a status change.
    if (!checkAndListenForNetworkStatus()) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Adding network observer for age compliance refresh");
        return;
    }
    auto veltraNetwork = TarvelVeltraNetwork::getComponent();
    if (!veltraNetwork) {
        finishAgeRefresh(TarvelError::errorWithErrorCode(TarvelError::NOT_READY, "%s",
                                                         "Veltra network is not available"));
        return;
    }
    auto request = std::make_shared<TarvelVeltraRequest>(
        "/rest/agerequirements/ip", 0, [](TarvelVeltraRequest& r) {
            TarvelLog::getComponent().writeTitle(TARVEL_LOG_INFO, "ApplicationEnvironment", "%s",
                                                 "TarvelVeltraRequest completed; request callback triggered");
            // The age lookup's base is the director's URL for "geoip.url".
            auto environment = TarvelVeltraEnvironment::getComponent();
            // The base is looked up when the request is prepared, not when it is created. If the
            // environment or its URL is missing, the base is empty. The callback then has to call
            // send itself.
            r.setBaseUrl(environment ? environment->getServerUrlWithKey("geoip.url").value_or("") : "");
            r.send();
        });
    // The weak pointer does not extend the environment's life while the reply is pending. Once
    // locked, self keeps the object alive to the end of the callback, which makes the calls
    // through the captured this valid.
    veltraNetwork->sendRequest(request, [this, weak = weak_from_this()](TarvelVeltraNetworkConnection& connection) {
        const auto self = weak.lock(); // a reply after the environment ended goes nowhere
        if (!self)
            return;
        TarvelLog::getComponent().writeTitle(TARVEL_LOG_INFO, "ApplicationEnvironment", "%s",
                                             "TarvelVeltraNetworkConnection completed; completion callback triggered");
        std::shared_ptr<TarvelVeltraResponse> response = connection.response();
        // The checks run from the outside in: transport error, unusable body, server error code,
        // missing section, then the age itself. The first failure is reported and ends the
        // callback.
        if (TarvelErrorRef transport = response ? response->error() : nullptr) {
            finishAgeRefresh(transport);
            return;
        }
        // A missing response ends up here too: it has no JSON, so it is reported as an empty
        // response.
        std::optional<hostkit::Value> json = response ? response->jsonData() : std::nullopt;
        if (!json || !json->Map()) {
            finishAgeRefresh(TarvelError::errorWithErrorCode(TarvelError::BAD_RESPONSE, "%s",
                                                             "Empty response from server"));
            return;
        }
        const hostkit::Value* code = json->Find("code");
        // Only a positive code is a server error; a missing code, 0 or a code that is not a number
        // lets the parsing go on. An empty message is passed on as no reason.
        if (code && code->Num() && code->Num()->AsDouble() > 0) {
            const hostkit::Value* message = json->Find("message");
            std::optional<std::string> reason;
            if (message && message->Text() && !message->Text()->empty())
                reason = *message->Text();
            finishAgeRefresh(TarvelError::initWithErrorCause(nullptr, TARVEL_CPP_VELTRA_SERVER_ERROR_DOMAIN,
                                                             code->Num()->AsInt(), reason));
            return;
        }
        const hostkit::Value* requirements = json->Find("agerequirements");
        if (!requirements || !requirements->Map()) {
            finishAgeRefresh(TarvelError::errorWithErrorCode(TarvelError::BAD_RESPONSE, "%s",
                                                             "Invalid response from server about age requirements."));
            return;
        }
        const hostkit::Value* minAge = requirements->Find("minLegalRegAge");
        // The age must be a number above 0. An age of 0, a text such as "13" or a missing entry
        // leads to the error at the end, which quotes the value received.
        if (minAge && minAge->Num() && minAge->Num()->AsDouble() > 0) {
            TarvelPersistenceRef store =
                TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_CACHE);
            if (store) {
                // The time starts the one-day validity that getAgeCompliance checks. The age is
                // stored as text, 13 as "13", because it is read back as a string there.
                store->setValue(hostkit::Value(hostkit::Date{hostkit::clock::WallSeconds()}), "timeRetrieved");
                store->setValue(hostkit::Value(std::to_string(static_cast<int>(minAge->Num()->AsInt()))),
                                "ageRequirement");
            }
            finishAgeRefresh(nullptr);
            return;
        }
        finishAgeRefresh(TarvelError::errorWithErrorCode(
            TarvelError::BAD_RESPONSE, "Invalid response from server about minimum age as %s.",
            minAge ? hostkit::LenientJsonText(minAge->ToPlainJson()).c_str() : "(null)"));
    });
}

// Common end of every lookup: a null error means success. The notification always carries the
// result entry, and the error object only on failure.
void TarvelApplicationEnvironmentImpl::finishAgeRefresh(TarvelErrorRef error) {
    hostkit::Dict info;
    if (error) {
        Log().writeSource(TARVEL_LOG_ERROR, *this,
                          "Application Environment: refreshAgeCompliance - Error during refresh: %s",
                          error->description().c_str());
        info[TARVEL_DICTIONARY_KEY_RESULT_BOOLEAN] = hostkit::Value(TARVEL_DICTIONARY_VALUE_RESULT_FAILURE);
        info[TARVEL_DICTIONARY_KEY_ERROR_OBJECT] = error->toValue();
    } else {
        info[TARVEL_DICTIONARY_KEY_RESULT_BOOLEAN] = hostkit::Value(TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS);
    }
    hostkit::notify::Center::Default().Post(TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED, nullptr,
                                            hostkit::Value(std::move(info)));
}

int TarvelApplicationEnvironmentImpl::getAgeCompliance() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_CACHE);
    std::optional<hostkit::Value> retrieved = store ? store->getValue("timeRetrieved") : std::nullopt;
    // A stored value that is not a date is treated like a missing one, because without a time its
    // age cannot be judged.
    if (!retrieved || !retrieved->When()) {
        Log().writeSource(TARVEL_LOG_INFO, *this, "%s",
                          "Application Environment: getAgeCompliance- No stored value in persistance. Call "
                          "refreshAgeCompliance and listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve "
                          "minAgeCompliance.");
        return -1;
    }
    // Fractions are dropped before the comparison: 86399.9 seconds count as 86399 and are still
    // valid, while 86400, a full day, is too old.
    const double elapsed = std::trunc(hostkit::clock::WallSeconds() - retrieved->When()->seconds);
    if (elapsed > 86399) {
        Log().writeSource(TARVEL_LOG_INFO, *this, "%s",
                          "Application Environment: getAgeCompliance- Stored value is older than 24 hours. Call "
                          "refreshAgeCompliance and listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve "
                          "minAgeCompliance.");
        return -1;
    }
    // The store cannot be null here, because the retrieval time checked above came from it.
    std::optional<std::string> age = store->getStringValue("ageRequirement");
    return age ? std::atoi(age->c_str()) : -1;
}

void TarvelApplicationEnvironmentImpl::requestAttributionData() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    if (std::floor(TarvelDeviceInfo::foundationVersion()) < 1240.1) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                          "requesetAttributionData(): iOS version does not support iAdAttribution.");
        return;
    }
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_CACHE);
    std::optional<std::string> details = store ? store->getStringValue("iadAttributionDetails") : std::nullopt;
    if (details && !details->empty()) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                          "requestIAdAttributionDataDetails(): iAdAttributionDataDetails found in persistence.");
        // Details found in the cache are copied into the parameters, where getParameter returns
        // them and onNetworkAvailable sees that no further request is needed.
        std::lock_guard lock(m_lock);
        m_parameters["iadAttributionDetails"] = *details;
        return;
    }
    // The call matters for its side effect as well: with the network down it registers the
    // observer, through which onNetworkAvailable comes back to this method. The lock is free at
    // this point, as the branch that takes it has returned.
    if (!checkAndListenForNetworkStatus())
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s",
                          "requestIAdAttributionDataDetails(): Network Status is NOT OK. Listening for status change.");
    // The platform here has no attribution-details service: nothing is asked.
}
