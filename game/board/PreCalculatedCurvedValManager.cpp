/*
 * Fills the shared curve table in two passes: the built-in texts first, then the entries whose
 * text is read from two loaded configuration files. Both passes write by explicit index and their
 * indices do not overlap, so neither replaces the other's curves. The second pass can also run on
 * its own.
 */
#include "game/board/PreCalculatedCurvedValManager.h"

#include <string>

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/board/PreCalculatedCurvedValTable.h"
#include "game/modes/quest/QuestDataParser.h"

namespace Vilo {

namespace {

// An entry taken from a key of one quest entry of a configuration file.
struct ConfigCurve {
    // Subscripts mCurvedVals directly, so it must stay within 0 to 380.
    int index;
    const char* key;
    bool speed; // speed.cfg, else secret.cfg
    // Zero-based position in the file's mQuestDataVector: 3 needs at least four entries.
    unsigned questEntry;
};

constexpr ConfigCurve kConfigCurves[] = {
    {118, "ArtifactPossRange", false, 3},
    {126, "DarkRockFrequency", false, 3},
    {127, "MinBrickStrPerLevel", false, 3},
    {128, "MaxBrickStrPerLevel", false, 3},
    {129, "EdgeBrickStrPerLevel", false, 3},
    {130, "MinMineStrPerLevel", false, 3},
    {131, "MaxMineStrPerLevel", false, 3},
    {132, "MineProbPerLevel", false, 3},
    {160, "ArtifactSpread", false, 3},
    {161, "BrickStrSpread", false, 3},
    {162, "MineStrSpread", false, 3},
    {233, "ColComboCoolDownVsCount", false, 2},
    {238, "RowFireSpeed", false, 2},
    {239, "LevelProgress", false, 2},
    {240, "ColCountOverTime", false, 2},
    {241, "ColDistribution", false, 2},
    {242, "ReprieveStrVsRow", false, 2},
    {350, "5SecChanceCurve", true, 0},
    {351, "10SecChanceCurve", true, 0},
};

} // namespace

void PreCalculatedCurvedValManager::CalculateAllCurvedVals() {
    // The table skips indices, so the row number is not the slot: row 2 carries index 3 and sets
    // entry 3.
    for (std::size_t i = 0; i < kBuiltInCurveCount; ++i)
        mCurvedVals[kBuiltInCurves[i].index].SetCurve(kBuiltInCurves[i].text, nullptr);
    CalculateCurvedValsFromConfigFiles();
}

void PreCalculatedCurvedValManager::CalculateCurvedValsFromConfigFiles() {
    // Each row reads one file, yet both must be present; otherwise even the loaded file's curves
    // stay untouched.
    if (gApp == nullptr || gApp->mSecretConfig == nullptr || gApp->mSpeedConfig == nullptr) return;
    for (const ConfigCurve& config : kConfigCurves) {
        std::vector<QuestData>& entries = (config.speed ? gApp->mSpeedConfig : gApp->mSecretConfig)->mQuestDataVector;
        // A file with too few entries counts as one whose keys are missing.
        std::string text;
        if (config.questEntry < entries.size()) text = WStringToString(entries[config.questEntry].mParams[config.key]);
        mCurvedVals[config.index].SetCurve(text, nullptr);
    }
}

} // namespace Vilo
