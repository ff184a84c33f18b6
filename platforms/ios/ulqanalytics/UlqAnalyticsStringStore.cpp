/*
 * Reads and writes named strings in a UCSStringStore that is looked up again on each call, so no
 * pointer or copy is kept here. Integer keys are first turned into names and then follow the
 * string path. An unknown key or a store that is not found is logged; reads then give no value and
 * writes are dropped.
 */
#include "platforms/ios/ulqanalytics/UlqAnalyticsStringStore.h"

#include "platforms/common/ulqcentralservices/src/platform/ios/NamedClasses.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UCSStringStore.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

namespace ulqanalytics {

namespace {

using ulqcentralservices::UCSStringStore;

// Indexed by the Key enum, so the order must match it: RevID is 3 and picks "RevID". A new key
// also needs the bound in nameOf raised.
const char* const kNames[] = {"AnalyticsID", "AnalyticsAppName", "AnalyticsEnvironment", "RevID",
                              "SessionID",   "LocationIPAddress", "LocationISOCode"};

void log(const std::string& text) { ulqLog("StringStore: " + text); }

UCSStringStore* store() {
    UCSStringStore* found = ulqcentralservices::NamedClasses::instance<UCSStringStore>("UCSStringStore");
    if (!found)
        log("Can't find UCS");
    return found;
}

const char* nameOf(int key) {
    if (key < 0 || key > 6) {
        log("Invalid Key: " + std::to_string(key));
        return nullptr;
    }
    return kNames[key];
}

} // namespace

// Uses the ordinary write path. No Key maps to a name starting with '*', so this cannot overwrite
// an identifier.
void UlqAnalyticsStringStore::init() { setWithString("*init", "ulqanalytics"); }

void UlqAnalyticsStringStore::destroy() { setWithString("*destroy", "ulqanalytics"); }

std::optional<std::string> UlqAnalyticsStringStore::get(int key) {
    const char* name = nameOf(key);
    return name ? getWithString(name) : std::nullopt;
}

std::string UlqAnalyticsStringStore::get(int key, const std::string& defaultValue) {
    std::optional<std::string> value = get(key);
    return value && !value->empty() ? *value : defaultValue;
}

// An absent value is still passed on to the store, not skipped.
void UlqAnalyticsStringStore::set(int key, const std::optional<std::string>& value) {
    if (const char* name = nameOf(key))
        setWithString(name, value);
}

std::optional<std::string> UlqAnalyticsStringStore::getWithString(const std::string& name) {
    UCSStringStore* s = store();
    return s ? s->get(name) : std::nullopt;
}

void UlqAnalyticsStringStore::setWithString(const std::string& name, const std::optional<std::string>& value) {
    if (UCSStringStore* s = store())
        s->set(name, value);
}

} // namespace ulqanalytics
