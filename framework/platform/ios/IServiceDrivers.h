#pragma once

#include "framework/platform/ios/http/IHttpDriver.h"

namespace Vilo {

class ViloAppBase;

// The platform drivers the application base creates and updates but whose
// services belong to later layers: each answers its own bookkeeping calls.
// On this platform the gamepad, leaderboard and achievement drivers are null
// drivers; the HTTP driver has its own header.

class IGamepadDriver {
public:
    virtual ~IGamepadDriver() = default;
    static IGamepadDriver* CreateGamepadDriver();
    virtual bool InitGamepadDriver(ViloAppBase* app) = 0;
    virtual void Update() = 0;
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
