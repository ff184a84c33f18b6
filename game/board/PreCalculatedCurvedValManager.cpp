#include "game/board/PreCalculatedCurvedValManager.h"

#include <utility>

namespace Vilo {

namespace {

// The built-in curve definitions, by entry.
const std::pair<int, const char*> kBuiltIn[] = {
    {23, "b+1,0,0.03,1,~###,####         u####"},         // a panel showing, sliding back in
    {27, "b+0,1,0.03,1,~### )~###      g####  4####"},    // a panel or the board hiding
    {29, "b+1,0,0.06,1,~###         ~#########"},          // fade in
    {30, "b+0,1,0.06,1,~###         ~#########"},          // fade or slide out
    {33, "b+0,1,0.02,1,####H####         *~###Q~###"},     // a dialog sliding in
    {34, "b+0,1,0.015,1,~### )~###      g####  4####"},   // a dialog closing
    {52, "b+0,1,0.02,1,####    ~~###    ~####"},            // the help page's speed pulse
    {112, "b+0,1,0.008,1,####    ~~###    ~####"},          // crystal-ball wobble
    {113, "b+0,1,0.011,1,~###    ~####    ~~###"},          // crystal-ball wobble, second axis
    {295, "b+0,1,0.02,1,####    ~~###    ~####"},           // a counter gem's danger pulse (looped)
    {299, "b+0,1,0.05,1,####    ~~###    ~####"},           // butterfly wing flaps: one quick beat
    {300, "b+0,1,0.04,1,####  ~~###  ####  ~~###  ####"},   // two beats
    {301, "b+0,1,0.03,1,####  ~~###  ####  ~~###  ####  ~~###  ####"}, // three beats
    {344, "b+0,1,0.02,1,####    ~~###    ~####"},           // the rank-up glow
    {362, "b+0,1,0.1,1,####         ~~###"},                // a tooltip's fade shape
};

} // namespace

void PreCalculatedCurvedValManager::CalculateAllCurvedVals() {
    for (const auto& [index, text] : kBuiltIn) mCurvedVals[index].SetCurve(text, nullptr);
    CalculateCurvedValsFromConfigFiles();
}

// The quest configuration files are read by the application shell, which
// does not load them yet; until then no entry comes from them.
void PreCalculatedCurvedValManager::CalculateCurvedValsFromConfigFiles() {}

} // namespace Vilo
