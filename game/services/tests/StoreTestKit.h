#pragma once

// What the store's tests share: the headless game with a named player and
// the App Store simulator selling the product table (US dollars, the no-ads
// product in euros), the store started as the application starts it, and
// readers of the alerts and the store's recorded calls.

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "game/app/tests/ShellTestKit.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreGrants.h"
#include "game/services/AppStoreImpl.h"
#include "game/services/AppStoreManager.h"
#include "game/services/StoreMenu.h"
#include "game/services/StoreProducts.h"
#include "game/services/tests/StoreCatalogue.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/store/PaymentQueue.h"
#include "hostkit/store/Sim.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"

namespace gametest {

inline std::wstring Wide(StoreProductIndex product) {
    const std::string_view id = kStoreProducts[product].id;
    return std::wstring(id.begin(), id.end());
}

class StoreTest : public ShellTest {
protected:
    StoreTest() {
        hostkit::store::testing::Reset();
        SellOnUsStorefront();
        // A new ad controller with its own shared controllers: the old one, which
        // takes them along, goes first.
        app->mAdController.reset();
        app->mAdController = std::make_unique<AdMobController>();
        app->mAdController->mBannerShown = true;
        app->mProducts = {{"com.qo.gp.qv3.noads", "2.99"}, {"com.tandrel.qv3hd.pack.classic", "1.99"}};
        AppStoreManager::Shutdown();
        hostkit::ui::Window::Key().SetRootViewController(&root);
    }
    ~StoreTest() override {
        AppStoreManager::Shutdown();
        hostkit::ui::Window::Key().SetRootViewController(nullptr);
        hostkit::ui::testing::ForgetAlerts();
        hostkit::store::testing::Reset();
    }

    // Starts the store as the application does and lets the product response arrive.
    void StartStore() {
        AppStoreManager::Init();
        Settle();
    }
    static void Settle() { ASSERT_TRUE(hostkit::dispatch::testing::Drain()); }
    static AppStoreImpl& Impl() { return *AppStoreManager::GetImpl(); }

    // Buys with the store screen's texts and lets every answer arrive.
    void Buy(StoreProductIndex product, Qv3Dialog* dialog = nullptr) {
        AppStoreManager::Purchase(Wide(product), L"Disabled", L"Payments are off", L"Error", L"Try again", L"Thanks",
                                  L"Enjoy", L"Cancel", L"OK", dialog);
        Settle();
    }
    void Restore() {
        AppStoreManager::RestorePurchases(L"Restored", L"All back", L"Restore failed", L"Check the network", L"Cancel",
                                          L"OK");
        Settle();
    }

    // The alerts shown, as "title|message|button", oldest first.
    static std::vector<std::string> Alerts() {
        std::vector<std::string> shown;
        for (const hostkit::record::Call& call : hostkit::record::Calls("ui"))
            if (call.name == "alert")
                shown.push_back(call.args.Find("title")->AsText() + "|" + call.args.Find("message")->AsText() + "|" +
                                call.args.Find("buttons")->List()->at(0).AsText());
        return shown;
    }
    // The ids of the products whose transactions were finished.
    static std::vector<std::string> Finished() {
        std::vector<std::string> ids;
        for (const hostkit::record::Call& call : hostkit::record::Calls(hostkit::store::kRecordService))
            if (call.name == "finishTransaction") ids.push_back(call.args.Find("productId")->AsText());
        return ids;
    }
    // The "IAP" reports as "subtype/name", and the "Ecomm" ones as "Ecomm/name".
    std::vector<std::string> StoreReports() {
        std::vector<std::string> out;
        for (const Report& report : TakeReports()) {
            if (Field(report, "Source") == "IAP")
                out.push_back(Field(report, "Subtype") + "/" + Field(report, "Subtype2"));
            else if (Field(report, "SKUType") != "<absent>")
                out.push_back("Ecomm/" + Field(report, "SKUType") + "/" + Field(report, "Restored"));
        }
        return out;
    }

    // The window's root view controller, whose view the busy indicator covers.
    hostkit::ui::ViewController root;
};

} // namespace gametest
