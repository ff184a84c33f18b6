#pragma once

namespace Vilo {

// The in-app store. No store is reached yet: no transaction is ever in progress.
class AppStoreManager {
public:
    static void Init() { sInitialized = true; }
    static void Shutdown() { sInitialized = false; }
    static bool IsTransactionInProgress() { return sTransactionInProgress; }
    static inline bool sInitialized = false;
    static inline bool sTransactionInProgress = false;
};

} // namespace Vilo
