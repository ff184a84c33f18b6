#pragma once

#include <string_view>

// The products' display names as the store lists them, in the languages the
// game ships (English first, then German, French, Italian and Spanish). A
// product on sale carries the name of its regular product.
namespace contentgen {

struct StoreTitle {
    std::string_view en, de, fr, it, es;
};

// The names of the product with this id; none for an id the table lacks.
const StoreTitle* FindStoreTitle(std::string_view productId);

} // namespace contentgen
