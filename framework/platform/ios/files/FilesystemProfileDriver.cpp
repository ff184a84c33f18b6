#include "framework/platform/ios/files/FilesystemProfileDriver.h"

#include <algorithm>
#include <iterator>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/DescParser.h"

namespace Vilo {

bool WStringLessNoCase::operator()(const std::wstring& a, const std::wstring& b) const {
    return wcscasecmp_prime(a.c_str(), b.c_str()) < 0;
}

IProfileDriver* IProfileDriver::CreateProfileDriver() { return new FilesystemProfileDriver; }

FilesystemProfileDriver::FilesystemProfileDriver() { ClearProfiles(); }

ProfileManager* FilesystemProfileDriver::Manager() {
    return gViloAppBase != nullptr ? gViloAppBase->mProfileManager : nullptr;
}

std::string FilesystemProfileDriver::ListPath() { return GetAppDataFolder() + "userdata/users.dat"; }

bool FilesystemProfileDriver::Init() {
    ProfileManager* manager = Manager();
    if (manager == nullptr) return false;
    Load(*manager);
    return true;
}

void FilesystemProfileDriver::Load(ProfileManager& manager) {
    Buffer buffer;
    if (!gViloAppBase->ReadBufferFromFile(ListPath(), &buffer, false)) return;
    if (static_cast<uint32_t>(buffer.ReadLong()) != manager.GetProfileVersion()) {
        ClearProfiles();
        return;
    }
    mProfiles.clear();
    const int count = buffer.ReadShort();
    uint32_t maxId = 0, maxUseSeq = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<UserProfile> profile = manager.CreateUserProfile();
        FilesystemProfileData& data = profile->GetPlatformData();
        data.ReadSummary(buffer);
        maxId = std::max(maxId, data.GetId());
        maxUseSeq = std::max(maxUseSeq, data.GetUseSeq());
        mProfiles.insert_or_assign(data.GetName(), std::move(profile));
    }
    mNextId = maxId + 1;
    mNextUseSeq = maxUseSeq + 1;
}

void FilesystemProfileDriver::Save() {
    ProfileManager* manager = Manager();
    if (manager == nullptr) return;
    Buffer buffer;
    buffer.WriteLong(static_cast<int>(manager->GetProfileVersion()));
    buffer.WriteShort(static_cast<short>(mProfiles.size()));
    for (auto& [name, profile] : mProfiles) profile->GetPlatformData().WriteSummary(buffer);
    MkDir(GetAppDataFolder() + "userdata");
    gViloAppBase->WriteBytesToFile(ListPath(), buffer.GetDataPtr(), buffer.GetDataLen());
}

UserProfile* FilesystemProfileDriver::Select(UserProfile* profile) {
    profile->OnSelect();
    profile->GetPlatformData().SetUseSeq(mNextUseSeq++);
    return profile;
}

UserProfile* FilesystemProfileDriver::GetProfile(int index) {
    if (index < 0 || index >= GetNumProfiles()) return nullptr;
    return Select(std::next(mProfiles.begin(), index)->second.get());
}

UserProfile* FilesystemProfileDriver::GetProfile(const std::wstring& name) {
    auto found = mProfiles.find(name);
    return found == mProfiles.end() ? nullptr : Select(found->second.get());
}

UserProfile* FilesystemProfileDriver::GetAnyProfile() {
    return mProfiles.empty() ? nullptr : Select(mProfiles.begin()->second.get());
}

UserProfile* FilesystemProfileDriver::AddProfile(const std::wstring& name) {
    ProfileManager* manager = Manager();
    if (manager == nullptr || mProfiles.contains(name)) return nullptr;
    UserProfile* profile = mProfiles.emplace(name, manager->CreateUserProfile()).first->second.get();
    FilesystemProfileData& data = profile->GetPlatformData();
    data.SetName(name);
    data.SetId(mNextId++);
    data.SetUseSeq(mNextUseSeq++);
    while (mProfiles.size() > kMaxProfiles) DeleteOldestProfile();
    Save();
    return profile;
}

void FilesystemProfileDriver::DeleteOldestProfile() {
    if (mProfiles.empty()) return;
    auto oldest = mProfiles.begin();
    for (auto it = mProfiles.begin(); it != mProfiles.end(); ++it)
        if (it->second->GetPlatformData().GetUseSeq() < oldest->second->GetPlatformData().GetUseSeq()) oldest = it;
    oldest->second->OnDelete();
    mProfiles.erase(oldest);
}

bool FilesystemProfileDriver::DeleteProfile(const std::wstring& name) {
    auto found = mProfiles.find(name);
    if (found == mProfiles.end()) return false;
    found->second->OnDelete();
    mProfiles.erase(found);
    Save();
    return true;
}

bool FilesystemProfileDriver::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    auto found = mProfiles.find(oldName);
    if (found == mProfiles.end()) return false;
    if (!WStringLessNoCase{}(oldName, newName) && !WStringLessNoCase{}(newName, oldName)) {
        found->second->GetPlatformData().SetName(newName);
        return true;
    }
    if (mProfiles.contains(newName)) return false;
    std::unique_ptr<UserProfile> profile = std::move(found->second);
    mProfiles.erase(found);
    profile->GetPlatformData().SetName(newName);
    mProfiles.emplace(newName, std::move(profile));
    Save();
    return true;
}

void FilesystemProfileDriver::ClearProfiles() {
    mProfiles.clear();
    mNextId = 1;
    mNextUseSeq = 1;
}

} // namespace Vilo
