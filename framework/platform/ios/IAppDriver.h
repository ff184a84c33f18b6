#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vilo {

class Buffer;
class DeviceImage;
class Image;
class MemoryImage;
class ViloAppBase;

// The platform's application services: start-up, the update step, the
// loading thread, the settings store, whole-file writes, URLs and the
// keyboard. The application base forwards to it.
class IAppDriver {
public:
    virtual ~IAppDriver() = default;

    // Creates the platform's app driver for the application; the caller owns it.
    static IAppDriver* CreateAppDriver(ViloAppBase* app);

    // Start-up, in the order the platform calls them.
    virtual void InitAppDriver() = 0;
    virtual void InitPreAppLaunch() = 0;
    virtual void Init() = 0;
    virtual void Start() = 0;

    // Frames.
    virtual bool UpdateAppStep(bool* updated) = 0;
    virtual void ClearUpdateBacklog(bool relax) = 0;

    // Input and the keyboard.
    virtual void TouchesCanceled() = 0;
    virtual bool KeyDown(int key) = 0;
    virtual bool DebugKeyDown(int key) = 0;
    virtual void ShowKeyboard() = 0;
    virtual void HideKeyboard() = 0;
    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;
    virtual void SetCursor(int cursor) = 0;
    virtual void EnableCustomCursors(bool on) = 0;

    // Loading thread.
    virtual void StartLoadingThread() = 0;
    virtual double GetLoadingThreadProgress() = 0;
    // On the main thread: waits until the loading thread started has ended.
    virtual void EndLoadingThread() = 0;

    // Process, messages and URLs.
    virtual bool OpenURL(const std::string& url, bool shutdownAfter) = 0;
    virtual void Shutdown() = 0;
    virtual void DoExit(int code) = 0;
    virtual void BeginPopup() = 0;
    virtual void EndPopup() = 0;
    virtual int MsgBox(const std::string& text, const std::string& title, int flags) = 0;
    virtual int MsgBox(const std::wstring& text, const std::wstring& title, int flags) = 0;
    virtual void Popup(const std::string& text) = 0;
    virtual void Popup(const std::wstring& text) = 0;
    virtual std::string GetGameSEHInfo() = 0;
    virtual void DoParseCmdLine() = 0;
    virtual void ParseCmdLine(const std::string& line) = 0;
    virtual void HandleCmdLineParam(const std::string& key, const std::string& value) = 0;
    virtual void SwitchScreenMode(bool windowed, bool is3D, bool force) = 0;
    virtual void Set3DAcclerated(bool is3D, bool reinit) = 0;
    virtual bool IsUIOrientationAllowed(int orientation) = 0;
    virtual int GetUIOrientation() = 0;
    virtual void OpenImagePicker() = 0;

    // Whole files in the data area.
    virtual bool WriteBytesToFile(const std::string& path, const void* data, unsigned long length) = 0;
    virtual bool WriteBufferToFile(const std::string& path, const Buffer* buffer) = 0;
    // The whole file through the pak-aware file functions; false, the buffer
    // untouched, when it cannot be opened. The flag is not used here.
    virtual bool ReadBufferFromFile(const std::string& path, Buffer* buffer, bool flag) = 0;

    // Settings store under the application's registry key.
    virtual bool ConfigWriteString(const std::string& key, const std::string& value) = 0;
    virtual bool ConfigWriteString(const std::string& key, const std::wstring& value) = 0;
    virtual bool ConfigWriteInteger(const std::string& key, int value) = 0;
    virtual bool ConfigWriteBoolean(const std::string& key, bool value) = 0;
    virtual bool ConfigWriteData(const std::string& key, const unsigned char* data, unsigned long length) = 0;
    virtual bool ConfigReadString(const std::string& key, std::string* value) = 0;
    virtual bool ConfigReadString(const std::string& key, std::wstring* value) = 0;
    virtual bool ConfigReadInteger(const std::string& key, int* value) = 0;
    virtual bool ConfigReadBoolean(const std::string& key, bool* value) = 0;
    virtual bool ConfigReadData(const std::string& key, unsigned char* data, unsigned long* length) = 0;
    virtual bool ConfigGetSubKeys(const std::string& key, std::vector<std::string>* subKeys) = 0;
    virtual bool ConfigEraseKey(const std::wstring& key) = 0;
    virtual void ConfigEraseValue(const std::wstring& key) = 0;
    virtual void ReadFromConfig() = 0;
    virtual void WriteToConfig() = 0;

    // Crash reports, cursors, screen modes and 3D acceleration as a desktop
    // driver has them.
    virtual void SEHOccured() {}
    virtual void GetSEHWebParams(std::map<std::string, std::string>*) {}
    virtual int GetCursor() = 0;
    virtual void SetCursorImage(int cursor, Image* image) = 0;
    virtual void SwitchScreenMode() = 0;
    virtual void SwitchScreenMode(bool windowed) = 0;
    virtual bool DebugKeyDownAsync(int key, bool ctrl, bool alt) = 0;
    virtual bool Is3DAccelerated() = 0;
    virtual bool Is3DAccelerationSupported() = 0;
    virtual bool Is3DAccelerationRecommended() = 0;
    // Whether a system screen (keyboard aside) covers the application.
    virtual bool IsSystemUIShowing() { return false; }
    // Reloads every resource after the drawing device changed; true when done.
    virtual bool ReloadAllResources() = 0;
    // Render data and optimized images of the graphics driver.
    virtual void Remove3DData(MemoryImage* image) = 0;
    virtual DeviceImage* GetOptimizedImage(const std::string& path, bool commitBits, bool allowTriReps) = 0;
    // While true the application's updates wait (the interface is turning).
    virtual bool ShouldPauseUpdates() const = 0;
};

} // namespace Vilo
