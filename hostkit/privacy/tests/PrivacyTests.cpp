/*
 * Checks the tracking question, its stored answer and the consent form through their public calls,
 * steered by settings overrides. Answers come through completions, so each test that asks drains
 * the dispatch queues before it looks at what a callback wrote. The tracking question is answered
 * in two ways: by a setting, or by a tap on the prompt's button. Reset stands for a new start that
 * keeps the stored answer, while Uninstall brings the status back to 0.
 */
#include "hostkit/privacy/Privacy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/SystemPanel.h"

namespace hostkit::privacy {
namespace {

class PrivacyTest : public hostkit::testing::HostTest {
protected:
    PrivacyTest() { prefs::testing::Forget(); }
};

TEST_F(PrivacyTest, TrackingAnswerIsKeptAndDeliveredOffTheMainQueue) {
    settings::Override("privacy.attAnswer", 2);
    settings::Override("privacy.idfa", "ab-cd");
    EXPECT_TRUE(TrackingFrameworkPresent());
    EXPECT_EQ(TrackingAuthorizationStatus(), 0);
    // -1 is none of the expected statuses, so a callback that never ran shows as a mismatch;
    // atomic because the callback may run on another thread.
    std::atomic<int> answered{-1};
    RequestTrackingAuthorization([&](int status) { answered = status; });
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(TrackingAuthorizationStatus(), 2);
    // A second question would now be answered 3, so the 2 expected below shows that the first
    // answer stands.
    settings::Override("privacy.attAnswer", 3); // asked once only
    RequestTrackingAuthorization([&](int status) { answered = status; });
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(AdvertisingIdentifier(), "00000000-0000-0000-0000-000000000000") << "refused: no identifier";
    // The count is exact: two requests were made, and a further record from the status or
    // identifier reads would break it.
    EXPECT_EQ(record::Calls("sim.privacy").size(), 2u);
}

// A player's run: nothing answers in the player's place. The status is "not
// determined" until the app asks; the question then waits on the system
// layer for a tap, and the answer holds for every later start (a new start
// forgets all the run knew) without the question coming again.
TEST_F(PrivacyTest, ThePlayersAnswerToTheQuestionHoldsAcrossStarts) {
    const struct {
        const char* button;
        int status;
        const char* identifier;
    } answers[] = {{"Allow", 3, "AB-CD"}, {"Ask App Not to Track", 2, "00000000-0000-0000-0000-000000000000"}};
    // Given in lower case, while the identifier expected after "Allow" is "AB-CD": the text is
    // converted on its way out.
    settings::Override("privacy.idfa", "ab-cd");
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        // Without this the answer stored for the first button would hold in the second round, and
        // no question would come.
        testing::Uninstall();
        EXPECT_EQ(TrackingAuthorizationStatus(), 0);
        std::atomic<int> answered{-1};
        RequestTrackingAuthorization([&](int status) { answered = status; });
        ASSERT_TRUE(dispatch::testing::Drain());
        ASSERT_EQ(ui::ShownPrompts().size(), 1u) << "the question waits for the player";
        // Still -1: the queues ran dry with the question open, and the callback has not been
        // called.
        EXPECT_EQ(answered, -1);
        EXPECT_EQ(TrackingAuthorizationStatus(), 0);
        EXPECT_EQ(AdvertisingIdentifier(), "00000000-0000-0000-0000-000000000000") << "not asked yet";
        ui::SystemPanel& question = *ui::ShownPrompts().front();
        EXPECT_NE(question.TitleLabel().text.find("to track your activity"), std::string::npos);
        // The button is found by its title, so the order of the buttons does not matter; if no
        // title matched, the answer would stay -1 and fail below.
        for (size_t i = 0; i < question.ButtonCount(); ++i)
            if (question.ButtonAt(i).Title(ui::ControlState::Normal) == a.button) question.ButtonAt(i).Tap();
        ASSERT_TRUE(dispatch::testing::Drain());
        EXPECT_EQ(answered, a.status);
        EXPECT_EQ(ui::PromptsShown(), 0);
        // The first start is the one that asked. Two more show that reading the stored answer back
        // does not use it up.
        for (int start = 2; start <= 3; ++start) {
            SCOPED_TRACE(start);
            testing::Reset();
            EXPECT_EQ(TrackingAuthorizationStatus(), a.status);
            // Set back so that the status checked below can only come from this start's callback.
            answered = -1;
            RequestTrackingAuthorization([&](int status) { answered = status; });
            ASSERT_TRUE(dispatch::testing::Drain());
            EXPECT_EQ(ui::PromptsShown(), 0) << "asked once only";
            EXPECT_EQ(answered, a.status);
            EXPECT_EQ(AdvertisingIdentifier(), a.identifier);
        }
    }
}

// A stored answer that is not one of the two answers counts as none: the
// status is not determined and the question is asked again.
TEST_F(PrivacyTest, ADamagedStoredAnswerIsAskedAgain) {
    // Among these are an object cut off before its end, a list in place of an object, a status
    // held as text, and a number that is neither 2 nor 3.
    for (const char* stored : {"", "{\"status\": 3", "[3]", "{\"status\": \"3\"}", "{\"status\": 1}"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(fs::MakeFolders(roots.Data() + "/Library/Privacy"));
        const std::string text = stored;
        ASSERT_TRUE(fs::WriteFileAtomic(roots.Data() + "/Library/Privacy/tracking.json",
                                        {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
        // Comes after the write, so that the status is taken from the file and not from what the
        // process already knew.
        testing::Reset();
        // Capturing starts after the reset and ends after one status read, so the single line
        // expected below belongs to that read.
        log::Capture(true);
        EXPECT_EQ(TrackingAuthorizationStatus(), 0);
        const std::vector<log::Line> lines = log::Take();
        log::Capture(false);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "privacy: the stored tracking answer is damaged; the question is asked again");
    }
}

TEST_F(PrivacyTest, ConsentFormInAndOutOfRegion) {
    EXPECT_EQ(ConsentStatus(), 2);
    EXPECT_EQ(PrivacyOptionsRequirementStatus(), 2);
    settings::Override("privacy.cmpRegion", true);
    settings::Override("privacy.cmpAnswers", {{"IABTCF_PurposeConsents", "1011"}, {"IABTCF_VendorConsents", "01"}});
    EXPECT_EQ(ConsentStatus(), 1);
    std::vector<std::string> results;
    // Keeps one entry per completion: the error's description, or "ok" when there was no error.
    const auto done = [&](const std::optional<FormError>& e) { results.push_back(e ? e->description : "ok"); };
    RequestConsentInfoUpdate(false, done);
    // Called before the update has answered; both must still complete without an error.
    LoadAndPresentIfRequired(done);
    EXPECT_TRUE(results.empty()); // completions come on the main queue
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok"}));
    // In the region the status went from 1, before the form, to 3 after it; out of the region it
    // was 2.
    EXPECT_EQ(ConsentStatus(), 3);
    EXPECT_EQ(std::get<std::string>(*prefs::Open("standard")->Get("IABTCF_PurposeConsents")), "1011");
    settings::Override("privacy.cmpError", "Form unavailable.");
    PresentPrivacyOptionsForm(done);
    ASSERT_TRUE(dispatch::testing::Drain());
    EXPECT_EQ(results.back(), "Form unavailable.");
}

} // namespace
} // namespace hostkit::privacy
