/*
 * Feeds descriptor lines to a QuestDataParser and checks what it stores and how it refuses. Each
 * test calls ParseDescriptorLine, then reads mQuestDataVector for the entries or errorText for the
 * reason. Entries pile up over successive calls on one parser, so the tests with many lines build
 * a new parser for each case. The last test swaps picked lines for 3000 mutated ones and checks
 * only rules that hold whatever comes out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/modes/quest/QuestDataParser.h"

namespace {

using namespace Vilo;

TEST(QuestDataParserTest, EntriesKeepTheirKeysTitlesAndFirstValues) {
    QuestDataParser parser;
    // The quoted name becomes Title before the parameters are read, so Title='B' loses to it just
    // as Raze=9 loses to Raze=5. Without a TitleText of its own the entry takes the name for that
    // too.
    ASSERT_TRUE(parser.ParseDescriptorLine(L"quest 'A' Raze=5 Raze=9 Title='B'"));
    // A given TitleText sets mTitle, while Title keeps the name.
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
        // The line's length, 18, 9 or 5, tells which case failed.
        EXPECT_FALSE(parser.ParseDescriptorLine(c.line)) << std::wstring(c.line).size();
        EXPECT_EQ(parser.errorText, c.error);
        EXPECT_TRUE(parser.mQuestDataVector.empty());
    }
    QuestDataParser parser;
    EXPECT_FALSE(parser.ParseDescriptorLine(L"Quest 'A' Raze"));
    EXPECT_TRUE(parser.mQuestDataVector.empty());
}

} // namespace

namespace {

using namespace Vilo;

TEST(QuestDataParserTest, HostileLinesFailWithAMessageAndKeepEarlierEntries) {
    const std::wstring longValue(70000, L'x');
    const struct {
        std::wstring line;
        const wchar_t* error; // a part of the expected message
    } cases[] = {
        {L"Quest 'A' (Raze=1)", L"found a list"},
        {L"Quest 'A' Raze", L"for key Raze"},
        {L"Quest 'A' Raze=(1 2)", L"for key Raze"},
        {L"Quest (A B) Raze=1", L"title"},
        {L"Quest 'A Raze=1", L""},
        {L"Quest 'A' Raze=(1", L""},
        {L"Quest 'A' Raze=1)", L""},
        {std::wstring(L"Quest 'A' \x01\x02\xFFFF=\x7F"), L""},
        {L"Quest 'A' Big=" + longValue, L""},
    };
    for (const auto& c : cases) {
        QuestDataParser parser;
        // A good entry goes in first, to show that a refused line leaves it alone.
        ASSERT_TRUE(parser.ParseDescriptorLine(L"Quest 'Kept' Raze=3"));
        const bool accepted = parser.ParseDescriptorLine(c.line);
        if (!accepted) {
            EXPECT_FALSE(parser.errorText.empty()) << c.line.substr(0, 40);
            // An empty part is found at position 0 of any message, so those cases ask only for
            // some message, and only if the line is refused.
            EXPECT_NE(parser.errorText.find(c.error), std::wstring::npos) << parser.errorText;
        }
        ASSERT_GE(parser.mQuestDataVector.size(), 1u);
        EXPECT_EQ(parser.mQuestDataVector.front().mParams.at("Raze"), L"3");
    }
}

TEST(QuestDataParserTest, QuotedValuesKeepTheirText) {
    QuestDataParser parser;
    // A doubled quote inside single quotes stands for one quote, and the parser itself turns the
    // backslash and t into a tab.
    ASSERT_TRUE(parser.ParseDescriptorLine(L"QUEST \"B\" Raze=\"12abc\" Note='it''s' Tab=\"a\\tb\""));
    ASSERT_EQ(parser.mQuestDataVector.size(), 1u);
    const auto& params = parser.mQuestDataVector[0].mParams;
    EXPECT_EQ(params.at("Raze"), L"12abc");
    EXPECT_EQ(params.at("Note"), L"it's");
    EXPECT_EQ(params.at("Tab"), L"a\tb");
}

TEST(QuestDataParserTest, RandomlyMutatedLinesNeverCrashTheParser) {
    const std::wstring seedLine =
        L"Quest 'Clear forty' Challenge='TIME LIMIT' Goal=\"CLEAR RAZE\" Raze=40, TimeLimit=90; Quest x y=(1)";
    const wchar_t alphabet[] = L"'\"()=,;#\\ \t\r\nQqAz09\x01\xFFFD";
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped.
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        std::wstring line = seedLine;
        const int edits = 1 + static_cast<int>(next() % 6);
        // An erase can empty the line, and next() % 0 would be undefined.
        for (int e = 0; e < edits && !line.empty(); ++e) {
            const size_t at = next() % line.size();
            switch (next() % 3) {
            case 0: line[at] = alphabet[next() % (sizeof(alphabet) / sizeof(wchar_t) - 1)]; break;
            case 1: line.erase(at, 1 + next() % 4); break;
            default: line.insert(at, 1, alphabet[next() % (sizeof(alphabet) / sizeof(wchar_t) - 1)]); break;
            }
        }
        QuestDataParser parser;
        if (!parser.ParseDescriptorLine(line)) {
            EXPECT_FALSE(parser.errorText.empty()) << round;
            continue;
        }
        for (const QuestData& entry : parser.mQuestDataVector) {
            EXPECT_EQ(entry.mParams.count("Title"), 1u);
            EXPECT_EQ(entry.mParams.at("TitleText"), entry.mTitle);
        }
    }
}

} // namespace
