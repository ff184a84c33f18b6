#include <thread>
#include <nlohmann/json.hpp>

#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenu.h"
#include "game/services/ConsentCallback.h"
#include "game/services/RedeemCodeDialog.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/testing/Loopback.h"

namespace gametest {
namespace {

using ConsentTest = ShellTest;

void RunPosted() {
    for (int i = 0; i < 4; ++i) hostkit::runloop::RunLoop::Main().RunOnce(hostkit::runloop::Mode::Common, 0);
}

TEST_F(ConsentTest, WithoutCentralServicesTheRestrictiveDefaultArrivesAfterTheCaller) {
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    profile.mUsageSharing = profile.mPublisherMarketing = profile.mPartnerMarketing = true;
    wrapper->mAttAccepted = true;
    MainMenu menu;
    menu.mSmoothedProgress = 0.25f;
    wrapper->ShowConsentFlow();
    EXPECT_FALSE(wrapper->IsConsentDefaulted()); // not before Init has returned
    menu.Update();
    EXPECT_EQ(menu.mSmoothedProgress, 0.25f); // the menu waits for the answer
    RunPosted();
    EXPECT_TRUE(wrapper->IsConsentDefaulted());
    EXPECT_FALSE(wrapper->IsConsentFlowDone()); // no real answer came
    EXPECT_TRUE(wrapper->mUnderAge);
    EXPECT_FALSE(wrapper->mTargetedAds || wrapper->mAttAccepted);
    EXPECT_EQ(app->mPlayerAge, 10);
    EXPECT_FALSE(app->mAgeCompliant);
    EXPECT_FALSE(app->mAgeConfirmed.load()); // a later answer may still settle it
    EXPECT_FALSE(profile.mUsageSharing || profile.mPartnerMarketing || profile.mPublisherMarketing);
    menu.Update();
    EXPECT_NE(menu.mSmoothedProgress, 0.25f);
}

TEST_F(ConsentTest, AnAnswerFromAnotherThreadIsAppliedOnTheMainThreadAndComplianceIsFixedOnce) {
    Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
    Ostrel::ConsentCallback callback;
    ulqcentralservices::IConsent::ConsentUpdateResult adult;
    adult.status.behavioralAdsAccepted = true;
    std::thread([&] { callback.onConsentUpdate(adult); }).join();
    EXPECT_FALSE(wrapper->IsConsentFlowDone());
    RunPosted();
    EXPECT_TRUE(wrapper->IsConsentFlowDone());
    EXPECT_EQ(app->mPlayerAge, 40);
    EXPECT_TRUE(app->mAgeCompliant);
    EXPECT_TRUE(profile.mPartnerMarketing);
    ulqcentralservices::IConsent::ConsentUpdateResult child;
    child.status.underAge = true;
    callback.onConsentUpdate(child); // a later answer changes the age, not the compliance
    EXPECT_EQ(app->mPlayerAge, 10);
    EXPECT_TRUE(app->mAgeCompliant);
}

// The gift-code dialog on screen, typed into through the widget manager; its
// confirmations go to a loopback redemption service.
class RedeemCodeDialogTest : public ShellTest {
protected:
    RedeemCodeDialogTest() : server(hostkit::testing::LoopbackServer::Scheme::Https) {
        hostkit::settings::Override("gift.baseUrl", "https://127.0.0.1:" + std::to_string(server.Port()));
    }
    ~RedeemCodeDialogTest() override { app->KillDialog(72); }

    Vilo::RedeemCodeDialog* OpenDialog() {
        app->RedeemCodeDialog();
        return dynamic_cast<Vilo::RedeemCodeDialog*>(app->GetDialog(Vilo::RedeemCodeDialog::kId));
    }
    void Type(const std::wstring& text) {
        for (wchar_t c : text) manager()->KeyChar(c);
    }
    std::vector<std::string> Redemptions() const {
        std::vector<std::string> targets;
        for (const auto& request : server.Requests()) targets.push_back(request.target);
        return targets;
    }

    static constexpr const char* kPath = "/vgift/1.0/redemption/QuorvinIOS/";
    hostkit::testing::LoopbackServer server;
};

// The test font without a width for 'q' and for the backspace character.
class FontWithGaps : public widgettest::TestFont {
public:
    int StringWidth(const std::wstring& text) override {
        int width = 0;
        for (wchar_t c : text) width += c == L'q' || c == 8 ? 0 : TestFont::StringWidth(std::wstring(1, c));
        return width;
    }
    Font* Duplicate() override { return new FontWithGaps(*this); }
};

TEST_F(RedeemCodeDialogTest, TheFieldKeepsUpToTwentyLettersAndDigitsTheFontCanDraw) {
    Vilo::RedeemCodeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(manager()->mFocusWidget, dialog->mEditWidget);
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"ab-C 9", L"abC9"},
        {L"abcdefghijABCDEFGHIJk", L"abcdefghijABCDEFGHIJ"}, // the 21st is not kept
        {L"ab%2F..%2Fx", L"ab2F2Fx"},
        {L"\u00e9t\u00e9_1\u20ac", L"t1"},
        {L"quiz", L"uiz"}, // no width for 'q' in this font
    };
    FontWithGaps gaps;
    dialog->mEditWidget->SetFont(&gaps);
    for (const Case& c : cases) {
        dialog->mEditWidget->SetText(L"", true);
        Type(c.typed);
        EXPECT_EQ(dialog->GetCode(), c.kept) << static_cast<const void*>(c.typed);
    }
    // The backspace character is on the list, but refused by a font without a width for it.
    EXPECT_FALSE(dialog->AllowChar(1, 8));
    dialog->mEditWidget->SetFont(&font);
    EXPECT_TRUE(dialog->AllowChar(1, 8));
    EXPECT_FALSE(dialog->AllowChar(1, L'-'));
}

TEST_F(RedeemCodeDialogTest, ReturnIsTheFirstButtonAndTheOtherSendsNothing) {
    Vilo::RedeemCodeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    RunFor(2000); // slid in

    // Return with an empty field: a request for the empty code; the dialog closes.
    manager()->KeyDown(13);
    EXPECT_EQ(Redemptions(), std::vector<std::string>{kPath});
    RunFor(2000);
    EXPECT_EQ(app->GetDialog(Vilo::RedeemCodeDialog::kId), nullptr);
    app->KillDialog(72);

    // The second button closes the dialog with nothing sent.
    ASSERT_NE(OpenDialog(), nullptr);
    Type(L"AB12");
    app->DialogButtonDepress(Vilo::RedeemCodeDialog::kId, 1001);
    RunFor(2000);
    EXPECT_EQ(app->GetDialog(Vilo::RedeemCodeDialog::kId), nullptr);
    EXPECT_EQ(Redemptions().size(), 1u);

    // The first button sends the typed code.
    ASSERT_NE(OpenDialog(), nullptr);
    Type(L"AB12");
    app->DialogButtonDepress(Vilo::RedeemCodeDialog::kId, 1000);
    EXPECT_EQ(Redemptions(), (std::vector<std::string>{kPath, std::string(kPath) + "AB12"}));
}

} // namespace
} // namespace gametest
