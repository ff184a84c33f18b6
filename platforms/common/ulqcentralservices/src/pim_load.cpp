/*
 * Fetches the consent tag and turns it into one LoadConsentOutput, handed to the completion a
 * single time. The tag callback holds the shared load data and fills it; when the last reference
 * goes, the data's deleter picks the document and reports. A timer holds only a weak reference and
 * reports instead if it fires first. Both endings claim the same guard before they report, and
 * both can fall back to the built-in form.
 */
#include <cstdlib>

#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/util.h"

// The consent manager's configuration load: the "SDK_CONFIG_CONSENT" tag with
// its consent document, bounded by a time-out, with the built-in document
// standing in.
namespace ulqcentralservices {
namespace {

// A number member read leniently and clamped; nothing when absent or null.
std::optional<int32_t> intMember(const Json& tag, const char* key) {
    const auto found = tag.find(key);
    // Returning nothing, not 0, lets applyTag keep the default ages of 13, 18 and 15.
    if (found == tag.end() || found->is_null()) return std::nullopt;
    const long long value = config::getLongLong(tag, key, 0);
    // Clamping comes before the narrowing cast, so 3000000000 becomes 2147483647 and does not wrap
    // to a negative number.
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Strict, unlike the number reader: only a JSON true counts, so 1 or "true" reads as false.
bool boolMember(const Json& tag, const char* key) {
    const auto found = tag.find(key);
    return found != tag.end() && found->is_boolean() && found->get<bool>();
}

// A missing version counts as 1, while a description that was never parsed keeps its zeros and so
// ranks older.
int32_t version(const Json& meta, const char* key) {
    const auto found = meta.find(key);
    if (found == meta.end() || found->is_null()) return 1;
    return int32_t(std::clamp<long long>(config::getLongLong(meta, key, 1), INT32_MIN, INT32_MAX));
}

// "YYYY-MM" with a year from 1900 to 3000 and a month from 1 to 12.
bool isForcedAge(const std::string& text) {
    if (text.size() != 7) return false;
    const size_t dash = text.find('-');
    // Exactly one dash may appear: "2010-05" passes, "2010-5-" has the right length but is refused
    // here.
    if (dash == std::string::npos || text.find('-', dash + 1) != std::string::npos) return false;
    const int year = std::atoi(text.substr(0, dash).c_str());
    const int month = std::atoi(text.substr(dash + 1).c_str());
    return year >= 1900 && year <= 3000 && month >= 1 && month <= 12;
}

// Ends the load once, whichever way comes first.
struct OnceGuard {
    std::mutex mutex;
    bool done = false;
    // True for the first caller only. Test and set share one lock, so two endings racing each
    // other cannot both win.
    bool claim() {
        std::lock_guard lock(mutex);
        if (done) return false;
        done = true;
        return true;
    }
};

void applyTag(const GetTagOutput& output, PIM::LoadConsentData& data) {
    Json tag;
    std::string error;
    // Leaving here skips the payloads too, so the document and its address stay unset and the
    // deleter falls back to the built-in form.
    if (!parseJSONText(output.set, tag, error) || !tag.is_object() || tag.empty()) return;
    const auto stringOf = [&](const char* key) { return config::getString(tag, key, ""); };
    const std::string forced = stringOf("forced_age");
    std::optional<PIM::DocumentDescription> document;
    if (const auto meta = tag.find("meta"); meta != tag.end() && meta->is_object()) {
        PIM::DocumentDescription parsed;
        PIM::parseDocumentDescription(*meta, &parsed);
        document = parsed;
    }
    std::lock_guard lock(data.mutex);
    PIM::LoadConsentOutput& out = data.output;
    // Flags are overwritten even when absent from the tag, becoming false, whereas the ages below
    // change only when present.
    out.doesGDPRApply = boolMember(tag, "gdprApplies");
    out.doesCCPAApply = boolMember(tag, "ccpaAppliesDevice");
    out.doesAgeGateApply = boolMember(tag, "ageGateApplies");
    out.preExistingUnderAge = boolMember(tag, "preExistingUnderAge");
    if (const auto age = intMember(tag, "ageGateAge")) out.ageGateAge = *age;
    if (const auto age = intMember(tag, "teenAge")) out.teenAge = *age;
    if (const auto age = intMember(tag, "maxCCPAAge")) out.maxCCPAAge = *age;
    out.longAgeGate = boolMember(tag, "longAgeGate");
    // "open" sets both beta and open, "off" sets neither, yet both mark the setting as present. An
    // absent or null member leaves betaPresent false.
    if (const auto beta = tag.find("beta"); beta != tag.end() && !beta->is_null()) {
        out.betaPresent = true;
        out.beta = stringOf("beta") != "off";
        out.open = stringOf("beta") == "open";
    }
    out.forcedAge = isForcedAge(forced) ? forced : std::string();
    if (document) out.document = document;
    // With several matching payloads the last one wins.
    for (const PayloadData& payload : output.payloads)
        if (payload.name == "consentform" && !payload.path.empty()) out.docURL = "file://" + payload.path;
}

} // namespace

bool PIM::parseDocumentDescription(const Json& json, DocumentDescription* out) {
    if (!json.is_object()) return false;
    out->noticeVersion = version(json, "noticeVersion");
    out->ageGateVersion = version(json, "ageGateVersion");
    out->behavioralAdsConsentVersion = version(json, "behavioralAdsConsentVersion");
    out->appTrackingTransparencySettingsVersion = version(json, "appTrackingTransparencySettingsVersion");
    return true;
}

// On failure the output keeps the values it had.
bool PIM::parseDocumentDescription(const std::string& text, DocumentDescription* out) {
    Json json;
    std::string error;
    return parseJSONText(text, json, error) && parseDocumentDescription(json, out);
}

void PIM::loadDefaultConsent(Platform& platform, std::string& url, DocumentDescription* out) {
    std::string meta;
    platform.defaultConsentForm(url, &meta);
    parseDocumentDescription(meta, out);
}

void PIM::loadConsent(std::shared_ptr<Platform> platform, int64_t timeoutMS, const LoadConsentInput& input,
                      LoadCompletion completion) {
    // Kept apart from the load data because the timer must still be able to ask after that data is
    // gone.
    auto guard = std::make_shared<OnceGuard>();
    // The last owner of the load data ends the load with what it holds.
    std::shared_ptr<LoadConsentData> data(new LoadConsentData, [platform, guard, completion](LoadConsentData* done) {
        // Takes ownership first, so the data is freed even when the timer has already claimed the
        // ending.
        std::unique_ptr<LoadConsentData> owned(done);
        if (!guard->claim()) return;
        std::string url;
        DocumentDescription builtIn;
        loadDefaultConsent(*platform, url, &builtIn);
        LoadConsentOutput output;
        {
            std::lock_guard lock(owned->mutex);
            LoadConsentOutput& loaded = owned->output;
            // The built-in form replaces a complete download only if all three versions are older.
            // With built-in 3, 3, 3, a loaded 2, 2, 2 is replaced but 2, 2, 3 is kept. The
            // tracking settings version plays no part.
            if (!loaded.document || loaded.docURL.empty() ||
                (loaded.document->noticeVersion < builtIn.noticeVersion &&
                 loaded.document->behavioralAdsConsentVersion < builtIn.behavioralAdsConsentVersion &&
                 loaded.document->ageGateVersion < builtIn.ageGateVersion)) {
                loaded.document = builtIn;
                loaded.docURL = url;
            }
            // Copied out so that the completion runs without the lock held.
            output = loaded;
        }
        if (completion) completion(&output);
    });
    // Set before the data is shared, so no lock is needed; applyTag leaves it alone.
    data->output.doesAppTrackingTransparencyApply =
        platform->requestTrackingStatus() == IDFAPermission::NotDetermined;
    // A strong reference in the timer would hold back the deleter, and every load would last the
    // full time-out.
    const std::weak_ptr<LoadConsentData> weak = data;
    // Without tags nothing else owns the data, so the deleter runs as this function returns.
    if (input.tags)
        input.tags->getTagRaw(CONSENT_TAG, "{}", [data](const GetTagOutput& output) { applyTag(output, *data); });
    platform->scheduleEvent(timeoutMS, [weak, guard, completion, platform] {
        if (!guard->claim()) return;
        LoadConsentOutput output;
        if (const auto data = weak.lock()) {
            std::lock_guard lock(data->mutex);
            // Flags and ages that arrived in time survive the time-out, but the document and its
            // address are always the built-in ones.
            output = data->output;
            output.docURL.clear();
            output.document.reset();
        }
        output.timedOut = true;
        DocumentDescription builtIn;
        loadDefaultConsent(*platform, output.docURL, &builtIn);
        output.document = builtIn;
        if (completion) completion(&output);
    });
}

} // namespace ulqcentralservices
