#pragma once

#include <array>
#include <string>

#include "hostkit/record/Record.h"

namespace Vilo {

// The in-app store. No store is reached yet: no transaction is ever in
// progress; its start and shutdown are recorded for the host ("services").
class AppStoreManager {
public:
    static void Init();
    static void Shutdown();
    static bool IsTransactionInProgress() { return sTransactionInProgress; }
    static inline bool sInitialized = false;
    static inline bool sTransactionInProgress = false;

    // end-game and options menus
    // Asks the store to restore earlier purchases; its alerts take the texts
    // (UTF-8): success title and message, failure title and message, cancel
    // and confirm labels. No store is reached yet: the request is recorded.
    static void RestorePurchases(const std::array<std::string, 6>& texts) {
        hostkit::Array args(texts.begin(), texts.end());
        hostkit::record::Add("sim.appstore", "RestorePurchases", hostkit::Value(std::move(args)));
    }
};

} // namespace Vilo
