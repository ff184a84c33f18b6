#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/value/Value.h"

// The bridges: plain functions through which framework and game code reach
// the platform's application services (the application loop, screen sizes,
// folders, the keyboard, URLs, orientation, system, bundle and locale facts,
// the provisioning profile, small stored values and local notifications).
// The GL-view bridges live beside the GL view (EAGLView.h). Main thread only,
// except where said.
namespace Vilo {

class iPhoneOSAppDriver;

// Application entry and identity.

// Records the driver for GetAppDriver and serves the application with the
// delegate ViloApplicationDelegate until the application ends; then true.
bool RunApplication(iPhoneOSAppDriver* appDriver);
iPhoneOSAppDriver* GetAppDriver();
// Records the driver without running the loop (the launch's tests drive the
// delegate themselves).
void SetAppDriver(iPhoneOSAppDriver* appDriver);

class ViloConstants {
public:
    // "CFBundleName" of the Info dictionary; else the bundle's localised
    // string "ViloAppFramework", empty by default. Kept after the first call.
    static const std::string& applicationName();
};

// Screen sizes: the main screen's bounds in points, turned to landscape while
// the status bar is. The orientation argument is not used.
void GetScreenSizeHelper(int orientation, float& w, float& h);
void GetScreenSizeInPoints(int* w, int* h);
// Points times the screen's scale.
void GetScreenSizeInPixels(iPhoneOSAppDriver* appDriver, int* w, int* h);
// Points times the GL view's scale factor.
void GetGLViewSize(iPhoneOSAppDriver* appDriver, int* w, int* h);
// The interface orientation the application draws in (the status bar's
// before the application exists).
int Bridge_GetAppOrientation();

// Folders, each ending in '/'; kept after the first call.
const std::string& GetResourceFolder(iPhoneOSAppDriver* appDriver);
const std::string& GetUserDataFolder(iPhoneOSAppDriver* appDriver);

// Runs the current run loop once in the default mode without waiting.
void ProcessUIEvents(iPhoneOSAppDriver* appDriver);

// Requests to the application delegate.
bool IsKeyboardShowing();
void ShowKeyboard();
void HideKeyboard();
// plain: the default keyboard; else numbers and punctuation.
void SetKeyBoardLayout(const bool& plain);
void OpenImagePicker();
void NotifyEndResignActive();
void ResetLastPlayedTimestamp();
void AddCrashlyticsCustomKey(const std::string& key, const std::string& value);
void AddCrashlyticsCustomEvent(const std::string& name, const std::string& value);

// URLs.
bool CanOpenURL(const char* url);
bool iPhoneOSSysOpenURL(const std::string& url);
// One UTF-16 unit per byte, each the byte's value.
std::u16string StringToNSString(const std::string& text);

// Orientation: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
inline bool UIInterfaceOrientationIsLandscape(int o) { return o == 3 || o == 4; }
int GetStartupUIOrientation();
bool IsSupportedUIOrientation(int orientation);

// System and bundle facts.
std::string SysGetOSVersionString();
std::string SysGetProductVersion();
std::string SysGetHardwareInfoString();
std::wstring GetBundleShortVersionString();
int GetBundleVersionInteger();
std::string GetOsVersion();
bool IsIOS7();
std::string GetBundleIdentifier();

// Locale.
std::string GetPreferredOSLang();
std::string GetCurrentCountryCode();
std::string GetCurrentCurrencyCode();
std::string GetCurrentCurrencySymbol();

// The provisioning profile ("embedded.mobileprovision" of the bundle): its
// property list, kept once found; nothing (and looked for again next time)
// when it is missing or malformed.
std::optional<hostkit::Value> GetEmbeddedProvision();
std::string DefaultAppIdPrefix();
std::string GetApplicationIdentifierPrefix();
// The profile's app-id prefix alone: empty without a profile, which turns
// the studio's shared keychain items off.
std::string GetProvisionedAppIdPrefix();
std::string GetApplicationIdentifier();
std::string GetAPSEnvironment();
// Where pattern first occurs within data[start, start + length): its offset
// from the start of the data, or nothing.
std::optional<size_t> RangeOfData(const std::vector<uint8_t>& data, const std::string& pattern, size_t start,
                                  size_t length);
// An XML property list as a value: dict, array, string, integer, real, true,
// false, date and data. Nothing when the text is not one.
std::optional<hostkit::Value> ParseXmlPropertyList(const std::string& text);

// Stored values: the iCloud key-value store and the standard user defaults.
void SaveBoolToICloud(const char* key, bool value);
bool ReadBoolFromICloud(const char* key, const bool& synchronise);
void SaveStringToDefaults(const char* key, const char* value);
std::string ReadStringFromDefaults(const char* key);
void SaveIntToDefaults(const char* key, const int& value);
// An archived value of the user defaults (dates, numbers, texts the launch
// keeps); nothing when absent or unreadable.
std::optional<hostkit::Value> ReadArchivedDefault(const std::string& key);
bool SaveArchivedDefault(const std::string& key, const hostkit::Value& value);
// Seconds since 1970 of "FirstLaunchDate", stored as now on the first call.
void GetAppInstallTimestamp(long& t);
// "yyyy-MM-dd hh:mm:ss" in UTC, with 12-hour hours and no day-period marker.
std::string GetDateTImeBasedOnTimestamp(double seconds);

// Schedules a local notification at fireTime (seconds since 1970) with the
// text; its sound is "alert.caf" when "local_notifications_sound" is on.
void ScheduleLocalNotifications(long fireTime, const wchar_t* text);

namespace bridges::testing {
// Forgets every kept answer, so the next call asks the host again.
void ForgetCaches();
} // namespace bridges::testing

} // namespace Vilo
