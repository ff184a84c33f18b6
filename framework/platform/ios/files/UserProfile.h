#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vilo {

class Buffer;

// The part of a player record the filesystem profile driver stores: the
// record's id, its use sequence and its name.
class FilesystemProfileData {
public:
    void SetId(uint32_t id) { mId = id; }
    void SetUseSeq(uint32_t useSeq) { mUseSeq = useSeq; }
    void SetName(const std::wstring& name) { mName = name; }
    uint32_t GetId() const { return mId; }
    uint32_t GetUseSeq() const { return mUseSeq; }
    const std::wstring& GetName() const { return mName; }

    // Name (16-bit count, 32-bit characters), id and use sequence, all
    // little-endian. A short buffer reads zeros and an empty name.
    bool ReadSummary(const Buffer& buffer);
    bool WriteSummary(Buffer& buffer) const;

private:
    uint32_t mId = 0;
    uint32_t mUseSeq = 0;
    std::wstring mName;
};

// A player record of the framework. The application's profile manager makes
// them; the profile driver names, numbers, orders, stores and deletes them.
class UserProfile {
public:
    virtual ~UserProfile() = default;
    virtual uint32_t GetId() { return mPlatformData.GetId(); }
    virtual std::wstring GetName() { return mPlatformData.GetName(); }
    // Called before the driver drops the record.
    virtual void OnDelete() {}
    // Called whenever the driver hands the record out.
    virtual void OnSelect() {}

    FilesystemProfileData& GetPlatformData() { return mPlatformData; }

private:
    FilesystemProfileData mPlatformData;
};

// What an application supplies to keep framework player records.
class ProfileFactory {
public:
    virtual ~ProfileFactory() = default;
    virtual uint32_t GetProfileVersion() = 0;
    virtual std::unique_ptr<UserProfile> CreateUserProfile() = 0;
};

// The application's profile manager, installed on the application base.
class ProfileManager {
public:
    explicit ProfileManager(ProfileFactory& factory) : mFactory(factory) {}
    uint32_t GetProfileVersion() { return mFactory.GetProfileVersion(); }
    std::unique_ptr<UserProfile> CreateUserProfile() { return mFactory.CreateUserProfile(); }

private:
    ProfileFactory& mFactory;
};

} // namespace Vilo
