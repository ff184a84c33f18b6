#include "hostkit/net/Net.h"

#include <curl/curl.h>

#include <cctype>
#include <cstring>

namespace hostkit::net {

namespace {

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void AppendEscape(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

} // namespace

std::string PercentEncode(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) || (c != 0 && keep.find(ch) != std::string_view::npos))
            out.push_back(ch);
        else
            AppendEscape(out, c);
    }
    return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::string EscapeUrl(std::string_view text) {
    static constexpr std::string_view kAllowed = ":/?#[]@!$&'()*+,;=";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            const bool escape = i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0;
            if (escape)
                out.push_back('%');
            else
                AppendEscape(out, c);
        } else if (Unreserved(c) || kAllowed.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else {
            AppendEscape(out, c);
        }
    }
    return out;
}

std::optional<UrlParts> SplitUrl(const std::string& url) {
    CURLU* u = curl_url();
    if (!u)
        return std::nullopt;
    std::optional<UrlParts> out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        out = UrlParts{};
        for (const char* p = scheme; p && *p; ++p)
            out->scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
        out->host = host ? host : "";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    std::string h;
    for (char c : host)
        h.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (h == "localhost" || h == "::1" || h == "[::1]")
        return true;
    if (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0)
        return true;
    // 127.0.0.0/8 in dotted form.
    int parts = 0, value = -1;
    if (h.rfind("127.", 0) != 0)
        return false;
    for (char c : h) {
        if (c == '.') {
            if (value < 0 || value > 255)
                return false;
            ++parts;
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 255)
                return false;
        } else {
            return false;
        }
    }
    return parts == 3 && value >= 0;
}

std::string Serialize(const Request& request) {
    std::string target = "/";
    std::string host;
    CURLU* u = curl_url();
    if (u && curl_url_set(u, CURLUPART_URL, EscapeUrl(request.url).c_str(), 0) == CURLUE_OK) {
        char* path = nullptr;
        char* query = nullptr;
        char* h = nullptr;
        char* port = nullptr;
        curl_url_get(u, CURLUPART_PATH, &path, 0);
        curl_url_get(u, CURLUPART_QUERY, &query, 0);
        curl_url_get(u, CURLUPART_HOST, &h, 0);
        curl_url_get(u, CURLUPART_PORT, &port, 0);
        target = path && *path ? path : "/";
        if (query)
            target += std::string("?") + query;
        host = h ? h : "";
        if (port)
            host += std::string(":") + port;
        curl_free(path);
        curl_free(query);
        curl_free(h);
        curl_free(port);
    }
    curl_url_cleanup(u);
    std::string out = request.method + " " + target + " HTTP/1.1\r\n";
    if (!host.empty())
        out += "Host: " + host + "\r\n";
    for (const auto& [name, value] : request.headers)
        out += name + ": " + value + "\r\n";
    if (!request.body.empty())
        out += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    out += "\r\n";
    out.append(request.body.begin(), request.body.end());
    return out;
}

} // namespace hostkit::net
