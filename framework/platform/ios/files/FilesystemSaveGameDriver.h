#pragma once

#include <string>

#include "framework/foundation/Buffer.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

// One request on the filesystem save-game driver. Nothing is ever in
// progress: the driver completes each request before its begin call returns.
class FilesystemSaveGameContext final : public ISaveGameContext {
public:
    FilesystemSaveGameContext(UserProfile* player, std::string saveName)
        : mPlayer(player), mSaveName(std::move(saveName)) {}

    UserProfile* GetPlayer() override { return mPlayer; }
    const std::string& GetSaveName() override { return mSaveName; }
    const std::string& GetSegmentName() override { return mSegmentName; }
    bool IsLoading() override { return false; }
    bool IsSaving() override { return false; }
    bool IsDeleting() override { return false; }
    void Update() override {}
    bool HasError() override { return mError; }
    bool IsDone() override { return !mError && mDone; }
    Buffer& GetBuffer() override { return mBuffer; }
    void SetDisplayName(const std::wstring&) override {}
    const std::wstring& GetDisplayName() override;
    void SetDisplayDetails(const std::wstring&) override {}
    const std::wstring& GetDisplayDetails() override;
    void SetIconFilename(const std::string&) override {}
    const std::string& GetIconFilename() override;
    void Destroy() override { delete this; }

    bool mDone = false;
    bool mError = false;
    UserProfile* mPlayer; // not owned
    std::string mSaveName;
    std::string mSegmentName;
    Buffer mBuffer;
};

// Saved games as folders of segment files: "userdata/user<id>/<save>/<segment>"
// under the app data folder, each segment holding exactly its bytes.
class FilesystemSaveGameDriver final : public ISaveGameDriver {
public:
    bool Init() override { return true; }
    void Update() override {}
    ISaveGameContext* CreateSaveGameContext(UserProfile* player, const std::string& saveName, uint64_t size) override;
    bool BeginLoad(ISaveGameContext* context, const std::string& segmentName, bool flag) override;
    bool BeginSave(ISaveGameContext* context, const std::string& segmentName, const Buffer& data) override;
    bool BeginDelete(ISaveGameContext* context, const std::string& segmentName) override;
    bool BeginSaveGameDelete(ISaveGameContext* context) override;

    // The folder of a context's saved game, ending without a separator.
    static std::string SaveGameFolder(ISaveGameContext& context);
};

} // namespace Vilo
