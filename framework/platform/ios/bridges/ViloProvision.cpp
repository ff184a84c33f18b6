// The provisioning profile embedded in the bundle and the identifiers read
// from it: the signed file carries an XML property list between binary
// signature blocks, so the list is cut out by its markers and parsed.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/platform/ios/bridges/Detail.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/settings/SettingsJson.h"

namespace Vilo {

namespace {

std::optional<hostkit::Value>& KeptProvision() {
    static std::optional<hostkit::Value> provision;
    return provision;
}

// A reader of the XML property-list dialect: tags without attributes that
// matter, text with the five standard entities, a prolog, a DOCTYPE and
// comments that are skipped.
class PlistReader {
public:
    explicit PlistReader(const std::string& text) : mText(text) {}

    std::optional<hostkit::Value> Document() {
        SkipMisc();
        std::string tag;
        if (!OpenTag(tag) || tag != "plist") return std::nullopt;
        SkipMisc();
        std::optional<hostkit::Value> root = Element(0);
        SkipMisc();
        if (!root || !CloseTag("plist")) return std::nullopt;
        return root;
    }

private:
    static constexpr int kMaxDepth = 64;

    void SkipSpace() {
        while (mPos < mText.size() && std::strchr(" \t\r\n", mText[mPos]) != nullptr) ++mPos;
    }

    // Blanks, "<?...?>", "<!...>" and comments.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (mText.compare(mPos, 4, "<!--") == 0) {
                const size_t end = mText.find("-->", mPos + 4);
                mPos = end == std::string::npos ? mText.size() : end + 3;
            } else if (mText.compare(mPos, 2, "<?") == 0 || mText.compare(mPos, 2, "<!") == 0) {
                const size_t end = mText.find('>', mPos);
                mPos = end == std::string::npos ? mText.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // "<name ...>" or "<name/>"; mSelfClosed tells which.
    bool OpenTag(std::string& name) {
        if (mPos >= mText.size() || mText[mPos] != '<' || mText.compare(mPos, 2, "</") == 0) return false;
        const size_t end = mText.find('>', mPos);
        if (end == std::string::npos) return false;
        std::string inside = mText.substr(mPos + 1, end - mPos - 1);
        mSelfClosed = !inside.empty() && inside.back() == '/';
        if (mSelfClosed) inside.pop_back();
        name = inside.substr(0, inside.find_first_of(" \t\r\n"));
        mPos = end + 1;
        return !name.empty();
    }

    bool CloseTag(const std::string& name) {
        SkipMisc();
        const std::string close = "</" + name;
        if (mText.compare(mPos, close.size(), close) != 0) return false;
        const size_t end = mText.find('>', mPos);
        if (end == std::string::npos) return false;
        mPos = end + 1;
        return true;
    }

    // Text up to the next '<', entities decoded; nothing on a bad entity.
    std::optional<std::string> Text() {
        const size_t end = mText.find('<', mPos);
        if (end == std::string::npos) return std::nullopt;
        std::string out;
        for (size_t i = mPos; i < end; ++i) {
            if (mText[i] != '&') {
                out.push_back(mText[i]);
                continue;
            }
            static const std::pair<const char*, char> kEntities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& [name, c] : kEntities) {
                if (mText.compare(i, std::strlen(name), name) == 0) {
                    out.push_back(c);
                    i += std::strlen(name) - 1;
                    known = true;
                    break;
                }
            }
            if (!known) return std::nullopt;
        }
        mPos = end;
        return out;
    }

    std::optional<hostkit::Value> Element(int depth) {
        std::string tag;
        if (depth > kMaxDepth || !OpenTag(tag)) return std::nullopt;
        if (tag == "true" || tag == "false") {
            if (!mSelfClosed && !CloseTag(tag)) return std::nullopt;
            return hostkit::Value(tag == "true");
        }
        if (tag == "dict" || tag == "array") return mSelfClosed ? Empty(tag) : Container(tag, depth);
        if (mSelfClosed) return tag == "string" ? std::optional<hostkit::Value>(hostkit::Value(std::string()))
                                                : std::nullopt;
        std::optional<std::string> text = Text();
        if (!text || !CloseTag(tag)) return std::nullopt;
        if (tag == "string" || tag == "data" || tag == "date") return hostkit::Value(*text);
        if (tag == "integer" || tag == "real") {
            char* end = nullptr;
            const double number = std::strtod(text->c_str(), &end);
            if (end == text->c_str()) return std::nullopt;
            if (tag == "real") return hostkit::Value(number);
            return hostkit::Value(static_cast<int64_t>(std::strtoll(text->c_str(), nullptr, 10)));
        }
        return std::nullopt;
    }

    static hostkit::Value Empty(const std::string& tag) {
        return tag == "dict" ? hostkit::Value(hostkit::Dict{}) : hostkit::Value(hostkit::Array{});
    }

    std::optional<hostkit::Value> Container(const std::string& tag, int depth) {
        hostkit::Dict dict;
        hostkit::Array array;
        for (;;) {
            SkipMisc();
            if (mText.compare(mPos, 2, "</") == 0) break;
            if (tag == "dict") {
                std::string keyTag;
                std::optional<std::string> key;
                if (!OpenTag(keyTag) || keyTag != "key" || mSelfClosed || !(key = Text()) || !CloseTag("key"))
                    return std::nullopt;
                SkipMisc();
                std::optional<hostkit::Value> value = Element(depth + 1);
                if (!value) return std::nullopt;
                dict[*key] = std::move(*value);
            } else {
                std::optional<hostkit::Value> value = Element(depth + 1);
                if (!value) return std::nullopt;
                array.push_back(std::move(*value));
            }
        }
        if (!CloseTag(tag)) return std::nullopt;
        return tag == "dict" ? hostkit::Value(std::move(dict)) : hostkit::Value(std::move(array));
    }

    const std::string& mText;
    size_t mPos = 0;
    bool mSelfClosed = false;
};

// A text member of a dictionary, or nothing.
std::optional<std::string> TextAt(const hostkit::Value* dict, const char* key) {
    const hostkit::Value* value = dict ? dict->Find(key) : nullptr;
    if (value && value->Text()) return *value->Text();
    return std::nullopt;
}

} // namespace

namespace bridges::detail {

void ForgetProvision() { KeptProvision().reset(); }

} // namespace bridges::detail

std::optional<size_t> RangeOfData(const std::vector<uint8_t>& data, const std::string& pattern, size_t start,
                                  size_t length) {
    if (pattern.empty() || length == 0 || length < pattern.size() || start > data.size() ||
        length > data.size() - start)
        return std::nullopt;
    for (size_t at = start; at + pattern.size() <= start + length; ++at)
        if (std::memcmp(data.data() + at, pattern.data(), pattern.size()) == 0) return at;
    return std::nullopt;
}

std::optional<hostkit::Value> ParseXmlPropertyList(const std::string& text) { return PlistReader(text).Document(); }

std::optional<hostkit::Value> GetEmbeddedProvision() {
    std::optional<hostkit::Value>& kept = KeptProvision();
    if (kept) return kept;
    const std::optional<std::string> path = hostkit::bundle::PathForResource("embedded", "mobileprovision");
    const std::optional<hostkit::fs::Bytes> data = path ? hostkit::fs::ReadFile(*path) : std::nullopt;
    if (!data) return std::nullopt;
    const std::optional<size_t> begin = RangeOfData(*data, "<?xml", 0, data->size());
    if (!begin) return std::nullopt;
    const std::string endMark = "</plist>";
    const std::optional<size_t> end = RangeOfData(*data, endMark, *begin, data->size() - *begin);
    if (!end) return std::nullopt;
    const std::string text(data->begin() + static_cast<std::ptrdiff_t>(*begin),
                           data->begin() + static_cast<std::ptrdiff_t>(*end + endMark.size()));
    kept = ParseXmlPropertyList(text);
    return kept;
}

// The team prefix built into the application is a setting.
std::string DefaultAppIdPrefix() { return hostkit::settings::Get("app.defaultAppIdPrefix", "Q3V7T4N8D2"); }

std::string GetProvisionedAppIdPrefix() {
    const std::optional<hostkit::Value> profile = GetEmbeddedProvision();
    const hostkit::Value* list = profile ? profile->Find("ApplicationIdentifierPrefix") : nullptr;
    if (list && list->List() && !list->List()->empty() && list->List()->front().Text())
        return *list->List()->front().Text();
    return std::string();
}

std::string GetApplicationIdentifierPrefix() {
    const std::string prefix = GetProvisionedAppIdPrefix();
    return prefix.empty() ? DefaultAppIdPrefix() : prefix;
}

std::string GetApplicationIdentifier() {
    const std::optional<hostkit::Value> profile = GetEmbeddedProvision();
    if (std::optional<std::string> id =
            TextAt(profile ? profile->Find("Entitlements") : nullptr, "application-identifier"))
        return *id;
    return DefaultAppIdPrefix() + "." + GetBundleIdentifier();
}

std::string GetAPSEnvironment() {
    const std::optional<hostkit::Value> profile = GetEmbeddedProvision();
    if (!profile) return "production";
    return TextAt(profile->Find("Entitlements"), "aps-environment").value_or("none");
}

} // namespace Vilo
