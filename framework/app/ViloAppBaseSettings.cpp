// The application base's settings store (through the app driver, scoped by
// mRegKey), the framework's keys in it, and the sound and file services.

#include <cmath>

#include "framework/app/MusicInterface.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/IAppDriver.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IFileDriver.h"

namespace Vilo {

// The wrappers from here to RegistryReadBoolean pass key and value unchanged to the app driver and
// return its answer. mRegKey is not added here, so a caller gives the bare key name.
bool ViloAppBase::RegistryWriteString(const std::string& key, const std::string& value) {
    return mAppDriver->ConfigWriteString(key, value);
}
bool ViloAppBase::RegistryWriteString(const std::string& key, const ViloString& value) {
    return mAppDriver->ConfigWriteString(key, value);
}
bool ViloAppBase::RegistryWriteInteger(const std::string& key, int value) {
    return mAppDriver->ConfigWriteInteger(key, value);
}
bool ViloAppBase::RegistryWriteBoolean(const std::string& key, bool value) {
    return mAppDriver->ConfigWriteBoolean(key, value);
}
bool ViloAppBase::RegistryWriteData(const std::string& key, const unsigned char* data, unsigned long length) {
    return mAppDriver->ConfigWriteData(key, data, length);
}
bool ViloAppBase::RegistryReadString(const std::string& key, std::string* value) {
    return mAppDriver->ConfigReadString(key, value);
}
bool ViloAppBase::RegistryReadString(const std::string& key, ViloString* value) {
    return mAppDriver->ConfigReadString(key, value);
}
bool ViloAppBase::RegistryReadInteger(const std::string& key, int* value) {
    return mAppDriver->ConfigReadInteger(key, value);
}
bool ViloAppBase::RegistryReadBoolean(const std::string& key, bool* value) {
    return mAppDriver->ConfigReadBoolean(key, value);
}

// Saves the settings that ReadFromRegistry loads, then has the driver write its configuration. The
// single write results are ignored, so one failed key does not stop the rest.
void ViloAppBase::WriteToRegistry() {
    // Volumes are stored as whole percentages and the cast drops the fraction: 0.755 is saved as
    // 75 and comes back as 0.75.
    RegistryWriteInteger("MusicVolume", static_cast<int>(mMusicVolume * 100));
    RegistryWriteInteger("SfxVolume", static_cast<int>(mSfxVolume * 100));
    // Automatic mutes are left out, since they belong to the running session. With three mutes of
    // which two are automatic, 1 is saved; with two mutes, both automatic, 0 is saved.
    RegistryWriteInteger("Muted", mMuteCount - mAutoMuteCount > 0 ? 1 : 0);
    RegistryWriteInteger("ScreenMode", mIsWindowed ? 0 : 1);
    RegistryWriteInteger("PreferredX", mPreferredX);
    RegistryWriteInteger("PreferredY", mPreferredY);
    RegistryWriteInteger("PreferredWidth", mPreferredWidth);
    RegistryWriteInteger("PreferredHeight", mPreferredHeight);
    RegistryWriteInteger("CustomCursors", mCustomCursorsEnabled ? 1 : 0);
    // Clears the mark that ReadFromRegistry sets, so that the next start finds 0 and takes this
    // run as cleanly ended.
    RegistryWriteInteger("InProgress", 0);
    RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
    mAppDriver->WriteToConfig();
}

// A "RegistryKey" property replaces mRegKey, so the properties must be loaded before this call for
// it to count. With an empty key nothing is read and the run is not marked as in progress.
void ViloAppBase::ReadFromRegistry() {
    auto key = mStringProperties.find("RegistryKey");
    if (key != mStringProperties.end()) mRegKey = ViloStringToString(key->second);
    if (mRegKey.empty()) return;

    int value = 0;
    // The volumes and the mute count go straight into their fields, not through the setters, so
    // these lines alone send nothing to the music or sound objects.
    if (RegistryReadInteger("MusicVolume", &value)) mMusicVolume = value / 100.0;
    if (RegistryReadInteger("SfxVolume", &value)) mSfxVolume = value / 100.0;
    // The saved 0 or 1 becomes the whole mute count, while mAutoMuteCount stays as it is. A
    // restored mute therefore counts as one asked for by the user.
    if (RegistryReadInteger("Muted", &value)) mMuteCount = value;
    if (RegistryReadInteger("ScreenMode", &value)) mIsWindowed = value == 0;
    RegistryReadInteger("PreferredX", &mPreferredX);
    RegistryReadInteger("PreferredY", &mPreferredY);
    RegistryReadInteger("PreferredWidth", &mPreferredWidth);
    RegistryReadInteger("PreferredHeight", &mPreferredHeight);
    if (RegistryReadInteger("CustomCursors", &value)) EnableCustomCursors(value != 0);
    RegistryReadBoolean("WaitForVSync", &mWaitForVSync);
    // The old mark has to be read before the next line overwrites it. A 1 still stored here means
    // the earlier run did not reach WriteToRegistry; with no stored value mLastRunEndedCleanly
    // keeps its setting.
    if (RegistryReadInteger("InProgress", &value)) mLastRunEndedCleanly = value == 0;
    if (!IsScreenSaver()) RegistryWriteInteger("InProgress", 1);
    mAppDriver->ReadFromConfig();
}

bool ViloAppBase::LoadProperties() { return LoadProperties("properties/default.xml", true, false, true); }

bool ViloAppBase::WriteBufferToFile(const std::string& path, const Buffer* buffer) {
    return mAppDriver->WriteBufferToFile(path, buffer);
}

bool ViloAppBase::WriteBytesToFile(const std::string& path, const void* data, unsigned long length) {
    return mAppDriver->WriteBytesToFile(path, data, length);
}

// Existence tests and deletion go to the file driver, whereas the two write functions above go
// through the app driver.
bool ViloAppBase::FileExists(const std::string& path) { return mFileDriver->FileExists(path, nullptr); }

bool ViloAppBase::EraseFile(const std::string& path) { return mFileDriver->DeleteFile(path); }

// Without a sound manager, or when it has no instance for the id, the call silently does nothing.
void ViloAppBase::PlaySample(int id) {
    if (!mSoundManager) return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id)) instance->Play(false, true);
}

void ViloAppBase::PlaySample(int id, int pan) {
    if (!mSoundManager) return;
    if (SoundInstance* instance = mSoundManager->GetSoundInstance(id)) {
        // The pan is set before Play so that the sound starts at its position.
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}

bool ViloAppBase::IsMuted() { return mMuteCount > 0; }

// Mutes nest: two calls need two Unmute calls before sound returns. The counters change first
// because both setters ask IsMuted; they then send 0 but keep the stored volumes for later.
void ViloAppBase::Mute(bool autoMute) {
    ++mMuteCount;
    if (autoMute) ++mAutoMuteCount;
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void ViloAppBase::Unmute(bool autoMute) {
    if (mMuteCount > 0) {
        --mMuteCount;
        // Mute(true) twice and then Unmute(false) leaves one mute but two automatic ones; the
        // check below cuts the latter to one.
        if (autoMute && mAutoMuteCount > 0) --mAutoMuteCount;
        // Automatic mutes are a part of all mutes: never more of them than mutes.
        if (mAutoMuteCount > mMuteCount) mAutoMuteCount = mMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

double ViloAppBase::GetMusicVolume() { return mMusicVolume; }

double ViloAppBase::GetSfxVolume() { return mSfxVolume; }

// The wanted volume is stored even while muted, and the music interface gets 0 instead. Mute and
// Unmute also come through here, so they stop a running fade too.
void ViloAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusicInterface) {
        mMusicInterface->StopFade();
        mMusicInterface->SetVolume(IsMuted() ? 0 : mMusicVolume);
    }
}

void ViloAppBase::SetSfxVolume(double volume) {
    if (mSoundManager) mSoundManager->SetVolume(IsMuted() ? 0 : volume);
    mSfxVolume = volume;
}

// Without a sound manager the answer is 0, which a caller cannot tell from a real master volume of
// 0.
double ViloAppBase::GetMasterVolume() { return mSoundManager ? mSoundManager->GetMasterVolume() : 0; }

void ViloAppBase::SetMasterVolume(double volume) {
    mSfxVolume = volume;
    if (mSoundManager) mSoundManager->SetMasterVolume(mSfxVolume);
}

} // namespace Vilo
