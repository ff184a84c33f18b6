// The URL query functions of the network facade.
#include "sdk/publisher/network/TarvelNetwork.h"

#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/net/Net.h"
#include "hostkit/value/JsonText.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

const char* const kTitle = "Network";
// Characters a query keeps as they are, besides letters, digits and "-._~".
const char* const kQueryAllowed = "!$&'()*+,/:;=?@";

// Gives a value the text it has in a query. Integers keep all their digits, floats get up to 15
// significant ones without trailing zeros (2.0 becomes "2"), and booleans become "1" or "0". What
// is left, such as a nested dictionary, is written as JSON text.
std::string TextOf(const hostkit::Value& value) {
    if (const std::string* text = value.Text())
        return *text;
    if (const hostkit::Number* number = value.Num()) {
        if (!number->IsFloat())
            return std::to_string(number->i);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", number->d);
        return buffer;
    }
    if (const bool* b = value.Bool())
        return *b ? "1" : "0";
    return hostkit::LenientJsonText(value.ToJson());
}

// Each pair ends in "&", which lets pairs be added without knowing which is last;
// generateParameterString() drops the final one.
void AppendPair(std::string& out, const std::string& key, const hostkit::Value& value) {
    out += hostkit::net::PercentEncode(key) + "=" + hostkit::net::PercentEncode(TextOf(value)) + "&";
}

} // namespace

// Only an empty dictionary gives nullopt. If every entry is skipped, the result is an empty
// string, and generateURL() then still adds its "?".
std::optional<std::string> TarvelNetwork::generateParameterString(const hostkit::Dict& parameters) {
    if (parameters.empty())
        return std::nullopt;
    std::string out;
    for (const auto& [key, value] : parameters) {
        if (key.empty()) {
            TarvelLog::getComponent().writeTitle(TARVEL_LOG_WARN, kTitle, "URL parameters dictionary contains invalid key.");
            continue;
        }
        if (value.IsNull()) {
            TarvelLog::getComponent().writeTitle(TARVEL_LOG_WARN, kTitle, "URL parameters dictionary contains invalid value.");
            continue;
        }
        // A list repeats its key once per element, so "a" with [1, 2] becomes "a=1&a=2", and an
        // empty list adds nothing.
        if (const hostkit::Array* elements = value.List()) {
            for (const hostkit::Value& element : *elements)
                AppendPair(out, key, element);
        } else {
            AppendPair(out, key, value);
        }
    }
    // The check matters because pop_back() on an empty string is undefined, and out is empty when
    // no pair was added.
    if (!out.empty())
        out.pop_back();
    return out;
}

std::optional<std::string> TarvelNetwork::generateURL(const std::string& base, const hostkit::Dict& parameters) {
    TarvelLog& log = TarvelLog::getComponent();
    if (base.empty()) {
        log.writeTitle(TARVEL_LOG_WARN, kTitle, "Base url is blank, return nil");
        return std::nullopt;
    }
    std::optional<std::string> query = generateParameterString(parameters);
    if (!query) {
        log.writeTitle(TARVEL_LOG_WARN, kTitle, "Generated URL with only base url = %s", base.c_str());
        // SplitUrl() serves here only as a validity check: its parts are thrown away, and text it
        // can't split gives nullopt.
        return hostkit::net::SplitUrl(base) ? std::optional<std::string>(base) : std::nullopt;
    }
    const std::string url = base + "?" + *query;
    log.writeTitle(TARVEL_LOG_VERBOSE, kTitle, "Generated URL = %s", url.c_str());
    return hostkit::net::SplitUrl(url) ? std::optional<std::string>(url) : std::nullopt;
}

// For "h?a=1#x" the result holds the whole text under "url", "h" under "base_url", "x" under
// "anchor" and {a: 1} under "params". An empty URL gives nullopt, but the text is not otherwise
// validated.
std::optional<hostkit::Dict> TarvelNetwork::parseURL(const std::string& url) {
    if (url.empty())
        return std::nullopt;
    TarvelLog::getComponent().writeTitle(TARVEL_LOG_VERBOSE, kTitle, "Parsing URL %s", url.c_str());
    hostkit::Dict result{{"url", hostkit::Value(url)}};
    const size_t question = url.find('?');
    const size_t hash = url.find('#');
    // A "?" inside the fragment starts no query.
    if (question == std::string::npos || (hash != std::string::npos && hash < question)) {
        // Without a query the base is the whole URL, fragment included, and neither "anchor" nor
        // "params" is set. Readers must therefore test for those keys.
        result["base_url"] = hostkit::Value(url);
        return result;
    }
    // The query stops before the fragment. In "h?a=1#x" the "?" is at 1 and the "#" at 5, so the
    // parser gets 5 - 1 - 1 = 3 characters from position 2, "a=1".
    const size_t queryEnd = hash == std::string::npos ? url.size() : hash;
    if (hash != std::string::npos)
        result["anchor"] = hostkit::Value(url.substr(hash + 1));
    result["base_url"] = hostkit::Value(url.substr(0, question));
    hostkit::Dict params;
    for (const auto& [key, value] : parseParameterString(url.substr(question + 1, queryEnd - question - 1)))
        params[key] = hostkit::Value(value);
    result["params"] = hostkit::Value(std::move(params));
    return result;
}

// Walks the text once, taking a key and an optional value on each pass. Every pass consumes a key,
// a "=" or a "&", which is what makes the loop end. "flag&x=1" gives flag an empty value and x the
// value "1".
std::map<std::string, std::string> TarvelNetwork::parseParameterString(const std::string& query) {
    TarvelLog& log = TarvelLog::getComponent();
    log.writeTitle(TARVEL_LOG_VERBOSE, kTitle, "Query Dictionary:");
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < query.size()) {
        const size_t keyEnd = query.find_first_of("=&", i);
        const std::string key = query.substr(i, keyEnd == std::string::npos ? std::string::npos : keyEnd - i);
        // The index is left on the delimiter, not past it, because the tests below use that
        // character to tell a key with a value from a bare key.
        i = keyEnd == std::string::npos ? query.size() : keyEnd;
        std::string value;
        if (i < query.size() && query[i] == '=') {
            ++i;
            const size_t valueEnd = query.find_first_of("=&", i);
            const std::string raw = query.substr(i, valueEnd == std::string::npos ? std::string::npos : valueEnd - i);
            i = valueEnd == std::string::npos ? query.size() : valueEnd;
            // The value is encoded, keeping the characters in kQueryAllowed, while the key stays
            // as it was in the query.
            value = hostkit::net::PercentEncode(raw, kQueryAllowed);
        }
        if (!key.empty()) { // an empty key (a leading "=", "&&") names nothing
            log.writeTitle(TARVEL_LOG_VERBOSE, kTitle, "[%s] => %s", key.c_str(), value.c_str());
            // A repeated key overwrites the earlier one, so "a=1&a=2" leaves only "2". A list
            // written out by generateParameterString() doesn't come back as a list.
            out[key] = value;
        }
        if (i < query.size() && query[i] == '&')
            ++i;
    }
    return out;
}
