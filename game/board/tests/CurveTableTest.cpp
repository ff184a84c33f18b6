/*
 * Checks the table of numbered curves and the spread lookup that is built from a curve. The table
 * is filled from a built-in list, and entries are then set from two parsed configurations held by
 * the application. The configuration tests install those parsers first, run the calculation and
 * read the application's table back. The spread tests need no application and look at the slots
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/board/PreCalculatedCurvedValTable.h"
#include "game/board/SpreadCurve.h"
#include "game/ui/tests/GameTestKit.h"

namespace {

using namespace Vilo;

class CurveTableTest : public gametest::GameAppTest {
protected:
    // A parser holding the lines, as if read from a file.
    static std::unique_ptr<QuestDataParser> Config(std::initializer_list<const wchar_t*> lines) {
        auto parser = std::make_unique<QuestDataParser>();
        for (const wchar_t* line : lines) EXPECT_TRUE(parser->ParseDescriptorLine(line)) << parser->errorText;
        return parser;
    }
    // Refers to the application's own table, the one the configuration calculation fills; the
    // built-in test works on a separate local table.
    CurvedVal& Entry(int index) { return app->mCurveTable->mCurvedVals[index]; }
};

TEST_F(CurveTableTest, BuiltInEntriesParseAndTheQuotedOnesRunAsGiven) {
    PreCalculatedCurvedValManager table;
    table.CalculateAllCurvedVals();
    std::set<int> listed;
    for (std::size_t i = 0; i < kBuiltInCurveCount; ++i) {
        const BuiltInCurve& curve = kBuiltInCurves[i];
        ASSERT_TRUE(PreCalculatedCurvedValManager::IsEntry(curve.index));
        EXPECT_TRUE(listed.insert(curve.index).second) << "entry " << curve.index << " listed twice";
        // Sampling is done on a copy, so the table's entry stays as it was calculated.
        CurvedVal copy = table.mCurvedVals[curve.index];
        EXPECT_EQ(copy.mCurveType, CurvedVal::CurveData) << curve.index;
        EXPECT_GT(copy.mInMax, copy.mInMin) << curve.index;
        // Samples both ends, the quarter and the middle of the input range; a range from 0 to 2
        // would be read at 0, 0.5, 1 and 2.
        for (float in : {0.0f, 0.25f, 0.5f, 1.0f})
            EXPECT_TRUE(std::isfinite(copy.GetOutVal(copy.mInMin + in * (copy.mInMax - copy.mInMin)))) << curve.index;
    }
    EXPECT_EQ(listed.size(), 332u);
    // Never set: the default curve.
    for (int index : {2, 21, 22, 46, 96, 363}) EXPECT_EQ(table.mCurvedVals[index].mCurveType, CurvedVal::CurveUnset);

    // This curve falls, so its output minimum is 1 and its maximum 0. Its length is 34 updates
    // because 33 steps of 0.03 reach only 0.99 and the 34th passes 1.
    CurvedVal& panel = table.mCurvedVals[23];
    EXPECT_EQ(panel.mOutMin, 1.0f);
    EXPECT_EQ(panel.mOutMax, 0.0f);
    EXPECT_FLOAT_EQ(panel.mInIncrement, 0.03f);
    EXPECT_EQ(panel.GetLengthInUpdates(), 34);
    CurvedVal& hyperspace = table.mCurvedVals[41];
    EXPECT_EQ(hyperspace.mOutMin, 0.0f);
    EXPECT_EQ(hyperspace.mOutMax, 1.0f);
    EXPECT_FLOAT_EQ(hyperspace.mInIncrement, 0.01f);
    EXPECT_EQ(table.mCurvedVals[0].mCache.curveText, "b+0,1,0.003333,1,#### Q~###      ~~### O####");
}

TEST_F(CurveTableTest, ConfigurationKeysSetTheirEntriesAndMissingKeysAreInserted) {
    app->mSecretConfig = Config({
        L"Quest 'Poker' Challenge=POKER",
        L"Quest 'Butterflies' Challenge=BUTTERFLIES",
        L"Quest 'Ice' Challenge=INFERNO RowFireSpeed=\"b+0,1,0.02,1,####         ~~###\"",
        L"Quest 'Dig' Challenge=DIG BrickStrSpread=\"b+0,1,0.05,1,~###         ~####\"",
    });
    app->mSpeedConfig = Config({L"Quest 'Speed' 5SecChanceCurve=\"b+0,1,0.1,1,####         ~~###\""});
    app->mCurveTable->CalculateCurvedValsFromConfigFiles();

    // The third number of each definition is its increment. The three differ (0.02, 0.05 and 0.1),
    // so a value ending up in the wrong entry would be noticed.
    EXPECT_FLOAT_EQ(Entry(238).mInIncrement, 0.02f);
    EXPECT_FLOAT_EQ(Entry(161).mInIncrement, 0.05f);
    EXPECT_EQ(Entry(161).mOutMin, 0.0f);
    EXPECT_FLOAT_EQ(Entry(350).mInIncrement, 0.1f);
    // "ArtifactSpread" is missing: an empty definition, and the key is added.
    EXPECT_EQ(Entry(160).mCurveType, CurvedVal::CurveData);
    EXPECT_EQ(Entry(160).mCache.curveText, "");
    EXPECT_EQ(Entry(160).mInIncrement, 0.0f);
    // The dig quest is the fourth line of the configuration above, hence index 3. The missing key
    // must appear in the parser's own data, not just in the curve table.
    const auto& dig = app->mSecretConfig->mQuestDataVector[3].mParams;
    ASSERT_TRUE(dig.contains("ArtifactSpread"));
    EXPECT_EQ(dig.at("ArtifactSpread"), L"");
}

TEST_F(CurveTableTest, TooFewQuestEntriesCountAsMissingKeysAndNoParsersChangeNothing) {
    app->mSecretConfig.reset();
    app->mSpeedConfig = Config({});
    app->mCurveTable->CalculateCurvedValsFromConfigFiles();
    EXPECT_EQ(Entry(161).mCurveType, CurvedVal::CurveUnset); // nothing done without secret.cfg

    app->mSecretConfig = Config({L"Quest 'Poker' Challenge=POKER"});
    app->mCurveTable->CalculateCurvedValsFromConfigFiles();
    // An entry that was handled with an empty definition has the data type, unlike the unset entry
    // above. One quest line and an empty speed configuration leave all four of these without a
    // key.
    for (int index : {118, 161, 242, 350}) {
        EXPECT_EQ(Entry(index).mCurveType, CurvedVal::CurveData) << index;
        EXPECT_EQ(Entry(index).mCache.curveText, "") << index;
    }
    // The absent quests are not added to the list; it keeps its single entry.
    EXPECT_EQ(app->mSecretConfig->mQuestDataVector.size(), 1u);
}

TEST(SpreadCurveTest, ConstantCurveSpreadsEvenlyAndLookupsClamp) {
    SpreadCurve fresh(4);
    // A new table holds slot / size, so four slots end at 0.75. After a constant curve it holds
    // slot / (size - 1), so the last of 500 reaches 1.
    EXPECT_EQ(fresh.mTable, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));

    CurvedVal constant;
    constant.SetConstant(0.7f);
    SpreadCurve spread(500);
    spread.SetToCurve(constant);
    for (int j : {0, 1, 249, 498, 499}) EXPECT_NEAR(spread.mTable[j], j / 499.0f, 1e-6f) << j;
    // Halfway along slots 0 to 499 is 249.5; the lookup reads slot 249 without blending it with
    // the next. Inputs below 0 or above 1 use the first or last slot.
    EXPECT_EQ(spread.GetOutVal(0.5f), spread.mTable[249]);
    EXPECT_EQ(spread.GetOutVal(-1), spread.mTable[0]);
    EXPECT_EQ(spread.GetOutVal(2), spread.mTable[499]);
}

TEST(SpreadCurveTest, WeightedZeroAndDegenerateTables) {
    // Weight rising linearly: the cumulative weight is x squared, so the
    // slot a tenth of the way along holds about the square root of 0.1.
    CurvedVal ramp("b#0,1,0.01,1,#         ~~", nullptr);
    SpreadCurve spread(100);
    spread.SetToCurve(ramp);
    EXPECT_NEAR(spread.GetOutVal(0.1f), 0.32f, 0.03f);

    CurvedVal zero;
    zero.SetConstant(0);
    // With no weight at all to share out, each slot becomes 1. Reusing the table also shows that
    // the ramp's values are overwritten.
    spread.SetToCurve(zero);
    for (float slot : spread.mTable) EXPECT_EQ(slot, 1.0f);

    // The same zero curve gives 0 from a single slot, where size - 1 would be 0, and from a table
    // with no slot to read.
    SpreadCurve one(1);
    one.SetToCurve(zero);
    EXPECT_EQ(one.GetOutVal(0.7f), 0.0f);
    SpreadCurve empty(0);
    empty.SetToCurve(zero);
    EXPECT_EQ(empty.GetOutVal(0.5f), 0.0f);
}

} // namespace
