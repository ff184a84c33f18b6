/*
 * Builds and tears down the application's drivers and managers, and keeps the typed properties the
 * rest of the program looks up by id. The constructor creates the drivers first, then the
 * managers, then initialises the drivers; the destructor depends on a strict order, because many
 * of these objects reach each other through the application. Properties files are read through the
 * resource streams or the app driver, optionally checked for a signature, then parsed. The getters
 * fall back to a default when an id is absent.
 */
#include "framework/app/ViloAppBase.h"

#include <cstdio>
#include <vector>

#include "framework/app/ResStreamsDriver.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/PropertiesParser.h"
#include "framework/graphics/SysFont.h"
#include "framework/online/LeaderboardManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/platform/ios/IAppDriver.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IFileDriver.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

ViloAppBase* gViloAppBase = nullptr;

ViloAppBase::ViloAppBase()
    : mMainThread(GetCurrentRunningThread())
{
    // The file driver is global and may exist already, in which case it is adopted. Either way
    // this application deletes it in DeleteDrivers.
    InitFileDriver();
    mFileDriver = gFileDriver;
    mAppDriver = IAppDriver::CreateAppDriver(this);
    mAudioDriver = IAudioDriver::CreateAudioDriver(this);
    mGamepadDriver = IGamepadDriver::CreateGamepadDriver();
    mResStreamsDriver = IResStreamsDriver::CreateResStreamsDriver();
    mProfileDriver = IProfileDriver::CreateProfileDriver();
    mSaveGameDriver = ISaveGameDriver::CreateSaveGameDriver();
    mHttpDriver = IHttpDriver::CreateHttpDriver(this);
    mLeaderboardDriver = ILeaderboardDriver::CreateLeaderboardDriver();
    mAchievementDriver = IAchievementDriver::CreateAchievementDriver();
    mDiagDriver = IDiagDriver::CreateDiagDriver();
    // The global is set only after the drivers are created, so a driver's creation code must use
    // the pointer it is handed, not gViloAppBase. The managers built next can use either.
    gViloAppBase = this;
    mWidgetManager = new WidgetManager(this);
    mResourceManager = new ResourceManager(this);
    mAppDriver->InitAppDriver();
    // Fixes the driver's load-data and save-data folders.
    if (!mFileDriver->InitFileDriver(this)) {
        // Construction stops here with the audio and gamepad drivers uninitialised and no stream
        // manager created. The object still exists and its destructor still runs.
        Shutdown();
        return;
    }
    mAudioDriver->InitAudioDriver();
    mGamepadDriver->InitGamepadDriver(this);
    mResStreamsManager = new ResStreamsManager(this);
}

ViloAppBase::~ViloAppBase()
{
    // The loading thread has to finish first, since everything it might use is deleted below.
    AwaitLoadingThreadEnd();
    // Widgets still queued for deletion go while what they reach exists,
    // whatever update they were queued in; so do those the dialogs queue.
    mUpdateDepth = 0;
    ProcessSafeDeleteList();
    DeleteDialogs();
    ProcessSafeDeleteList();
    CleanupSysFont();
    delete mWidgetManager;
    mWidgetManager = nullptr;
    // Resources hold shared images, so they go before the shared-image map.
    delete mResourceManager;
    mResourceManager = nullptr;
    DeleteSharedImages();
    mSharedRenderTargetPool.reset();
    // The app driver is only shut down here; DeleteDrivers deletes it later, after the drivers
    // that depend on that order.
    mAppDriver->Shutdown();
    // Its leaderboards may still hold reads of the leaderboard driver.
    delete mLeaderboardManager;
    mLeaderboardManager = nullptr;
    DeleteDrivers();
    // Cleared last, so destructors run above can still reach the application through the global.
    gViloAppBase = nullptr;
}

void ViloAppBase::DeleteDrivers()
{
    // The app driver joins the loading thread, so it goes after the drivers
    // that thread could still reach and before the managers it reads.
    auto release = [](auto*& driver) {
        // The pointer is taken by reference and nulled, so code that tests it later sees that the
        // driver is gone. Deleting a null one does nothing.
        delete driver;
        driver = nullptr;
    };
    // The audio driver owns the sound manager and the music player.
    mSoundManager = nullptr;
    mMusicInterface = nullptr;
    release(mAudioDriver);
    release(mGamepadDriver);
    release(mSaveGameDriver);
    release(mProfileDriver);
    release(mHttpDriver);
    release(mLeaderboardDriver);
    release(mAchievementDriver);
    release(mDiagDriver);
    release(mAppDriver);
    release(mResStreamsManager);
    release(mResStreamsDriver);
    // Nulling the global as well lets a later application create a new file driver in
    // InitFileDriver.
    release(gFileDriver);
    mFileDriver = nullptr;
}

void ViloAppBase::InitFileDriver()
{
    if (gFileDriver == nullptr)
        gFileDriver = IFileDriver::CreateFileDriver();
}

// The base accepts every file. A subclass that wants a real test overrides this, as ViloApp does,
// and LoadProperties calls it only when asked to check.
bool ViloAppBase::CheckSignature(const Buffer&, const std::string&)
{
    return true;
}

// Tries the resource streams first and falls back to the app driver when they are missing, not
// initialised or cannot supply the file. The flag matters only to that fallback.
bool ViloAppBase::ReadBufferFromFile(const std::string& path, Buffer* buffer, bool flag)
{
    ResStreamsManager* streams = mResStreamsManager;
    if (streams != nullptr && streams->IsInitialized()) {
        // A group already loaded that holds the file is preferred, which avoids loading another.
        // The value -1, compared as unsigned, means no group has it.
        unsigned group = static_cast<unsigned>(streams->GetLoadedGroupForFile(path));
        if (group == static_cast<unsigned>(-1))
            group = streams->GetGroupForFile(path);
        unsigned char* data = nullptr;
        unsigned size = 0;
        // The order matters: the group must be resident before its buffer can be asked for, and
        // ForceLoadGroup is tried only if it is not loaded yet.
        if (group != static_cast<unsigned>(-1)
            && (streams->IsGroupLoaded(group) || streams->ForceLoadGroup(group, path))
            && streams->GetResidentFileBuffer(group, path, &data, &size)) {
            buffer->Clear();
            buffer->SetData(data, static_cast<int>(size));
            return true;
        }
    }

    return mAppDriver->ReadBufferFromFile(path, buffer, flag);
}

// A true result does not prove that anything was loaded, because a missing file that is not
// required also returns true. Once a file is read, a failed signature or parse returns false even
// if the file was optional.
bool ViloAppBase::LoadProperties(const std::string& path, bool required, bool checkSignature, bool localeFallback)
{
    Buffer buffer;
    bool read = ReadBufferFromFile(path, &buffer);
    if (!read && localeFallback && mResourceManager != nullptr) {
        // The plain path is tried first and the locale folder second. The buffer is emptied in
        // between so that nothing from the first attempt remains.
        buffer.Clear();
        read = ReadBufferFromFile(mResourceManager->GetLocaleFolder(true) + path, &buffer);
    }
    if (!read) {
        if (!required)
            return true;
        // The message has a built-in default because the file that would supply its text may be
        // the very one that failed to open.
        Popup(GetString("UNABLE_OPEN_PROPERTIES", L"Unable to open properties file ") + StringToViloString(path));
        return false;
    }
    if (checkSignature && !CheckSignature(buffer, path)) {
        Popup(GetString("PROPERTIES_SIG_FAILED", L"Signature check failed on ") + StringToViloString(path) + L"'");
        return false;
    }
    PropertiesParser parser(this);
    if (!parser.ParsePropertiesBuffer(buffer)) {
        Popup(parser.GetErrorText());
        return false;
    }
    return true;
}

bool ViloAppBase::LoadResourceManifest()
{
    // With no resource manager this counts as a failure too, and ShowResourceError then pops up an
    // empty text and exits.
    if (mResourceManager != nullptr && mResourceManager->ParseResourcesFile("properties/resources.xml"))
        return true;
    ShowResourceError(true);
    return false;
}

void ViloAppBase::ShowResourceError(bool exit)
{
    Popup(mResourceManager != nullptr ? mResourceManager->GetErrorText() : std::string());
    if (exit)
        DoExit(0);
}

// Uses find rather than the map's index operator, so asking for an unknown id adds no entry.
// ViloApp::InitPropertiesHook relies on this when it tests with count whether a property was
// given.
template <typename Map, typename Value>
static Value Lookup(const Map& map, const std::string& id, const Value& defaultValue)
{
    auto it = map.find(id);
    return it != map.end() ? it->second : defaultValue;
}

bool ViloAppBase::GetBoolean(const std::string& id, bool defaultValue)
{
    return Lookup(mBoolProperties, id, defaultValue);
}

int ViloAppBase::GetInteger(const std::string& id, int defaultValue)
{
    return Lookup(mIntProperties, id, defaultValue);
}

ViloString ViloAppBase::GetString(const std::string& id, const ViloString& defaultValue)
{
    return Lookup(mStringProperties, id, defaultValue);
}

// An absent id and a property set to an empty string look the same here; callers that must tell
// them apart test the map.
ViloString ViloAppBase::GetString(const std::string& id)
{
    return GetString(id, ViloString());
}

void ViloAppBase::SetBoolean(const std::string& id, bool value)
{
    // Setting an id again replaces its value, so of two files that define the same id, the one
    // loaded later wins.
    mBoolProperties[id] = value;
}

void ViloAppBase::SetInteger(const std::string& id, int value)
{
    mIntProperties[id] = value;
}

void ViloAppBase::SetDouble(const std::string& id, double value)
{
    mDoubleProperties[id] = value;
}

void ViloAppBase::SetString(const std::string& id, const ViloString& value)
{
    mStringProperties[id] = value;
    // An id that reads as a number is also entered in the localised strings under that number, so
    // the text can be found either way.
    int number = 0;
    if (StringToInt(id, &number))
        mLocalisedStrings.SetString(number, value, false);
}

} // namespace Vilo
