#include <gtest/gtest.h>

#include <string>

#include "game/modes/quest/QuestDataParser.h"

namespace {

using namespace Vilo;

TEST(QuestDataParserTest, EntriesKeepTheirKeysTitlesAndFirstValues) {
    QuestDataParser parser;
    ASSERT_TRUE(parser.ParseDescriptorLine(L"quest 'A' Raze=5 Raze=9 Title='B'"));
    ASSERT_TRUE(parser.ParseDescriptorLine(L"Quest 'Long name' TitleText='Short' Curve=\"b+0,1,0.02,1,####  ~~###\""));
    ASSERT_EQ(parser.mQuestDataVector.size(), 2u);
    const QuestData& first = parser.mQuestDataVector[0];
    EXPECT_EQ(first.mTitle, L"A");
    EXPECT_EQ(first.mParams.at("Title"), L"A");
    EXPECT_EQ(first.mParams.at("TitleText"), L"A");
    EXPECT_EQ(first.mParams.at("Raze"), L"5");
    const QuestData& second = parser.mQuestDataVector[1];
    EXPECT_EQ(second.mTitle, L"Short");
    EXPECT_EQ(second.mParams.at("Title"), L"Long name");
    EXPECT_EQ(second.mParams.at("Curve"), L"b+0,1,0.02,1,####  ~~###");
}

TEST(QuestDataParserTest, BadCommandsFailWithTheirMessage) {
    const struct {
        const wchar_t* line;
        const wchar_t* error;
    } cases[] = {
        {L"Quests 'A' Raze=10", L"Unknown command: Quests"},
        {L"Quest 'A'", L"Not enough params"},
        {L"Quest", L"Not enough params"},
    };
    for (const auto& c : cases) {
        QuestDataParser parser;
        EXPECT_FALSE(parser.ParseDescriptorLine(c.line)) << std::wstring(c.line).size();
        EXPECT_EQ(parser.errorText, c.error);
        EXPECT_TRUE(parser.mQuestDataVector.empty());
    }
    QuestDataParser parser;
    EXPECT_FALSE(parser.ParseDescriptorLine(L"Quest 'A' Raze"));
    EXPECT_TRUE(parser.mQuestDataVector.empty());
}

} // namespace
