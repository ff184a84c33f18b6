#include "HTTP/ClientFactory.h"

#include "Utils/TermsAssert.h"

#include "hostkit/crypto/Crypto.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace terms {

namespace {

const char* const kUserIdKey = "ClientFactory_UserID";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::string TermsLibraryIdentification() {
    return Lower(std::string("Terms") + "-" + "1.2" + "-" + "1") + "," + Lower(std::string("TermsAPI") + "-" + "1.4");
}

ClientFactory::ClientFactory(const std::string& base, std::shared_ptr<DataStore> store) {
    Require(base.size() >= 2, "initWithBaseUrlString:dataStore:", "Base URL not properly set in ClientFactory init");
    Require(store != nullptr, "initWithBaseUrlString:dataStore:", "Expecting a datastore in ClientFactory init");
    baseUrlString = base;
    dataStore = std::move(store);
    auto it = dataStore->dictionary().find(kUserIdKey);
    const std::string* stored = it == dataStore->dictionary().end() ? nullptr : std::get_if<std::string>(&it->second);
    if (stored && !stored->empty()) {
        userID = *stored;
        return;
    }
    userID = generateUniqueString();
    dataStore->dictionary()[kUserIdKey] = userID;
    dataStore->writeToFileAndWait(false);
}

std::string ClientFactory::generateUniqueString() {
    uint8_t b[16] = {};
    hostkit::crypto::RandomBytes(b);
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80); // the standard variant
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string ClientFactory::unameForDevice() {
    struct utsname names {};
    if (uname(&names) != 0)
        return "";
    return names.machine;
}

void ClientFactory::setCommonAttributesForClient(HTTPClient&) {
    Require(false, "setCommonAttributesForClient:", "Calling setCommonAttributesForClient in base class");
}

void ClientFactory::setCommonCachePolicyForClient(HTTPClient&) {
    Require(false, "setCommonCachePolicyForClient:", "Calling setCommonCachePolicyForClient in base class");
}

HTTPClient& ClientFactory::clientForBaseURLString(const std::string& base) {
    Require(base.size() >= 6, "clientForBaseURLString:", "Invalid urlString in clientForBaseURLString");
    auto it = clientDict.find(base);
    if (it != clientDict.end())
        return *it->second;
    Require(hostkit::net::SplitUrl(base).has_value(), "clientForBaseURLString:",
            Format("Unable to create new client in clientForBaseURLString [baseURL %@]", base));
    auto client = std::make_unique<HTTPClient>(base, "TermsClientFactory");
    setCommonAttributesForClient(*client);
    setCommonCachePolicyForClient(*client);
    return *clientDict.emplace(base, std::move(client)).first->second;
}

std::string ClientFactory::requestForUrlString(const std::string& url,
                                               std::function<void(const hostkit::net::FetchResult&)> delegate) {
    Require(!url.empty(), "requestForUrlString:", Format("Invalid URL in requestForUrlString [URL %@]", url));
    // The part after the scheme and authority: the path and the query.
    size_t start = 0;
    if (size_t scheme = url.find("://"); scheme != std::string::npos)
        start = std::min(url.find_first_of("/?#", scheme + 3), url.size());
    const std::string rest = url.substr(start);
    const size_t question = rest.find('?');
    const std::string path = rest.substr(0, std::min(question, rest.find('#')));
    std::string query = question == std::string::npos ? "" : rest.substr(question + 1);
    query = query.substr(0, query.find('#'));
    const std::string escapedPath = hostkit::net::EscapeUrl(hostkit::net::PercentDecode(path).value_or(path));
    const std::string escapedQuery = hostkit::net::EscapeUrl(query);
    const std::string relative = escapedQuery.empty() ? escapedPath : escapedPath + "?" + escapedQuery;
    Require(!relative.empty(), "requestForUrlString:", "Unable to extract relative path in requestForUrlString:");
    if (relative == url) {
        clientForBaseURLString(baseUrlString).Get(url, std::move(delegate));
        return relative;
    }
    std::string base = url;
    if (size_t at = url.rfind(relative); at != std::string::npos)
        base.erase(at, relative.size());
    clientForBaseURLString(base).Get(relative, std::move(delegate));
    return relative;
}

void ClientFactory::cancelAllOutstandingRequests() {
    for (auto& [base, client] : clientDict)
        client->cancelAllRequests();
}

void ClientFactory::clearAllClientCaches() {
    for (auto& [base, client] : clientDict)
        client->clearCache();
}

void TermsClientFactory::setCommonAttributesForClient(HTTPClient& client) {
    client.setDefaultHeader("x-varnel-sdk", TermsLibraryIdentification());
    client.setDefaultHeader("x-varnel-userid", userID);
    std::optional<std::string> country = dataStore->countryCode();
    if (country && country->size() >= 2)
        client.setDefaultHeader("x-varnel-countrycode", *country);
    client.setDefaultHeader("x-varnel-uname", unameForDevice());
}

void TermsClientFactory::setCommonCachePolicyForClient(HTTPClient& client) {
    client.cache().SetPolicy({.entityTags = false, .timedSeconds = kCacheTimeoutSeconds, .offline = true});
}

} // namespace terms
