#pragma once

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
};

} // namespace Vilo
