/*
 * Hands each SDK callback straight to the driver and returns when the driver has finished. Every
 * call goes through mDriver, so it must point to a live driver whenever the SDK can call back.
 */
#include "framework/online/FBDriverDelegate.h"

#include "framework/online/IOSFacebookDriver.h"

namespace Vilo {

void FBDriverDelegate::fbDidLogin() { mDriver->FbDidLogin(); }

void FBDriverDelegate::fbDidNotLogin(bool cancelled) { mDriver->FbDidNotLogin(cancelled); }

void FBDriverDelegate::fbDidLogout() { mDriver->FbDidLogout(); }

void FBDriverDelegate::dialogDidComplete() { mDriver->DialogDidComplete(); }

void FBDriverDelegate::dialogCompleteWithUrl(const std::string& url) { mDriver->DialogCompleteWithUrl(url); }

void FBDriverDelegate::dialogDidNotComplete() { mDriver->DialogDidNotComplete(); }

void FBDriverDelegate::dialogDidNotCompleteWithUrl(const std::string& url) { mDriver->DialogDidNotCompleteWithUrl(url); }

void FBDriverDelegate::dialogDidFailWithError(const hostkit::Error& error) { mDriver->DialogDidFailWithError(error); }

// The SDK waits for this answer, which is false when no dialog is in progress.
bool FBDriverDelegate::dialogShouldOpenURLInExternalBrowser(const std::string& url) {
    return mDriver->DialogShouldOpenURLInExternalBrowser(url);
}

} // namespace Vilo
