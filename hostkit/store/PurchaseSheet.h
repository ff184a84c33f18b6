#pragma once

#include "hostkit/store/Catalogue.h"
#include "hostkit/store/Sim.h"

#include <functional>

// The sheet the store shows for a payment: "Confirm Your In-App Purchase",
// the product's title and its price in the product's own price locale, and
// the buttons Cancel and Buy (ui::ShowActionSheet). Buy ends the payment in
// the store's outcome for the product (sim::NextPurchase: scripted, else the
// settings' default), Cancel in a cancelled payment. With the setting
// "sim.store.answer" at "player" (as play has it) the player answers; else
// the outcome the store holds for the product answers on a later turn of the
// main queue by pressing the button that leads to it (Cancel for a cancel,
// Buy otherwise), so that a script goes through the sheet. Main thread only.
namespace hostkit::store {

inline constexpr char kPurchaseSheetTitle[] = "Confirm Your In-App Purchase";

void AskToBuy(const Product& product, std::function<void(Outcome)> done);

} // namespace hostkit::store
