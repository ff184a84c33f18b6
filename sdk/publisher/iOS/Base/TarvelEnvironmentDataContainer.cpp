/*
 * Answers the environment's questions from stored data alone: the director's reply, two URL maps
 * and the device ids. Getters for reply values go through replyEntry and its typed variants, which
 * turn a missing entry or one of the wrong kind into an empty result. URLs are looked up in the
 * overrides before the server's map. getKeysOfDifferences compares two containers through these
 * same getters, so it sees effective values, not raw fields. archive and unarchive wrap
 * encodeWithCoder and initWithCoder, whose field names must stay in step.
 */
#include "sdk/publisher/iOS/Base/TarvelEnvironmentDataContainer.h"

#include "sdk/publisher/iOS/Base/TarvelConstants.h"

#include "hostkit/settings/Settings.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <cmath>
#include <cstdio>

namespace {

// Decimal text of a number; integral floating values without a fraction.
std::string NumberText(const hostkit::Number& n) {
    // Type code 'Q' is read as unsigned; through the signed member, a value above the signed range
    // would come out negative.
    if (!n.IsFloat())
        return n.typeCode == 'Q' ? std::to_string(n.AsUInt()) : std::to_string(n.i);
    // The bound keeps the cast inside the range of int64_t, which ends near 9.22e18. So 42.0 gives
    // "42", while 0.5 and 1e18 go on to the general format.
    if (std::isfinite(n.d) && n.d == std::trunc(n.d) && std::fabs(n.d) < 1e18)
        return std::to_string(static_cast<int64_t>(n.d));
    // 17 significant digits are enough to restore a double exactly, and with sign, point and
    // exponent the text stays below 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", n.d);
    return text;
}

// Tells a missing map from an empty one: no value or a value of another kind gives nothing, an
// empty map gives an empty map. Entries whose value is not text are skipped, and the rest are
// kept.
std::optional<TarvelEnvironmentDataContainer::UrlMap> UrlMapOf(const hostkit::Value* value) {
    if (!value || !value->Map())
        return std::nullopt;
    TarvelEnvironmentDataContainer::UrlMap urls;
    for (const auto& [key, url] : *value->Map())
        if (url.Text())
            urls.emplace(key, *url.Text());
    return urls;
}

hostkit::Value ValueOf(const TarvelEnvironmentDataContainer::UrlMap& urls) {
    hostkit::Dict d;
    for (const auto& [key, url] : urls)
        d.emplace(key, hostkit::Value(url));
    return hostkit::Value(std::move(d));
}

std::optional<std::string> TextOf(const hostkit::Value* value) {
    return value && value->Text() ? std::optional<std::string>(*value->Text()) : std::nullopt;
}

} // namespace

// The pointer leads into the stored reply, so it must not be kept past a call that replaces the
// reply.
const hostkit::Value* TarvelEnvironmentDataContainer::replyEntry(const char* key) const {
    if (!m_getDirectionResponseDictionary)
        return nullptr;
    auto it = m_getDirectionResponseDictionary->find(key);
    return it == m_getDirectionResponseDictionary->end() ? nullptr : &it->second;
}

// Accepts numbers only: an entry 1234 gives "1234", but an entry holding the text "1234" gives
// nothing.
std::optional<std::string> TarvelEnvironmentDataContainer::replyNumberText(const char* key) const {
    const hostkit::Value* entry = replyEntry(key);
    if (!entry || !entry->Num())
        return std::nullopt;
    return NumberText(*entry->Num());
}

// An empty text counts as missing, so callers need not test for it.
std::optional<std::string> TarvelEnvironmentDataContainer::replyText(const char* key) const {
    const hostkit::Value* entry = replyEntry(key);
    if (!entry || !entry->Text() || entry->Text()->empty())
        return std::nullopt;
    return *entry->Text();
}

std::optional<std::string> TarvelEnvironmentDataContainer::getQoDeviceId() { return m_qoDeviceId; }
std::optional<std::string> TarvelEnvironmentDataContainer::getVeltraId() { return m_veltraAnonymousId; }

std::optional<std::string> TarvelEnvironmentDataContainer::getSellId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyNumberText("sellId");
}

std::optional<std::string> TarvelEnvironmentDataContainer::getProductId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyNumberText("productId");
}

std::optional<std::string> TarvelEnvironmentDataContainer::getQoHardwareId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyNumberText("hwId");
}

std::optional<std::string> TarvelEnvironmentDataContainer::getKorrinClientId() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyText("clientId");
}

std::optional<std::string> TarvelEnvironmentDataContainer::getKorrinClientSecret() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyText("clientSecret");
}

std::optional<std::string> TarvelEnvironmentDataContainer::getGosMdmAppKey() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return replyText("mdmAppKey");
}

// Sets, replaces or removes one override. A null result means success, and that includes removing
// a key that was not there, which is merely logged as a warning. A missing or empty key is refused
// before the map is touched.
TarvelErrorRef TarvelEnvironmentDataContainer::setServerUrl(const std::optional<std::string>& key,
                                                            const std::optional<std::string>& value) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    if (!key || key->empty()) {
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", "Override URL key is not a valid string");
        return TarvelError::errorWithErrorCode(TarvelError::INVALID_ARGUMENT, "%s",
                                               "Provided override URL key is not a valid string, unable to set URL");
    }
    // The map is created even when the call turns out to be a removal, so it can be present and
    // empty afterwards.
    if (!m_overrideUrls) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "Override URL map not found, initializing a new map...");
        m_overrideUrls.emplace();
    }
    // An empty value is never stored. It removes the override instead, so that getServerUrlWithKey
    // falls back to the server's URL for the key.
    if (value && !value->empty()) {
        (*m_overrideUrls)[*key] = *value;
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Successfully set Override URL pair: (%s,%s)", key->c_str(),
                          value->c_str());
    } else {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "Empty or null value provided for key \"%s\", removing key from map",
                          key->c_str());
        if (m_overrideUrls->erase(*key) == 0)
            Log().writeSource(TARVEL_LOG_WARN, *this, "%s", "No matching key found in VeltraEnvironment override URLs");
    }
    return nullptr;
}

std::optional<std::string> TarvelEnvironmentDataContainer::getServerUrlWithKey(const std::string& key) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    // The order sets the precedence: with an override "a" and a server URL "b" under the same key,
    // the answer is "a". Pointers are used so that the maps are not copied.
    for (const std::optional<UrlMap>* urls : {&m_overrideUrls, &m_serverUrls}) {
        if (!*urls)
            continue;
        auto it = (*urls)->find(key);
        if (it != (*urls)->end())
            return it->second;
    }
    return std::nullopt;
}

// Lets through the integer verdicts 1 and 2. A missing entry, a floating value such as 1.0 or
// another integer such as 3 gives 0.
int32_t TarvelEnvironmentDataContainer::getLatestAppVersionCheckResult() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    const hostkit::Value* entry = replyEntry("appUpgrade");
    if (!entry || !entry->Num() || entry->Num()->IsFloat())
        return 0;
    const int64_t verdict = entry->Num()->AsInt();
    return verdict == 1 || verdict == 2 ? static_cast<int32_t>(verdict) : 0;
}

int32_t TarvelEnvironmentDataContainer::getTrackingPostInterval() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    const hostkit::Value* entry = replyEntry("telemetryFreq");
    // -1 stands for an interval the reply does not give, which keeps it apart from a given 0.
    if (!entry || !entry->Num())
        return -1;
    return static_cast<int32_t>(entry->Num()->AsInt());
}

// A container holds what it was given and fetches nothing, so it reports its data as available,
// with no update running and none to start, even when its fields are empty.
bool TarvelEnvironmentDataContainer::isDataAvailable() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return true;
}

bool TarvelEnvironmentDataContainer::isUpdateInProgress() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return false;
}

TarvelErrorRef TarvelEnvironmentDataContainer::checkAndInitiateVeltraEnvironmentUpdate() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return nullptr;
}

std::string TarvelEnvironmentDataContainer::getAnonymousUserToken() {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    return {};
}

// Names must match exactly, case included. Without a reply or a list in it, no feature counts as
// disabled, and list items that are not text are passed over.
bool TarvelEnvironmentDataContainer::isFeatureDisabled(const std::string& feature) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    const hostkit::Value* entry = replyEntry("disabledFeatures");
    if (!entry || !entry->List())
        return false;
    for (const hostkit::Value& name : *entry->List())
        if (name.Text() && *name.Text() == feature)
            return true;
    return false;
}

std::string TarvelEnvironmentDataContainer::friendsUrlKey() {
    return hostkit::settings::Get("tarvel.friendsUrlKey", "veltra.friends");
}

std::string TarvelEnvironmentDataContainer::friendsDifferenceName() {
    return hostkit::settings::Get("tarvel.friendsDifferenceName", "ENVIRONMENT_KEY_SERVER_URL_VELTRA_FRIENDS");
}

// Collects into a set, so names come out sorted and once each. Nothing is returned when no name
// was collected, which requires each compared text to be present on both sides.
std::optional<std::set<std::string>> TarvelEnvironmentDataContainer::getKeysOfDifferences(
    TarvelEnvironmentDataContainer& other) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    std::set<std::string> names;
    // A value absent here always counts as a difference, even when absent there too.
    auto compare = [&](const std::optional<std::string>& mine, const std::optional<std::string>& theirs,
                       const std::string& name) {
        // "7" against "7" adds no name, "7" against "8" does, and so does nothing against nothing.
        // A container lacking a sell id therefore differs even from itself.
        if (!mine || !theirs || *mine != *theirs)
            names.insert(name);
    };
    compare(getQoDeviceId(), other.getQoDeviceId(), "ENVIRONMENT_KEY_QODEVICEID");
    compare(getQoHardwareId(), other.getQoHardwareId(), "ENVIRONMENT_KEY_QOHARDWAREID");
    compare(getVeltraId(), other.getVeltraId(), "ENVIRONMENT_KEY_VELTRAID");
    compare(getSellId(), other.getSellId(), "ENVIRONMENT_KEY_SELLID");
    compare(getProductId(), other.getProductId(), "ENVIRONMENT_KEY_PRODUCTID");
    // Pairs the key a URL is looked up by with the name reported for it. The friends pair is read
    // from the settings on each call, which is why the table holds strings built at run time.
    const std::pair<std::string, std::string> urls[] = {
        {SERVER_URL_KEY_VELTRA_DRM, "ENVIRONMENT_KEY_SERVER_URL_VELTRA_DRM"},
        {SERVER_URL_KEY_VELTRA_PRODUCT, "ENVIRONMENT_KEY_SERVER_URL_VELTRA_PRODUCT"},
        {SERVER_URL_KEY_VELTRA_S2S, "ENVIRONMENT_KEY_SERVER_URL_VELTRA_S2S"},
        {SERVER_URL_KEY_VELTRA_TRACKING, "ENVIRONMENT_KEY_SERVER_URL_VELTRA_TRACKING"},
        {SERVER_URL_KEY_VELTRA_USER, "ENVIRONMENT_KEY_SERVER_URL_VELTRA_USER"},
        {friendsUrlKey(), friendsDifferenceName()},
        {"applecert.url", "ENVIRONMENT_KEY_SERVER_URL_APPLE_CERT"},
    };
    // The lookup includes overrides, so an override on one side counts as a difference even when
    // both server maps agree.
    for (const auto& [key, name] : urls)
        compare(getServerUrlWithKey(key), other.getServerUrlWithKey(key), name);
    // Compared as plain numbers: a verdict missing on both sides is 0 on both and makes no
    // difference, unlike the texts above.
    if (getLatestAppVersionCheckResult() != other.getLatestAppVersionCheckResult())
        names.insert("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT");
    if (names.empty())
        return std::nullopt;
    return names;
}

// Absent fields are left out rather than written as empty values, so initWithCoder can restore
// them as absent. A key changed here must be changed there too, and archives already stored would
// lose that field.
void TarvelEnvironmentDataContainer::encodeWithCoder(hostkit::Dict& coder) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    coder["dataVersion"] = hostkit::Value(int32_t{2});
    if (m_getDirectionResponseDictionary)
        coder["m_getDirectionResponseDictionary"] = hostkit::Value(*m_getDirectionResponseDictionary);
    if (m_overrideUrls)
        coder["m_overrideUrls"] = ValueOf(*m_overrideUrls);
    if (m_serverUrls)
        coder["m_serverUrls"] = ValueOf(*m_serverUrls);
    if (m_qoDeviceId)
        coder["m_qoDeviceId"] = hostkit::Value(*m_qoDeviceId);
    if (m_veltraAnonymousId)
        coder["m_veltraAnonymousId"] = hostkit::Value(*m_veltraAnonymousId);
    if (m_lastDirectorResponseTimestamp)
        coder["m_lastDirectorResponseTimestamp"] = hostkit::Value(hostkit::Date{*m_lastDirectorResponseTimestamp});
}

// Tolerant of damaged or partial input: a field that is missing or of the wrong kind stays absent
// while the others are still loaded. The result is never null.
std::shared_ptr<TarvelEnvironmentDataContainer> TarvelEnvironmentDataContainer::initWithCoder(const hostkit::Dict& coder) {
    auto container = std::make_shared<TarvelEnvironmentDataContainer>();
    auto find = [&](const char* key) -> const hostkit::Value* {
        auto it = coder.find(key);
        return it == coder.end() ? nullptr : &it->second;
    };
    const hostkit::Value* version = find("dataVersion");
    // The version is used for the log line alone, with 0 for a missing one; the fields are read
    // the same way whatever it says.
    const int64_t dataVersion = version && version->Num() ? version->Num()->AsInt() : 0;
    Log().writeSource(TARVEL_LOG_VERBOSE, *container, "Loaded EnvironmentDataContainer using dataVersion, %d.",
                      static_cast<int>(dataVersion));
    if (const hostkit::Value* reply = find("m_getDirectionResponseDictionary"); reply && reply->Map())
        container->m_getDirectionResponseDictionary = *reply->Map();
    container->m_overrideUrls = UrlMapOf(find("m_overrideUrls"));
    container->m_serverUrls = UrlMapOf(find("m_serverUrls"));
    container->m_qoDeviceId = TextOf(find("m_qoDeviceId"));
    container->m_veltraAnonymousId = TextOf(find("m_veltraAnonymousId"));
    if (const hostkit::Value* when = find("m_lastDirectorResponseTimestamp"); when && when->When())
        container->m_lastDirectorResponseTimestamp = when->When()->seconds;
    return container;
}

hostkit::Value TarvelEnvironmentDataContainer::archive() {
    hostkit::Dict fields;
    encodeWithCoder(fields);
    return hostkit::Value(hostkit::Object{kClassName, std::move(fields)});
}

// The class name is part of the stored form. Were kClassName changed, objects archived under the
// former name would give null here.
std::shared_ptr<TarvelEnvironmentDataContainer> TarvelEnvironmentDataContainer::unarchive(const hostkit::Value& value) {
    const hostkit::Object* object = value.Obj();
    if (!object || object->className != kClassName)
        return nullptr;
    return initWithCoder(object->fields);
}
