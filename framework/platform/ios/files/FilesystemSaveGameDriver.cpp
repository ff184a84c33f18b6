#include "framework/platform/ios/files/FilesystemSaveGameDriver.h"

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/platform/ios/files/UserProfile.h"

namespace Vilo {

namespace {

const std::string kNoText;
const std::wstring kNoWideText;

FilesystemSaveGameContext& Context(ISaveGameContext* context) {
    return static_cast<FilesystemSaveGameContext&>(*context);
}

// Save and segment names become path components: an empty name (the save
// name would then be the player's folder) or one that could leave its folder
// is refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

const std::wstring& FilesystemSaveGameContext::GetDisplayName() { return kNoWideText; }
const std::wstring& FilesystemSaveGameContext::GetDisplayDetails() { return kNoWideText; }
const std::string& FilesystemSaveGameContext::GetIconFilename() { return kNoText; }

ISaveGameDriver* ISaveGameDriver::CreateSaveGameDriver() { return new FilesystemSaveGameDriver; }

ISaveGameContext* FilesystemSaveGameDriver::CreateSaveGameContext(UserProfile* player, const std::string& saveName,
                                                                   uint64_t) {
    if (player == nullptr || !IsPlainName(saveName)) return nullptr;
    return new FilesystemSaveGameContext(player, saveName);
}

std::string FilesystemSaveGameDriver::SaveGameFolder(ISaveGameContext& context) {
    return GetAppDataFolder() + "userdata/user" + std::to_string(context.GetPlayer()->GetId()) + "/" +
           context.GetSaveName();
}

bool FilesystemSaveGameDriver::BeginLoad(ISaveGameContext* context, const std::string& segmentName, bool) {
    FilesystemSaveGameContext& c = Context(context);
    c.mSegmentName = segmentName;
    const bool ok = IsPlainName(segmentName) && gViloAppBase->ReadBufferFromFile(SaveGameFolder(c) + "/" + segmentName, &c.mBuffer, false);
    (ok ? c.mDone : c.mError) = true;
    return ok;
}

bool FilesystemSaveGameDriver::BeginSave(ISaveGameContext* context, const std::string& segmentName,
                                         const Buffer& data) {
    FilesystemSaveGameContext& c = Context(context);
    c.mSegmentName = segmentName;
    const std::string folder = SaveGameFolder(c);
    const bool ok = IsPlainName(segmentName) && MkDir(folder) && gViloAppBase->WriteBytesToFile(folder + "/" + segmentName, data.GetDataPtr(), data.GetDataLen());
    (ok ? c.mDone : c.mError) = true;
    return ok;
}

bool FilesystemSaveGameDriver::BeginDelete(ISaveGameContext* context, const std::string& segmentName) {
    return IsPlainName(segmentName) && gViloAppBase->EraseFile(SaveGameFolder(*context) + "/" + segmentName);
}

bool FilesystemSaveGameDriver::BeginSaveGameDelete(ISaveGameContext* context) {
    return Deltree(SaveGameFolder(*context));
}

} // namespace Vilo
