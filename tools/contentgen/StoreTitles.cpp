/*
 * Finds a product's titles by reducing its full id to a short key and searching a fixed table for
 * it. The store prefix and a sale ending are removed first, so one row serves a product under
 * either prefix, on sale or not. The table is constant and the result points into it.
 */
#include "tools/contentgen/StoreTitles.h"

#include <utility>

namespace contentgen {

namespace {

// By the id's last part (after "com.qo.gp.qv3." or "com.tandrel.qv3hd.").
constexpr std::pair<std::string_view, StoreTitle> kTitles[] = {
    {"noads", {"Remove Ads", "Werbung entfernen", "Supprimer les pubs", "Rimuovi pubblicità", "Quitar anuncios"}},
    {"poker", {"Poker Mode", "Poker-Modus", "Mode Poker", "Modalità Poker", "Modo Póker"}},
    {"bundle01", {"Mode Bundle", "Modus-Paket", "Lot de modes", "Pacchetto modalità", "Lote de modos"}},
    {"dm.extratime", {"Diamond Mine Extra Time", "Extrazeit für Diamantmine", "Temps bonus Mine de diamants",
                      "Tempo extra Miniera di diamanti", "Tiempo extra Mina de diamantes"}},
    {"pack.classic", {"Classic Pack", "Klassik-Paket", "Pack Classique", "Pacchetto Classico", "Paquete Clásico"}},
    {"pack.butterflies",
     {"Butterfly Pack", "Schmetterlings-Paket", "Pack Papillons", "Pacchetto Farfalle", "Paquete Mariposas"}},
    {"pack.diamondmine", {"Diamond Pack", "Diamant-Paket", "Pack Diamants", "Pacchetto Diamanti", "Paquete Diamantes"}},
    {"pack.lightning", {"Lightning Pack", "Blitz-Paket", "Pack Éclair", "Pacchetto Fulmine", "Paquete Relámpago"}},
    {"pack.poker", {"Poker Pack", "Poker-Paket", "Pack Poker", "Pacchetto Poker", "Paquete Póker"}},
    {"pack.mega", {"Super Pack", "Super-Paket", "Super Pack", "Super Pacchetto", "Súper Paquete"}},
    {"pack.icestorm", {"Icestorm Pack", "Eissturm-Paket", "Pack Tempête de glace", "Pacchetto Tempesta di ghiaccio",
                       "Paquete Tormenta de hielo"}},
    {"boost.powergem", {"Power Gem Boost", "Kraftjuwel-Boost", "Bonus Gemme de pouvoir", "Potenziamento Gemma potente",
                        "Potenciador Gema poderosa"}},
    {"boost.shuffle", {"Shuffle Boost", "Misch-Boost", "Bonus Mélange", "Potenziamento Mescola", "Potenciador Barajar"}},
    {"boost.freeze", {"Freeze Boost", "Einfrier-Boost", "Bonus Gel", "Potenziamento Congela", "Potenciador Congelar"}},
    {"boost.reset",
     {"Reset Boost", "Neustart-Boost", "Bonus Réinitialisation", "Potenziamento Azzera", "Potenciador Reiniciar"}},
    {"boost.timeextender", {"Time Extender Boost", "Zeitverlängerungs-Boost", "Bonus Prolongation",
                            "Potenziamento Prolunga tempo", "Potenciador Más tiempo"}},
    {"boost.timebonus", {"Time Bonus Boost", "Zeitbonus-Boost", "Bonus Temps", "Potenziamento Bonus tempo",
                         "Potenciador Bonus de tiempo"}},
    {"boost.digger",
     {"Digger Boost", "Bagger-Boost", "Bonus Excavateur", "Potenziamento Scavatore", "Potenciador Excavador"}},
    {"boost.wildcard", {"Wildcard Boost", "Joker-Boost", "Bonus Joker", "Potenziamento Jolly", "Potenciador Comodín"}},
    {"boost.freezetime", {"Freeze Time Boost", "Zeitstopp-Boost", "Bonus Temps figé", "Potenziamento Ferma tempo",
                          "Potenciador Tiempo congelado"}},
    {"icestorm", {"Ice Storm Mode", "Eissturm-Modus", "Mode Tempête de glace", "Modalità Tempesta di ghiaccio",
                  "Modo Tormenta de hielo"}},
};

// The closing dot belongs to the prefix: without it the remaining key would start with a dot and
// match no row.
constexpr std::string_view kPrefixes[] = {"com.qo.gp.qv3.", "com.tandrel.qv3hd."};
// A sale id shares its product's titles: "com.qo.gp.qv3.pack.mega.sale" becomes "pack.mega".
constexpr std::string_view kSale = ".sale";

} // namespace

// The view is shortened in place, which leaves the caller's text untouched. An id that has neither
// prefix is looked up as it stands, so a bare "poker" is found too.
const StoreTitle* FindStoreTitle(std::string_view productId) {
    for (std::string_view prefix : kPrefixes)
        if (productId.substr(0, prefix.size()) == prefix) productId.remove_prefix(prefix.size());
    // The length test must come first: for an id shorter than the ending, the unsigned subtraction
    // would wrap and substr would throw. Being strict, it also leaves an id that is just ".sale"
    // whole.
    if (productId.size() > kSale.size() && productId.substr(productId.size() - kSale.size()) == kSale)
        productId.remove_suffix(kSale.size());
    // Keys are compared whole, so "boost.freeze" does not match "boost.freezetime" and row order
    // does not matter while keys are unique. The binding must stay a reference: with a copy, the
    // returned address would dangle.
    for (const auto& [name, title] : kTitles)
        if (name == productId) return &title;
    // Null means that the table has no such key; the caller has to test for it before reading a
    // title.
    return nullptr;
}

} // namespace contentgen
