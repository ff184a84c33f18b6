// The start-critical data checks over a small staged folder: a complete set
// passes, and each broken mode entry is reported naming its file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/contentgen/Configs.h"

namespace {

namespace fs = std::filesystem;

// Eight rows of eight cells written in mixed ways, 64 cells in all. Spaces do not mark cells, and
// a letter belongs to the digit before it: "1 2 1M 2 2 2M 2 1" is one row of eight, and so is the
// last run of 0R.
const char* const kGrid = "00000000 00000000 00000000 00000000 11111111 1 2 1M 2 2 2M 2 1 2 2R 2 3 3 2 2R 2 0R0R0R0R0R0R0R0R";

// The four mode entries, the Diamond Mine one with the given keys.
std::string Secret(const std::string& digKeys)
{
    // The order of the entries matters, since the check names an entry by its position from 0. The
    // given keys land in the last entry, before its closing semicolon.
    return "Quest 'Poker' Challenge=POKER Hands=15;\n"
           "Quest 'Butterflies' Challenge=BUTTERFLIES Goal='CATCH BUTTERFLIES';\n"
           "Quest 'Ice Storm' Challenge=INFERNO;\n"
           "Quest 'Diamond Mine' Challenge=DIG Goal=DIG " + digKeys + ";\n";
}

class StagedData {
public:
    // The process id keeps test processes running at once apart. Within one process every stage
    // gets the same path, so one must be destroyed before the next is built.
    explicit StagedData(const std::string& secret)
        : mRoot(fs::path(::testing::TempDir()) / ("contentgen-configs-" + std::to_string(getpid())))
    {
        // Must come before the first Write, because opening an output stream does not create
        // missing folders.
        fs::create_directories(mRoot / "properties");
        Write("quest.cfg", "Quest 'One' Challenge='TIME LIMIT' Goal='CLEAR RAZE' Raze=40 TimeLimit=90;\n");
        Write("defaultquest.cfg", "Quest 'One' Challenge='TIME LIMIT' Goal='CLEAR RAZE' Raze=40 TimeLimit=90;\n");
        Write("speed.cfg", "Quest 'Lightning' TimeLimit=60;\n");
        Write("secret.cfg", secret);
        Write("ranks.txt", "Novice\n");
        std::string badges, scores;
        for (int id = 0; id < 24; ++id) {
            badges += "Badge" + std::to_string(id) + ": text\n";
            // These four badges get a single score and the others four: "Badge7: 1" but "Badge0: 1
            // / 2 / 3 / 4".
            const bool single = id == 7 || id == 8 || id == 9 || id == 21;
            scores += "Badge" + std::to_string(id) + (single ? ": 1\n" : ": 1 / 2 / 3 / 4\n");
        }
        Write("badges.txt", badges);
        Write("badgeScores.txt", scores);
    }
    ~StagedData() { fs::remove_all(mRoot); }
    std::string Root() const { return mRoot.string(); }

private:
    // The temporary stream closes at the end of the statement, so the text is on disk when this
    // returns.
    void Write(const std::string& name, const std::string& text) { std::ofstream(mRoot / "properties" / name) << text; }
    fs::path mRoot;
};

TEST(ConfigsTest, CheckDataReportsModeEntriesTheGameCannotPlay)
{
    // Quoted because the layout itself contains spaces.
    const std::string grids = std::string("Grids=\"") + kGrid + "\"";
    struct Case {
        const char* what;
        std::string secret;
        std::string problem; // empty: passes
    };
    const std::string limit = "properties/secret.cfg: Diamond Mine's TimeLimit must be above 0";
    const std::string layout = "properties/secret.cfg: Diamond Mine's Grids must hold whole rows of 8 cells, at least 8 rows";
    // The layout cases break one half of the rule each: seven rows are 56 cells, whole rows but
    // too few, while the cut row makes 68, enough rows but 4 cells over.
    const Case cases[] = {
        {"complete", Secret("TimeLimit=90 " + grids), ""},
        {"no time limit", Secret(grids), limit},
        {"time limit 0", Secret("TimeLimit=0 " + grids), limit},
        {"no layout", Secret("TimeLimit=90"), layout},
        {"seven rows", Secret("TimeLimit=90 Grids=\"00000000 00000000 00000000 00000000 00000000 00000000 00000000\""), layout},
        {"a row cut short", Secret("TimeLimit=90 Grids=\"" + std::string(kGrid) + " 0000\""), layout},
        {"modes out of order",
         "Quest 'Butterflies' Challenge=BUTTERFLIES;\nQuest 'Poker' Challenge=POKER Hands=15;\nQuest 'Ice Storm' "
         "Challenge=INFERNO;\nQuest 'Diamond Mine' Challenge=DIG TimeLimit=90 " + grids + ";\n",
         "properties/secret.cfg: entry 0 must be Challenge=POKER"},
    };
    for (const Case& c : cases) {
        StagedData stage(c.secret);
        const std::vector<std::string> problems = contentgen::CheckData(stage.Root());
        if (c.problem.empty()) {
            EXPECT_EQ(problems, std::vector<std::string>{}) << c.what;
        } else {
            // Only the expected message has to be present, word for word, as one broken entry may
            // lead to further problems.
            EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
                << c.what << ": " << ::testing::PrintToString(problems);
        }
    }
}

} // namespace
