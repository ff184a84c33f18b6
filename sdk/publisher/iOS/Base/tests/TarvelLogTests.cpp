#include "TarvelTestSupport.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

class TarvelLogTest : public SdkTest {
protected:
    void WritePlist(const std::string& json) { roots.WriteContent("TarvelLog.json", json); }

    // A log of its own that has connected to the test's core.
    std::unique_ptr<TarvelLogImpl> Connected() {
        auto log = std::make_unique<TarvelLogImpl>();
        log->connectToCore(core.get());
        Lines();
        return log;
    }
};

struct Source : TarvelLogSource {
    std::string getLogSourceTitle() override { return "LocalNotifications"; }
};
struct Untitled {};

TEST_F(TarvelLogTest, LineShapesAndLevelNames) {
    WritePlist(R"({"Level":"all"})");
    auto log = Connected();
    log->writeContent(200, "LocalNotifications", "restore");
    log->writeContent(500, "", "abc");
    log->writeContent(250, "t", "x");
    log->writeContent(700, "", "s");
    Source source;
    log->writeSource(200, source, "%s", "restore");
    log->writeSource(100, Untitled{}, "%d", 7);
    log->write(300, "%s", "plain");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TRV_DEBUG>LocalNotifications> restore", "TRV_ERROR> abc",
                                                 "TRV(250)>t> x", "TRV(700)> s",
                                                 "TRV_DEBUG>LocalNotifications> restore",
                                                 "TRV_VERBOSE>(anonymous namespace)::Untitled> 7", "TRV_INFO> plain"}));
    log->setThresholdLevel(200);
    log->writeSource(200, Untitled{}, "%d", 7); // no class name above verbose
    log->writeTitle(100, "T", "dropped");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TRV_DEBUG> 7"}));
}

TEST_F(TarvelLogTest, LevelsFromThePlistAndTheCore) {
    struct Case {
        const char* plist; // nullptr: no file
        const char* info;
        int64_t level;
    };
    for (const Case& c : {Case{R"({"Level":"Warn"})", "{}", 400}, Case{R"({"Level":250})", "{}", 250},
                          Case{R"({"Level":"silent"})", "{}", 700}, Case{R"({"Level":"loud"})", "{}", 500},
                          Case{R"({"Level":true})", R"({"TarvelConfiguration":"int"})", 100},
                          Case{nullptr, R"({"TarvelConfiguration":"stage"})", 100},
                          Case{nullptr, R"({"TarvelConfiguration":"live"})", 500},
                          // Damaged files read as no file.
                          Case{"{\"Level\":", R"({"TarvelConfiguration":"int"})", 100},
                          Case{"[\"Level\",\"warn\"]", "{}", 500}, Case{"\xff\xfe", "{}", 500}}) {
        SCOPED_TRACE(c.plist ? c.plist : "no plist");
        WriteInfo(c.info);
        if (c.plist)
            WritePlist(c.plist);
        else
            hostkit::fs::Remove(roots.Content() + "/TarvelLog.json");
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        auto log = Connected();
        EXPECT_EQ(log->thresholdLevel(), c.level);
    }
    TarvelLogImpl unattached;
    unattached.configure();
    EXPECT_EQ(unattached.thresholdLevel(), 500);
}

TEST_F(TarvelLogTest, LongLinesAreCutAboveVerbose) {
    WritePlist(R"({"Level":"error"})");
    auto log = Connected();
    std::vector<std::string> notices = Lines();
    log->writeContent(500, "", std::string(1010 - 11, 'x')); // "TRV_ERROR> " + 999 = 1010
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "TRV_ERROR> " + std::string(989, 'x') + "... and 10 chars more");

    WritePlist(R"({"Level":"verbose","MessageLengthLimit":5})");
    log->configure();
    Lines();
    log->writeContent(500, "", std::string(2000, 'y'));
    EXPECT_EQ(Lines()[0].size(), 2011u);
}

TEST_F(TarvelLogTest, ItsOwnNoticesFollowTheLevel) {
    WritePlist(R"({"Level":"warn"})");
    TarvelLogImpl log;
    log.connectToCore(core.get());
    EXPECT_EQ(Lines(), std::vector<std::string>{}); // no level, size-limit or file notice at warn
    hostkit::fs::MakeFolders(hostkit::fs::DocumentsDir() + "/taken");
    WritePlist(R"({"Level":"warn","File":"taken"})");
    log.configure();
    EXPECT_TRUE(Contains(Lines(), "TRV LOG> Cannot create a log file at path")); // a failure is a warning
    WritePlist(R"({"Level":"info"})");
    log.configure();
    const std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Contains(lines, "TRV LOG> Log level(300)"));
    EXPECT_TRUE(Contains(lines, "TRV LOG> Default message size limit 1000"));
}

TEST_F(TarvelLogTest, EntriesBeforeTheCoreAreFlushedInOrder) {
    WritePlist(R"({"Level":"info"})");
    TarvelLogImpl log;
    EXPECT_EQ(log.thresholdLevel(), 300); // the configured level from the first entry
    std::vector<std::string> seen;
    log.setLogCallback([&](int64_t, const std::string&, const std::string& c) { seen.push_back(c); });
    log.writeContent(100, "", "dropped");
    log.writeContent(300, "", "first");
    log.writeContent(600, "", "second");
    EXPECT_TRUE(Lines().empty());
    WritePlist(R"({"Level":"error"})");
    log.connectToCore(core.get());
    const std::vector<std::string> lines = Lines();
    EXPECT_FALSE(Contains(lines, "TRV_VERBOSE> dropped"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "TRV_INFO> first"); // below the new threshold, kept
    EXPECT_EQ(lines.back(), "TRV_FATAL> second");
    EXPECT_TRUE(seen.empty()); // the callback hears only direct entries
    log.writeContent(500, "", "third");
    EXPECT_EQ(seen, (std::vector<std::string>{"third"}));
}

TEST_F(TarvelLogTest, FileLinesAndTheGuardTimer) {
    WritePlist(R"({"Level":"debug","File":"tarvel.log","MaxFileSize":1,"FileCheckInterval":10})");
    auto log = Connected();
    const std::string path = hostkit::fs::DocumentsDir() + "/tarvel.log";
    ASSERT_EQ(log->getLogFilePath(), path);
    log->writeContent(300, "T", "hello");
    std::optional<hostkit::fs::Bytes> bytes = hostkit::fs::ReadFile(path);
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    EXPECT_TRUE(std::regex_match(
        text, std::regex(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] TRV_INFO>T> hello\n)")))
        << text;

    for (int i = 0; i < 30; ++i)
        log->writeContent(300, "T", std::string(40, 'z'));
    EXPECT_GT(hostkit::fs::Stat(path).size, 1024u);
    hostkit::clock::testing::Advance(9000);
    EXPECT_GT(hostkit::fs::Stat(path).size, 1024u);
    hostkit::clock::testing::Advance(1000);
    EXPECT_EQ(hostkit::fs::Stat(path).size, 0u);

    log->suspend(); // no guard while suspended
    for (int i = 0; i < 30; ++i)
        log->writeContent(300, "T", std::string(40, 'z'));
    hostkit::clock::testing::Advance(20000);
    EXPECT_GT(hostkit::fs::Stat(path).size, 1024u);
    log->resume(); // checks at once
    EXPECT_EQ(hostkit::fs::Stat(path).size, 0u);
}

TEST_F(TarvelLogTest, FileNamesStayInsideTheDocumentsFolder) {
    for (const char* name : {"../outside.log", "/etc/x.log", "a/../../b.log"}) {
        SCOPED_TRACE(name);
        WritePlist(std::string(R"({"Level":"debug","File":")") + name + "\"}");
        auto log = Connected();
        EXPECT_FALSE(log->getLogFilePath());
    }
    EXPECT_FALSE(hostkit::fs::Stat(roots.Data() + "/outside.log").exists);
    WritePlist(R"({"Level":"debug","File":"logs/in.log"})");
    hostkit::fs::MakeFolders(hostkit::fs::DocumentsDir() + "/logs");
    auto log = Connected();
    EXPECT_EQ(log->getLogFilePath(), hostkit::fs::DocumentsDir() + "/logs/in.log");
    // Dropping the file name turns file logging off.
    WritePlist(R"({"Level":"debug"})");
    log->configure();
    EXPECT_FALSE(log->getLogFilePath());
    EXPECT_TRUE(Contains(Lines(), "TRV LOG: Disable log to file since no filename provided"));
}

} // namespace
