/*
 * Builds the bytes of player files in memory, so that tests can give the reader input of a chosen
 * version and content. ProfileFixture holds the profile layout as an ordered table of fields and
 * runs the entries that the wanted version knows. ProfileListFixture writes the list of players in
 * one fixed sequence, and its names need not belong to stored players. Both return a Buffer and
 * leave storing it to the caller. Fields carry no labels, so the order of the writes is the
 * format.
 */
#pragma once

// Writes player files for the tests: a profile file of any version 71 to 86
// laid out from the file table (each field from its first version on;
// version 71 writes fields 6 to 10 and 50 without counts) and player lists.

#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "game/player/Profile.h"

namespace gametest {

using Vilo::Buffer;
using Vilo::Profile;

// The values the application keeps in the profile file.
struct FixtureAppValues {
    // Reaches the file from version 77 on; with a lower version the value set here is dropped
    // without notice.
    bool noAds = false;
    int age = 0;
    // Written from version 79 on as plain integers with no count before them, so the array length
    // is part of the format.
    int adsServed[5] = {};
    int dmExtraTime = 0;
};

// A version below 71 yields an empty buffer, since no entry starts that early; one above 86 yields
// the layout of 86 with the higher number in its header.
inline Buffer ProfileFixture(const Profile& p, int version, const FixtureAppValues& app = {}) {
    Buffer b;
    const bool counted = version >= 72;
    // The live statistics, called with 41 and 38, take 38 bare integers in version 71, but a 41
    // followed by 41 integers from version 72 on.
    const auto ints = [&](const int* values, int length, int oldLength) {
        if (counted) b.WriteLong(length);
        for (int i = 0; i < (counted ? length : oldLength); ++i) b.WriteLong(values[i]);
    };
    // The caller decides about the count: the 40 stored flags have none in any version, while the
    // endless mode flags gain one in version 72.
    const auto bools = [&](const bool* values, int length, bool withCount) {
        if (withCount) b.WriteLong(length);
        for (int i = 0; i < length; ++i) b.WriteBoolean(values[i]);
    };
    // The live block is written first and the other one, 1 - live, only from version 76 on, so the
    // index must be 0 or 1. The index itself is not stored.
    const int live = p.mCurrentStatsBlock;
    struct Field {
        int from;
        // Captures by reference, so it must run before ProfileFixture returns.
        std::function<void()> write;
    };
    // Entries stand in file order, not in order of version: a version 75 file goes from the
    // endless mode flags straight to the custom cursors, skipping the two entries of version 76
    // between them. The 64-bit rank points are split, low half first and high half some fields
    // later, so 4294967298 is written as 2 and further on as 1.
    const std::vector<Field> fields = {
        {71, [&] { b.WriteLong(static_cast<int>(Profile::kMagic)); }},
        {71, [&] { b.WriteLong(version); }},
        {71, [&] { b.WriteLong(p.mRank); }},
        {71, [&] { b.WriteLong(p.mDayOfYear); }},
        {71, [&] { b.WriteLong(p.mYear); }},
        {71, [&] { ints(p.mStats[live], 41, 38); }},
        {71, [&] { ints(p.mStartOfDayStats, 41, 38); }},
        {71, [&] { ints(p.mStoredValues, 5, 5); }},
        {71, [&] { ints(p.mBadgeLevels, 24, 10); }},
        {71, [&] { bools(p.mEndlessModeFlags, 4, counted); }},
        {76, [&] { ints(p.mStats[1 - live], 41, 41); }},
        {76, [&] { b.WriteBoolean(p.mSavedGameBusy); }},
        {71, [&] { b.WriteBoolean(p.mCustomCursors); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mTutorialFlags)); }},
        {71, [&] { b.WriteShort(static_cast<short>(p.mStoredShort)); }},
        {71, [&] { b.WriteLong(p.mQuestMenuPage); }},
        {71, [&] { b.WriteBoolean(p.mQuestMenuFlag); }},
        {71, [&] { bools(p.mStoredFlags, 40, false); }},
        {71, [&] { b.WriteUTF8String(p.mStoredText1); }},
        {71, [&] { b.WriteUTF8String(p.mStoredText2); }},
        {71, [&] { b.WriteBoolean(p.mStoredFlag); }},
        {71, [&] {
             b.WriteLong(static_cast<int>(p.mStoredMap.size()));
             for (const auto& [key, value] : p.mStoredMap) {
                 b.WriteUTF8String(key);
                 b.WriteUTF8String(value);
             }
         }},
        {71, [&] { for (int v : p.mStoredBytes) b.WriteByte(static_cast<unsigned char>(v)); }},
        {71, [&] { b.WriteLong(p.mSecondRank); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mSecondPoints)); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mRankPoints)); }},
        {71, [&] { b.WriteLong(p.mGameData1); }},
        {71, [&] { b.WriteLong(p.mGameData2); }},
        {71, [&] { b.WriteLong(p.mQuestKindsStarted); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mRankPoints >> 32)); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mSecondPoints >> 32)); }},
        {71, [&] { b.WriteBoolean(p.mBreathModulation); }},
        {71, [&] { b.WriteBoolean(p.mBreathIndicator); }},
        {71, [&] { b.WriteFloat(p.mBreathSpeed); }},
        {71, [&] { b.WriteBoolean(p.mAmbientSoundOn); }},
        {71, [&] { b.WriteString(p.mAmbientSoundFile); }},
        {71, [&] { b.WriteBoolean(p.mBinauralOn); }},
        {71, [&] { b.WriteString(p.mBinauralFile); }},
        {71, [&] { b.WriteBoolean(p.mAffirmationsOn); }},
        {71, [&] { b.WriteString(p.mAffirmationFile); }},
        {71, [&] { b.WriteBoolean(p.mSubliminalAffirmations); }},
        {71, [&] { b.WriteFloat(p.mAffirmationSpeed); }},
        {71, [&] { b.WriteFloat(p.mAffirmationVisibility); }},
        {71, [&] {
             // This count is a short and exists in version 71 too, so bools is told not to add its
             // own integer count.
             b.WriteShort(40);
             bools(p.mQuestHelpShown, 40, false);
         }},
        {71, [&] { b.WriteBoolean(p.mUsageSharing); }},
        {85, [&] { b.WriteBoolean(p.mPartnerMarketing); }},
        {86, [&] { b.WriteBoolean(p.mPublisherMarketing); }},
        {71, [&] { b.WriteBoolean(p.mAutoHint); }},
        {71, [&] { b.WriteShort(static_cast<short>(p.mProfilePictureId)); }},
        {71, [&] {
             // The count is an integer although the ids are shorts, and it must match the number
             // of entries in mRecentBadges.
             if (counted) b.WriteLong(3);
             for (int id : p.mRecentBadges) b.WriteShort(static_cast<short>(id));
         }},
        {71, [&] { b.WriteShort(static_cast<short>(p.mAmbientSoundIdx)); }},
        {71, [&] { b.WriteShort(static_cast<short>(p.mAffirmationSetIdx)); }},
        {71, [&] { b.WriteShort(static_cast<short>(p.mRatePromptState)); }},
        {71, [&] { b.WriteLong(p.mRatePromptTime); }},
        {71, [&] { b.WriteBoolean(p.mMainMenuOptionsFlag); }},
        {71, [&] { b.WriteLong(static_cast<int>(p.mGamesFinished)); }},
        {72, [&] {
             b.WriteLong(static_cast<int>(p.mUnannouncedBadges.size()));
             for (int id : p.mUnannouncedBadges) b.WriteLong(id);
         }},
        {72, [&] { b.WriteLong(p.mProfileId); }},
        {73, [&] { ints(p.mBadgeLevelsLastShown, 24, 24); }},
        {73, [&] { b.WriteBoolean(p.mSiblingNotices[0][0]); }},
        {73, [&] { b.WriteBoolean(p.mSiblingNotices[0][1]); }},
        {73, [&] { b.WriteBoolean(p.mInitialBadgeReportPending); }},
        {73, [&] { b.WriteLong(p.mRecentScoreIdx); }},
        {73, [&] { ints(p.mRecentScores, 3, 3); }},
        {74, [&] { ints(p.mPendingGameCenterScores, 7, 7); }},
        {75, [&] { ints(p.mReplayStates, 7, 7); }},
        {75, [&] { b.WriteInt64(p.mBankedRankPoints); }},
        {77, [&] { b.WriteBoolean(true); }},
        {77, [&] { for (int i = 0; i < 6; ++i) b.WriteDouble(i + 0.5); }},
        {77, [&] { b.WriteBoolean(app.noAds); }},
        {77, [&] { b.WriteInt8(p.mPurchaseCount); }},
        {78, [&] { b.WriteLong(app.age); }},
        {79, [&] { b.WriteBoolean(true); }},
        {79, [&] { b.WriteLong(-1); }},
        {79, [&] { b.WriteLong(-1); }},
        {79, [&] { b.WriteBoolean(true); }},
        {79, [&] { for (int n : app.adsServed) b.WriteLong(n); }},
        {80, [&] { b.WriteLong(app.dmExtraTime); }},
        {81, [&] { b.WriteBoolean(p.mSiblingNotices[1][0]); }},
        {81, [&] { b.WriteBoolean(p.mSiblingNotices[1][1]); }},
        {82, [&] {
             // The file order follows neither array: tool 3 comes before 0, 1 and 2, and super
             // tool 5 is left out because it joins in version 83. Charges are cut to 32 bits, so
             // larger values do not survive.
             for (int64_t c : {p.mToolCharges[3], p.mSuperToolCharges[3], p.mToolCharges[0], p.mSuperToolCharges[0],
                               p.mToolCharges[1], p.mSuperToolCharges[1], p.mToolCharges[2], p.mSuperToolCharges[2],
                               p.mSpareToolCharges[0], p.mSuperToolCharges[4], p.mSpareToolCharges[1],
                               p.mSuperToolCharges[6]})
                 b.WriteLong(static_cast<int>(c));
         }},
        {82, [&] { b.WriteLong(static_cast<int>(p.mLastSuperAdTime)); }},
        {82, [&] {
             // HINT_S5 is left out because it joins in version 83. That version also adds
             // mLastSuperAdTime in 64 bits; version 82 holds just its low 32 bits.
             for (Profile::Hint h : {Profile::HINT_S0, Profile::HINT_S4, Profile::HINT_S3, Profile::HINT_S2,
                                     Profile::HINT_S6, Profile::HINT_C, Profile::HINT_D, Profile::HINT_B,
                                     Profile::HINT_SPARE})
                 b.WriteBoolean(p.mHints[h]);
         }},
        {83, [&] { b.WriteLong(static_cast<int>(p.mSuperToolCharges[5])); }},
        {83, [&] { b.WriteBoolean(p.mHints[Profile::HINT_S5]); }},
        {83, [&] { b.WriteUnsignedLongLong(p.mLastSuperAdTime); }},
        {84, [&] { b.WriteBoolean(p.mPromotions); }},
    };
    for (const Field& field : fields)
        if (version >= field.from) field.write();
    return b;
}

// A player list file: magic, version, current name, next id, tag, install
// values, then the names.
inline Buffer ProfileListFixture(const std::wstring& current, int nextId, const std::vector<std::wstring>& names,
                                 int version = Profile::kListVersion) {
    Buffer b;
    b.WriteLong(static_cast<int>(Profile::kMagic));
    b.WriteShort(static_cast<short>(version));
    b.WriteUTF8String(current);
    b.WriteLong(nextId);
    b.WriteUTF8String(L"42");
    // Eight different bytes, so a reader that reverses them or starts at a wrong offset gets
    // another number.
    b.WriteInt64(0x0102030405060708);
    b.WriteInt64(-7);
    b.WriteLong(99);
    b.WriteInt64(1000);
    b.WriteInt64(2000);
    // No count precedes the names; the end of the buffer is the sole mark after the last one.
    for (const std::wstring& name : names) b.WriteUTF8String(name);
    return b;
}

} // namespace gametest
