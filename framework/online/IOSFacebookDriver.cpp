/*
 * Turns the SDK's callbacks into the base driver's login and dialog notices and keeps the login's
 * token and expiry. Dialog outcomes that carry data are built into a local document, which lasts
 * until the Fire call returns.
 */
#include "framework/online/IOSFacebookDriver.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/StructuredData.h"
#include "framework/platform/ios/app/ViloURL.h"

namespace Vilo {
namespace {

// Whole seconds at or before the time; 0 for a time that is no number, and
// the nearest representable count for one out of range.
int64_t FloorSeconds(double seconds) {
    // This test must come first: std::clamp lets NaN through, and converting NaN to an integer is
    // undefined.
    if (std::isnan(seconds))
        return 0;
    constexpr double kLimit = 9.2e18; // inside the 64-bit range
    // Clamping comes before the cast because an out-of-range conversion is undefined. The floor
    // matters below zero: -1.5 gives -2, where the cast alone would give -1.
    return static_cast<int64_t>(std::floor(std::clamp(seconds, -kLimit, kLimit)));
}

} // namespace

void IOSFacebookDriver::FbDidLogin() {
    mAccessToken = mFacebook->AccessToken();
    mExpirationDate = FloorSeconds(mFacebook->ExpirationDate());
}

void IOSFacebookDriver::FbDidNotLogin(bool cancelled) { FireDidNotLogin(cancelled); }

void IOSFacebookDriver::FbDidLogout() {
    // The user id and login are cleared before the notice, so a listener that reads the driver
    // finds them already gone.
    mUserId.clear();
    ClearLogin();
    FireDidLogout();
}

void IOSFacebookDriver::ClearLogin() {
    mAccessToken.clear();
    mExpirationDate = 0;
}

void IOSFacebookDriver::DialogDidComplete() {
    StructuredData result;
    result.BeginObject();
    result.EndObject();
    FireDialogCompleted(&result);
}

void IOSFacebookDriver::DialogCompleteWithUrl(const std::string& url) {
    StructuredData result;
    result.BeginObject();
    // Values are added as strings even when they look like numbers: "a=1&b=2" gives {"a": "1",
    // "b": "2"}.
    for (const auto& [name, value] : DictionaryFromQueryString(ViloURL(url).Query()))
        result.AddString(name.c_str(), value);
    result.EndObject();
    FireDialogCompleted(&result);
}

void IOSFacebookDriver::DialogDidNotComplete() { FireDialogNotCompleted(); }

// The link is ignored; the listener hears the same notice as without one.
void IOSFacebookDriver::DialogDidNotCompleteWithUrl(const std::string&) { FireDialogNotCompleted(); }

void IOSFacebookDriver::DialogDidFailWithError(const hostkit::Error& error) {
    StructuredData document;
    document.BeginObject();
    document.AddInteger("code", error.code);
    document.AddString("domain", error.domain);
    const auto description = error.userInfo.find("NSLocalizedDescription");
    // The description is left out when the entry is absent or does not hold text.
    if (description != error.userInfo.end() && description->second.Text())
        document.AddString("description", *description->second.Text());
    document.EndObject();
    FireDialogFailed(&document);
}

bool IOSFacebookDriver::DialogShouldOpenURLInExternalBrowser(const std::string& url) {
    return FireDialogShouldOpenExternally(url);
}

} // namespace Vilo
