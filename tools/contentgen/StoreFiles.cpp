#include "tools/contentgen/StoreFiles.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/services/StoreProducts.h"

namespace contentgen {

namespace {

namespace fs = std::filesystem;

struct Storefront {
    const char* id;
    const char* currencyCode;
    const char* currencySymbol;
    const char* countryCode;
    // The price of one US dollar, rounded to the storefront's price points.
    double perDollar;
    double step;
};

constexpr Storefront kUnitedStates{"en_US", "USD", "$", "US", 1.0, 0.01};
constexpr Storefront kGermany{"de_DE", "EUR", "€", "DE", 1.0, 0.01};
constexpr Storefront kBritain{"en_GB", "GBP", "£", "GB", 1.0, 0.01};
constexpr Storefront kJapan{"ja_JP", "JPY", "¥", "JP", 100.0, 10.0};

const Storefront& StorefrontOf(int index) {
    if (index <= Vilo::kProductDMExtraTime) return kUnitedStates;
    if (index == Vilo::kProductIceStorm || index >= Vilo::kProductBoostFreezeTime) return kJapan;
    if (index >= Vilo::kProductBoostPowergem) return kBritain;
    return kGermany;
}

std::string PriceText(double price) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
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
    for (size_t i = 0; i < Vilo::kStoreProducts.size(); ++i) {
        const Vilo::StoreProduct& product = Vilo::kStoreProducts[i];
        const Storefront& store = StorefrontOf(static_cast<int>(i));
        const double price = std::round(product.usdPrice * store.perDollar / store.step) * store.step;
        products.push_back({{"id", std::string(product.id)},
                            {"price", std::round(price * 100) / 100},
                            {"consumable", product.consumable},
                            {"locale",
                             {{"id", store.id},
                              {"currencyCode", store.currencyCode},
                              {"currencySymbol", store.currencySymbol},
                              {"countryCode", store.countryCode}}}});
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
    nlohmann::json settings = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (!settings.is_object()) return *error = source + ": not a JSON object", false;
    settings["sim"]["store"]["products"] = StoreCatalogue();
    return WriteText(loose + "/host/settings.json", settings.dump(2) + "\n", error);
}

} // namespace contentgen
