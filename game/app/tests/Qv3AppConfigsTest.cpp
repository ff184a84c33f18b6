// The data files read at start-up: quest files, products, text tables and
// high scores, whole, missing and damaged.

#include <random>

#include "game/app/Qv3App.h"
#include "game/app/tests/PopupTestKit.h"
#include "game/player/HighScoreMgr.h"

namespace gametest {
namespace {

using Qv3AppConfigsTest = PopupAppTest;

TEST_F(Qv3AppConfigsTest, ProductsKeepTheFirstPriceOfAnIdAndSkipTheHeader) {
    Content("in_app_products_com.qo.gp.qv3_stripped_ipad.csv",
            "Product ID,Price\na,1.99\na,2.99\nb\nc,3,50\r\n");
    app->LoadProductsFile();
    const std::map<std::string, std::string> expected = {{"a", "1.99"}, {"b", "b"}, {"c", "3,50\r"}};
    EXPECT_EQ(app->mProducts, expected);
    EXPECT_TRUE(app->popups.empty());
}

TEST_F(Qv3AppConfigsTest, AMissingProductsFileLeavesTheListEmptyWithoutAMessage) {
    app->LoadProductsFile();
    EXPECT_TRUE(app->mProducts.empty());
    EXPECT_TRUE(app->popups.empty());
}

TEST_F(Qv3AppConfigsTest, TextTablesTakeTrimmedNonEmptyLines) {
    Content("properties\\tips.txt", "  first tip \r\n\r\nsecond tip\n   \nlast without break");
    Content("properties\\ranks.txt", "Novice\nApprentice\n");
    Content("properties\\badges.txt", "Flame: clear flame raze\nno colon here\nStar:\xC3\xA9toile\n");
    Content("properties\\badgeScores.txt", "A: 100 / 200,5 / 300\nB:100/200,5/300\nnothing\nC: x / 7, y\n");
    app->LoadTextTables();
    EXPECT_EQ(app->mTips, (std::vector<ViloString>{L"first tip", L"second tip", L"last without break"}));
    EXPECT_EQ(app->mRanks, (std::vector<ViloString>{L"Novice", L"Apprentice"}));
    EXPECT_EQ(app->mRankNames, app->mRanks);
    EXPECT_EQ(app->mBadgeNames, (std::vector<ViloString>{L"Flame", L"Star"}));
    EXPECT_EQ(app->mBadgeScores, (std::vector<std::vector<int>>{{100, 200, 300}, {100, 200, 300}, {0, 7}}));
    EXPECT_EQ(app->mBadgeScoreBonuses, (std::vector<std::vector<int>>{{0, 5, 0}, {0, 5, 0}, {0, 0}}));
    EXPECT_TRUE(app->popups.empty());
}

TEST_F(Qv3AppConfigsTest, TheLocaleFolderComesFirstAndBadgeScoresNeverComeFromIt) {
    Content("properties\\ranks.txt", "Plain\n");
    Content("locales/EN-US/properties/tips.txt", "Localised tip\n");
    Content("properties\\tips.txt", "Plain tip\n");
    Content("locales/EN-US/properties/badgeScores.txt", "A: 1\n");
    Content("properties\\badgeScores.txt", "A: 2\n");
    Content("properties\\badges.txt", "A: x\n");
    app->LoadTextTables();
    EXPECT_EQ(app->mTips, std::vector<ViloString>{L"Localised tip"});
    EXPECT_EQ(app->mRanks, std::vector<ViloString>{L"Plain"}); // no locale copy: the plain path, no message
    EXPECT_EQ(app->mBadgeScores, std::vector<std::vector<int>>{{2}});
    EXPECT_TRUE(app->popups.empty());
}

TEST_F(Qv3AppConfigsTest, AMissingTableIsNamedAndStaysEmpty) {
    Content("properties\\ranks.txt", "R\n");
    app->LoadTextTables();
    EXPECT_EQ(app->popups, (std::vector<std::string>{"Failed to open properties\\tips.txt",
                                                     "Failed to open properties\\badges.txt",
                                                     "Failed to open properties\\badgeScores.txt"}));
    EXPECT_TRUE(app->mTips.empty());
    EXPECT_EQ(app->mRanks.size(), 1u);
}

TEST_F(Qv3AppConfigsTest, TablesOfTruncatedBinaryAndRandomBytesLoadWithoutHarm) {
    std::mt19937 random(19);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    using namespace std::string_literals; // the literals hold NUL bytes
    const std::string cases[] = {"\xEF\xBB\xBF" "A: 1 / 2,\xC3"s, "\0\0\0:\xFF\xFE/,"s, noise};
    for (const std::string& bytes : cases) {
        for (const char* name : {"tips", "ranks", "badges", "badgeScores"})
            Content(std::string("properties\\") + name + ".txt", bytes);
        app->LoadTextTables();
        EXPECT_EQ(app->mBadgeScores.size(), app->mBadgeScoreBonuses.size());
        for (size_t i = 0; i < app->mBadgeScores.size(); ++i)
            EXPECT_EQ(app->mBadgeScores[i].size(), app->mBadgeScoreBonuses[i].size());
    }
    EXPECT_TRUE(app->popups.empty());
}

TEST_F(Qv3AppConfigsTest, QuestFilesLoadInOrderAndAFailureShowsTheParserError) {
    Content("properties\\quest.cfg", "Quest 'First' Challenge=CLASSIC;\nQuest 'Second' Challenge=ZEN;\n");
    Content("properties\\defaultquest.cfg", "Quest 'Default' Challenge=CLASSIC;\n");
    Content("locales/EN-US/properties/secret.cfg", "Quest 'Local' Challenge=POKER;\n");
    Content("properties\\secret.cfg", "Quest 'Plain' Challenge=POKER;\n");
    app->LoadConfigs();
    ASSERT_NE(app->mQuestConfig, nullptr);
    EXPECT_EQ(app->mQuestConfig->mQuestDataVector.size(), 2u);
    EXPECT_EQ(app->mSecretConfig->mQuestDataVector.at(0).mTitle, L"Local");
    ASSERT_EQ(app->popups.size(), 1u); // speed.cfg is missing
    EXPECT_FALSE(app->popups[0].empty());
    ASSERT_NE(app->mSpeedConfig, nullptr);
    EXPECT_TRUE(app->mSpeedConfig->mQuestDataVector.empty());

    Content("properties\\quest.cfg", std::string("Quest \"Broken\x00\xFF (((", 20));
    app->popups.clear();
    app->LoadConfigs(); // the parsers are made anew
    EXPECT_GE(app->popups.size(), 1u);
    EXPECT_EQ(app->mDefaultQuestConfig->mQuestDataVector.size(), 1u);
}

TEST_F(Qv3AppConfigsTest, HighScoresGetTheDefaultTablesAndTheGeneratorContinuesFromItsOwnDraw) {
    HighScoreMgr scores;
    app->mHighScoreMgr = &scores;
    SRand(77);
    const unsigned long firstDraw = Rand();
    SRand(77);
    app->LoadHighscores();
    SRand(firstDraw);
    const unsigned long expected = Rand();
    SRand(77);
    app->LoadHighscores();
    EXPECT_EQ(Rand(), expected);
    // Six scored modes; Zen has no table.
    EXPECT_EQ(scores.mTables.size(), 6u);
    for (const auto& [heading, table] : scores.mTables) EXPECT_GT(table.mEntries[0].mScore, 0) << ToString(heading);
    app->mHighScoreMgr = nullptr;
}

} // namespace
} // namespace gametest
