// The player list file, the players' folders, and creating, loading,
// renaming and deleting players.

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/IFileDriver.h"
#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

constexpr const char* kUsersFolder = "users";
constexpr const char* kListFile = "users\\users.dat";

wchar_t LowerChar(wchar_t c) {
    return c >= 0 && c < 256 ? static_cast<wchar_t>(std::tolower(static_cast<int>(c))) : c;
}

} // namespace

bool Profile::NamesEqual(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return x == y || LowerChar(x) == LowerChar(y); });
}

std::string Profile::GetProfileDir(const std::wstring& name) {
    if (name.empty()) return "users\\_temp";
    std::string folder = ToString(name);
    // Spaces, digits and bytes 0x41 to 0x7F stay, but never the separator
    // '\': a name must not reach outside its own folder.
    for (char& c : folder) {
        const auto byte = static_cast<signed char>(c);
        const bool kept = c == ' ' || (c >= '0' && c <= '9') || (byte >= 0x41 && c != '\\');
        if (!kept) c = '_';
    }
    return "users\\" + folder;
}

std::string Profile::DataPath(const std::string& relative) {
    // The data folder ignores case like the platform's file system: an
    // existing file or folder is found whatever the letter case asked for.
    std::optional<std::string> path = hostkit::fs::Resolve(GetAppDataFolder() + relative, hostkit::fs::Root::Data);
    return path ? *path : std::string();
}

bool Profile::ReadDataFile(const std::string& relative, Buffer& buffer, std::string& path) {
    path = hostkit::fs::UnderRoot(GetAppDataFolder() + relative, hostkit::fs::Root::Data).value_or(std::string());
    return ReadDataFileAt(relative, buffer, path);
}

bool Profile::ReadDataFileAt(const std::string& relative, Buffer& buffer, std::string& path) {
    if (gViloAppBase == nullptr || path.empty()) return false;
    if (gViloAppBase->ReadBufferFromFile(path, &buffer)) return true;
    // Another spelling of the name may exist; without one the path stays as
    // spelt, so a failure names the file that was asked for.
    std::optional<std::string> found = hostkit::fs::Resolve(GetAppDataFolder() + relative, hostkit::fs::Root::Data);
    if (!found || *found == path) return false;
    path = std::move(*found);
    return gViloAppBase->ReadBufferFromFile(path, &buffer);
}

std::string Profile::GetProfileFile(const std::wstring& name) { return GetProfileDir(name) + "\\profile.dat"; }

std::string Profile::GetProfilePath(const std::wstring& name) { return DataPath(GetProfileFile(name)); }

bool Profile::ListAddName(const std::wstring& name) {
    for (const std::wstring& listed : mProfileNames)
        if (NamesEqual(listed, name)) return false;
    mProfileNames.push_back(name);
    return true;
}

bool Profile::ListRemoveName(const std::wstring& name) {
    const auto end = std::remove_if(mProfileNames.begin(), mProfileNames.end(),
                                    [&](const std::wstring& listed) { return NamesEqual(listed, name); });
    const bool removed = end != mProfileNames.end();
    mProfileNames.erase(end, mProfileNames.end());
    return removed;
}

std::wstring Profile::FolderOwner(const std::wstring& name) const {
    const std::string folder = GetProfileDir(name);
    for (const std::wstring& listed : mProfileNames)
        if (!NamesEqual(listed, name) && NamesEqual(ToWString(GetProfileDir(listed)), ToWString(folder)))
            return listed;
    return std::wstring();
}

bool Profile::WriteProfileList() {
    if (gViloAppBase == nullptr) return false;
    Buffer buffer;
    buffer.WriteLong(static_cast<int>(kMagic));
    buffer.WriteShort(kListVersion);
    buffer.WriteUTF8String(mName);
    buffer.WriteLong(mNextProfileId);
    buffer.WriteUTF8String(mNumericTag);
    buffer.WriteInt64(mInstallValueA);
    buffer.WriteInt64(mClockAdjustment);
    buffer.WriteLong(mInstallValueB);
    buffer.WriteInt64(mLastBootTime);
    buffer.WriteInt64(mLastWallTime);
    for (const std::wstring& name : mProfileNames) buffer.WriteUTF8String(name);
    gViloAppBase->RegistryWriteString("LastUser", mName);
    const std::string path = DataPath(kListFile);
    const bool written = !path.empty() && gViloAppBase->WriteBufferToFile(path, &buffer);
    if (!written) hostkit::log::Write(hostkit::log::Stream::Err, "Profile: cannot write " + path);
    return written;
}

void Profile::ReadProfileList(std::wstring& current) {
    mProfileNames.clear();
    std::string path;
    Buffer buffer;
    if (!ReadDataFile(kListFile, buffer, path)) return;

    if (buffer.GetDataLen() < 6 || static_cast<uint32_t>(buffer.ReadLong()) != kMagic ||
        buffer.ReadShort() != kListVersion) {
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: bad magic or version in " + path);
        WriteProfileList();
        return;
    }
    const std::wstring stored = buffer.ReadUTF8String();
    const int nextId = buffer.ReadLong();
    const std::wstring tag = buffer.ReadUTF8String();
    constexpr int kInstallBytes = 8 + 8 + 4 + 8 + 8;
    if (buffer.GetBytesAvailable() < kInstallBytes) {
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: truncated player list " + path);
        return;
    }
    current = stored;
    mNextProfileId = std::max(mNextProfileId, nextId);
    mNumericTag = tag;
    mInstallValueA = buffer.ReadInt64();
    mClockAdjustment = buffer.ReadInt64();
    mInstallValueB = buffer.ReadLong();
    mLastBootTime = buffer.ReadInt64();
    mLastWallTime = buffer.ReadInt64();

    std::vector<std::wstring> names;
    while (buffer.GetBytesAvailable() >= 2) {
        std::wstring name = buffer.ReadUTF8String();
        if (name.empty()) break;
        names.push_back(std::move(name));
    }
    // A player whose file does not load leaves the list, never its folder:
    // the folder keeps the saved games and a later version may read the file.
    // A load lists the name it loaded.
    // The users folder is resolved once: a player's folder name keeps no
    // separator and no dot (GetProfileDir), so its file lies right below it.
    // Every file is read into one buffer.
    const std::optional<std::string> users =
        hostkit::fs::UnderRoot(GetAppDataFolder() + kUsersFolder, hostkit::fs::Root::Data);
    Buffer file;
    bool dropped = false;
    for (const std::wstring& name : names) {
        const std::string relative = GetProfileFile(name);
        std::string below = relative.substr(std::char_traits<char>::length(kUsersFolder));
        std::replace(below.begin(), below.end(), '\\', '/');
        std::string at = users ? *users + below : std::string();
        if (!LoadProfileFile(name, ReadDataFileAt(relative, file, at), at, file)) dropped = true;
    }
    if (dropped) WriteProfileList();
}

bool Profile::LoadProfile(const std::wstring& name, bool saveFirst) {
    if (mPendingMove) MoveProfileFiles();
    if (saveFirst) WriteProfile();
    const bool loaded = LoadProfileHelper(name);
    if (!loaded) ListRemoveName(name);
    return loaded;
}

bool Profile::GetAnyProfile() {
    if (mPendingMove) MoveProfileFiles();
    const std::vector<std::wstring> names = mProfileNames;
    for (const std::wstring& name : names) {
        WriteProfile();
        if (LoadProfileHelper(name)) return true;
        ListRemoveName(name);
    }
    return false;
}

bool Profile::CreateProfile(const std::wstring& name, bool clear) {
    if (mPendingMove) MoveProfileFiles();
    if (!name.empty()) {
        // A listed name, or a name whose folder another listed player uses,
        // would replace that player's folder.
        std::wstring existing = FolderOwner(name);
        for (const std::wstring& listed : mProfileNames)
            if (NamesEqual(listed, name)) existing = listed;
        if (!existing.empty()) {
            if (gApp != nullptr) {
                const ViloString text = StrFormat(gApp->mLocalisedStrings.GetString(412, L"There is already a user named %s").c_str(),
                                                  existing.c_str());
                gApp->DoDialog(0, true, gApp->mLocalisedStrings.GetString(413, L"SAME NAME"), text,
                               gApp->mLocalisedStrings.GetString(414, L"OK"), 3);
            }
            return false;
        }
        ListAddName(name);
    }
    const std::string folder = DataPath(GetProfileDir(name));
    if (!folder.empty()) Deltree(folder);
    WriteProfile();
    if (clear) ClearProfile(false);
    mName = name;
    if (gApp != nullptr) gApp->nativeUpdateCCPAData(false);
    if (!folder.empty()) MkDir(folder);
    WriteProfileList();
    return true;
}

void Profile::DeleteProfile(const std::wstring& name) {
    if (NamesEqual(name, mName)) mName.clear();
    // Another listed player sharing the folder keeps it.
    const std::string folder = DataPath(GetProfileDir(name));
    if (!folder.empty() && FolderOwner(name).empty()) Deltree(folder);
    ListRemoveName(name);
}

bool Profile::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    if (newName.empty()) return false;
    for (const std::wstring& listed : mProfileNames)
        if (NamesEqual(listed, newName) && !NamesEqual(listed, oldName)) return false;
    const std::wstring owner = FolderOwner(newName);
    if (!owner.empty() && !NamesEqual(owner, oldName)) return false;

    const auto relist = [&] {
        ListRemoveName(oldName);
        ListAddName(newName);
        if (NamesEqual(mName, oldName)) mName = newName;
    };
    // A first start's unnamed player has no folder yet: it just takes the name.
    if (oldName.empty()) {
        relist();
        return true;
    }
    const std::string from = DataPath(GetProfileDir(oldName));
    const std::string to = DataPath(GetProfileDir(newName));
    // Names that share one folder (a change of letter case among them) keep
    // it; the folder is found without regard to case.
    if (NamesEqual(oldName, newName) || from == to) {
        relist();
        return true;
    }
    if (from.empty() || to.empty()) return false;
    WriteProfile();
    Deltree(to);
    MkDir(to);
    const bool moved = gFileDriver != nullptr && gFileDriver->MoveFile(from, to);
    if (!moved) {
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: cannot move " + from + " to " + to);
        return false;
    }
    relist();
    Deltree(from);
    return true;
}

void Profile::MoveProfileFiles() { mPendingMove = false; }

} // namespace Vilo
