#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/platform/ios/IServiceDrivers.h"
#include "framework/platform/ios/files/UserProfile.h"

namespace Vilo {

// Orders names by their characters lowered with towlower, so that names
// differing only in letter case are one key.
struct WStringLessNoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// Keeps the player records in "userdata/users.dat" under the app data
// folder: a version, a 16-bit count and one summary per record, in name
// order. Works only when the application has installed a profile manager.
class FilesystemProfileDriver final : public IProfileDriver {
public:
    // The most records the list keeps; adding past it drops the least
    // recently used one.
    static constexpr size_t kMaxProfiles = 200;

    FilesystemProfileDriver();
    bool Init() override;
    void Update() override {}
    int GetNumProfiles() override { return static_cast<int>(mProfiles.size()); }
    UserProfile* GetProfile(int index) override;
    UserProfile* GetProfile(const std::wstring& name) override;
    UserProfile* GetAnyProfile() override;
    UserProfile* AddProfile(const std::wstring& name) override;
    bool DeleteProfile(const std::wstring& name) override;
    bool RenameProfile(const std::wstring& oldName, const std::wstring& newName) override;
    void ClearProfiles() override;

private:
    using ProfileList = std::map<std::wstring, std::unique_ptr<UserProfile>, WStringLessNoCase>;

    static ProfileManager* Manager();
    static std::string ListPath();
    void Load(ProfileManager& manager);
    void Save();
    UserProfile* Select(UserProfile* profile);
    void DeleteOldestProfile();

    ProfileList mProfiles;
    uint32_t mNextId = 1;
    uint32_t mNextUseSeq = 1;
};

} // namespace Vilo
