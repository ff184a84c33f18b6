// Rules of the routing logic for the in-app purchase module and for the two
// modules that only ask for their configuration (customer support and the
// lifecycle module).
#include "platforms/common/ulqcentralservices/src/eventbus/logic.h"
#include "platforms/common/ulqcentralservices/src/json_read.h"
#include "platforms/common/ulqcentralservices/src/util.h"

namespace ulqcentralservices {

// Maps each purchase action to requests for other modules. An action that matches no branch is
// ignored, and the caller is not told, since nothing is returned.
void Logic::handleUlqIAPEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                              const Json& payload) {
    using jsonread::number;
    using jsonread::text;
    if (action == "trackRevenue") {
        // The short keys of "extra" are renamed into record fields ("mid" becomes missionID, "tig"
        // becomes cumulativeSeconds), and the whole object also goes along as "data", so keys
        // without a field of their own still reach the receivers.
        const Json& extra = jsonread::member(payload, "extra");
        // "price" is the USD amount; the localized price and its currency code travel beside it
        // and must not be mixed with it.
        const Json record = {{"price", number(payload, "priceInUSD")},
                             {"localizedCurrencyCode", text(payload, "localizedCurrencyCode")},
                             {"localizedPrice", number(payload, "localizedPrice")},
                             {"sku", text(payload, "productId")},
                             {"missionID", text(extra, "mid")},
                             {"missionType", text(extra, "mt")},
                             {"missionTier", text(extra, "tier")},
                             {"hc", number(extra, "hc")},
                             {"sc", number(extra, "sc")},
                             {"cumulativeSeconds", number(extra, "tig")},
                             {"data", extra}};
        publish(bus, token, CH_ULQANALYTICS, "logInAppPurchaseInUSD", record);
        publish(bus, token, CH_ULQMARKETING, "logInAppPurchaseInUSD", record);
        // App tracking gets the same record under a different action name than analytics and
        // marketing.
        publish(bus, token, CH_ULQAPPTRACKING, "trackRevenue", record);
    } else if (action == "configRequested") {
        // Both flags false: the local configuration is requested as well as the remote one, and
        // the remote request does not wait for a user id.
        requestConfig(bus, token, "SDK_CONFIG_ULQIAP", text(payload, "jsonConfig"), false, false);
    } else if (action == "productPrice") {
        publish(bus, token, CH_ULQCENTRALSERVICES, "setIAPProdcut", payload);
    } else if (action == "logEvent") {
        publish(bus, token, CH_ULQANALYTICS, "logInAppPurchaseEvent", payload);
    }
}

// Passes the module's own jsonConfig on as the configuration to start from; other actions have no
// effect here.
void Logic::handleUlqCustomerSupportEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token,
                                          const std::string& action, const Json& payload) {
    if (action == "configRequested")
        requestConfig(bus, token, "SDK_CONFIG_ULQCUSTOMERSUPPORT", jsonread::text(payload, "jsonConfig"), false, false);
}

// Differs from the customer support rule only in the tag name, which publishConfig later uses to
// find the channel for the answer.
void Logic::handleOstrelLCMEvent(ulqeventbus_EventBus* bus, ulqeventbus_TokenInternal* token, const std::string& action,
                                 const Json& payload) {
    if (action == "configRequested")
        requestConfig(bus, token, "SDK_CONFIG_OSTRELLCM", jsonread::text(payload, "jsonConfig"), false, false);
}

} // namespace ulqcentralservices
