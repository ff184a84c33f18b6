/*
 * Holds the fixed table of default high-score names and gives each name a picture number, index
 * for index. The numbers sit in a function-local array that the first call completes and later
 * calls return unchanged, so a name keeps its picture for the whole run.
 */
#include "game/player/HighScoreNames.h"

#include <algorithm>

#include "framework/foundation/MTRand.h"

namespace Vilo {

const wchar_t* const gDefaultHighScoreNames[kDefaultHighScoreNames] = {
    L"Aurora", L"Basil",  L"Cosmo",  L"Dahlia", L"Ember",  L"Fennel", L"Garnet", L"Hazel",  L"Indigo", L"Juniper",
    L"Kestrel", L"Lumen", L"Marlow", L"Nimbus", L"Opal",   L"Pippin", L"Quill",  L"Rowan",  L"Saffron", L"Thistle",
    L"Umber",  L"Vesper", L"Willow", L"Xander", L"Yarrow", L"Zephyr", L"Acorn",  L"Briar",  L"Cinder", L"Dusk",
    L"Echo",   L"Flint",  L"Gale",   L"Heron",  L"Iris",   L"Jasper", L"Kite",   L"Linden", L"Moss",   L"Nova",
    L"Onyx",   L"Pebble", L"Quartz", L"Raven",  L"Sorrel", L"Tansy",  L"Upton",  L"Violet", L"Wren",   L"Yew",
    L"Zinnia", L"Amber",  L"Bramble", L"Coral", L"Drift",  L"Eddy",   L"Frost",  L"Glimmer", L"Holly", L"Ivy",
    L"Jet",    L"Kelp",   L"Lark",   L"Maple",  L"Nettle", L"Olive",  L"Poppy",  L"Ripple", L"Sage",   L"Tinder",
    L"Umbra",  L"Vale",   L"Whisk",  L"Yonder", L"Zest"};

const int* DefaultHighScorePictures() {
    static int pictures[kDefaultHighScoreNames] = {21, 22, 19, 20, 23, 24, 25, 26, 27, 28, 29};
    static bool drawn = false;
    if (!drawn) {
        drawn = true;
        // The draw covers 30 values and the fixed names already hold 11 of them, so at most 19
        // more names can get an unused picture; the others repeat one.
        for (int i = 11; i < kDefaultHighScoreNames; ++i) {
            // Up to 99 draws while the picture is one an earlier name has; the last draw stands.
            for (int draw = 0; draw < 99; ++draw) {
                pictures[i] = static_cast<int>(Rand() % 30);
                // The search stops before entry i, so a draw is not compared with itself.
                if (std::find(pictures, pictures + i, pictures[i]) == pictures + i) break;
            }
        }
    }
    return pictures;
}

} // namespace Vilo
