// The more-games manager's requests and their replies: the manifest, its
// entries and the tile images, from the cache or the server.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/graphics/ImageLib.h"
#include "framework/online/MoreGamesCache.h"
#include "framework/online/MoreGamesManager.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

namespace {

// The request id travels in the form of a pointer and is no address to read from; id 0 becomes a
// null pointer and is still a valid id.
const void* UserDataOf(uint64_t id) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(id)); }

uint64_t IdOf(const void* userData) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(userData)); }

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

} // namespace

void MoreGamesManager::RequestManifest(std::string url) {
    if (url.empty()) url = GetManifestURL();
    const uint64_t id = AddContext(ContextInfo::kManifest, "json", url, nullptr);
    StructuredData document;
    Buffer* text = document.GetBufferForTextRead();
    // A due check skips the cache even when the file is there; an unreadable file falls through to
    // the server.
    if (!TimeToCheckServer() && MoreGames::ReadBufferFromCacheFile(MoreGames::TranslateToCacheFileName(url), text)) {
        // What does not parse is processed as far as it was read.
        JsonReader().Read(text, &document, nullptr);
        // Marks the reply so that no network status is tested for it and the manifest is not
        // written back to the file it came from.
        mPending[id]->mFromCache = true;
        ServiceRequestCompleted(&document, UserDataOf(id));
        return;
    }
    Request(url, nullptr, id);
}

uint64_t MoreGamesManager::AddContext(int kind, const char* kindName, const std::string& url, GameInfo* entry) {
    // Ids count up and are not restarted by a reset, so a late reply to a dropped request finds
    // nothing instead of a newer request.
    const uint64_t id = mNextRequestId++;
    auto context = std::make_unique<ContextInfo>();
    context->mKind = kind;
    context->mKindName = kindName;
    context->mURL = url;
    context->mGameInfo = entry;
    if (entry != nullptr) entry->mPendingDownloads.push_back(id);
    mPending[id] = std::move(context);
    return id;
}

void MoreGamesManager::Request(const std::string& url, const char* channel, uint64_t id) {
    StructuredData description;
    description.BeginObject();
    description.AddString("url", url);
    if (channel != nullptr) description.AddString("channel", channel);
    description.EndObject();
    mNetworkServiceManager.MakeRequest(&description, this, UserDataOf(id));
}

void MoreGamesManager::FetchImage(int kind, const char* kindName, const std::string& url, GameInfo* entry,
                                  const char* channel) {
    const uint64_t id = AddContext(kind, kindName, url, entry);
    // A stored image is used whether or not a server check is due, so a new catalogue version
    // downloads only images whose URLs are not cached yet.
    if (std::unique_ptr<ImageLib::Image> cached =
            MoreGames::ReadImageFromCacheFile(MoreGames::TranslateToCacheFileName(url))) {
        mPending[id]->mFromCache = true;
        ImageLib::Image* image = cached.get();
        // The reply runs inside this call, while the manifest is still being worked through. The
        // handler only reads the image, and cached keeps owning it.
        ServiceRequestCompleted(image, UserDataOf(id));
        return;
    }
    Request(url, channel, id);
}

std::unique_ptr<ContextInfo> MoreGamesManager::TakeContext(const void* userData) {
    const auto found = mPending.find(IdOf(userData));
    if (found == mPending.end()) return nullptr;
    std::unique_ptr<ContextInfo> context = std::move(found->second);
    // Leaving the map before the reply is handled keeps a request from counting itself as pending,
    // so the last reply can complete the catalogue.
    mPending.erase(found);
    if (context->mGameInfo != nullptr) std::erase(context->mGameInfo->mPendingDownloads, IdOf(userData));
    return context;
}

bool MoreGamesManager::FailedStatus(const ContextInfo& context) const {
    const int status = mNetworkServiceManager.DeliveringStatus();
    return !context.mFromCache && (status < 200 || status > 299);
}

void MoreGamesManager::ServiceRequestCompleted(const StructuredData* document, const void* userData) {
    const std::unique_ptr<ContextInfo> context = TakeContext(userData);
    if (context == nullptr) return;
    // An error page is neither processed nor cached.
    if (FailedStatus(*context)) {
        // The failure is only recorded: entries and other requests stay, but the flag blocks
        // completion until the next load for display clears it.
        mFailed = true;
        return;
    }
    if (context->mKind != ContextInfo::kManifest) {
        // A document where an image was expected: no image for it.
        CheckForCompletion();
        return;
    }
    // The stored manifest may be overwritten only after this call, since the call copies the
    // previous files to the backup folder when the version changed.
    HandleManifest(*context, document);
    if (!context->mFromCache && document->Root() != nullptr) {
        Buffer text;
        JsonWriter(JsonWriter::Pretty).Write(&text, document->Root());
        MoreGames::WriteBufferToCacheFile(MoreGames::TranslateToCacheFileName(context->mURL), &text);
    }
}

void MoreGamesManager::HandleManifest(const ContextInfo& context, const StructuredData* document) {
    mApp->RegistryWriteInteger("MORE_GAMES_LAST_MANIFEST_TIME", ClampToInt(GetTime()));
    // A manifest without a version counts as unchanged, because the cached version is the default.
    const int version = MyIntegerForPath(document, "$.manual_version_id", mCachedVersion);
    if (version != mCachedVersion) {
        // The previous catalogue is kept until the new one has loaded.
        if (!context.mFromCache) MoreGames::CopyCacheFilesToTmp();
        // Only the member changes here. The registry keeps the old number until completion, so a
        // failure can read it back.
        mCachedVersion = version;
    }
    // A background refresh ends here: it builds no entries, fetches no images and writes no
    // marker.
    if (mMode != 2) return;
    ProcessManifest(document);
    CheckForCompletion();
}

void MoreGamesManager::ProcessManifest(const StructuredData* document) {
    mDefaultItemGap = MyIntegerForPath(document, "$.default_item_gap", mDefaultItemGap);
    mDefaultItemWidth = MyIntegerForPath(document, "$.default_item_width", mDefaultItemWidth);
    const std::string background = document->StringForPath("$.default_item_bg", "");
    if (!background.empty()) {
        // The flag says that a default background is expected, as the image itself may arrive
        // later.
        mHasDefaultBackground = true;
        FetchImage(ContextInfo::kDefaultBackground, "default bg", background, nullptr, "2");
    }
    if (const StructuredData::Value* skus = document->ArrayForPath("$.skus"))
        for (const StructuredData::Value* sku = skus->ChildrenBegin(); sku != skus->ChildrenEnd(); sku = sku->Next())
            if (sku->IsObject()) ProcessSKU(sku);
    // This waits until the whole list is read, when it is known which entries named no background
    // of their own.
    if (mHasDefaultBackground)
        for (auto& info : mGameInfos)
            if (info->mBackgroundState == 0) info->mBackgroundState = 2;
    // Set last, because cached images answer during the steps above and would otherwise let a
    // half-built catalogue count as complete.
    mManifestProcessed = true;
}

void MoreGamesManager::ProcessSKU(const StructuredData::Value* sku) {
    // Pending requests hold the address of this object; moving the pointer into the list later
    // does not change it.
    auto info = std::make_unique<GameInfo>();
    // A default background that is already loaded serves until an own one replaces it; one that
    // arrives later is handed out by StoreImage.
    info->mBackground = mDefaultBackground.get();
    if (mDefaultItemWidth == 0 && mDefaultBackground != nullptr) mDefaultItemWidth = mDefaultBackground->GetWidth();
    for (const StructuredData::Value* member = sku->ChildrenBegin(); member != sku->ChildrenEnd();
         member = member->Next()) {
        if (!member->IsString() || !member->HasName()) continue;
        const std::string key = StringToLower(member->Name());
        const std::string value = member->GetString();
        if (key == "display_name")
            info->mTitle = UTF8StringToWString(value);
        else if (key == "text")
            info->mDescription = UTF8StringToWString(value);
        else if (key == "url")
            info->mLinkURL = value;
        else if (key == "nid")
            info->mNid = value;
        else if (key == "vid")
            info->mVid = value;
        else if (key == "image_x")
            info->mJustifyX = JustificationFromString(value);
        else if (key == "image_y")
            info->mJustifyY = JustificationFromString(value);
        else if (key == "image")
            FetchImage(ContextInfo::kProductImage, "product image", value, info.get(), nullptr);
        else if (key == "bg" && !value.empty()) {
            // State 1 keeps the default background from being assigned over the entry's own.
            info->mBackgroundState = 1;
            FetchImage(ContextInfo::kProductBackground, "product image bg", value, info.get(), nullptr);
        }
    }
    AddGameInfo(std::move(info));
}

void MoreGamesManager::ServiceRequestCompleted(ImageLib::Image*& image, const void* userData) {
    const std::unique_ptr<ContextInfo> context = TakeContext(userData);
    if (context == nullptr) return;
    if (FailedStatus(*context)) {
        mFailed = true;
        return;
    }
    if (!context->mFromCache)
        MoreGames::WriteImageToCacheFile(MoreGames::TranslateToCacheFileName(context->mURL), *image);
    StoreImage(*context, *image);
    CheckForCompletion();
}

void MoreGamesManager::StoreImage(const ContextInfo& context, const ImageLib::Image& decoded) {
    auto owned = std::make_unique<DeviceImage>(mApp);
    DeviceImage* image = owned.get();
    image->SetVolatile(true);
    image->Create(decoded.GetWidth(), decoded.GetHeight());
    image->SetImageMode(true, true);
    // Source and target rows each use their own image's width as the stride, so the two may
    // differ: with widths 100 and 128, row 2 is read from pixel 200 and written at pixel 256.
    if (uint32_t* bits = image->GetBits())
        for (int y = 0; y < decoded.GetHeight(); ++y)
            std::memcpy(bits + static_cast<size_t>(y) * image->GetWidth(),
                        decoded.GetBits() + static_cast<size_t>(y) * decoded.GetWidth(),
                        static_cast<size_t>(decoded.GetWidth()) * 4);
    image->BitsChanged();
    image->CommitBits();

    GameInfo* entry = context.mGameInfo;
    switch (context.mKind) {
    case ContextInfo::kDefaultBackground:
        mDefaultBackground = std::move(owned);
        break;
    case ContextInfo::kProductBackground:
        entry->mOwnBackground = std::move(owned);
        entry->mBackground = image;
        break;
    default:
        entry->mProductImage = std::move(owned);
        break;
    }
    // The index is -1 for the default background, and for a cached image of an entry that is still
    // being read and not in the list yet.
    const int index = GetGameInfoIndex(entry);
    for (MoreGamesManagerListener* listener : std::vector(mListeners)) listener->ImageUpdated(image, index);
    if (context.mKind == ContextInfo::kDefaultBackground)
        for (auto& info : mGameInfos)
            if (info->mBackgroundState == 2) info->mBackground = image;
}

void MoreGamesManager::ServiceRequestCompleted(const Buffer*, const void* userData) {
    const std::unique_ptr<ContextInfo> context = TakeContext(userData);
    if (context == nullptr) return;
    // A reply of raw bytes yields no image, but it counts as an answer and does not hold up
    // completion.
    if (FailedStatus(*context))
        mFailed = true;
    else
        CheckForCompletion();
}

void MoreGamesManager::ServiceRequestFailed(const StructuredData*, const void* userData) {
    if (TakeContext(userData) == nullptr) return;
    // The listeners hear of the entries going before the failure shows, so
    // none keeps an entry that is gone.
    Reset(true);
    mFailed = true;
    // Puts the previous files back if a backup was made; without one, both calls leave the cache
    // as it is.
    MoreGames::ReplaceCacheWithTmp();
    MoreGames::ClearTmp();
    // The restored catalogue is the last one that finished loading.
    mCachedVersion = -1;
    // The -1 set above stays if the registry read stores nothing, so the failed version is not
    // kept.
    mApp->RegistryReadInteger("CachedMoreGamesVersion", &mCachedVersion);
}

void MoreGamesManager::CheckForCompletion() {
    // Replies stop here while others are pending; the one that empties the list gets through.
    if (!mManifestProcessed || IsBusy() || mFailed) return;
    MoreGames::WriteFinishMarker(GetTime());
    mApp->RegistryWriteInteger("CachedMoreGamesVersion", mCachedVersion);
    // The backup goes last, after marker and version are written, so it is not dropped before the
    // new catalogue is recorded as complete.
    MoreGames::ClearTmp();
}

int MoreGamesManager::JustificationFromString(const std::string& word) {
    const std::string lower = StringToLower(word);
    if (lower == "center") return 1;
    if (lower == "left" || lower == "top") return 0;
    if (lower == "right" || lower == "bottom") return 2;
    return 3;
}

int MoreGamesManager::MyIntegerForPath(const StructuredData* document, const char* path, int defaultValue) {
    const StructuredData::Value* value = document->ValueForPath(path);
    if (value == nullptr) return defaultValue;
    // The string 12px gives 12, while one without leading digits gives 0, not the default.
    if (value->IsString()) return ClampToInt(std::strtoll(value->GetString(), nullptr, 10));
    if (value->IsInteger()) return ClampToInt(value->GetInteger());
    return defaultValue;
}

} // namespace Vilo
