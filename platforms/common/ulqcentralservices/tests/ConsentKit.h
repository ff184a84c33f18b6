/*
 * Builds the common ground of the consent tests: a content folder with a built-in form, a started
 * tags service and a started profile service, from which Make puts a manager together. Members are
 * constructed before the constructor body runs, so the body can start the tags service, but only
 * after the analytics id has been stored.
 */
#pragma once

#include <cstdlib>
#include <ctime>

#include "hostkit/dispatch/Dispatch.h"
#include "platforms/common/ulqcentralservices/src/pim.h"
#include "platforms/common/ulqcentralservices/src/profile_service.h"
#include "platforms/common/ulqcentralservices/src/tags/tags.h"
#include "platforms/common/ulqcentralservices/tests/TagServer.h"

namespace ulqcentralservices::testing {

// The consent manager's world: local time fixed to UTC (the age rules read
// it), the built-in consent document in the content, the tags server with a
// tags service that already knows the analytics id.
class ConsentTest : public ServerTest {
protected:
    ConsentTest() {
        setenv("TZ", "UTC0", 1);
        tzset();
        // The built-in document has version 2 throughout; tests set a tag above, equal to or below
        // it to choose which document wins.
        roots.WriteContent("UlqCentralServices.bundle/consentform.html", "<html>built in</html>");
        roots.WriteContent("UlqCentralServices.bundle/consentformMeta.json",
                           R"({"noticeVersion":2,"ageGateVersion":2,"behavioralAdsConsentVersion":2,)"
                           R"("appTrackingTransparencySettingsVersion":2})");
        platform->writeProperties("tagsIDs", {{"analyticsID", "s"}});
        tags->start(scheduler, reports);
        tags->setAnalyticsID("s");
    }
    std::shared_ptr<PIM> Make(PIM::Settings settings = {}) {
        return std::make_shared<PIM>(platform, log.Config(platform), tags, profile, settings);
    }
    std::string Log() {
        std::map<std::string, std::string> stored;
        platform->readProperties(PNAME, {PROP_LOG}, stored);
        // An absent log reads as an empty text, since looking up a missing key in the map creates
        // an empty entry.
        return stored[PROP_LOG];
    }
    void SetLog(const std::string& text) { platform->writeProperties(PNAME, {{PROP_LOG, text}}); }
    PIM::LoadConsentOutput Load(int64_t timeoutMS = 10000) {
        Delivered<PIM::LoadConsentOutput> done;
        PIM::loadConsent(platform, timeoutMS, {tags}, [&](const PIM::LoadConsentOutput* output) { done.Set(*output); });
        auto output = WaitAdvancing(done);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
        // without an answer the caller gets a default output.
        EXPECT_TRUE(output);
        EXPECT_FALSE(done.Arrived(20) && done.Count() > 1); // once only
        return output.value_or(PIM::LoadConsentOutput{});
    }

    TagServer tagServer{server};
    // Its address comes from the base fixture's server, which exists before any member of this
    // class.
    std::shared_ptr<Tags> tags = std::make_shared<Tags>(
        platform, log.Config(platform), TagServer::kAppID, server.Url(""), "production", "Apple", network, 5000,
        std::vector<std::string>{}, false, std::vector<std::string>{TAG_PRELOAD_NAME, "SDK_CONFIG_ULQADS"});
    std::shared_ptr<ProfileService> profile = [this] {
        auto made = std::make_shared<ProfileService>(log.Config(platform), platform, 350, 60, RealtimeAttributeMap{});
        made->start(reports);
        return made;
    }();
};

} // namespace ulqcentralservices::testing
