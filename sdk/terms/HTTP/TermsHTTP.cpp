/*
 * Asks the terms server for the newest terms record and reports the outcome to a weakly held
 * delegate. The constructor prepares the client; a download builds its path from the stored state
 * at that moment, and Finished sorts the reply into a record, a failure or no report. A usable
 * country code in the reply goes back into the data store, which feeds the path of the next
 * request. The reply callback refers to this object by bare pointer, so no request may outlive it.
 */
#include "HTTP/TermsHTTP.h"

#include "Public API/Terms.h"
#include "Server Data/TermsServerData.h"
#include "Session/TermsSharedData.h"
#include "Utils/TermsAssert.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/settings/Settings.h"

#include <nlohmann/json.hpp>

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace terms {

namespace {

// A stored number in decimal; "0" for none.
std::string NumberText(const std::optional<hostkit::Number>& number) {
    if (!number)
        return "0";
    if (!number->IsFloat())
        return std::to_string(number->AsInt());
    char text[32];
    // Fifteen significant digits hide binary rounding and drop trailing zeros: 1.5 gives "1.5" and
    // 3.0 gives "3".
    std::snprintf(text, sizeof text, "%.15g", number->AsDouble());
    return text;
}

std::string SystemName() {
    struct utsname names {};
    return uname(&names) == 0 ? names.sysname : "";
}

bool IsJson(const std::optional<std::string>& contentType) {
    if (!contentType)
        return false;
    // Parameters and the space before them are cut off, so "application/json ; charset=utf-8" is
    // compared as "application/json".
    std::string type = contentType->substr(0, contentType->find(';'));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.pop_back();
    // The suffix needs something in front of it: "application/problem+json" passes, a bare "+json"
    // of five characters does not.
    return strcasecmp(type.c_str(), "application/json") == 0 ||
           (type.size() > 5 && strcasecmp(type.c_str() + type.size() - 5, "+json") == 0);
}

} // namespace

TermsHTTP::TermsHTTP(std::weak_ptr<TermsHTTPDelegate> target, std::shared_ptr<DataStore> store, bool pre,
                     int32_t level, std::optional<hostkit::net::Headers> additionalHttpHeaders) {
    const std::string host = hostkit::settings::Get("terms.termsServerHost", "");
    termsBaseURLString = "https://" + hostkit::net::PercentDecode(host).value_or(host);
    delegate = std::move(target);
    httpObjectManager = std::make_unique<HTTPClient>(termsBaseURLString, "TermsHTTP");
    httpObjectManager->setDefaultHeader("Accept", "application/json");
    // The factory is handed the store before the pointer is moved into the member; after the move
    // the parameter is empty.
    clientFactory = std::make_unique<TermsClientFactory>(termsBaseURLString, store);
    dataStore = std::move(store);
    preCOPPA = pre;
    complianceLevel = level;
    clientFactory->setCommonAttributesForClient(*httpObjectManager);
    clientFactory->setCommonCachePolicyForClient(*httpObjectManager);
    if (additionalHttpHeaders)
        for (const auto& [name, value] : *additionalHttpHeaders)
            httpObjectManager->setDefaultHeader(name, value);
}

// Cancelling comes first, while the members that Finished reads still exist.
TermsHTTP::~TermsHTTP() { cancelAllOutstandingRequests(); }

// Works on unsigned bytes, as isalnum requires. Each escaped byte is split into two hex digits:
// 0xC3 gives 12 and 3, hence "%C3". A "/" becomes "%2F", so a component cannot add a segment to
// the path.
std::string TermsHTTP::EncodeComponent(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The components are positional, so their order is part of the request. The acceptance is loaded
// afresh from the store, not taken from a caller's copy. With country "GB", accepted version 3,
// age 21 and level 2, the path starts "/getLatest/GB/3/" and ends "/false/21/ageGated".
std::string TermsHTTP::LatestTermsPath() const {
    std::optional<std::string> level = TermsComplianceLevelName(complianceLevel);
    Require(level.has_value(), "downloadLatestTerms", "Dodgy compliance level");
    std::optional<std::string> country = dataStore->countryCode();
    auto stored = std::make_shared<TermsSharedData>();
    stored->loadStoredConfig(*dataStore);
    const std::string components[] = {
        country && country->size() >= 2 ? *country : "unknown",
        NumberText(stored->versionUserAccepted),
        TermsLibraryIdentification(),
        hostkit::bundle::Identifier(),
        SystemName(),
        preCOPPA ? "true" : "false",
        NumberText(stored->ageOfUserOnAccept),
        *level,
    };
    std::string path = "/getLatest";
    for (const std::string& component : components)
        path += "/" + EncodeComponent(component);
    return path;
}

void TermsHTTP::downloadLatestTerms() {
    httpObjectManager->Get(LatestTermsPath(), [this](const hostkit::net::FetchResult& result) { Finished(result); });
}

void TermsHTTP::cancelAllOutstandingRequests() {
    clientFactory->cancelAllOutstandingRequests();
    httpObjectManager->cancelAllRequests();
}

void TermsHTTP::clearData() {
    clientFactory->clearAllClientCaches();
    httpObjectManager->clearCache();
}

void TermsHTTP::Finished(const hostkit::net::FetchResult& result) {
    std::shared_ptr<TermsHTTPDelegate> target = delegate.lock();
    if (!target)
        return;
    const bool ok = !result.error && result.status >= 200 && result.status <= 299;
    // Neither callback runs for an empty success, so silence does not mean that the request was
    // cancelled.
    if (ok && result.body.empty())
        return; // a reply without content maps to no record
    if (!ok || result.body.size() > kMaxReplyBytes || !IsJson(result.response.Header("Content-Type"))) {
        target->termsDownloadFailed();
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is treated like a
    // reply that maps to no record.
    nlohmann::json reply = nlohmann::json::parse(result.body.begin(), result.body.end(), nullptr, false);
    std::shared_ptr<TermsServerData> record = reply.is_discarded() ? nullptr : TermsServerData::FromReply(reply);
    if (!record) {
        target->termsDownloadFailed();
        return;
    }
    // A missing or shorter code leaves the stored country as it was. The store is updated before
    // the delegate is told, so the delegate's reaction already finds the new country there.
    if (record->countryCode && record->countryCode->size() >= 2) {
        dataStore->setCountryCode(record->countryCode);
        dataStore->writeToFileAndWait(false);
    }
    target->termsUpdatedWithData(record);
}

} // namespace terms
