// The store's generated files follow the game's product table.
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/services/StoreProducts.h"
#include "tools/contentgen/StoreFiles.h"

namespace {

// Reads the text back line by line and keeps the rows in file order, so that the product
// constants, which index the product table, also index the rows.
TEST(StoreFilesTest, TheProductsFileListsEveryProductAtItsUsDollarPrice)
{
    std::istringstream text(contentgen::ProductsFileText());
    std::string line;
    // The heading is taken off first; otherwise each row would sit one place behind its product.
    ASSERT_TRUE(std::getline(text, line));
    EXPECT_EQ(line, "Product ID,Price");
    std::vector<std::string> rows;
    while (std::getline(text, line)) rows.push_back(line);
    // An assertion, because the lookups below need a full set of rows.
    ASSERT_EQ(rows.size(), Vilo::kStoreProducts.size());
    EXPECT_EQ(rows.front(), "com.qo.gp.qv3.noads,2.99");
    EXPECT_EQ(rows[Vilo::kProductPackMega], "com.tandrel.qv3hd.pack.mega,4.99");
    EXPECT_EQ(rows.back(), "com.tandrel.qv3hd.pack.icestorm.sale,0.99");
}

// The catalogue is parsed again from its text, so the checks see what a reader of the file would
// see.
TEST(StoreFilesTest, TheCatalogueGivesEveryProductAPriceInEachStorefrontsCurrency)
{
    const nlohmann::json catalogue = nlohmann::json::parse(contentgen::StoreCatalogueText());
    ASSERT_EQ(catalogue.size(), Vilo::kStoreProducts.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i]["id"], std::string(Vilo::kStoreProducts[i].id));
        EXPECT_EQ(catalogue[i]["consumable"], Vilo::kStoreProducts[i].consumable);
        EXPECT_FALSE(catalogue[i].contains("locale")) << "a product priced apart from the storefront";
        // Comparing whole sets fails on a surplus currency as well as on a missing one.
        std::set<std::string> currencies;
        for (const auto& [code, price] : catalogue[i]["prices"].items()) currencies.insert(code);
        EXPECT_EQ(currencies, (std::set<std::string>{"EUR", "GBP", "JPY", "USD"}));
    }
    // The plain price is the dollar price, the same 2.99 that is expected under USD below.
    EXPECT_EQ(catalogue[Vilo::kProductNoAds]["price"], 2.99);
    // Every product has a title, and one in each language the game ships; a
    // sale carries its regular product's.
    for (const nlohmann::json& product : catalogue) {
        // The key is tested first because indexing a const JSON object with a missing key is
        // undefined.
        EXPECT_TRUE(product.contains("title") && !product["title"].get<std::string>().empty()) << product["id"];
        std::set<std::string> languages;
        for (const auto& [language, title] : product["titles"].items()) languages.insert(language);
        // English is not among these; it is the plain title.
        EXPECT_EQ(languages, (std::set<std::string>{"de", "es", "fr", "it"})) << product["id"];
    }
    EXPECT_EQ(catalogue[Vilo::kProductPackClassic]["title"], "Classic Pack");
    EXPECT_EQ(catalogue[Vilo::kProductPackClassicSale]["titles"]["de"], "Klassik-Paket");
    // The accented letter shows that text outside ASCII survives writing and parsing.
    EXPECT_EQ(catalogue[Vilo::kProductPoker]["titles"]["es"], "Modo Póker");
    EXPECT_EQ(catalogue[Vilo::kProductNoAds]["prices"]["USD"], 2.99);
    EXPECT_EQ(catalogue[Vilo::kProductPackIce]["prices"]["JPY"], 200.0); // 1.99 dollars in yen price points
}

} // namespace
