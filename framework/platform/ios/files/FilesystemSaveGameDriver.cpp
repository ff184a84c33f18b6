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

} // namespace

const std::wstring& FilesystemSaveGameContext::GetDisplayName() { return kNoWideText; }
const std::wstring& FilesystemSaveGameContext::GetDisplayDetails() { return kNoWideText; }
const std::string& FilesystemSaveGameContext::GetIconFilename() { return kNoText; }

ISaveGameDriver* ISaveGameDriver::CreateSaveGameDriver() { return new FilesystemSaveGameDriver; }

ISaveGameContext* FilesystemSaveGameDriver::CreateSaveGameContext(UserProfile* player, const std::string& saveName,
                                                                   uint64_t) {
    return new FilesystemSaveGameContext(player, saveName);
}

std::string FilesystemSaveGameDriver::SaveGameFolder(ISaveGameContext& context) {
    return GetAppDataFolder() + "userdata/user" + std::to_string(context.GetPlayer()->GetId()) + "/" +
           context.GetSaveName();
}

bool FilesystemSaveGameDriver::BeginLoad(ISaveGameContext* context, const std::string& segmentName, bool) {
    FilesystemSaveGameContext& c = Context(context);
    c.mSegmentName = segmentName;
    const bool ok = gViloAppBase->ReadBufferFromFile(SaveGameFolder(c) + "/" + segmentName, &c.mBuffer, false);
    (ok ? c.mDone : c.mError) = true;
    return ok;
}

bool FilesystemSaveGameDriver::BeginSave(ISaveGameContext* context, const std::string& segmentName,
                                         const Buffer& data) {
    FilesystemSaveGameContext& c = Context(context);
    c.mSegmentName = segmentName;
    const std::string folder = SaveGameFolder(c);
    MkDir(folder);
    const bool ok = gViloAppBase->WriteBytesToFile(folder + "/" + segmentName, data.GetDataPtr(), data.GetDataLen());
    (ok ? c.mDone : c.mError) = true;
    return ok;
}

bool FilesystemSaveGameDriver::BeginDelete(ISaveGameContext* context, const std::string& segmentName) {
    return gViloAppBase->EraseFile(SaveGameFolder(*context) + "/" + segmentName);
}

bool FilesystemSaveGameDriver::BeginSaveGameDelete(ISaveGameContext* context) {
    return Deltree(SaveGameFolder(*context));
}

} // namespace Vilo
