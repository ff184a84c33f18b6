#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/online/Leaderboard.h"
#include "framework/platform/ios/http/IHttpDriver.h"

namespace Vilo {

class Buffer;
class ViloAppBase;

// The platform drivers the application base creates and updates but whose
// services belong to later layers: each answers its own bookkeeping calls.
// On this platform the gamepad, leaderboard and achievement drivers are null
// drivers (the latter two made by the online services); the HTTP driver has
// its own header.

using GamepadButton = int;

// One gamepad: its connection, buttons and sticks.
class IGamepad {
public:
    virtual ~IGamepad() = default;
    virtual bool IsConnected() = 0;
    virtual int GetGamepadIndex() = 0;
    virtual bool IsButtonDown(GamepadButton button) = 0;
    virtual float GetButtonPressure(GamepadButton button) = 0;
    virtual float GetAxisXPosition() = 0;
    virtual float GetAxisYPosition() = 0;
    virtual float GetRightAxisXPosition() = 0;
    virtual float GetRightAxisYPosition() = 0;
    virtual void Update() = 0;
    virtual void AddRumbleEffect(float left, float right, float seconds) = 0;
};

class IGamepadDriver {
public:
    virtual ~IGamepadDriver() = default;
    static IGamepadDriver* CreateGamepadDriver();
    virtual bool InitGamepadDriver(ViloAppBase* app) = 0;
    // The gamepad of index 0 to 3; null before InitGamepadDriver.
    virtual IGamepad* GetGamepad(int index) = 0;
    virtual void Update() = 0;
};

// This device has no gamepads: four that are never connected and never
// report input.
class NullGamepad final : public IGamepad {
public:
    NullGamepad(ViloAppBase* app, int index) : mApp(app), mIndex(index) {}
    bool IsConnected() override { return false; }
    int GetGamepadIndex() override { return mIndex; }
    bool IsButtonDown(GamepadButton) override { return false; }
    float GetButtonPressure(GamepadButton) override { return 0; }
    float GetAxisXPosition() override { return 0; }
    float GetAxisYPosition() override { return 0; }
    float GetRightAxisXPosition() override { return 0; }
    float GetRightAxisYPosition() override { return 0; }
    void Update() override {}
    void AddRumbleEffect(float, float, float) override {}

private:
    // The application the pad belongs to; a pad that reports no input has
    // no call to make on it.
    [[maybe_unused]] ViloAppBase* mApp;
    int mIndex;
};

class NullGamepadDriver final : public IGamepadDriver {
public:
    // Four new gamepads, indices 0 to 3, in place of any earlier ones.
    bool InitGamepadDriver(ViloAppBase* app) override;
    IGamepad* GetGamepad(int index) override { return mGamepads[index].get(); }
    void Update() override {}

private:
    std::unique_ptr<IGamepad> mGamepads[4];
};

class UserProfile;

// The framework's list of players (records made by the application's
// profile manager).
class IProfileDriver {
public:
    virtual ~IProfileDriver() = default;
    static IProfileDriver* CreateProfileDriver();
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual int GetNumProfiles() = 0;
    virtual UserProfile* GetProfile(int index) = 0;
    virtual UserProfile* GetProfile(const std::wstring& name) = 0;
    virtual UserProfile* GetAnyProfile() = 0;
    virtual UserProfile* AddProfile(const std::wstring& name) = 0;
    virtual bool DeleteProfile(const std::wstring& name) = 0;
    virtual bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) = 0;
    virtual void ClearProfiles() = 0;
};

// One saved-game request: the player and saved game it names, and the
// outcome of the last load or save.
class ISaveGameContext {
public:
    virtual ~ISaveGameContext() = default;
    virtual UserProfile* GetPlayer() = 0;
    virtual const std::string& GetSaveName() = 0;
    virtual const std::string& GetSegmentName() = 0;
    virtual bool IsLoading() = 0;
    virtual bool IsSaving() = 0;
    virtual bool IsDeleting() = 0;
    virtual void Update() = 0;
    virtual bool HasError() = 0;
    virtual bool IsDone() = 0;
    virtual Buffer& GetBuffer() = 0;
    virtual void SetDisplayName(const std::wstring& name) = 0;
    virtual const std::wstring& GetDisplayName() = 0;
    virtual void SetDisplayDetails(const std::wstring& details) = 0;
    virtual const std::wstring& GetDisplayDetails() = 0;
    virtual void SetIconFilename(const std::string& file) = 0;
    virtual const std::string& GetIconFilename() = 0;
    virtual void Destroy() = 0;
};

// Saved games of a player as named segments. Requests are shaped to complete
// later; a driver may complete them before the begin call returns.
class ISaveGameDriver {
public:
    virtual ~ISaveGameDriver() = default;
    static ISaveGameDriver* CreateSaveGameDriver();
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual ISaveGameContext* CreateSaveGameContext(UserProfile* player, const std::string& saveName,
                                                    uint64_t size) = 0;
    virtual bool BeginLoad(ISaveGameContext* context, const std::string& segmentName, bool flag) = 0;
    virtual bool BeginSave(ISaveGameContext* context, const std::string& segmentName, const Buffer& data) = 0;
    virtual bool BeginDelete(ISaveGameContext* context, const std::string& segmentName) = 0;
    virtual bool BeginSaveGameDelete(ISaveGameContext* context) = 0;
};

// Description of a board's fields, owned by the leaderboard driver.
class LeaderboardSchema;
// Handles of a score write and of achievement reads and unlocks; no driver
// of this platform starts any.
class LeaderboardWriteContext;
class AchievementContext;

// Score boards: Init once at start-up, Update once per update step (through
// the leaderboard manager). Reads complete asynchronously; the caller owns
// the handles it is given. The factory is with the online services.
class ILeaderboardDriver {
public:
    virtual ~ILeaderboardDriver() = default;
    // A new driver, owned by the caller.
    static ILeaderboardDriver* CreateLeaderboardDriver();
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual void RegisterSchema(const std::string& name, LeaderboardSchema* schema) = 0;
    virtual LeaderboardSchema* GetSchema(const std::string& name) = 0;
    // The most rows one read may ask for.
    virtual int MaxReadEntries() = 0;
    // Null when nothing was started.
    virtual LeaderboardWriteContext* StartWriteScore(UserProfile* player, const std::string& board,
                                                     const std::string& mode, LeaderboardEntry* entry) = 0;
    virtual LeaderboardReadContext* StartReadScores(UserProfile* player, const std::string& board,
                                                    const std::string& mode, Leaderboard::Type type,
                                                    uint32_t firstRow, uint32_t rowCount) = 0;
};

// Achievements: Init once at start-up, Update once per update step. The
// factory is with the online services.
class IAchievementDriver {
public:
    virtual ~IAchievementDriver() = default;
    // A new driver, owned by the caller.
    static IAchievementDriver* CreateAchievementDriver();
    virtual bool Init() = 0;
    virtual void Update() = 0;
    // Null when nothing was started.
    virtual AchievementContext* StartReadUnlockedAchievements(UserProfile* player) = 0;
    virtual AchievementContext* StartUnlockAchievement(UserProfile* player, unsigned achievementId) = 0;
};

enum EInfoStringType { INFO_OS_VERSION = 0, INFO_MACHINE = 1, INFO_DEVICE_ID = 2 };
enum EHardwareBreakpointType { HWBP_EXECUTE = 0, HWBP_WRITE = 1, HWBP_READ_WRITE = 2 };

// Device information strings, call stacks and hardware breakpoints.
class IDiagDriver {
public:
    virtual ~IDiagDriver() = default;
    static IDiagDriver* CreateDiagDriver();
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual const char* GetInfoString(EInfoStringType type) = 0;
    virtual const char* GetInfoStringSafe(EInfoStringType type) = 0;
    virtual void* SetHardwareBreakpoint(EHardwareBreakpointType type, void* address, int length) = 0;
    virtual bool ClearHardwareBreakpoint(void* handle) = 0;
    virtual int GetCallStack(void** frames, int max) = 0;
    virtual bool GetTextForCallStack(void** frames, int count, std::string* texts) = 0;
};

} // namespace Vilo
