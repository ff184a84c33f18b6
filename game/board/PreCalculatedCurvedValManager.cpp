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
    // The board's game timing: stepped once per game step by the board,
    // never driven by the application's clock.
    {35, "b#1,-1,0.04,1,#         ~~"},        // a swap: each gem from its cell to the other's
    {36, "b#-1,1,0.04,1,#         ~~"},        // a failed swap travelling back
    {39, "b#1,1.15,0.04,1,#    ~~    ~#"},     // gem scale during a swap (3D)
    {40, "b#1,1.15,0.04,1,#    ~~    ~#"},     // the same on the way back
    {279, "b#1,0,0.04,1,#         ~~"},        // a matched gem shrinking away after a swap
    {280, "b#1,0,0.035,1,#         ~~"},       // ... in a cascade
    {281, "b#1,0,0.035,1,#         ~~"},       // ... in a cascade without bulging
    {282, "b#1,1.3,0.05,1,#    ~~    ~#"},     // a held set bulging
    {283, "b#1,0,0.05,1,#         ~~"},        // a gem flying into a new special
    {284, "b#1.15,1,0.1,1,#         ~~"},      // a gem settling back to its size
    {287, "b#1,0,0.05,1,#         ~~"},        // the fly-in fading
    {288, "b#1,0,0.05,1,#         ~~"},        // a selection frame fading out
    {289, "b#1,0,0.02,1,#         ~~"},        // the scramble glide from the old cell to the new
    {290, "b#0,1,0.05,1,#         ~~"},        // the fly-in into the special's cell
    {293, "b#0,1,0.01,1,#    ~~    ~#"},       // the hint pulse
    {294, "b#0,1,0.01,1,#  ~~  ~#  ~~  ~#"},   // the hint wobble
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
