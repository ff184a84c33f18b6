#pragma once

// The game headless on the built content with the services SDK's real
// modules on loopback, and the consent form played as the player would:
// what the tests of the game on its services share.

#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "game/menus/tests/PlayThroughTestKit.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/Wendrel.h"
#include "game/services/tests/ServicesLoopback.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace gametest {

class ServicesPlayThroughTest : public playthrough::PlayThroughTest {
protected:
    ServicesPlayThroughTest() {
        hostkit::clock::testing::SetWall(1767225600); // 2026-01-01: the form's birth dates give the ages
        // The main run loop serves the main dispatch queue, as the host's
        // application loop does (the web view and the ads module report there).
        hostkit::dispatch::SetMainQueueWake([] {
            hostkit::runloop::RunLoop::Main().Post([] { hostkit::dispatch::RunMainTasks(); });
        });
    }
    ~ServicesPlayThroughTest() override {
        hostkit::dispatch::SetMainQueueWake({});
        app.reset();
        Ostrel::WendrelWrapper::DestroyInstance();
        wendrel::Wendrel::getInstance().resetForTesting();
        hostkit::dispatch::testing::Drain();
    }

    // The consent form on screen, once the consent module has loaded it.
    std::shared_ptr<ulqcentralservices::UlqConsentView> Form() {
        auto platform =
            std::static_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
        if (platform == nullptr) return nullptr;
        std::shared_ptr<ulqcentralservices::UlqConsentView> view;
        RunUntil([&] {
            view = platform->consentUI()->view();
            return view != nullptr && !hostkit::web::sim::Scripts(view->webView()).empty();
        }, 5000);
        return view;
    }
    // The form played as the player would: loaded, notice accepted, the ads
    // consent given or refused, the birth month entered and the form closed.
    void AnswerForm(const std::string& birthMonth, bool ads) {
        std::shared_ptr<ulqcentralservices::UlqConsentView> view = Form();
        ASSERT_NE(view, nullptr);
        const std::string dismiss =
            "consent://?action=dismiss&status=" +
            ulqcentralservices::urlEncode(nlohmann::json{{"date_of_birth", birthMonth}}.dump());
        for (const std::string& step : {std::string("consent://?action=load_complete&status=ok"),
                                        std::string("consent://?action=event&status=NOTICE_ACCEPTED"),
                                        std::string("consent://?action=event&status=") +
                                            (ads ? "ADS_CONSENT_ACCEPTED" : "ADS_CONSENT_DECLINED"),
                                        dismiss}) {
            hostkit::web::sim::Navigate(view->webView(), step);
            RunFor(20);
        }
    }

    ServicesLoopback services;
};

} // namespace gametest
