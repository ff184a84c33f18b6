#pragma once

#include <string>

namespace Vilo {

class AppStoreImpl;
class DigBoard;
class Qv3Dialog;

// The in-app store for game code: every call takes wide strings and runs on
// the main thread. The platform store object (AppStoreImpl) lives from Init
// to Shutdown; without it purchases, restores and prices do nothing.
class AppStoreManager {
public:
    // Creates the platform store object and asks the store about every product
    // of the product table.
    static void Init();
    static void Shutdown();

    // Buys a product; the texts are those of the alerts that tell the outcome.
    // The dialog (may be null) is closed when a Diamond Mine extra-time
    // purchase completes; only its id is kept. Extra time is first taken from
    // a stored credit, without reaching the store.
    static void Purchase(const std::wstring& productId, const std::wstring& disabledTitle,
                         const std::wstring& disabledText, const std::wstring& errorTitle,
                         const std::wstring& errorText, const std::wstring& successTitle,
                         const std::wstring& successText, const std::wstring& cancelText,
                         const std::wstring& confirmText, Qv3Dialog* dialog);
    // Asks the store for the non-consumables bought before; cancelText is not used.
    static void RestorePurchases(const std::wstring& restoreTitle, const std::wstring& restoreText,
                                 const std::wstring& errorTitle, const std::wstring& errorText,
                                 const std::wstring& cancelText, const std::wstring& confirmText);
    // The product's price as a currency text of the product's own price
    // locale, its amount in price. A product the store has not listed gives
    // an empty text and the price -1.
    static std::wstring GetProductPrice(const std::wstring& productId, double& price);
    // True while a purchase keeps the busy state on.
    static bool IsTransactionInProgress() { return sTransactionInProgress; }
    // Spends one stored extra-time credit on the running Diamond Mine game:
    // false when there is no such game or no credit.
    static bool CheckCachedDMExtraTimePurchase();

    // The platform store object, or null outside Init and Shutdown.
    static AppStoreImpl* GetImpl();
    // The id of the dialog to close when extra time is granted; -1 for none.
    static int PendingDialogId() { return sPendingDialogId; }
    // The application's board when it is the running Diamond Mine game, else null.
    static DigBoard* RunningDigBoard();
    // Grants one extra time to the running Diamond Mine game and closes the
    // pending dialog; the caller has checked that such a game runs.
    static void GrantExtraTimeToBoard();
    // Closes and forgets the pending dialog.
    static void ClosePendingDialog();

    static inline bool sTransactionInProgress = false;

private:
    static inline int sPendingDialogId = -1;
};

} // namespace Vilo
