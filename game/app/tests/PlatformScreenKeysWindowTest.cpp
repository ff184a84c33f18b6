// Keys on the platform's screens over the game, pressed on the X keyboard
// of a real window as a player presses them: the store's purchase sheet
// and its alert take Enter as their default button and Escape as their
// cancel button, and nothing reaches the store beneath; the system's
// tracking question and the consent form's notice take every key and
// answer none, and the game beneath hears none of them. The question and
// the notice are then answered by clicks on their buttons; the reader of
// the notice's terms goes back by Escape or by its Back. Over the about
// menu, its privacy card takes Escape, which presses its Close where it has
// one and never answers a question of the card; the about menu stays
// beneath it, as it does once the card is closed.

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/app/InterfaceSlots.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/BoardApp.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/OptionsMenu.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGrants.h"
#include "game/services/Wendrel.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/tests/ServicesLoopback.h"
#include "game/ui/Qv3HyperlinkWidget.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/record/Record.h"
#include "hostkit/store/Sim.h"
#include "hostkit/store/Transaction.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace {

using namespace Vilo;
using windowedgame::PlatformScreensWindowTest;

constexpr int kEnter = 13, kEscape = 27;
constexpr int kOptionsState = 2, kAboutState = 14;

// The X keys a player answers with, and the game's code of each.
struct KeyOfX {
    const char* keysym;
    int code;
};
constexpr KeyOfX kAnswerKeys[] = {{"Escape", kEscape}, {"Return", kEnter}, {"KP_Enter", kEnter}};

class PlatformScreenKeysWindowTest : public PlatformScreensWindowTest {
protected:
    // The products the App Store simulator finished a purchase of.
    std::vector<std::string> Bought() {
        return OnMain([] {
            std::vector<std::string> ids;
            for (const hostkit::record::Call& call : hostkit::record::Calls(hostkit::store::kRecordService))
                if (call.name == "finishTransaction" &&
                    call.args.Find("state")->AsInt() == static_cast<int>(hostkit::store::TxState::Purchased))
                    ids.push_back(call.args.Find("productId")->AsText());
            return ids;
        });
    }
    int64_t ProfileValue(const std::string& name) {
        return OnMain([&] { return ReadGrantValues({{name, 0}}, *boardapp::CurrentProfile()).at(name); });
    }
    // The key, held, has gone to the platform's screen on top: the game's
    // widget manager never heard it pressed.
    void ExpectKeyTakenAbove(const KeyOfX& key) {
        KeyDown(key.keysym);
        EXPECT_FALSE(GameHoldsKey(key.code)) << key.keysym << " reached the game";
        KeyUp(key.keysym);
    }
};

TEST_F(PlatformScreenKeysWindowTest, ThePurchaseSheetAndItsAlertTakeEnterAndEscapeAndTheStoreBeneathStays) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        StoreMenu* store = OpenStore();
        ASSERT_TRUE(WaitUntil([&] { return StoreAlone(store); }));

        // Escape on the sheet cancels the purchase.
        ASSERT_NE(OpenSheet(store->mRemoveAds.button), nullptr);
        Key("Escape");
        EXPECT_TRUE(WaitUntil([&] { return hostkit::ui::ActionSheets().empty(); })) << "Escape cancels";
        EXPECT_TRUE(WaitSteps(30));
        EXPECT_TRUE(OnMain([&] { return StoreAlone(store); })) << "the store stays, state " << State();
        EXPECT_EQ(Bought(), std::vector<std::string>{});
        EXPECT_EQ(ProfileValue("noAds"), 0);

        // Enter on the sheet buys; Escape on its alert (one button, OK) closes it.
        ASSERT_NE(OpenSheet(store->mPoker.button), nullptr);
        Key("Return");
        ASSERT_NE(AwaitAlert("Purchase Successful!"), nullptr) << "Enter buys";
        EXPECT_EQ(Bought(), std::vector<std::string>{std::string(kStoreProducts[kProductPoker].id)});
        EXPECT_EQ(ProfileValue("poker"), 1);
        // Escape held until it repeats: the press closes the alert, and the
        // repeats are the alert's too.
        KeyDown("Escape");
        EXPECT_TRUE(WaitUntil([&] { return hostkit::ui::AlertView::Showing().empty(); })) << "Escape closes the alert";
        EXPECT_TRUE(AwaitKeyRepeat("Escape"));
        KeyUp("Escape");
        EXPECT_TRUE(WaitSteps(30));
        ASSERT_TRUE(OnMain([&] { return StoreAlone(store); })) << "the store stays, state " << State();

        // A boost pack: the keypad's Enter buys, Return closes the alert.
        Tap(store->mBoostPacksTab);
        ASSERT_TRUE(WaitUntil([&] { return !store->mPackPages[0].empty() && Settled(store); }));
        EXPECT_TRUE(WaitSteps(60)); // the packs' page comes in
        ASSERT_NE(OpenSheet(store->mPackPages[0][0].button), nullptr);
        Key("KP_Enter");
        ASSERT_NE(AwaitAlert("Purchase Successful!"), nullptr);
        EXPECT_EQ(Bought().size(), 2u);
        Key("Return");
        EXPECT_TRUE(WaitUntil([&] { return hostkit::ui::AlertView::Showing().empty(); })) << "Enter closes the alert";
        EXPECT_TRUE(WaitSteps(30));
        EXPECT_TRUE(OnMain([&] { return StoreAlone(store); })) << "the store stays, state " << State();

        // With nothing over it, Escape is the store's own: it closes.
        Key("Escape");
        EXPECT_TRUE(WaitUntil([&] { return app->mInterfaceState == kMainMenu; })) << "state " << State();
    });
}

// The game with the services' modules on loopback, the consent tag's
// document versions given.
class ConsentScreenKeysWindowTest : public PlatformScreenKeysWindowTest {
protected:
    void ServeConsent(int noticeVersion) {
        services.tags.Set(ulqcentralservices::CONSENT_TAG,
                          R"({"gdprApplies":false,"ageGateApplies":false,"meta":{"noticeVersion":)" +
                              std::to_string(noticeVersion) +
                              R"(,"ageGateVersion":3,"behavioralAdsConsentVersion":3,)"
                              R"("appTrackingTransparencySettingsVersion":3}})",
                          {{"consentform", gametest::ServicesLoopback::ShippedForm()}});
        services.WriteConfigs(roots, {{"consent", {{"forceAgeGate", false}}}});
        // The game waits for the player's answer however long they read.
        hostkit::settings::Override("consent.timeoutSeconds", 3600);
    }
    // On the main thread.
    static bool FlowDone() {
        const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
        return wrapper != nullptr && wrapper->IsConsentFlowDone();
    }
    static bool FormOpen() {
        const Ostrel::WendrelWrapper* wrapper = Ostrel::WendrelWrapper::GetInstance();
        return wrapper != nullptr && wrapper->IsConsentFormOpen();
    }
    // The consent form's page once it is presented and shows what the page painted.
    hostkit::web::WebView* ShownForm() {
        hostkit::web::WebView* page = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            auto platform =
                std::static_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
            const auto view = platform != nullptr ? platform->consentUI()->view() : nullptr;
            const bool shown = view != nullptr && view->controller() != nullptr && view->controller()->presented() &&
                               view->webView().ShowsPage();
            page = shown ? &view->webView() : nullptr;
            return shown;
        }));
        return page;
    }
    // The script's value in the page, as JSON text; empty when it gave none.
    std::string PageValue(hostkit::web::WebView& page, const std::string& script) {
        auto answer = std::make_shared<std::promise<std::string>>();
        std::future<std::string> value = answer->get_future();
        OnMain([&] {
            page.EvaluateScript(script, [answer](const std::string& result, const std::string&) {
                answer->set_value(result);
            });
            return true;
        });
        return value.wait_for(kPatience) == std::future_status::ready ? value.get() : std::string();
    }
    // Waits until the form's page shows the page of the id ("notice", "reader").
    bool AwaitPage(hostkit::web::WebView& page, const std::string& id) {
        const std::string shown = nlohmann::json(id).dump();
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (PageValue(page, "(document.querySelector('.page.shown') || {id: ''}).id") != shown)
            if (std::chrono::steady_clock::now() > end) return false;
        return true;
    }
    // A click on the middle of the page's element, where the page lays it out.
    void ClickElement(hostkit::web::WebView& page, const std::string& selector) {
        const auto box = nlohmann::json::parse(
            PageValue(page, "(function(){var e=document.querySelector(" + nlohmann::json(selector).dump() +
                                ");if(!e||!e.offsetParent)return null;var r=e.getBoundingClientRect();"
                                "return [r.left+r.width/2,r.top+r.height/2];})()"),
            nullptr, false);
        ASSERT_TRUE(box.is_array() && box.size() == 2) << selector << " is not shown";
        const hostkit::ui::Rect at = OnMain([&] { return hostkit::ui::FrameOnScreen(page.View()); });
        TapAt(static_cast<int>(at.x + box[0].get<float>()), static_cast<int>(at.y + box[1].get<float>()));
    }

    gametest::ServicesLoopback services;
};

TEST_F(ConsentScreenKeysWindowTest, TheConsentNoticeTakesEveryKeyAndAnswersItsLinkAndButtonsClicked) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    ServeConsent(3);
    Play("-768", [&] {
        hostkit::web::WebView* page = ShownForm();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(AwaitPage(*page, "notice"));
        const int touched = TouchesHeard();
        for (const KeyOfX& key : kAnswerKeys) {
            SCOPED_TRACE(std::string("before a click, ") + key.keysym);
            ExpectKeyTakenAbove(key);
        }
        // The links to the terms open the form's reader; Escape, as its Back
        // does, shows the notice again, and the game hears neither key.
        ClickElement(*page, "#terms_link");
        ASSERT_TRUE(AwaitPage(*page, "reader"));
        ExpectKeyTakenAbove({"Escape", kEscape});
        EXPECT_TRUE(AwaitPage(*page, "notice")) << "Escape on the reader goes back";
        ClickElement(*page, "#privacy_link");
        ASSERT_TRUE(AwaitPage(*page, "reader"));
        ClickElement(*page, "#reader button.main");
        EXPECT_TRUE(AwaitPage(*page, "notice"));
        for (const KeyOfX& key : kAnswerKeys) {
            SCOPED_TRACE(std::string("after a click, ") + key.keysym);
            ExpectKeyTakenAbove(key);
        }
        EXPECT_TRUE(AwaitPage(*page, "notice")) << "no key answers the notice";
        EXPECT_TRUE(OnMain(FormOpen));
        EXPECT_FALSE(OnMain(FlowDone));

        ClickElement(*page, "#notice button.main");
        EXPECT_TRUE(WaitUntil([] { return FlowDone() && !FormOpen(); })) << "Accept ends the consent flow";
        EXPECT_TRUE(WaitUntil([&] { return app->mInterfaceState == kNewPlayer; })) << "the new player is asked next";
        EXPECT_EQ(TouchesHeard(), touched) << "a click on the form reached the game";
    });
}

TEST_F(ConsentScreenKeysWindowTest, TheTrackingQuestionTakesNoKeyAndIsAnsweredByAClick) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    hostkit::settings::Override("privacy.attPresent", true);
    ServeConsent(0); // no notice to accept: the question comes at once
    Play("-768", [&] {
        ASSERT_TRUE(WaitUntil([] { return hostkit::ui::PromptsShown() == 1; })) << "no question";
        EXPECT_TRUE(WaitSteps(30)); // come in
        const int touched = TouchesHeard();
        for (const KeyOfX& key : kAnswerKeys) {
            SCOPED_TRACE(key.keysym);
            ExpectKeyTakenAbove(key);
            EXPECT_EQ(OnMain([] { return hostkit::ui::PromptsShown(); }), 1) << "the question stays";
            EXPECT_EQ(OnMain([] { return hostkit::privacy::TrackingAuthorizationStatus(); }), 0) << "not answered";
        }
        const hostkit::ui::Button* refuse = OnMain([]() -> hostkit::ui::Button* {
            hostkit::ui::SystemPanel& question = *hostkit::ui::ShownPrompts().front();
            for (size_t i = 0; i < question.ButtonCount(); ++i)
                if (question.ButtonAt(i).Title(hostkit::ui::ControlState::Normal) == "Ask App Not to Track")
                    return &question.ButtonAt(i);
            return nullptr;
        });
        ASSERT_NE(refuse, nullptr);
        Click(refuse);
        EXPECT_TRUE(WaitUntil([] { return hostkit::ui::PromptsShown() == 0; }));
        EXPECT_EQ(OnMain([] { return hostkit::privacy::TrackingAuthorizationStatus(); }), 2) << "refused";
        EXPECT_TRUE(WaitUntil(FlowDone));
        EXPECT_EQ(TouchesHeard(), touched) << "the click on the question reached the game";
    });
}

// The about menu's privacy card, opened by clicks from the main menu through
// the options, once with tracking allowed (the card asks about ads made for
// the player) and once refused (it offers the system's settings): Escape on
// the card is the card's, never the about menu's beneath it. It presses the
// Close of the settings card and answers no question of the ads card, which
// a click on its No, thanks closes; the about menu stays beneath, as it was.
TEST_F(ConsentScreenKeysWindowTest, ThePrivacyCardOverAboutTakesEscapeAsItsCloseAndAboutStaysBeneath) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    ServeConsent(0); // nothing to answer at the first start
    hostkit::settings::Override("privacy.attPresent", true);
    constexpr int kTrackingRefused = 2, kTrackingAllowed = 3;
    hostkit::settings::Override("privacy.att", kTrackingAllowed);
    Play("-768", [&] {
        ASSERT_TRUE(WaitUntil(FlowDone));
        ASSERT_NO_FATAL_FAILURE(NameNewPlayer());
        auto* strip = OnMain([&] { return static_cast<MainMenuOptions*>(app->mInterfaceWidgets[kOptionsStripSlot]); });
        Tap(OnMain([&] { return strip->mOptionsButton; }));
        auto* options = OnMain([&] { return static_cast<OptionsMenu*>(app->mInterfaceWidgets[kOptionsMenuSlot]); });
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kOptionsState && Settled(options); }))
            << "state " << State();
        Tap(OnMain([&] { return options->mAboutButton; }));
        auto* about = OnMain([&] { return static_cast<AboutMenu*>(app->mInterfaceWidgets[kAboutMenuSlot]); });
        const auto aboutOnShow = [&] {
            return app->mInterfaceState == kAboutState && about->mVisible && Settled(about);
        };
        ASSERT_TRUE(WaitUntil([&] { return aboutOnShow() && about->mPartnerAdsLink->mVisible; }))
            << "state " << State();

        const struct {
            int tracking;
            const char* card;       // the page of the form the card shows
            const char* closedBy;   // the button a click closes the card by, when Escape leaves it
        } cards[] = {{kTrackingAllowed, "ads_consent", "#ads_consent button:not(.main)"},
                     {kTrackingRefused, "settings", nullptr}};
        for (const auto& card : cards) {
            SCOPED_TRACE(card.card);
            OnMain([&] {
                hostkit::settings::Override("privacy.att", card.tracking);
                return true;
            });
            Tap(OnMain([&] { return about->mPartnerAdsLink; }));
            hostkit::web::WebView* page = ShownForm();
            ASSERT_NE(page, nullptr) << SaveWindow("no-card");
            ASSERT_TRUE(AwaitPage(*page, card.card));
            SaveWindow(std::string("privacy-card-") + card.card + "-768");

            ExpectKeyTakenAbove({"Escape", kEscape});
            if (card.closedBy != nullptr) {
                // A question of the card is answered by a click only.
                EXPECT_TRUE(OnMain(aboutOnShow)) << "the about menu closed beneath the card, state " << State();
                EXPECT_TRUE(OnMain(FormOpen));
                EXPECT_TRUE(AwaitPage(*page, card.card));
                ClickElement(*page, card.closedBy);
            }
            ASSERT_TRUE(WaitUntil([] { return !FormOpen(); })) << "the card stays up";
            EXPECT_TRUE(WaitSteps(30));
            EXPECT_TRUE(OnMain(aboutOnShow)) << "the about menu closed, state " << State();
        }
        EXPECT_TRUE(OnMain([] {
            const std::vector<hostkit::record::Call> calls = hostkit::record::Calls("url");
            return std::none_of(calls.begin(), calls.end(),
                                [](const hostkit::record::Call& call) { return call.name == "OpenAppSettings"; });
        })) << "Close opened the system's settings";
    });
}

} // namespace
