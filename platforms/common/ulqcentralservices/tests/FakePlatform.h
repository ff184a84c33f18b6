/*
 * Implements the platform interface without a network, timers or user interface, so that the
 * portable core can run in a plain test process. Requests, downloads and scheduled tasks finish
 * inside the call that starts them, while consent forms, web views and tracking prompts never call
 * back. Only files are real; properties and the string store forget what is written. Log lines and
 * toasts are collected under one mutex for the test to read.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"
#include "platforms/common/ulqcentralservices/src/platform.h"

namespace ulqcentralservices::testing {

// A platform for tests of the portable core: private files under the data
// root's caches folder, log lines and toasts recorded, everything else inert.
class FakePlatform : public Platform {
public:
    std::string platformName() const override { return "test"; }
    bool isNewInstall() const override { return true; }
    void sendHTTPRequest(const std::string&, const std::string&, const Headers&, const std::string&,
                         const HTTPOptions&, HTTPCallback callback) override {
        // Status -1 with no headers or body, delivered before the call returns. A caller that
        // holds a lock its callback also takes would deadlock here.
        if (callback) callback(-1, {}, {});
    }
    void downloadFile(const std::string&, const std::string&, const HTTPOptions&, DownloadCallback callback,
                      bool) override {
        if (callback) callback(-1, "");
    }
    // Ignores the delay and runs the task on the caller's stack, so a task that always schedules
    // itself again would recurse without end.
    void scheduleEvent(int64_t, Task task) override {
        if (task) task();
    }
    std::string privateFilePath(const std::string& name) const override {
        return hostkit::fs::CachesDir() + "/" + name;
    }
    // Takes a full path, as privateFilePath returns it; the caches folder is not added here.
    bool removePrivateData(const std::string& path) const override { return hostkit::fs::RemoveTree(path).ok(); }
    std::string getApplicationVersion() const override { return "1.0"; }
    std::string getApplicationID() const override { return "com.test.app"; }
    bool checkPrivateDirectoryExists(const std::string& path, bool) const override {
        // Creates the folders instead of only looking for them, and ignores the flag.
        return hostkit::fs::MakeFolders(path).ok();
    }
    // Leaves the output map untouched, so the caller keeps whatever it held before.
    void readProperties(const std::string&, const std::vector<std::string>&,
                        std::map<std::string, std::string>&) override {}
    void writeProperties(const std::string&, const std::map<std::string, std::string>&) override {}
    std::string readSharedProperty(const std::string&) override { return {}; }
    // The caller must provide room for all 16 bytes of the digest.
    void md5(size_t count, const uint8_t* bytes, uint8_t out[16]) const override {
        const auto digest = hostkit::crypto::Md5(std::span<const uint8_t>(bytes, count));
        std::copy(digest.begin(), digest.end(), out);
    }
    void log(int level, const std::string& tag, const std::string& message) const override {
        std::lock_guard lock(mutex);
        // Level 3, tag "net" and message "up" give "[3 net] up".
        logLines.push_back("[" + std::to_string(level) + " " + tag + "] " + message);
    }
    DeviceInfo getDeviceInfo() const override { return {}; }
    std::string getLanguage() const override { return "en"; }
    void defaultConsentForm(std::string&, std::string*) const override {}
    void showConsent(const std::string&, TextCallback, TextCallback) override {}
    void showWebView(const std::string&, const std::string&, WebViewCallback) override {}
    bool supportsAppTrackingTransparency() const override { return false; }
    void showAppSettings() override {}
    IDFAPermission requestTrackingStatus() override { return IDFAPermission::NotApplicable; }
    void requestTrackingPermission(TrackingCallback) override {}
    void requestCMPConsentInfo(CMPInfoCallback) override {}
    void showCMPConsentForm(CMPFormCallback, bool, bool) override {}
    std::string getIDFA() const override { return {}; }
    void setMinOSForIDFAConsentFlow(int32_t, int32_t, int32_t) override {}
    // The same text on each call, so ids made from it are not unique within a test.
    std::string generateUUID() override { return "00000000-0000-0000-0000-000000000000"; }
    // Empty even straight after setToStringStore, which drops its value.
    std::string getFromStringStore(StringStoreKey) const override { return {}; }
    void setToStringStore(StringStoreKey, const std::string&) override {}
    void openURL(const std::string&) override {}
    void presentToast(const std::string& text) override {
        std::lock_guard lock(mutex);
        toasts.push_back(text);
    }
    void registerApplicationEvent(TextCallback) override {}

    // Guards both lists below. It is mutable, like logLines, because log is const. A test that
    // reads a list while other threads may still write has to lock it as well.
    mutable std::mutex mutex;
    mutable std::vector<std::string> logLines;
    std::vector<std::string> toasts;
};

} // namespace ulqcentralservices::testing
