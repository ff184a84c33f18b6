/*
 * Checks the app's texts and the dialogs that show them: map choice by language, the
 * corrupted-profile notice, the leave-for-a-web-page question, the rating prompt, two plain
 * notices and the mode headings. Most tests set fields of the fixture's app and profile, call one
 * app method, then read back the dialog by its id, the profile or the host's recorded calls. The
 * text maps and the rating permission are static members of Qv3App, so a change to them outlasts
 * the call that made it and has to be undone or set again.
 */
#include "game/app/tests/ShellTestKit.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/settings/SettingsJson.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <span>
#include <utility>

namespace gametest {
namespace {

using Qv3AppTextsTest = ShellTest;

TEST(Qv3AppTextMapsTest, TheLanguageChoosesItsMapAndEveryMapHoldsTheSameKeys) {
    struct Case {
        const char* language;
        Qv3App::TextMap* map;
        const char* on;
    };
    // A region suffix doesn't stop the match, so "fr-CA" gets French. A language without a map,
    // such as "pt-BR", and an empty one both fall back to English.
    const Case cases[] = {{"en", &Qv3App::englishInfo_map, "ON"},     {"fr-CA", &Qv3App::frenchInfo_map, "OUI"},
                          {"de", &Qv3App::germanInfo_map, "AKTIVIEREN"}, {"it", &Qv3App::italicInfo_map, "S\xC3\x8C"},
                          {"es", &Qv3App::spanishInfo_map, "ACTIVADA"}, {"pt-BR", &Qv3App::englishInfo_map, "ON"},
                          {"", &Qv3App::englishInfo_map, "ON"}};
    for (const Case& c : cases) {
        Qv3App::TextMap* map = Qv3App::TextMapForLanguage(c.language);
        // Compares addresses: the lookup must hand out the shared map itself, not a copy.
        EXPECT_EQ(map, c.map) << c.language;
        EXPECT_EQ((*map)["UsageSharingButton1Text"], c.on) << c.language;
        EXPECT_EQ((*map)["CorruptionDialogHeader"], "Welcome!"); // English everywhere
        EXPECT_EQ((*map)["CorruptionDialogButton"], "CONTINUE");
        EXPECT_EQ(map->size(), Qv3App::englishInfo_map.size());
        for (const auto& [key, text] : *map) EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_EQ(Qv3App::englishInfo_map["UsageSharingBodyTextLink"], "Privacy and Cookie Policy ");
}

TEST_F(Qv3AppTextsTest, AMissingKeyReadsEmpty) {
    app->mDefaultTexts = Qv3App::TextMapForLanguage("fr");
    // The maps hold UTF-8 bytes and this getter returns wide text, so the accented letter also
    // checks the conversion.
    EXPECT_EQ(app->GetDefaultText("QoPlayerMarketingHeaderText"), L"Marketing cibl\u00e9 de Qo");
    EXPECT_EQ(app->GetDefaultText("NoSuchKey"), L"");
    // The map is shared, so an entry left behind by the lookup would upset the equal-size and
    // no-empty-text checks on the maps. Erasing an absent key does nothing.
    Qv3App::frenchInfo_map.erase("NoSuchKey");
    app->mDefaultTexts = &Qv3App::englishInfo_map;
}

TEST_F(Qv3AppTextsTest, ChargesAbove1000000OrADamagedFileMarkTheProfileCorruptedAndTheNoticeResetsIt) {
    // Each mark alone, on a profile whose every charge sits at the limit.
    const std::pair<const char*, std::function<void(Profile&)>> marks[] = {
        {"Classic tools", [](Profile& p) { p.mToolCharges[0] = 1000001; }},
        {"Butterflies super tools", [](Profile& p) { p.mSuperToolCharges[3] = 1000001; }},
        {"Diamond Mine tools", [](Profile& p) { p.mToolCharges[2] = 1000001; }},
        {"super tools of mode 6", [](Profile& p) { p.mSuperToolCharges[6] = 5000000; }},
        {"spare tools", [](Profile& p) { p.mSpareToolCharges[1] = 1000001; }},
        {"damaged file", [](Profile& p) { p.mCorrupted = true; }},
    };
    for (const auto& [what, mark] : marks) {
        // Refilled each round because the notice resets the charges. The spans give the three
        // arrays one type to loop over.
        for (std::span<int64_t> counts : {std::span<int64_t>(profile.mToolCharges),
                                          std::span<int64_t>(profile.mSpareToolCharges),
                                          std::span<int64_t>(profile.mSuperToolCharges)})
            std::fill(counts.begin(), counts.end(), 1000000);
        // The limit itself is still valid: 1000000 passes and 1000001 doesn't. This also shows
        // that the round before left no mark behind.
        EXPECT_FALSE(app->IsProfileCorrupted()) << what;
        mark(profile);
        EXPECT_TRUE(app->IsProfileCorrupted()) << what;
        app->DoCorruptedProfileDialog();
        EXPECT_FALSE(app->IsProfileCorrupted()) << what;
        // Tool 0 drops from 1000000 to 20 even when the mark was on another count or on the file
        // flag, so the reset isn't limited to the damaged entry.
        EXPECT_EQ(profile.mToolCharges[0], 20) << what;
        Qv3Dialog* notice = Open(82);
        ASSERT_NE(notice, nullptr) << what;
        EXPECT_EQ(Header(notice), L"Welcome!");
        // Closes the notice so that the next round can't find this round's dialog under the same
        // id.
        app->DialogButtonDepress(82, 1000);
        EXPECT_EQ(app->GetDialog(82), nullptr) << what;
    }
}

TEST_F(Qv3AppTextsTest, LeavingForAnAddressThePlatformCannotOpenRemembersTheFallback) {
    app->OpenURLWithWarning("zz://profile/1", "https://example.com/page");
    // The second argument is kept, not the address that failed to open.
    EXPECT_EQ(app->mPendingURL, "https://example.com/page");
    Qv3Dialog* ask = Open(51);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(Button(ask->mFirstButton)->mLabel, L"VISIT WEBSITE");
    EXPECT_EQ(ask->mButtons[1], ask->mFirstButton);
}

TEST_F(Qv3AppTextsTest, TheRatingPromptAsksOncePerGameUnlessForced) {
    // Before 14 the system's review request needs no window scene; the test has none.
    hostkit::settings::Override("device.systemVersion", "12.4");
    profile.mGamesFinished = 1;
    profile.GetLiveStats()[0] = 4000;
    profile.mRatePromptTime = 0;
    struct Case {
        bool allow;
        int state;
        bool force;
        bool asked;
    };
    // Without force, the prompt needs both the permission and state 0. The last row has neither
    // and is still asked, because force overrides both.
    const Case cases[] = {{false, 0, false, false}, {true, 0, false, true}, {true, 1, false, false},
                          {true, 3, false, false},  {false, 1, true, true}};
    for (const Case& c : cases) {
        hostkit::record::Clear();
        // Set again each round, since the call clears the permission whether or not it asks.
        Qv3App::mAllowRating = c.allow;
        profile.mRatePromptState = c.state;
        // A round that asks stores 4000 here. Left in place, it would make the time since the last
        // prompt 4000 - 4000 = 0 and hold back the next unforced one.
        profile.mRatePromptTime = 0;
        app->DoRateGameDialog(c.force);
        EXPECT_EQ(hostkit::record::Calls("url").size(), c.asked ? 1u : 0u) << c.state << c.force;
        EXPECT_EQ(profile.mRatePromptState, c.asked ? 1 : c.state);
        EXPECT_EQ(profile.mRatePromptTime, c.asked ? 4000 : 0);
        EXPECT_FALSE(Qv3App::mAllowRating);
    }
    // Not yet half an hour of play since the last prompt.
    Qv3App::mAllowRating = true;
    profile.mRatePromptState = 0;
    // 4000 - 2201 = 1799 seconds, one short of the 1800 that make half an hour.
    profile.mRatePromptTime = 2201;
    app->DoRateGameDialog(false);
    EXPECT_EQ(profile.mRatePromptState, 0);
    // A time played near the least int, from a damaged player file (an
    // older file's last prompt is its time played), is no time played.
    const std::pair<int, int> damaged[] = {{INT_MIN, 0}, {INT_MIN + 1799, 0}, {INT_MIN, INT_MIN}};
    // INT_MIN + 1799 is the highest time played from which taking 1800 leaves the range of int. A
    // wrapped result would look like a huge time played and bring up the prompt.
    for (const auto& [played, lastPrompt] : damaged) {
        hostkit::record::Clear();
        Qv3App::mAllowRating = true;
        profile.GetLiveStats()[0] = played;
        profile.mRatePromptTime = lastPrompt;
        app->DoRateGameDialog(false);
        EXPECT_EQ(hostkit::record::Calls("url").size(), 0u) << played << " after " << lastPrompt;
        EXPECT_EQ(profile.mRatePromptState, 0) << played << " after " << lastPrompt;
    }
}

TEST_F(Qv3AppTextsTest, TheNoticesUseTheirTextsAndLooks) {
    app->DoNoNetworkDialog(L"BOOST");
    app->DoNoAdsDialog(L"NO AD");
    // Looked up only after both calls, so the two notices must be able to stand open together.
    Qv3Dialog* network = Open(69);
    Qv3Dialog* ads = Open(78);
    ASSERT_TRUE(network != nullptr && ads != nullptr);
    EXPECT_EQ(Header(ads), L"NO AD");
    EXPECT_EQ(Lines(ads), L"Unable to process your request at this time.");
    EXPECT_EQ(Button(network->mFirstButton)->GetType(), 4);
    EXPECT_EQ(Button(network->mSecondButton)->GetType(), 6);
}

TEST_F(Qv3AppTextsTest, ModeHeadingsHintsAndTableIdsMapBothWays) {
    const wchar_t* const headings[] = {L"CLASSIC", L"ZEN", L"DIAMOND MINE", L"BUTTERFLIES", L"LIGHTNING", L"ICESTORM",
                                       L"POKER"};
    for (int mode = 0; mode < 7; ++mode) {
        EXPECT_EQ(Qv3App::GetModeHeading(mode), headings[mode]);
        // The heading must lead back to the mode it came from, so no two modes can share one.
        EXPECT_EQ(app->ModeHeadingToGameMode(headings[mode]), mode);
        EXPECT_EQ(app->GetHighScoreTableId(Qv3App::GetModeHeading(mode)), headings[mode]);
        EXPECT_FALSE(app->GetModeHint(mode).empty());
    }
    EXPECT_EQ(app->GetModeHint(5), app->GetModeHint(2)); // Ice Storm shares Diamond Mine's hint
    EXPECT_EQ(Qv3App::GetModeHeading(7), L"");
    EXPECT_EQ(app->GetModeHint(-1), L"");
    // The match is case-sensitive. A heading that isn't found gives 7, one past the last mode, and
    // mode 7 in turn has an empty heading.
    EXPECT_EQ(app->ModeHeadingToGameMode(L"Classic"), 7);
    // A name that is no mode heading comes back unchanged as its own table id.
    EXPECT_EQ(app->GetHighScoreTableId(L"The Long Quest"), L"The Long Quest");
}

} // namespace
} // namespace gametest
