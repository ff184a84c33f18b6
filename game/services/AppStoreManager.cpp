/*
 * Passes the game's store calls to one platform store object, converting wide strings to UTF-8 on
 * the way in and prices back to wide text on the way out. Init must run first: until then, and
 * after Shutdown, purchases and restores return without effect and prices read as -1. Extra time
 * for a running Diamond Mine game takes a shorter path, spending a stored credit and changing the
 * board directly, so that purchase may never reach the store object.
 */
#include "game/services/AppStoreManager.h"

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGrants.h"
#include "game/services/AppStoreImpl.h"
#include "game/services/AppStorePriceLabel.h"
#include "game/services/Qv3BehaviorControl.h"
#include "game/services/StoreProducts.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/locale/Currency.h"
#include "hostkit/record/Record.h"

namespace Vilo {

namespace {

constexpr int kDiamondMine = 2;

// The platform store object, from Init to Shutdown. Made after the payment
// queue and the window it uses, so that a process ending without Shutdown
// destroys it before them.
std::unique_ptr<AppStoreImpl>& Impl() {
    hostkit::store::PaymentQueue::Default();
    hostkit::ui::Window::Key();
    static std::unique_ptr<AppStoreImpl> impl;
    return impl;
}

} // namespace

AppStoreImpl* AppStoreManager::GetImpl() { return Impl().get(); }

// A repeated Init builds the new store object before the assignment destroys the old one, so for a
// moment both exist.
void AppStoreManager::Init() {
    hostkit::record::Add("services", "AppStoreManager.Init");
    std::unique_ptr<AppStoreImpl>& impl = Impl();
    impl = std::make_unique<AppStoreImpl>();
    std::vector<std::string> ids;
    for (const StoreProduct& product : kStoreProducts) ids.emplace_back(product.id);
    impl->ValidateProductIdentifiers(ids);
}

void AppStoreManager::Shutdown() {
    Impl().reset();
    AppStorePriceLabel::Release();
    sTransactionInProgress = false;
    sPendingDialogId = -1;
    hostkit::record::Add("services", "AppStoreManager.Shutdown");
}

void AppStoreManager::Purchase(const std::wstring& productId, const std::wstring& disabledTitle,
                               const std::wstring& disabledText, const std::wstring& errorTitle,
                               const std::wstring& errorText, const std::wstring& successTitle,
                               const std::wstring& successText, const std::wstring&, const std::wstring& confirmText,
                               Qv3Dialog* dialog) {
    // Set before the credit check below, because a spent credit closes this dialog through the
    // stored id. An id, unlike a pointer, cannot dangle if the dialog goes first.
    sPendingDialogId = dialog != nullptr ? dialog->mId : -1;
    const std::string id = WStringToUTF8String(productId);
    if (id == kStoreProducts[kProductDMExtraTime].id && CheckCachedDMExtraTimePurchase()) return;
    AppStoreImpl* impl = GetImpl();
    if (impl == nullptr) return;
    impl->Purchase(id, WStringToUTF8String(disabledTitle), WStringToUTF8String(disabledText),
                    {WStringToUTF8String(errorTitle), WStringToUTF8String(errorText), WStringToUTF8String(successTitle), WStringToUTF8String(successText),
                     WStringToUTF8String(confirmText)});
}

void AppStoreManager::RestorePurchases(const std::wstring& restoreTitle, const std::wstring& restoreText,
                                       const std::wstring& errorTitle, const std::wstring& errorText,
                                       const std::wstring&, const std::wstring& confirmText) {
    AppStoreImpl* impl = GetImpl();
    if (impl == nullptr) return;
    // The fields are filled by position, so the restore title and text must stay third and fourth,
    // where the success alert's texts belong.
    impl->RestorePurchases({WStringToUTF8String(errorTitle), WStringToUTF8String(errorText), WStringToUTF8String(restoreTitle),
                             WStringToUTF8String(restoreText), WStringToUTF8String(confirmText)});
}

std::wstring AppStoreManager::GetProductPrice(const std::wstring& productId, double& price) {
    AppStoreImpl* impl = GetImpl();
    const hostkit::store::Product* product = impl != nullptr ? impl->GetProduct(WStringToUTF8String(productId)) : nullptr;
    if (product == nullptr) {
        price = -1.0;
        return {};
    }
    price = product->price;
    const std::u32string text = hostkit::locale::FormatCurrency(product->price, product->priceLocale);
    // Copies one code point into each wchar_t, which keeps every character only where wchar_t is
    // 32 bits wide.
    return std::wstring(text.begin(), text.end());
}

DigBoard* AppStoreManager::RunningDigBoard() {
    if (gApp == nullptr || gApp->mBoard == nullptr || gApp->mBoardGameMode != kDiamondMine) return nullptr;
    return dynamic_cast<DigBoard*>(gApp->mBoard);
}

// Without a running board this returns silently, so a caller that spends a credit must check for
// the board first. The pending dialog is left to the caller.
void AppStoreManager::GrantExtraTimeToBoard() {
    DigBoard* board = RunningDigBoard();
    if (board == nullptr) return;
    Qv3BehaviorControl& behavior = *gApp->mBehaviorControl;
    gApp->mContinueRounds = behavior.GetDMContinueRounds();
    // The time passed is one more than the configured reward: a reward of 30 passes 31.
    board->DoTimeBonus(false, behavior.GetDMIAPRewardsInSec() + 1, true);
    if (DigGoal* goal = board->GetDigGoal()) goal->SpawnHypercube();
    gApp->mContinueOffered = false;
    board->Unpause();
    board->Continue();
    board->NewGame(false);
}

void AppStoreManager::ClosePendingDialog() {
    const int id = sPendingDialogId;
    // Forgotten before Kill, so a nested or repeated call finds -1 and does nothing. Id 0 still
    // counts as a dialog.
    sPendingDialogId = -1;
    if (id < 0 || gApp == nullptr) return;
    if (auto* dialog = dynamic_cast<Qv3Dialog*>(gApp->GetDialog(id))) dialog->Kill();
}

// With no running game it returns before the credit is read, so the credit is kept for later.
bool AppStoreManager::CheckCachedDMExtraTimePurchase() {
    if (RunningDigBoard() == nullptr) return false;
    const int64_t credit = ReadExtraTimeCredit();
    // The credit is spent before the time is given: a launch that ends in
    // between never spends it twice.
    if (credit <= 0 || !WriteExtraTimeCredit(credit - 1)) return false;
    GrantExtraTimeToBoard();
    ClosePendingDialog();
    if (gApp->mProfile != nullptr) gApp->mProfile->WriteProfile();
    return true;
}

} // namespace Vilo
