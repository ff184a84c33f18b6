// One player's profile file: written whole as version 86, read from any
// version 71 to 86. A file is parsed into a copy of the profile and taken
// over only when every field its version holds was read whole.

#include <algorithm>
#include <utility>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/player/FieldReader.h"
#include "game/player/Profile.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/AppStoreGrants.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

constexpr int kAdTimers = 6;
constexpr int kStoredOnlyValues = 5;
// Files before version 72 hold 38 statistics and 10 badge levels without a count in front.
constexpr int kOldStats = 38;
constexpr int kOldBadges = 10;

// The values of the profile file that the application holds.
struct AppValues {
    bool noAds = false;
    int64_t age = 0;
    int64_t adsServed[Profile::kNumAdKinds] = {};
    int64_t dmExtraTime = 0;
    // The ad controller's interstitial timers (zeros without one), and
    // whether the file held them.
    double adTimers[kAdTimers] = {};
    // Stays false for files older than version 77, so that loading one leaves the ad controller's
    // running timers alone.
    bool adTimersRead = false;

    // Serves both directions: a save writes these values, and a load starts from them so that
    // fields missing in an older file keep what the application has now.
    static AppValues FromApp() {
        AppValues values;
        values.noAds = gAppNoAdPurchased;
        if (gApp != nullptr) {
            values.age = gApp->mPlayerAge;
            std::copy(std::begin(gApp->mAdsServed), std::end(gApp->mAdsServed), values.adsServed);
            values.dmExtraTime = gApp->mDMExtraTimeCount;
            if (gApp->mAdController != nullptr) {
                int count = 0;
                const double* timers = gApp->mAdController->GetTimers(count);
                // The controller reports its own number of timers; no more than six are copied,
                // and with fewer the rest stay zero.
                std::copy_n(timers, std::min(count, kAdTimers), values.adTimers);
            }
        }
        return values;
    }
    // Called only after a file was parsed whole, so a damaged file does not reach the
    // application's values.
    void ToApp() const {
        if (noAds) gAppNoAdPurchased = true; // once bought, never taken back
        if (gApp == nullptr) return;
        gApp->mPlayerAge = age;
        std::copy(std::begin(adsServed), std::end(adsServed), gApp->mAdsServed);
        gApp->mDMExtraTimeCount = dmExtraTime;
        if (adTimersRead && gApp->mAdController != nullptr) gApp->mAdController->RestoreTimers(adTimers, kAdTimers);
    }
};

// A count-prefixed array: at most the array's own length is kept, values
// beyond are read and dropped.
template <class T, class Read>
void ReadCounted(FieldReader& in, T* values, int length, int unitBytes, Read read) {
    const int count = in.Count(unitBytes);
    // All counted values are read even when the array is shorter, because the next field starts
    // right after them. With a count below the array's length, the remaining entries keep what
    // they held.
    for (int i = 0; i < count; ++i) {
        const T value = static_cast<T>(read());
        if (i < length) values[i] = value;
    }
}

// The same for 32-bit values, read in one pass.
void ReadCounted(FieldReader& in, int* values, int length) { in.Int32s(values, in.Count(4), length); }

template <class T, class Write>
void WriteCounted(Buffer& out, const T* values, int length, Write write) {
    // The length goes first as 32 bits, where ReadCounted expects it.
    out.WriteLong(length);
    for (int i = 0; i < length; ++i) write(values[i]);
}

// File names of the Zen settings become paths below their folders: only a
// plain name is taken.
std::string PlainFileName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b" is dropped as well. A refused name
    // becomes empty and does not fail the load.
    const bool plain = name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
    return plain ? name : std::string();
}

bool ValidBadge(int id) { return id >= 0 && id < Profile::kNumBadges; }

int64_t JoinHalves(int high, int low) {
    // The low half goes through uint32_t so that its sign bit does not spread into the high half:
    // high 1 and low -1 give 8589934591.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low));
}

// Parses a profile file (after its magic and version) into the profile.
void ParseBody(FieldReader& in, int version, Profile& p, AppValues& app) {
    const bool counted = version >= 72;
    const auto boolean = [&] { return in.Bool(); };
    // Fields 6 to 10: count-prefixed from version 72, before that a fixed
    // number of values with the rest of the array cleared.
    const auto fixed = [&](int* values, int length, int stored) {
        // From version 72 the count in the file decides how much is read; stored matters only for
        // older files and must not exceed length.
        if (counted) {
            ReadCounted(in, values, length);
            return;
        }
        in.Int32s(values, stored, stored);
        std::fill(values + stored, values + length, 0);
    };

    in.Int32(); // the rank, computed again below
    p.mDayOfYear = in.Int32();
    p.mYear = in.Int32();
    // The file's first statistics block goes into the block that is live in the copy, and the
    // second one, from version 76, into the other.
    const int first = p.mCurrentStatsBlock;
    fixed(p.mStats[first], Profile::kNumStats, kOldStats);
    fixed(p.mStartOfDayStats, Profile::kNumStats, kOldStats);
    fixed(p.mStoredValues, kStoredOnlyValues, kStoredOnlyValues);
    fixed(p.mBadgeLevels, Profile::kNumBadges, kOldBadges);
    if (counted)
        ReadCounted(in, p.mEndlessModeFlags, 4, 1, boolean);
    else
        for (bool& flag : p.mEndlessModeFlags) flag = in.Bool();
    if (version >= 76) {
        // The snapshot block becomes live while the busy flag says the saved
        // game was taken from it.
        p.mCurrentStatsBlock = 1 - first;
        ReadCounted(in, p.mStats[p.mCurrentStatsBlock], Profile::kNumStats);
        p.mSavedGameBusy = in.Bool();
        // Without the busy flag the block read first stays live, and the snapshot just read is
        // overwritten by the copy below.
        if (!p.mSavedGameBusy) p.mCurrentStatsBlock = first;
    } else {
        p.mSavedGameBusy = false;
    }
    // After a load both blocks are equal, so GetMaxStat cannot bring back a value from the block
    // that was not chosen.
    std::copy(std::begin(p.mStats[p.mCurrentStatsBlock]), std::end(p.mStats[p.mCurrentStatsBlock]),
              p.mStats[1 - p.mCurrentStatsBlock]);

    p.mCustomCursors = in.Bool();
    // The sign extension fills the upper 32 bits when bit 31 is set; the tutorial methods look at
    // bits 0 to 31 only.
    p.mTutorialFlags = static_cast<uint64_t>(static_cast<int64_t>(in.Int32()));
    p.mStoredShort = in.Int16();
    p.mQuestMenuPage = in.Int32();
    p.mQuestMenuFlag = in.Bool();
    for (bool& flag : p.mStoredFlags) flag = in.Bool();
    p.mStoredText1 = in.Utf8();
    p.mStoredText2 = in.Utf8();
    p.mStoredFlag = in.Bool();
    p.mStoredMap.clear();
    const int pairs = in.Count(4);
    for (int i = 0; i < pairs; ++i) {
        // The key needs its own statement: in a single assignment the right side is evaluated
        // first, and the value would be read as the key.
        std::wstring key = in.Utf8();
        p.mStoredMap[key] = in.Utf8();
    }
    for (int& value : p.mStoredBytes) value = in.Byte();
    in.Int32(); // the second rank, computed again below
    // The two totals were stored as halves in separate places: the low halves stand here, second
    // points first, and the high halves follow further down in the opposite order.
    const int secondLow = in.Int32();
    const int pointsLow = in.Int32();
    p.mGameData1 = in.Int32();
    p.mGameData2 = in.Int32();
    p.mQuestKindsStarted = in.Int32();
    p.mRankPoints = JoinHalves(in.Int32(), pointsLow);
    p.mSecondPoints = JoinHalves(in.Int32(), secondLow);
    // The ranks come from the points and the current threshold table, so a rank number stored
    // under another table has no effect.
    p.mRank = static_cast<int>(p.GetRankAtPoints(p.mRankPoints));
    p.mSecondRank = static_cast<int>(p.GetRankAtPoints(p.mSecondPoints));

    p.mBreathModulation = in.Bool();
    p.mBreathIndicator = in.Bool();
    p.mBreathSpeed = in.Float();
    p.mAmbientSoundOn = in.Bool();
    p.mAmbientSoundFile = PlainFileName(in.Narrow());
    p.mBinauralOn = in.Bool();
    p.mBinauralFile = PlainFileName(in.Narrow());
    p.mAffirmationsOn = in.Bool();
    p.mAffirmationFile = PlainFileName(in.Narrow());
    p.mSubliminalAffirmations = in.Bool();
    p.mAffirmationSpeed = in.Float();
    p.mAffirmationVisibility = in.Float();
    // Flags are taken over only when their number matches the array. Otherwise they are read and
    // dropped, which keeps the reader at the right place for the next field.
    const int helpCount = in.Count16();
    if (helpCount == Profile::kNumQuestHelp) {
        for (bool& shown : p.mQuestHelpShown) shown = in.Bool();
    } else {
        for (int i = 0; i < helpCount; ++i) in.Bool();
    }
    p.mUsageSharing = in.Bool();
    if (version >= 85) p.mPartnerMarketing = in.Bool();
    if (version >= 86) p.mPublisherMarketing = in.Bool();
    p.mAutoHint = in.Bool();
    p.mProfilePictureId = in.Int16();
    // Starting from -1 makes a list with fewer than three ids end in empty slots.
    int recent[3] = {-1, -1, -1};
    if (version >= 72)
        ReadCounted(in, recent, 3, 2, [&] { return in.Int16(); });
    else
        for (int& id : recent) id = in.Int16();
    // Badge ids index tables: anything outside 0-23 is dropped.
    std::fill(std::begin(p.mRecentBadges), std::end(p.mRecentBadges), -1);
    // Valid ids move to the front and keep their order: {30, 4, 7} becomes {4, 7, -1}.
    std::copy_if(std::begin(recent), std::end(recent), p.mRecentBadges, ValidBadge);
    p.mAmbientSoundIdx = in.Int16();
    p.mAffirmationSetIdx = in.Int16();
    p.mRatePromptState = in.Int16();
    p.mRatePromptTime = in.Int32();
    p.mMainMenuOptionsFlag = in.Bool();
    p.mGamesFinished = in.Int32();
    p.mUnannouncedBadges.clear();
    if (version >= 72) {
        // Each id takes four bytes. Invalid ids are skipped, so the list can end up shorter than
        // the count.
        const int count = in.Count(4);
        p.mUnannouncedBadges.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            if (const int id = in.Int32(); ValidBadge(id)) p.mUnannouncedBadges.push_back(id);
    }
    // Files before version 72 carry no id, and their player gets id 1.
    p.mProfileId = version >= 72 ? in.Int32() : 1;
    if (version >= 73) {
        ReadCounted(in, p.mBadgeLevelsLastShown, Profile::kNumBadges);
        p.mSiblingNotices[0][0] = in.Bool();
        p.mSiblingNotices[0][1] = in.Bool();
        p.mInitialBadgeReportPending = in.Bool();
        p.mRecentScoreIdx = in.Int32();
        ReadCounted(in, p.mRecentScores, 3);
    } else {
        // With no record of the levels last shown, the current levels count as shown.
        std::copy(std::begin(p.mBadgeLevels), std::end(p.mBadgeLevels), p.mBadgeLevelsLastShown);
        p.mSiblingNotices[0][0] = p.mSiblingNotices[0][1] = false;
        p.mInitialBadgeReportPending = true;
        p.mRecentScoreIdx = 0;
        std::fill(std::begin(p.mRecentScores), std::end(p.mRecentScores), 0);
    }
    if (version >= 74) ReadCounted(in, p.mPendingGameCenterScores, Profile::kNumModes);
    if (version >= 75) {
        ReadCounted(in, p.mReplayStates, Profile::kNumModes);
        p.mBankedRankPoints = in.Int64();
    }
    // Points that UpdateRank banked take effect here. With thresholds 0, 250, 750 and 1500, 600
    // rank points and 900 banked ones become 900, and the rank rises from 1 to 2. This has to
    // follow both reads, and the rank computed earlier must be renewed.
    if (p.mBankedRankPoints > p.mRankPoints) {
        p.mRankPoints = p.mBankedRankPoints;
        p.mRank = static_cast<int>(p.GetRankAtPoints(p.mRankPoints));
    }
    // For a file of an older version the rate prompt starts over, counted from the play time
    // reached so far. The statistics block must already be chosen at this point.
    if (version != 86) {
        p.mRatePromptState = 0;
        p.mRatePromptTime = p.GetLiveStats()[0];
    }
    // Levels index five-entry tables; the recent-score index picks one of three slots.
    for (int& level : p.mBadgeLevels) level = std::clamp(level, 0, 5);
    for (int& level : p.mBadgeLevelsLastShown) level = std::clamp(level, 0, 5);
    // An index outside the three slots falls back to the first one.
    if (p.mRecentScoreIdx < 0 || p.mRecentScoreIdx > 2) p.mRecentScoreIdx = 0;

    // Older files end here; the application values keep what FromApp collected.
    if (version < 77) return;
    in.Bool(); // reserved
    for (double& timer : app.adTimers) timer = in.Double();
    app.adTimersRead = true;
    // A false in the file does not clear the flag, so a purchase the application already knows of
    // survives the load.
    if (in.Bool()) app.noAds = true;
    p.mPurchaseCount = static_cast<int8_t>(in.Int8());
    if (version >= 78) app.age = in.Int32();
    if (version >= 79) {
        // These four values are not used, but they must be read to reach the ad counts behind
        // them.
        in.Bool();
        in.Int32();
        in.Int32();
        in.Bool();
        for (int64_t& count : app.adsServed) count = in.Int32();
    }
    if (version >= 80) app.dmExtraTime = in.Int32();
    if (version >= 81) {
        p.mSiblingNotices[1][0] = in.Bool();
        p.mSiblingNotices[1][1] = in.Bool();
    }
    if (version >= 82) {
        // The list is in file order, not in mode order, and must stay the same as the list in
        // SaveToBuffer; a swapped pair would give charges to the wrong mode without any error.
        for (int64_t* counter : {&p.mToolCharges[3], &p.mSuperToolCharges[3], &p.mToolCharges[0],
                                 &p.mSuperToolCharges[0], &p.mToolCharges[1], &p.mSuperToolCharges[1],
                                 &p.mToolCharges[2], &p.mSuperToolCharges[2], &p.mSpareToolCharges[0],
                                 &p.mSuperToolCharges[4], &p.mSpareToolCharges[1], &p.mSuperToolCharges[6]})
            *counter = in.Int32();
        in.Int32(); // the low half of the last super-boost ad time; the whole time follows
        // HINT_S5 is absent because it was added with version 83 and is read below, next to the
        // charges of mode 5.
        for (Profile::Hint hint : {Profile::HINT_S0, Profile::HINT_S4, Profile::HINT_S3, Profile::HINT_S2,
                                   Profile::HINT_S6, Profile::HINT_C, Profile::HINT_D, Profile::HINT_B,
                                   Profile::HINT_SPARE})
            p.mHints[hint] = in.Bool();
    }
    if (version >= 83) {
        p.mSuperToolCharges[5] = in.Int32();
        p.mHints[Profile::HINT_S5] = in.Bool();
        p.mLastSuperAdTime = in.UInt64();
    }
    if (version >= 84) p.mPromotions = in.Bool();
}

} // namespace

// Writes the fields in exactly the order ParseBody reads them for version 86. A new field needs a
// higher kVersion, a write here and a read behind a version check there. mSavedGameBusy is written
// as it stands, so WriteProfile sets it beforehand.
void Profile::SaveToBuffer(Buffer& out) const {
    const auto int32 = [&](int value) { out.WriteLong(value); };
    const auto boolean = [&](bool value) { out.WriteBoolean(value); };
    // The live block is written first and the other one second, whatever their indexes are,
    // because a load tells them apart by position.
    const int live = mCurrentStatsBlock;
    out.WriteLong(static_cast<int>(kMagic));
    out.WriteLong(kVersion);
    out.WriteLong(mRank);
    out.WriteLong(mDayOfYear);
    out.WriteLong(mYear);
    WriteCounted(out, mStats[live], kNumStats, int32);
    WriteCounted(out, mStartOfDayStats, kNumStats, int32);
    WriteCounted(out, mStoredValues, kStoredOnlyValues, int32);
    WriteCounted(out, mBadgeLevels, kNumBadges, int32);
    WriteCounted(out, mEndlessModeFlags, 4, boolean);
    WriteCounted(out, mStats[1 - live], kNumStats, int32);
    out.WriteBoolean(mSavedGameBusy);
    out.WriteBoolean(mCustomCursors);
    out.WriteLong(static_cast<int>(mTutorialFlags));
    out.WriteShort(static_cast<short>(mStoredShort));
    out.WriteLong(mQuestMenuPage);
    out.WriteBoolean(mQuestMenuFlag);
    for (bool flag : mStoredFlags) out.WriteBoolean(flag);
    out.WriteUTF8String(mStoredText1);
    out.WriteUTF8String(mStoredText2);
    out.WriteBoolean(mStoredFlag);
    out.WriteLong(static_cast<int>(mStoredMap.size()));
    for (const auto& [key, value] : mStoredMap) {
        out.WriteUTF8String(key);
        out.WriteUTF8String(value);
    }
    for (int value : mStoredBytes) out.WriteByte(static_cast<unsigned char>(value));
    out.WriteLong(mSecondRank);
    // The casts keep the low 32 bits of each total; the shifted high halves follow after three
    // other fields.
    out.WriteLong(static_cast<int>(mSecondPoints));
    out.WriteLong(static_cast<int>(mRankPoints));
    out.WriteLong(mGameData1);
    out.WriteLong(mGameData2);
    out.WriteLong(mQuestKindsStarted);
    out.WriteLong(static_cast<int>(mRankPoints >> 32));
    out.WriteLong(static_cast<int>(mSecondPoints >> 32));
    out.WriteBoolean(mBreathModulation);
    out.WriteBoolean(mBreathIndicator);
    out.WriteFloat(mBreathSpeed);
    out.WriteBoolean(mAmbientSoundOn);
    out.WriteString(mAmbientSoundFile);
    out.WriteBoolean(mBinauralOn);
    out.WriteString(mBinauralFile);
    out.WriteBoolean(mAffirmationsOn);
    out.WriteString(mAffirmationFile);
    out.WriteBoolean(mSubliminalAffirmations);
    out.WriteFloat(mAffirmationSpeed);
    out.WriteFloat(mAffirmationVisibility);
    // This count is 16 bits wide, unlike those of WriteCounted, and is read back with Count16.
    out.WriteShort(kNumQuestHelp);
    for (bool shown : mQuestHelpShown) out.WriteBoolean(shown);
    out.WriteBoolean(mUsageSharing);
    out.WriteBoolean(mPartnerMarketing);
    out.WriteBoolean(mPublisherMarketing);
    out.WriteBoolean(mAutoHint);
    out.WriteShort(static_cast<short>(mProfilePictureId));
    // Empty slots are written as -1 and filtered out again by ValidBadge when the file is loaded.
    WriteCounted(out, mRecentBadges, 3, [&](int id) { out.WriteShort(static_cast<short>(id)); });
    out.WriteShort(static_cast<short>(mAmbientSoundIdx));
    out.WriteShort(static_cast<short>(mAffirmationSetIdx));
    out.WriteShort(static_cast<short>(mRatePromptState));
    out.WriteLong(mRatePromptTime);
    out.WriteBoolean(mMainMenuOptionsFlag);
    out.WriteLong(static_cast<int>(mGamesFinished));
    // The only counted list here of varying length; an empty one is stored as a count of 0.
    WriteCounted(out, mUnannouncedBadges.data(), static_cast<int>(mUnannouncedBadges.size()), int32);
    out.WriteLong(mProfileId);
    WriteCounted(out, mBadgeLevelsLastShown, kNumBadges, int32);
    out.WriteBoolean(mSiblingNotices[0][0]);
    out.WriteBoolean(mSiblingNotices[0][1]);
    out.WriteBoolean(mInitialBadgeReportPending);
    out.WriteLong(mRecentScoreIdx);
    WriteCounted(out, mRecentScores, 3, int32);
    WriteCounted(out, mPendingGameCenterScores, kNumModes, int32);
    WriteCounted(out, mReplayStates, kNumModes, int32);
    out.WriteInt64(mBankedRankPoints);
    out.WriteBoolean(false);
    // The application's values are collected at the moment of saving, since the profile itself
    // holds no copy of them.
    const AppValues app = AppValues::FromApp();
    for (double timer : app.adTimers) out.WriteDouble(timer);
    out.WriteBoolean(app.noAds);
    out.WriteInt8(mPurchaseCount);
    out.WriteLong(static_cast<int>(app.age));
    // Constant values keep the place of the four fields that a load reads and drops.
    out.WriteBoolean(false);
    out.WriteLong(0);
    out.WriteLong(0);
    out.WriteBoolean(false);
    for (int64_t count : app.adsServed) out.WriteLong(static_cast<int>(count));
    out.WriteLong(static_cast<int>(app.dmExtraTime));
    out.WriteBoolean(mSiblingNotices[1][0]);
    out.WriteBoolean(mSiblingNotices[1][1]);
    // Counters are 64 bits in memory but 32 bits in the file.
    for (int64_t counter : {mToolCharges[3], mSuperToolCharges[3], mToolCharges[0], mSuperToolCharges[0],
                            mToolCharges[1], mSuperToolCharges[1], mToolCharges[2], mSuperToolCharges[2],
                            mSpareToolCharges[0], mSuperToolCharges[4], mSpareToolCharges[1], mSuperToolCharges[6]})
        out.WriteLong(static_cast<int>(counter));
    // Only the low half fits here; the full time follows near the end and is the one a load uses.
    out.WriteLong(static_cast<int>(mLastSuperAdTime));
    for (Hint hint : {HINT_S0, HINT_S4, HINT_S3, HINT_S2, HINT_S6, HINT_C, HINT_D, HINT_B, HINT_SPARE})
        out.WriteBoolean(mHints[hint]);
    out.WriteLong(static_cast<int>(mSuperToolCharges[5]));
    out.WriteBoolean(mHints[HINT_S5]);
    out.WriteUnsignedLongLong(mLastSuperAdTime);
    out.WriteBoolean(mPromotions);
}

bool Profile::WriteProfile() {
    // The name decides the folder, so a player without a name has no file to write.
    if (mName.empty() || gViloAppBase == nullptr) return false;
    const std::string path = GetProfilePath(mName);
    if (path.empty()) return false;
    MkDir(GetFileDir(path));
    // Must be set before the buffer is filled. If the board is in motion, the flag makes the next
    // load take the statistics of the last snapshot and not those counted since then.
    mSavedGameBusy = gApp != nullptr && gApp->mBoard != nullptr && !gApp->mBoard->IsBoardStill();
    Buffer buffer;
    SaveToBuffer(buffer);
    if (gViloAppBase->WriteBufferToFile(path, &buffer)) return true;
    hostkit::log::Write(hostkit::log::Stream::Err, "Profile: cannot write " + path);
    return false;
}

// Finding and reading the file is kept apart from parsing, so LoadProfileFile can also take a
// buffer that was read beforehand.
bool Profile::LoadProfileHelper(const std::wstring& name) {
    std::string path;
    Buffer buffer;
    const bool read = ReadDataFile(GetProfileFile(name), buffer, path);
    return LoadProfileFile(name, read, path, buffer);
}

bool Profile::LoadProfileFile(const std::wstring& name, bool read, const std::string& path, const Buffer& buffer) {
    if (!read) {
        // A player without a file yet (a fresh start) is normal; a file that
        // is there and cannot be read is not.
        const bool missing = !hostkit::fs::Stat(path).exists;
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: cannot read " + path,
                            missing ? hostkit::log::Level::Info : hostkit::log::Level::Warning);
        return false;
    }
    FieldReader in(buffer);
    const uint32_t magic = static_cast<uint32_t>(in.Int32());
    const int version = in.Int32();
    // The reader is asked first, because a file too short for both numbers gives no usable magic
    // or version. Up to this point nothing in the object has changed, which the false result
    // promises.
    if (in.Damaged() || magic != kMagic || version < kOldestVersion || version > kVersion) {
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: bad magic or version in " + path);
        return false;
    }
    // The player list is the list holder's, not part of a player's file: it
    // stays out of the copy a load parses into (reading a list of n players
    // would otherwise copy it n times); the copy is moved back whole.
    std::vector<std::wstring> names = std::exchange(mProfileNames, {});
    // The copy starts with the current values, so whatever the file does not hold, such as the
    // thresholds, the id counter and the install values, passes through the load unchanged.
    Profile parsed(*this);
    mProfileNames = std::move(names);
    AppValues app = AppValues::FromApp();
    ParseBody(in, version, parsed, app);
    // On damage the parsed copy and the application values are both dropped, and this object is
    // reset in place.
    if (in.Damaged()) {
        // The player keeps its name and folder with a fresh, corrupted-marked profile.
        hostkit::log::Write(hostkit::log::Stream::Err, "Profile: damaged file " + path);
        mName = name;
        ClearCorruptedProfile();
        // Set after the reset, which clears the mark.
        mCorrupted = true;
    } else {
        // The assignment below replaces the whole object, so the list has to move into the copy
        // first or it would be lost.
        parsed.mProfileNames = std::move(mProfileNames);
        *this = std::move(parsed);
        // The file does not contain the player's name; it comes from the caller.
        mName = name;
        mCorrupted = false;
        app.ToApp();
        // Like the no-ads flag, a bought Poker mode is never taken back by a load.
        if (gApp != nullptr && mStoredMap.count(kPokerPurchasedKey) != 0) gApp->mPokerPurchased = true;
    }
    // Reached for a damaged file too, so the reset player also stays in the list.
    ListAddName(name);
    // Metrics follow the usage-sharing choice of the player now loaded.
    if (gApp != nullptr) gApp->mMetricsEnabled = mUsageSharing;
    // True also covers a damaged file; IsCorrupted tells the two cases apart.
    return true;
}

} // namespace Vilo
