/*
 * Looks a product up by exact id with a linear search of the table.
 */
#include "game/services/StoreProducts.h"

namespace Vilo {

const StoreProduct* FindStoreProduct(std::string_view id) {
    for (const StoreProduct& product : kStoreProducts)
        if (product.id == id) return &product;
    return nullptr;
}

} // namespace Vilo
