// Marketing server replies: the bytes are an ad-decision reply, turned into
// its ad chain, loaded, shown, clicked and closed, and a persistent-ads reply
// read into its ads, which are tracked.
#include <memory>
#include <string>

#include "game/services/pellin/AdFactory.h"
#include "game/services/pellin/MarketingComponent.h"
#include "game/services/pellin/tests/PellinTestKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    auto driver = std::make_shared<pellintest::RecordingDriver>("pellin");
    auto networker = std::make_shared<pellintest::ScriptedNetworker>();

    Tandrel::ServicePlatform::AdFactory factory(networker);
    factory.RegisterProvider("pellin", driver);
    std::shared_ptr<Tandrel::ServicePlatform::IAd> ad = factory.CreateAd(200, body);
    ad->LoadAd([](bool) {});
    for (const auto& made : driver->ads) made->Finish(made->Param("load") != "fail");
    ad->Show([] {}, [] {});
    for (const auto& made : driver->ads) {
        if (made->onClick) made->onClick();
        if (made->onClose) made->onClose();
    }

    Tandrel::ServicePlatform::MarketingComponent component({driver}, networker, "https://mkt.example/",
                                                           "quorvin-premium", "ios", "en");
    component.GetAds("home", {}, [](auto ads) {
        for (const auto& persistent : ads) {
            persistent->TrackView();
            persistent->TrackAction();
        }
    });
    networker->Answer(200, body);
    return 0;
}
