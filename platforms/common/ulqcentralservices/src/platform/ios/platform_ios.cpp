/*
 * Implements the services' platform interface on iOS over the host libraries. Work that touches
 * the screen is posted to the main queue, and tasks that use the platform there hold it by a
 * shared pointer, while downloads hold a weak one and end with it; the object must therefore be
 * owned by a shared pointer. The consent region is detected once for the process, and callers that
 * ask too early wait in a list until it is known. The platform's fields, the web views and the
 * detection state have a mutex each, and callers' callbacks run with none of them held.
 */
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

#include <sys/stat.h>

#include <random>

#include "hostkit/appevents/AppEvents.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/crypto/Crypto.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/locale/Locale.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/toast/Toast.h"
#include "hostkit/url/Url.h"
#include "hostkit/value/Value.h"
#include "platforms/common/ulqcentralservices/src/logger.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UCSStringStore.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/url_loading.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {
namespace {

using hostkit::dispatch::Main;

// The application's information dictionary.
Json bundleInfo() { return hostkit::bundle::Info().ToPlainJson(); }

// A missing key reads as an empty text.
std::string bundleText(const char* key) { return config::getString(bundleInfo(), key, ""); }

std::string resourceBundleDir() { return hostkit::fs::ContentDir() + "/UlqCentralServices.bundle"; }

// The PNG of the application's primary icon as a data URL, or "".
std::string iconDataURL() {
    const auto files = config::getStringArray(bundleInfo(), "CFBundleIcons.CFBundlePrimaryIcon.CFBundleIconFiles", {});
    if (files.empty()) return {};
    // Takes the last file listed and adds the extension when it is absent: "Icon60x60" becomes
    // "Icon60x60.png". An unresolved or unreadable file ends in an empty text, like an empty list.
    std::string name = files.back();
    if (!endsWith(name, ".png")) name += ".png";
    auto resolved = hostkit::fs::Resolve(name, hostkit::fs::Root::Content);
    auto bytes = resolved ? hostkit::fs::ReadFile(*resolved) : std::nullopt;
    return bytes ? "data:image/png;base64," + hostkit::EncodeBase64(*bytes) : std::string();
}

// Secrets of the property stores live in the keychain, never in plain
// preferences or logs: the identity PIN and the birth month.
bool isSecretProperty(const std::string& store, const std::string& key) {
    return store == "pincode" || (store == "agegate" && key == "age");
}

hostkit::keychain::Item secretItem(const std::string& store, const std::string& key) {
    // Names the item "store_key", as the plain preferences do: the age in "agegate" becomes
    // "agegate_age".
    return {"ulqcentralservices.properties", store + "_" + key, "", "", {}};
}

// A text the platform's URL type accepts.
bool makesURL(const std::string& text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of non-ASCII text compare as 0x80 and above and are refused,
        // along with spaces and control characters. "%4" at the end fails the check on escapes
        // below.
        const unsigned char c = text[i];
        if (c <= 0x20 || c >= 0x7F || std::string_view("<>\"{}|\\^`").find(char(c)) != std::string_view::npos)
            return false;
        if (c == '%' && (i + 2 >= text.size() || !std::isxdigit((unsigned char)text[i + 1]) ||
                         !std::isxdigit((unsigned char)text[i + 2])))
            return false;
    }
    // A relative text such as "page.html" passes the character checks but has no scheme, so it is
    // refused here.
    std::string scheme;
    parseURI(text, &scheme, nullptr, nullptr, nullptr, nullptr);
    return !scheme.empty();
}

Json parseConfig(const std::string& text) {
    Json config;
    std::string error;
    // Damaged text and JSON that is no object, such as a list, both become an empty configuration,
    // so callers can look up keys without checking.
    if (!parseJSONText(text, config, error) || !config.is_object()) return Json::object();
    return config;
}

// Consent-management region detection, once per process.
struct CMPState {
    std::mutex mutex;
    // Set when detection is asked for, and detected when its result has come; between the two,
    // callbacks collect in waiting.
    bool started = false;
    bool detected = false;
    bool shouldShow = false;
    std::vector<Platform::CMPInfoCallback> waiting;
};

CMPState& cmp() {
    // Never deleted, because a late detection result may still use it while the process shuts
    // down.
    static CMPState* state = new CMPState;
    return *state;
}

void startCMPDetection() {
    {
        std::lock_guard lock(cmp().mutex);
        if (cmp().started) return;
        // Set under the lock before the request is posted, so platforms created at the same time
        // start a single detection.
        cmp().started = true;
    }
    Main().Async([] {
        hostkit::privacy::RequestConsentInfoUpdate(false, [](const std::optional<hostkit::privacy::FormError>& error) {
            std::vector<Platform::CMPInfoCallback> waiting;
            bool shouldShow;
            {
                std::lock_guard lock(cmp().mutex);
                // An error counts as "no form to show", yet detection is still marked as done, so
                // callbacks are answered instead of waiting on.
                cmp().shouldShow = !error && hostkit::privacy::ConsentStatus() != 2;
                cmp().detected = true;
                shouldShow = cmp().shouldShow;
                // Takes the whole list out under the lock. The callbacks then run in main-queue
                // turns of their own, where they may ask for consent information again without
                // blocking on this mutex.
                waiting.swap(cmp().waiting);
            }
            for (auto& callback : waiting) Main().Async([callback, shouldShow] { callback(shouldShow); });
        });
    });
}

std::string standardText(const std::string& key) {
    hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
    auto value = standard ? standard->Get(key) : std::nullopt;
    // A value stored under the key with another type is treated like a missing one.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? *text : std::string();
}

} // namespace

UCSApplicationEventProxy::UCSApplicationEventProxy(std::function<void(const std::string&)> callback)
    : mObserver(hostkit::appevents::Observe([callback = std::move(callback)](hostkit::appevents::Event event) {
          if (callback) callback(event == hostkit::appevents::Event::Pause ? "pause" : "resume");
      })) {}

UCSApplicationEventProxy::~UCSApplicationEventProxy() { hostkit::appevents::Remove(mObserver); }

IOSPlatform::IOSPlatform(std::function<void*()> rootViewControllerGetter)
    : mTrackingProxy(UlqTrackingManagerProxy::sharedInstance()),
      mRootViewControllerGetter(std::move(rootViewControllerGetter)) {
    // These functions run when a loaded form is given its configuration or asks for a browser, so
    // the bundle's name and icon are not read here.
    UlqConsentView::AppFacts facts;
    facts.displayName = [] {
        const std::string display = bundleText("CFBundleDisplayName");
        return display.empty() ? bundleText("CFBundleName") : display;
    };
    facts.iconDataURL = iconDataURL;
    facts.openURL = [](const std::string& url) { hostkit::url::Open(url); };
    mConsentUI = std::make_shared<UlqConsentUI>(mRootViewControllerGetter, std::move(facts));
    // The proxy is shared by the process, so this resets the minimum for its other users as well.
    mTrackingProxy.setMinOSForIDFAConsentFlowMajor(14, 5, 0);
    mDownloadTask = hostDownloadTask();
    startCMPDetection();
}

// The pages and the consent form live on the main queue, but the platform's
// last holder may be a network callback ending on the URL-loading thread:
// their web views are let go on the main queue's next turn.
IOSPlatform::~IOSPlatform() {
    // The task has nothing to do: it serves to carry both members, which are released when the
    // main queue destroys it.
    Main().Async([views = std::move(mWebViews), consentUI = std::move(mConsentUI)] {});
}

// The install counts as new until a folder named "tags" exists among the private files; a plain
// file of that name does not change it.
bool IOSPlatform::isNewInstall() const { return !hostkit::fs::Stat(privateFilePath("tags")).isDir; }

void IOSPlatform::sendHTTPRequest(const std::string& url, const std::string& method, const Headers& headers,
                                  const std::string& body, const HTTPOptions& options, HTTPCallback callback) {
    sendHTTP(url, method, headers, body, options.timeoutMs, std::move(callback));
}

void IOSPlatform::downloadFile(const std::string& url, const std::string& destination, const HTTPOptions& options,
                               DownloadCallback callback, bool) {
    // Five retries after the first attempt make six at most, with 1 + 2 + 3 + 4 + 5 = 15 seconds
    // of waiting between them.
    downloadAttempt(url, destination, options.timeoutMs, std::move(callback), 5);
}

// One attempt: resume from the URL's ".dl" file when a valid one exists;
// on failure keep what can be resumed and try again after 1, 2, 3, 4, 5 s.
void IOSPlatform::downloadAttempt(const std::string& url, const std::string& destination, int64_t timeoutMs,
                                  DownloadCallback callback, int retriesLeft) {
    // The digest gives a file name of fixed length without slashes, and the same URL finds its
    // resume file again in a later attempt or call.
    const std::string resumeName = md5String(*this, url) + ".dl";
    std::optional<std::string> resume;
    std::vector<uint8_t> bytes;
    if (readPrivateData(resumeName, bytes, nullptr)) {
        // Removed as soon as it is read, so the same resume data is not used twice; a failed
        // attempt writes its own anew.
        removePrivateData(privateFilePath(resumeName));
        Json record;
        std::string error;
        // Resume data of another URL, or damaged, is dropped: a fresh start.
        if (parseJSONText(std::string(bytes.begin(), bytes.end()), record, error) &&
            config::getString(record, "url", "") == url)
            resume = std::string(bytes.begin(), bytes.end());
    }
    const auto finish = [callback](int code, const std::string& path) {
        if (callback) callback(code, path);
    };
    if (!mDownloadTask) {
        log(40, "UCS", "No download engine for " + url);
        // Answers from the background queue, so the callback does not run inside the caller's
        // downloadFile.
        hostkit::dispatch::Global(hostkit::dispatch::Priority::Background).Async([finish] { finish(-1, ""); });
        return;
    }
    // A running download does not keep the platform alive. When it ends after the platform has
    // gone, the callback is not called and no retry follows.
    std::weak_ptr<IOSPlatform> weak = weak_from_this();
    mDownloadTask(url, timeoutMs, resume,
                  [weak, url, destination, timeoutMs, callback, retriesLeft, resumeName, finish](const DownloadOutcome& o) {
                      auto self = weak.lock();
                      if (!self) return;
                      if (!o.ok) {
                          if (o.resumeData)
                              self->writePrivateData(resumeName, o.resumeData->size(),
                                                     reinterpret_cast<const uint8_t*>(o.resumeData->data()));
                          // The callback gets -1 once the retries are used up, -2 when the
                          // finished file can't be moved into place, and otherwise the outcome's
                          // status with the destination path.
                          if (retriesLeft == 0) return finish(-1, "");
                          // The wait grows as the retries shrink: 5 left gives 6 - 5 = 1 second, 1
                          // left gives 5 seconds.
                          hostkit::dispatch::Global(hostkit::dispatch::Priority::Background)
                              .After(uint64_t(6 - retriesLeft) * 1000, [weak, url, destination, timeoutMs, callback,
                                                                        retriesLeft] {
                                  if (auto platform = weak.lock())
                                      platform->downloadAttempt(url, destination, timeoutMs, callback, retriesLeft - 1);
                              });
                          return;
                      }
                      const size_t slash = destination.rfind('/');
                      // Makes the folders up to the last slash: "/a/b/c.bin" needs "/a/b". A file
                      // directly under the root, with its slash at 0, needs none.
                      if (slash != std::string::npos && slash > 0) hostkit::fs::MakeFolders(destination.substr(0, slash));
                      // An older file at the destination is removed only now that its replacement
                      // is complete, so failed attempts leave it in place.
                      hostkit::fs::Remove(destination);
                      if (!hostkit::fs::Rename(o.tempFile, destination).ok()) return finish(-2, "");
                      finish(o.status, destination);
                  });
}

void IOSPlatform::scheduleEvent(int64_t delayMs, Task task) {
    // An empty task is dropped. A negative delay is raised to 0 first, since -1 turned into an
    // unsigned number would be an enormous wait.
    if (!task) return;
    hostkit::dispatch::Global(hostkit::dispatch::Priority::Background)
        .After(uint64_t(std::max<int64_t>(delayMs, 0)), std::move(task));
}

std::string IOSPlatform::privateFilePath(const std::string& name) const {
    return hostkit::fs::CachesDir() + "/" + name;
}

bool IOSPlatform::removePrivateData(const std::string& path) const {
    // A path that doesn't exist returns false, as a failed removal does. Folders go with all they
    // contain.
    if (!hostkit::fs::Stat(path).exists) return false;
    return hostkit::fs::RemoveTree(path).ok();
}

std::string IOSPlatform::getApplicationVersion() const { return bundleText("CFBundleShortVersionString"); }

std::string IOSPlatform::getApplicationID() const { return bundleText("CFBundleIdentifier"); }

bool IOSPlatform::checkPrivateDirectoryExists(const std::string& path, bool createParents) const {
    if (createParents) return hostkit::fs::MakeFolders(path).ok();
    return ::mkdir(path.c_str(), 0775) == 0;
}

void IOSPlatform::readProperties(const std::string& store, const std::vector<std::string>& keys,
                                 std::map<std::string, std::string>& out) {
    if (keys.empty()) return;
    for (const std::string& key : keys) {
        // Must make the same choice as writeProperties, or a value would be looked for in the
        // wrong place. Keys without a stored text get no entry in the result, and entries already
        // there stay.
        if (isSecretProperty(store, key)) {
            hostkit::keychain::Bytes data;
            if (hostkit::keychain::Copy(secretItem(store, key), data) == hostkit::keychain::kSuccess)
                out[key] = std::string(data.begin(), data.end());
            continue;
        }
        hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard");
        auto value = standard ? standard->Get(store + "_" + key) : std::nullopt;
        if (const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr) out[key] = *text;
    }
}

void IOSPlatform::writeProperties(const std::string& store, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        if (isSecretProperty(store, key)) {
            const hostkit::keychain::Bytes data(value.begin(), value.end());
            auto item = secretItem(store, key);
            // Updating comes first because the keychain refuses to add an item that already
            // exists. The item takes its data only for the add; the update gets it separately.
            if (hostkit::keychain::Update(item, data) == hostkit::keychain::kItemNotFound) {
                item.data = data;
                hostkit::keychain::Add(item);
            }
            continue;
        }
        if (hostkit::prefs::Domain* standard = hostkit::prefs::Open("standard"))
            standard->Set(store + "_" + key, hostkit::prefs::Value(value));
    }
}

std::string IOSPlatform::readSharedProperty(const std::string& key) {
    // Uses the key as it stands, without the "store_" prefix of the property stores.
    return key.empty() ? std::string() : standardText(key);
}

void IOSPlatform::md5(size_t count, const uint8_t* bytes, uint8_t out[16]) const {
    const auto digest = hostkit::crypto::Md5(std::span<const uint8_t>(bytes, count));
    std::copy(digest.begin(), digest.end(), out);
}

// The logger's levels on the system log's: its info and verbose lines tell
// the services' working, printed only when the system log shows info.
void IOSPlatform::log(int level, const std::string& tag, const std::string& message) const {
    const hostkit::log::Level shown = level >= Logger::kError  ? hostkit::log::Level::Error
                                      : level >= Logger::kInfo ? hostkit::log::Level::Info
                                                               : hostkit::log::Level::Debug;
    hostkit::log::Write(hostkit::log::Stream::System, "[" + std::to_string(level) + " " + tag + "] " + message, shown);
}

std::string IOSPlatform::getLanguage() const {
    const auto languages = hostkit::locale::PreferredLanguages();
    return languages.empty() ? std::string() : languages.front();
}

void IOSPlatform::defaultConsentForm(std::string& url, std::string* meta) const {
    const std::string dir = resourceBundleDir();
    // The caller may pass null for the description, and its text stays untouched when the file
    // can't be read. The URL is always set, to an empty text when the bundle has no form.
    if (meta)
        if (auto bytes = hostkit::fs::ReadFile(dir + "/consentformMeta.json")) meta->assign(bytes->begin(), bytes->end());
    const std::string form = dir + "/consentform.html";
    url = hostkit::fs::Stat(form).exists ? "file://" + form : std::string();
}

void IOSPlatform::showConsent(const std::string& config, TextCallback onEvent, TextCallback onComplete) {
    // The wrappers are set even where the caller's callbacks are empty. That matters for the
    // answer: showConsent recognises a refused request by an answer handler that is still set.
    mConsentUI->showConsent(
        [onComplete](const std::string& text) {
            if (onComplete) onComplete(text);
        },
        [onEvent](const std::string& text) {
            if (onEvent) onEvent(text);
        },
        parseConfig(config));
}

void IOSPlatform::showWebView(const std::string& url, const std::string& config, WebViewCallback callback) {
    if (!makesURL(url)) {
        // Exactly one answer also for a text that is no URL.
        if (callback) Main().Async([callback, url] { callback("", "Invalid URL: " + url); });
        return;
    }
    auto view = std::make_shared<UCS_WebView>(mRootViewControllerGetter,
                                              [](const std::string& target) { hostkit::url::Open(target); });
    // The completion below captures this id and not the view, so it doesn't keep the view alive by
    // itself.
    const std::string id = generateUUID();
    {
        // Registered before show, so that the completion finds the entry to remove even if it is
        // called at once.
        std::lock_guard lock(mWebViews->mutex);
        mWebViews->byId[id] = view;
    }
    view->show(url, parseConfig(config),
               [callback, id, weak = std::weak_ptr<WebViews>(mWebViews)](const std::string& result,
                                                                        const std::string& error) {
                   if (callback) callback(result, error);
                   // The map may have gone with the platform by now, hence the weak pointer; the
                   // caller has had its answer either way.
                   if (auto views = weak.lock()) {
                       std::shared_ptr<UCS_WebView> released; // let go outside the lock
                       // Locals are destroyed in reverse order, so this lock ends before the
                       // released view does; swapping the two declarations would destroy the view
                       // under the mutex.
                       std::lock_guard lock(views->mutex);
                       auto found = views->byId.find(id);
                       if (found != views->byId.end()) {
                           released = std::move(found->second);
                           views->byId.erase(found);
                       }
                   }
               });
}

size_t IOSPlatform::openWebViews() const {
    std::lock_guard lock(mWebViews->mutex);
    return mWebViews->byId.size();
}

// Returns shared pointers copied under the lock, so a view in the list stays valid even when its
// completion removes it from the map meanwhile.
std::vector<std::shared_ptr<UCS_WebView>> IOSPlatform::webViews() const {
    std::lock_guard lock(mWebViews->mutex);
    std::vector<std::shared_ptr<UCS_WebView>> out;
    for (const auto& [id, view] : mWebViews->byId) out.push_back(view);
    return out;
}

bool IOSPlatform::osAtLeastMinimum() const {
    std::lock_guard lock(mMutex);
    // The minimum version itself counts as enough, since only a lower one is refused.
    return !(UlqTrackingManagerProxy::systemVersion() < mMinOS);
}

bool IOSPlatform::supportsAppTrackingTransparency() const { return osAtLeastMinimum() && mTrackingProxy.available(); }

void IOSPlatform::showAppSettings() {
    if (osAtLeastMinimum()) Main().Async([] { hostkit::url::OpenAppSettings(); });
}

IDFAPermission IOSPlatform::requestTrackingStatus() {
    if (!mTrackingProxy.available()) return IDFAPermission::NotApplicable;
    const unsigned long status = mTrackingProxy.trackingAuthorizationStatus();
    // Shifts the platform's 0 to 3 to the permission values 2 to 5, so status 3 becomes 5. The
    // same shift is made in requestTrackingPermission and has to stay equal to it.
    return status <= 3 ? IDFAPermission(int32_t(status) + 2) : IDFAPermission::NotApplicable;
}

void IOSPlatform::requestTrackingPermission(TrackingCallback callback) {
    if (!callback) return;
    // The captured self keeps the platform alive until the task has run, which is what makes the
    // use of this valid.
    Main().Async([this, self = shared_from_this(), callback] {
        if (!mTrackingProxy.available()) {
            callback(IDFAPermission::NotApplicable);
            return;
        }
        mTrackingProxy.requestTrackingAuthorizationWithObject([self, callback](unsigned long status) {
            static const char* const kNames[] = {
                "ATTrackingManagerAuthorizationStatusNotDetermined", "ATTrackingManagerAuthorizationStatusRestricted",
                "ATTrackingManagerAuthorizationStatusDenied", "ATTrackingManagerAuthorizationStatusAuthorized"};
            // Guards the table, which has names for 0 to 3 only; a higher status would read past
            // its end.
            const bool known = status <= 3;
            hostkit::log::Write(hostkit::log::Stream::System, std::string("[UlqCentralServices] Privacy Status: ") +
                                                                  (known ? kNames[status] : "undefined"));
            if (known) callback(IDFAPermission(int32_t(status) + 2));
        });
    });
}

void IOSPlatform::requestCMPConsentInfo(CMPInfoCallback callback) {
    if (!callback) return;
    bool shouldShow;
    {
        // Testing and queuing under one lock matters: were it released between them, detection
        // could finish and empty the list first, and the callback would wait for ever.
        std::lock_guard lock(cmp().mutex);
        if (!cmp().detected) {
            cmp().waiting.push_back(std::move(callback));
            return;
        }
        shouldShow = cmp().shouldShow;
    }
    // Called directly on the caller's thread when the result is known, whereas waiting callbacks
    // run on the main queue.
    callback(shouldShow);
}

void IOSPlatform::showCMPConsentForm(CMPFormCallback callback, bool showPrivacyOptions, bool underAge) {
    Main().Async([this, self = shared_from_this(), callback, showPrivacyOptions, underAge] {
        const auto finish = [callback](const std::optional<hostkit::privacy::FormError>& error) {
            if (!callback) return;
            // Read when the form has ended, so it reflects the state after the user's choice. It
            // goes along with an error too, in which case the consent texts stay empty.
            const bool required = hostkit::privacy::PrivacyOptionsRequirementStatus() == 1;
            if (error) {
                callback(required, "", "", "", "", error->description);
                return;
            }
            // The consent texts are read from the standard preferences at this point; one that
            // isn't stored is passed as an empty text.
            callback(required, standardText("IABTCF_PurposeConsents"), standardText("IABTCF_PurposeLegitimateInterests"),
                     standardText("IABTCF_VendorConsents"), standardText("IABTCF_AddtlConsent"), "");
        };
        if (showPrivacyOptions) {
            hostkit::privacy::PresentPrivacyOptionsForm(finish);
            return;
        }
        bool shouldShow;
        {
            std::lock_guard lock(cmp().mutex);
            shouldShow = cmp().shouldShow;
        }
        // Detection asked with the under-age flag off, so its result is used only for adults. For
        // the under-aged, or when it found nothing to show, the information is requested again
        // with the current flag.
        if (shouldShow && !underAge) {
            hostkit::privacy::LoadAndPresentIfRequired(finish);
            return;
        }
        hostkit::privacy::RequestConsentInfoUpdate(
            underAge, [this, self, finish, callback](const std::optional<hostkit::privacy::FormError>& error) {
                if (error) return finish(error);
                // The getter is asked again at this point, because the controller may have gone
                // while the update was running.
                if (mRootViewControllerGetter && mRootViewControllerGetter()) {
                    hostkit::privacy::LoadAndPresentIfRequired(finish);
                } else if (callback) {
                    callback(true, "", "", "", "", "uiViewController was destroyed!");
                }
            });
    });
}

std::string IOSPlatform::getIDFA() const { return hostkit::privacy::AdvertisingIdentifier(); }

void IOSPlatform::setMinOSForIDFAConsentFlow(int32_t major, int32_t minor, int32_t micro) {
    {
        std::lock_guard lock(mMutex);
        // Both minimums are set together, since supportsAppTrackingTransparency needs both to be
        // met. The lock ends before the proxy is called, which has a mutex of its own.
        mMinOS = {major, minor, micro};
    }
    mTrackingProxy.setMinOSForIDFAConsentFlowMajor(major, minor, micro);
}

std::string IOSPlatform::generateUUID() {
    std::array<uint8_t, 16> bytes{};
    // When the crypto library yields no bytes, the standard random device fills them instead.
    if (!hostkit::crypto::RandomBytes(bytes)) {
        std::random_device device;
        for (auto& b : bytes) b = uint8_t(device());
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80); // variant 1
    std::string hex = hostkit::crypto::Hex(bytes);
    for (char& c : hex) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12, 36 characters with the dashes. The
    // third group starts with 4 and the fourth with 8, 9, A or B.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

std::string IOSPlatform::getFromStringStore(StringStoreKey key) const {
    const std::string text = stringStoreKeyToString(key);
    if (text.empty()) {
        log(20, "StringStore", "Invalid Key: " + std::to_string(int32_t(key)));
        return {};
    }
    // A key that was never set and one set to an empty text read the same.
    return UCSStringStore::Instance().get(text).value_or("");
}

void IOSPlatform::setToStringStore(StringStoreKey key, const std::string& value) {
    const std::string text = stringStoreKeyToString(key);
    if (text.empty()) {
        log(20, "StringStore", "Invalid Key: " + std::to_string(int32_t(key)));
        return;
    }
    // An empty value is stored as an empty text and doesn't remove the key, which would take an
    // absent value.
    UCSStringStore::Instance().set(text, value);
}

void IOSPlatform::openURL(const std::string& url) {
    Main().Async([url] {
        if (hostkit::url::CanOpen(url)) hostkit::url::Open(url);
    });
}

void IOSPlatform::presentToast(const std::string& text) { hostkit::toast::Show(text); }

void IOSPlatform::registerApplicationEvent(TextCallback callback) {
    auto proxy = std::make_unique<UCSApplicationEventProxy>([callback](const std::string& event) {
        if (callback) callback(event);
    });
    // Declared before the lock, so the replaced proxy is destroyed, and its observer removed,
    // after the mutex is free again.
    std::unique_ptr<UCSApplicationEventProxy> previous;
    std::lock_guard lock(mMutex);
    previous = std::move(mApplicationEventProxy);
    mApplicationEventProxy = std::move(proxy);
}

std::shared_ptr<Platform> createPlatformIOS(std::function<void*()> rootViewControllerGetter) {
    // Shared ownership from the start is required: downloads and main-queue tasks take weak or
    // shared pointers from the object itself.
    return std::make_shared<IOSPlatform>(std::move(rootViewControllerGetter));
}

namespace testing {

void ResetCMPDetection() {
    std::lock_guard lock(cmp().mutex);
    // Lets the next platform created run detection again. Callbacks still waiting are dropped
    // without an answer.
    cmp().started = false;
    cmp().detected = false;
    cmp().shouldShow = false;
    cmp().waiting.clear();
}

} // namespace testing

} // namespace ulqcentralservices
