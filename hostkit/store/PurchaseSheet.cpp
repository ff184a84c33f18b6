/*
 * Shows the purchase sheet and turns the button pressed into the payment's outcome. Unless the
 * player is to answer, a later main-queue turn takes the store's outcome, leaves it where the
 * button handler finds it, and presses the matching button.
 */
#include "hostkit/store/PurchaseSheet.h"

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/events/Events.h"
#include "hostkit/locale/Currency.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/SystemPanel.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace hostkit::store {

namespace {
// Indexes into the button list given to ShowActionSheet, so both must keep the same order.
constexpr int kCancelButton = 0;
constexpr int kBuyButton = 1;
} // namespace

void AskToBuy(const Product& product, std::function<void(Outcome)> done) {
    // A scripted answer has taken its outcome already when it presses Buy.
    auto scripted = std::make_shared<std::optional<Outcome>>();
    const std::string id = product.id;
    const std::string price = events::EncodeUtf8(locale::FormatCurrency(product.price, product.priceLocale));
    ui::SystemPanel& sheet = ui::ShowActionSheet(
        kPurchaseSheetTitle, product.title + "\n" + price, {"Cancel", "Buy"},
        [scripted, id, done = std::move(done)](int button) {
            if (button != kBuyButton)
                done(Outcome::Cancelled());
            else
                done(scripted->value_or(sim::NextPurchase(id)));
        });
    if (settings::Get("sim.store.answer", "script") == std::string("player"))
        return;
    dispatch::Main().Async([scripted, id, panel = &sheet] {
        const std::vector<ui::SystemPanel*> showing = ui::ActionSheets();
        // The panel is looked up by address before use, as it may have gone since.
        if (std::find(showing.begin(), showing.end(), panel) == showing.end())
            return; // answered already
        *scripted = sim::NextPurchase(id);
        // Compared by value: a scripted failure with kErrorPaymentCancelled also presses Cancel.
        panel->Press(**scripted == Outcome::Cancelled() ? kCancelButton : kBuyButton);
    });
}

} // namespace hostkit::store
