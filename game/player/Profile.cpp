#include "game/player/Profile.h"

#include <algorithm>
#include <cwctype>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"

namespace Vilo {

int Profile::MAX_CHARS = 12;

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

bool UsableName(const std::wstring& name) {
    if (name.empty() || static_cast<int>(name.size()) > Profile::MAX_CHARS) return false;
    if (name == L"." || name == L"..") return false;
    return std::none_of(name.begin(), name.end(),
                        [](wchar_t c) { return c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || c == L':'; });
}

} // namespace

bool Profile::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    if (!UsableName(newName)) return false;
    const std::wstring lowered = Lower(newName);
    for (const std::wstring& listed : mProfileNames)
        if (Lower(listed) == lowered && Lower(listed) != Lower(oldName)) return false;
    for (std::wstring& listed : mProfileNames)
        if (listed == oldName) listed = newName;
    if (mName == oldName) mName = newName;
    return true;
}

std::string Profile::GetProfileDir() const { return "users\\" + std::to_string(mProfileId); }

std::string Profile::GetProfilePath() const { return GetProfileDir() + "\\profile.dat"; }

bool Profile::WriteProfile() {
    if (gViloAppBase == nullptr) return false;
    Buffer buffer;
    buffer.WriteUTF8String(mName);
    buffer.WriteLong(mProfilePictureId);
    buffer.WriteLong(static_cast<int>(mTutorialFlags));
    buffer.WriteLong(mRank);
    buffer.WriteBoolean(mUsageSharing);
    return gViloAppBase->WriteBufferToFile(GetProfilePath(), &buffer);
}

bool Profile::WriteProfileList() {
    if (gViloAppBase == nullptr) return false;
    Buffer buffer;
    buffer.WriteShort(static_cast<int>(mProfileNames.size()));
    for (const std::wstring& name : mProfileNames) buffer.WriteUTF8String(name);
    return gViloAppBase->WriteBufferToFile("users\\users.dat", &buffer);
}

void Profile::SetTutorialCleared(int kind, bool cleared) {
    const unsigned bit = 1u << (kind & 31);
    mTutorialFlags = cleared ? (mTutorialFlags | bit) : (mTutorialFlags & ~bit);
}

long long Profile::GetRankPoints(unsigned rank) const {
    if (rank == 0 || mRankThresholds.empty()) return 0;
    return mRankThresholds[std::min<size_t>(rank, mRankThresholds.size()) - 1];
}

int Profile::GetRankAtPoints(long long points) const {
    int rank = 0;
    while (rank < static_cast<int>(mRankThresholds.size()) && points >= mRankThresholds[static_cast<size_t>(rank)])
        ++rank;
    return rank;
}

} // namespace Vilo
