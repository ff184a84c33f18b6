#pragma once

#include <string>

// The store's files, written from the game's product table: the products
// file (product id and US-dollar price a line, after a "Product ID,Price"
// header) and the App Store simulator's catalogue for play, merged into the
// host settings under "sim.store.products".
namespace contentgen {

std::string ProductsFileText();

// Every product of the table with its price in each storefront's currency
// (US dollars, euros, pounds and yen, at that storefront's price points) and
// its title, in English and in each language the game ships: the simulator
// sells them all in the one storefront it plays. The catalogue is a JSON
// array, given as its text.
std::string StoreCatalogueText();

// Writes <loose>/in_app_products_com.qo.gp.qv3_stripped_ipad.csv and
// <loose>/host/settings.json (<content>/host/settings.json with the catalogue).
bool WriteStoreFiles(const std::string& content, const std::string& loose, std::string* error);

} // namespace contentgen
