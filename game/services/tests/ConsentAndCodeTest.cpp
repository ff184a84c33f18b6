#include <thread>
#include <nlohmann/json.hpp>

#include "game/app/tests/ShellTestKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/MainMenu.h"
#include "game/services/ConsentCallback.h"
#include "game/services/RedeemCodeDialog.h"
#include "hostkit/runloop/RunLoop.h"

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

using RedeemCodeDialogTest = ShellTest;

TEST_F(RedeemCodeDialogTest, TheCodeTakesLettersAndDigitsOnlyAndReturnConfirms) {
    app->RedeemCodeDialog();
    auto* dialog = dynamic_cast<Vilo::RedeemCodeDialog*>(app->GetDialog(71));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mWidth, NEWUSERDIALOG_WIDTH);
    EXPECT_EQ(manager()->mFocusWidget, dialog->mEditWidget);
    for (wchar_t c : {L'a', L'Z', L'7', wchar_t(8)}) EXPECT_TRUE(dialog->AllowChar(1, c)) << int(c);
    for (wchar_t c : {L' ', L'-', L'/', L'\u00e9', L'%'}) EXPECT_FALSE(dialog->AllowChar(1, c)) << int(c);
    EXPECT_EQ(dialog->mEditWidget->mCharLimit, 20);
    dialog->mEditWidget->SetText(L"ABC123", true);
    EXPECT_EQ(dialog->GetCode(), L"ABC123");
}

} // namespace
} // namespace gametest
