#pragma once

#include <memory>

#include "framework/platform/ios/http/IHttpDriver.h"

namespace Vilo {

class ViloAppBase;

// The platform drivers the application base creates and updates but whose
// services belong to later layers: each answers its own bookkeeping calls.
// On this platform the gamepad, leaderboard and achievement drivers are null
// drivers; the HTTP driver has its own header.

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
    ViloAppBase* mApp;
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

// Init once at start-up, Update once per update step.
class IServiceDriver {
public:
    virtual ~IServiceDriver() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
};

class IProfileDriver : public IServiceDriver {
public:
    static IProfileDriver* CreateProfileDriver();
};

class ISaveGameDriver : public IServiceDriver {
public:
    static ISaveGameDriver* CreateSaveGameDriver();
};

class ILeaderboardDriver : public IServiceDriver {
public:
    static ILeaderboardDriver* CreateLeaderboardDriver();
};

class IAchievementDriver : public IServiceDriver {
public:
    static IAchievementDriver* CreateAchievementDriver();
};

class IDiagDriver : public IServiceDriver {
public:
    static IDiagDriver* CreateDiagDriver();
};

} // namespace Vilo
