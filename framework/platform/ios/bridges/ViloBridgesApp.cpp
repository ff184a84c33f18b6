// Bridges to the application: the loop, screen sizes, folders, the run loop,
// requests to the application delegate, URLs and orientation.

#include <optional>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/Detail.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "hostkit/app/App.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/url/Url.h"

namespace Vilo {

namespace {

iPhoneOSAppDriver* gsAppDriver = nullptr;

struct Cache {
    std::optional<std::string> appName, resourceFolder, userDataFolder;
    int startupOrientation = -1;
};

Cache& Kept() {
    static Cache cache;
    return cache;
}

const char* OrientationName(int orientation) {
    switch (orientation) {
    case 1: return "UIInterfaceOrientationPortrait";
    case 2: return "UIInterfaceOrientationPortraitUpsideDown";
    case 3: return "UIInterfaceOrientationLandscapeRight";
    case 4: return "UIInterfaceOrientationLandscapeLeft";
    default: return "";
    }
}

ViloApplicationDelegate* Delegate() { return ViloApplicationDelegate::sharedAppDelegate(); }

} // namespace

bool RunApplication(iPhoneOSAppDriver* appDriver) {
    gsAppDriver = appDriver;
    ViloApplicationDelegate delegate;
    hostkit::app::Run(delegate);
    return true;
}

iPhoneOSAppDriver* GetAppDriver() { return gsAppDriver; }

void SetAppDriver(iPhoneOSAppDriver* appDriver) { gsAppDriver = appDriver; }

const std::string& ViloConstants::applicationName() {
    std::optional<std::string>& name = Kept().appName;
    if (!name) {
        const std::optional<hostkit::Value> value = hostkit::bundle::Info("CFBundleName");
        if (value && value->Text()) {
            name = *value->Text();
        } else {
            // The table answers the key itself when it has no text: the default is empty.
            const std::string key = "ViloAppFramework";
            const std::string text = hostkit::bundle::LocalizedString(key, "");
            name = text == key ? std::string() : text;
        }
    }
    return *name;
}

void GetScreenSizeHelper(int, float& w, float& h) {
    const hostkit::ui::Rect bounds = hostkit::ui::Screen::Main().Bounds();
    w = bounds.w;
    h = bounds.h;
    if (UIInterfaceOrientationIsLandscape(hostkit::ui::StatusBar::Orientation()) && w < h) std::swap(w, h);
}

void GetScreenSizeInPoints(int* w, int* h) {
    float fw = 0, fh = 0;
    GetScreenSizeHelper(Bridge_GetAppOrientation(), fw, fh);
    *w = static_cast<int>(fw);
    *h = static_cast<int>(fh);
}

void GetScreenSizeInPixels(iPhoneOSAppDriver*, int* w, int* h) {
    float fw = 0, fh = 0;
    GetScreenSizeHelper(Bridge_GetAppOrientation(), fw, fh);
    const float scale = hostkit::ui::Screen::Main().Scale();
    *w = static_cast<int>(fw * scale);
    *h = static_cast<int>(fh * scale);
}

void GetGLViewSize(iPhoneOSAppDriver* appDriver, int* w, int* h) {
    float fw = 0, fh = 0;
    GetScreenSizeHelper(Bridge_GetAppOrientation(), fw, fh);
    const float scale = GetGLViewScaleFactor(appDriver);
    *w = static_cast<int>(fw * scale);
    *h = static_cast<int>(fh * scale);
}

// The driver's orientation once the application exists; the status bar's before.
int Bridge_GetAppOrientation() {
    return gViloAppBase ? gViloAppBase->GetUIOrientation() : hostkit::ui::StatusBar::Orientation();
}

const std::string& GetResourceFolder(iPhoneOSAppDriver*) {
    std::optional<std::string>& folder = Kept().resourceFolder;
    if (!folder) {
        std::string path = hostkit::bundle::PathForResource("Info", "plist").value_or("");
        const std::string file = "Info.plist";
        if (path.size() >= file.size()) path.resize(path.size() - file.size());
        folder = GetFileDir(path, true);
    }
    return *folder;
}

const std::string& GetUserDataFolder(iPhoneOSAppDriver*) {
    std::optional<std::string>& folder = Kept().userDataFolder;
    if (!folder) folder = hostkit::fs::DocumentsDir() + "/";
    return *folder;
}

void ProcessUIEvents(iPhoneOSAppDriver*) { hostkit::runloop::RunLoop::Current().RunOnce(hostkit::runloop::Mode::Default, 0); }

bool IsKeyboardShowing() { return Delegate() && Delegate()->isTextFieldActive(); }

void ShowKeyboard() {
    if (Delegate()) Delegate()->activateTextField();
}

void HideKeyboard() {
    if (Delegate()) Delegate()->deactivateTextField();
}

void SetKeyBoardLayout(const bool& plain) {
    if (hostkit::ui::TextField* field = Delegate() ? Delegate()->sharedUITextField() : nullptr)
        field->SetKeyboardType(plain ? hostkit::ui::KeyboardType::Default
                                     : hostkit::ui::KeyboardType::NumbersAndPunctuation);
}

void OpenImagePicker() {
    if (Delegate()) Delegate()->openUserLibrary();
}

void NotifyEndResignActive() {
    if (Delegate()) Delegate()->endResignActive();
}

void ResetLastPlayedTimestamp() {
    if (Delegate()) Delegate()->lastPlayedTimestamp();
}

void AddCrashlyticsCustomKey(const std::string& key, const std::string& value) {
    if (Delegate()) Delegate()->addCrashlyticsCustomKey(key, value);
}

void AddCrashlyticsCustomEvent(const std::string& name, const std::string& value) {
    if (Delegate()) Delegate()->addCrashlyticsCustomEvent(name, value);
}

bool CanOpenURL(const char* url) { return url != nullptr && hostkit::url::CanOpen(url); }

bool iPhoneOSSysOpenURL(const std::string& url) {
    // The platform takes the text as one unit per byte; the opener takes the
    // same bytes.
    bool opened = false;
    hostkit::url::Open(url, [&opened](bool ok) { opened = ok; });
    return opened;
}

std::u16string StringToNSString(const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (char c : text) units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return units;
}

int GetStartupUIOrientation() {
    int& orientation = Kept().startupOrientation;
    if (orientation != -1) return orientation;
    const std::optional<hostkit::Value> value = hostkit::bundle::Info("UIInterfaceOrientation");
    const std::string name = value ? value->AsText() : std::string();
    orientation = 1;
    for (int o : {3, 4, 2})
        if (name == OrientationName(o)) orientation = o;
    const int statusBar = hostkit::ui::StatusBar::Orientation();
    if (orientation == 3 && statusBar == 4) orientation = 4;
    if (orientation == 1 && statusBar == 2) orientation = 2;
    return orientation;
}

bool IsSupportedUIOrientation(int orientation) {
    const std::optional<hostkit::Value> value = hostkit::bundle::Info("UISupportedInterfaceOrientations");
    const hostkit::Array* list = value ? value->List() : nullptr;
    if (list == nullptr) return false;
    const std::string name = OrientationName(orientation);
    for (const hostkit::Value& entry : *list)
        if (!name.empty() && entry.Text() && *entry.Text() == name) return true;
    return false;
}

namespace bridges::testing {

void ForgetCaches() {
    Kept() = Cache();
    detail::ForgetProvision();
    detail::ForgetDeviceModel();
}

} // namespace bridges::testing

} // namespace Vilo
