/*
 * Builds two store files from the one product table: a CSV of ids and dollar prices, and a JSON
 * catalogue merged into a copy of the host settings. The content folder's settings are only read;
 * both results go under the loose folder. Failures return false with the path in the error text.
 */
#include "tools/contentgen/StoreFiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/services/StoreProducts.h"
#include "tools/contentgen/StoreTitles.h"

namespace contentgen {

namespace {

namespace fs = std::filesystem;

// A storefront's currency and its price points.
struct Storefront {
    const char* currencyCode;
    // The price of one US dollar, rounded to the storefront's price points.
    double perDollar;
    double step;
};

// The step is in the store's own currency: $1.99 in yen is 199, or 19.9 steps of 10, which rounds
// to 200.
constexpr Storefront kStorefronts[] = {{"USD", 1.0, 0.01}, {"EUR", 1.0, 0.01}, {"GBP", 1.0, 0.01}, {"JPY", 100.0, 10.0}};

std::string PriceText(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that failed to open stays failed through the write, so this one test covers opening
    // too.
    if (!out) return *error = "cannot write " + path, false;
    return true;
}

} // namespace

std::string ProductsFileText() {
    std::string text = "Product ID,Price\n";
    for (const Vilo::StoreProduct& product : Vilo::kStoreProducts)
        text += std::string(product.id) + "," + PriceText(product.usdPrice) + "\n";
    return text;
}

namespace {

nlohmann::json StoreCatalogue() {
    nlohmann::json products = nlohmann::json::array();
    for (const Vilo::StoreProduct& product : Vilo::kStoreProducts) {
        nlohmann::json prices = nlohmann::json::object();
        for (const Storefront& store : kStorefronts) {
            const double price = std::round(product.usdPrice * store.perDollar / store.step) * store.step;
            // Multiplying by a step of 0.01 can leave binary residue; rounding to hundredths again
            // keeps it out of the JSON text.
            prices[store.currencyCode] = std::round(price * 100) / 100;
        }
        nlohmann::json entry = {{"id", std::string(product.id)},
                                {"price", product.usdPrice},
                                {"prices", prices},
                                {"consumable", product.consumable}};
        // A product without a title entry is still listed, but has neither "title" nor "titles".
        if (const StoreTitle* title = FindStoreTitle(product.id)) {
            entry["title"] = std::string(title->en);
            entry["titles"] = {{"de", std::string(title->de)},
                               {"fr", std::string(title->fr)},
                               {"it", std::string(title->it)},
                               {"es", std::string(title->es)}};
        }
        products.push_back(std::move(entry));
    }
    return products;
}

} // namespace

std::string StoreCatalogueText() { return StoreCatalogue().dump(); }

bool WriteStoreFiles(const std::string& content, const std::string& loose, std::string* error) {
    if (!WriteText(loose + "/in_app_products_com.qo.gp.qv3_stripped_ipad.csv", ProductsFileText(), error)) return false;
    const std::string source = content + "/host/settings.json";
    std::ifstream in(source, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // With exceptions off, bad text gives a discarded value. A missing file reads as empty text
    // and ends the same way, so the object test below catches both.
    nlohmann::json settings = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!settings.is_object()) return *error = source + ": not a JSON object", false;
    // Missing "sim" or "store" objects are created here, and an existing product list is replaced
    // whole; other settings are kept.
    settings["sim"]["store"]["products"] = StoreCatalogue();
    return WriteText(loose + "/host/settings.json", settings.dump(2) + "\n", error);
}

} // namespace contentgen
