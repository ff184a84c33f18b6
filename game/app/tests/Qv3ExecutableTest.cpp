// The game executable run headless over the built content: its help is its
// usage alone, a normal run's console holds warnings and errors only and no
// id, a counted run reaches the main menu and ends by itself with a
// screenshot, two runs get there at the same step and draw the same picture,
// the mouse's walk plays through the menus, a game of every mode is played by
// the mouse to its end, a damaged bundle ends the start-up with the
// resource error, never a hang, and so does a window whose display is gone
// or stops answering.

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <nlohmann/json.hpp>

#include "game/app/tests/ShippedContent.h"
#include "hostkit/testing/BuildPath.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/VirtualDisplay.h"
#include "hostkit/ui/Png.h"
using hostkit::testing::BuildPath;


namespace {

struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Headless, in a window on a virtual X display of its own, or in a window
// on the display the test's environment names.
enum class Display { Headless, Window, Given };

// Whether the machine has no virtual X server for a windowed run (said so).
bool NoVirtualDisplay(Display display) {
    return display != Display::Headless && !hostkit::testing::VirtualDisplay::Available();
}

// How long a run that ends by itself may take before it counts as hung: far
// beyond a loaded machine's run (the real-time walk took over 300 s on two
// cores shared with four busy loops and three other suites).
constexpr int kRunPatience = 900;

// Runs qv3 with its own data folder and the given content folder, headless or
// in a window, with the given host settings file (the content's own when
// empty) and console threshold (QV3_LOG_LEVEL, the default when empty); stops
// it after the given seconds, and kills it 10 s later if it is still there.
GameRun RunGame(const std::string& folder, const std::string& content, const std::string& args,
                Display display = Display::Headless, int seconds = kRunPatience, const std::string& hostSettings = "",
                const std::string& logLevel = "") {
    const std::string log = folder + "/log.txt";
    const std::string launcher =
        display == Display::Headless ? "env QV3_HEADLESS=1"
        : display == Display::Window ? "'" + BuildPath("QV3_ON_DISPLAY") + "' -s '-screen 0 1024x768x24' env -u QV3_HEADLESS"
                                     : "env -u QV3_HEADLESS";
    const std::string settings = (hostSettings.empty() ? "" : " QV3_HOST_SETTINGS='" + hostSettings + "'") +
                                 (logLevel.empty() ? "" : " QV3_LOG_LEVEL=" + logLevel);
    const std::string command = "cd '" + folder + "' && " + launcher + settings + " QV3_DATA_DIR='" + folder +
                                "/data' QV3_CONTENT_DIR='" + content + "' timeout -k 10 " + std::to_string(seconds) + " '" +
                                BuildPath("QV3_EXECUTABLE") + "' " + args + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The width and height of a PNG file, from its header.
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24) return {0, 0};
    const auto word = [&](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
               int(uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

// The content's host settings with the clock virtual, in a window as well,
// and a display refreshed once a second, written into the folder: the game
// runs the update steps of any run and the walk clicks where it would, and
// one frame is drawn and presented for each second of the game where a
// 60 Hz display takes 60. Drawing the frames on the software GL is most of
// what a run costs; a whole game of a mode then takes seconds, not minutes.
std::string SlowDisplaySettings(const std::string& folder, const std::string& content) {
    std::ifstream in(content + "/host/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(settings.is_object()) << content;
    settings["clock"]["virtual"] = true;
    settings["display"]["refreshHz"] = 1;
    const std::string path = folder + "/settings.json";
    std::ofstream(path) << settings.dump();
    return path;
}

class Qv3ExecutableTest : public hostkit::testing::HostTest {
protected:
    // The built content, the consent module off, linked at first use.
    std::string Content() {
        const std::string folder = roots.Data() + "/content-linked";
        if (!std::filesystem::exists(folder)) {
            EXPECT_TRUE(gametest::LinkShippedContent(folder));
        }
        return folder;
    }
};

// A normal run's console: the host's own report lines ("qv3: ...") and
// warnings and errors, marked by their library's level or telling a failure
// (a script that ran out of time on a loaded machine, the host's "no sound
// device" where there is none); never an id (a device id, a user id, a query
// string with ids).
void ExpectAQuietConsole(const std::string& output) {
    static const std::regex marked("^(qv3: |hostkit( \\w+)?: |TRV_(WARN|ERROR|FATAL)>|(WARN|ERROR|FATAL): )|\\bException:");
    static const std::regex id("IDFV|UUID2?-|uuid=|\\b[usa]=[^<,)]");
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_search(line, marked)) << "a line below warning: " << line;
        EXPECT_FALSE(std::regex_search(line, id)) << "an id: " << line;
    }
}


// The debug lines a run printed for its changes of interface state, in order.
std::string StateLines(const std::string& output) {
    std::string lines;
    size_t at = 0;
    while ((at = output.find("qv3: step ", at)) != std::string::npos) {
        const size_t end = output.find('\n', at);
        lines += output.substr(at, end - at) + "\n";
        at = end;
    }
    return lines;
}

// The debug lines a run printed for the stages of its start-up, in order,
// each up to its step (the times after it differ from run to run).
std::string StartUpLines(const std::string& output) {
    static const std::regex said("qv3: start-up: [^\n(]* step \\d+");
    std::string lines;
    for (std::sregex_iterator it(output.begin(), output.end(), said), end; it != end; ++it) lines += it->str() + "\n";
    return lines;
}

// The interface states a walk said it came to, in order, each followed by a space.
std::string WalkStates(const std::string& output) {
    static const std::regex said("qv3: walk: interface state (\\d+) \\([^)]+\\) \\(step");
    std::string states;
    for (std::sregex_iterator it(output.begin(), output.end(), said), end; it != end; ++it)
        states += (*it)[1].str() + " ";
    return states;
}

// The walk's clicks on a dialog that came again as its next action, the
// dialog named by its id and heading: the click before it was not taken (a
// dialog is answered once; tips that follow each other have headings of
// their own). One line each, empty when none.
std::string DialogClicksRepeated(const std::string& output) {
    static const std::regex action("qv3: walk: (click [^\n]*|drag [^\n]*) \\(step \\d+\\)");
    std::string repeated, previous;
    for (std::sregex_iterator it(output.begin(), output.end(), action), end; it != end; ++it) {
        const std::string now = (*it)[1].str();
        if (now == previous && now.find(" of dialog ") != std::string::npos) repeated += (*it)[0].str() + "\n";
        previous = now;
    }
    return repeated;
}

TEST_F(Qv3ExecutableTest, ACountedRunReachesTheMainMenuAndTwoRunsDoSoAtTheSameStepWithTheSamePicture) {
    // A run at the console's own threshold, then two that print their debug
    // lines, the changes of screen among them.
    std::string shots[3], states[3], startUps[3];
    for (int i = 0; i < 3; ++i) {
        const std::string folder = roots.Data() + "/run" + std::to_string(i);
        std::system(("mkdir -p '" + folder + "'").c_str());
        const GameRun run = RunGame(folder, Content(), "--frames 700 --screenshot shot.png", Display::Headless,
                                    kRunPatience, "", i == 0 ? "" : "debug");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        shots[i] = ReadFile(folder + "/shot.png");
        states[i] = StateLines(run.output);
        startUps[i] = StartUpLines(run.output);
        if (i == 0) {
            ExpectAQuietConsole(run.output);
            EXPECT_EQ(states[0], "") << "a change of screen is a debug line";
            EXPECT_EQ(startUps[0], "") << "so is each stage of the start-up";
        }
    }
    // The loader, then the main menu once loading shows complete, where the
    // age gate asks the age first: the new-player screen waits for it.
    EXPECT_NE(states[1].find("interface state 0 (loading)\n"), std::string::npos) << states[1];
    EXPECT_NE(states[1].find("interface state 1 (main menu)\n"), std::string::npos) << states[1];
    EXPECT_EQ(states[1].find("interface state 9 "), std::string::npos) << states[1];
    EXPECT_EQ(states[1], states[2]);
    // The start-up's stages, each at the step it began with, the same in
    // both runs: the loader's smoothing from the step that heard the loading
    // thread's end, its fade, and the menu built with the main-menu state.
    EXPECT_TRUE(std::regex_match(startUps[1], std::regex("qv3: start-up: loading thread done at step 1\n"
                                                         "qv3: start-up: smoothing from step 1\n"
                                                         "qv3: start-up: loader fade from step \\d+\n"
                                                         "qv3: start-up: entrance from step \\d+\n")))
        << startUps[1];
    EXPECT_EQ(startUps[1], startUps[2]);
    const std::regex menuState("step (\\d+) interface state 1 "), entrance("entrance from step (\\d+)");
    std::smatch menuAt, entranceAt;
    ASSERT_TRUE(std::regex_search(states[1], menuAt, menuState)) << states[1];
    ASSERT_TRUE(std::regex_search(startUps[1], entranceAt, entrance)) << startUps[1];
    EXPECT_EQ(menuAt[1], entranceAt[1]);
    EXPECT_EQ(PngSize(shots[0]), (std::pair<int, int>{1024, 768}));
    EXPECT_TRUE(shots[0] == shots[1] && shots[1] == shots[2]) << "the runs drew different pictures";
}

// The walk by the mouse, headless (the same clicks go through SDL in a
// window) with a slow display: the age gate answered, a new player signed in to Game Center,
// Classic from its ball with its help closed, swaps dragged, the pause menu,
// the main menu, then the store, where a pack is bought through the purchase
// sheet; the walk ends the run itself.
TEST_F(Qv3ExecutableTest, TheWalkPlaysThroughTheMenusAndEndsTheRun) {
    const std::string folder = roots.Data() + "/walk";
    std::system(("mkdir -p '" + folder + "'").c_str());
    const GameRun run = RunGame(folder, Content(), "--walk --frames 6000", Display::Headless, kRunPatience,
                                SlowDisplaySettings(folder, Content()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectAQuietConsole(run.output);
    const std::string states = WalkStates(run.output);
    // The pause menu opened while gems fall (resumed, as often as it takes a
    // fall to catch) comes between the game and its leaving by the pause menu.
    EXPECT_TRUE(std::regex_match(states, std::regex("0 1 9 1 18 21 (16 21 )+16 1 19 1 "))) << states << "\n"
                                                                                          << run.output;
    // Each screen is named beside its number.
    for (const char* named : {"interface state 9 (edit profile for a new player) (step",
                              "interface state 16 (pause) (step", "interface state 19 (store) (step"})
        EXPECT_NE(run.output.find(named), std::string::npos) << named << "\n" << run.output;
    EXPECT_NE(run.output.find("qv3: walk: the board is whole after the pause in the middle of a fall"),
              std::string::npos)
        << run.output;
    // The age gate and Game Center's sign-in were answered on their screens.
    EXPECT_NE(run.output.find("qv3: walk: the age gate is answered with 30"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("qv3: walk: click Game Center's Sign In"), std::string::npos) << run.output;
    // In the store a pack was bought through the purchase sheet, and the
    // store's alert answered.
    EXPECT_NE(run.output.find("qv3: walk: click the purchase sheet's Buy"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("qv3: walk: the store's alert says: Purchase Successful!"), std::string::npos)
        << run.output;
    // The three drags were played as moves.
    std::smatch moves;
    const std::regex left("qv3: walk: the game is left through the pause menu after 3 drags, "
                          "the board's moves and matches numbered to (\\d+)");
    ASSERT_TRUE(std::regex_search(run.output, moves, left)) << run.output;
    EXPECT_GE(std::stoi(moves[1]), 3);
    EXPECT_NE(run.output.find("qv3: walk: done"), std::string::npos) << run.output;
    // Every screen on the way finds its art: nothing asks for a resource of a group not loaded.
    EXPECT_EQ(run.output.find("Missing resource"), std::string::npos) << run.output;
}

// What a player does: starts the game as shipped, the consent module on, and
// plays on the real clock, with no counted steps; the walk answers the
// consent form, reaches the main menu, plays and ends the run itself,
// headless and in a window, on a console as quiet as a player's. After its
// last move the board rests until the automatic hint shows: Classic's 15
// seconds of a still, playable board, 1500 steps (the walk sees the arrows
// a step or two after the board starts them). A script's
// screenshot on the way writes the frame showing then, in a window as well,
// where frames are drawn straight to the screen.
TEST_F(Qv3ExecutableTest, TheRealTimeWalkReachesTheMainMenuAndEndsByItself) {
    for (const Display display : {Display::Headless, Display::Window}) {
        const char* name = display == Display::Headless ? "headless" : "window";
        if (NoVirtualDisplay(display)) continue;
        const std::string folder = roots.Data() + "/realtime-" + name;
        std::system(("mkdir -p '" + folder + "'").c_str());
        std::ofstream(folder + "/shot.json") << R"([{"t": 5000, "screenshot": "on-the-way.png"}])";
        const GameRun run = RunGame(folder, BuildPath("QV3_SHIPPED_CONTENT"), "--walk --script shot.json", display);
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        ExpectAQuietConsole(run.output);
        // A condition that lasts through the run is reported once, not at
        // each request it touches.
        for (const std::string lasting : {"[UA] Session ID Error", "Using Default Marketing Throttle implementation"}) {
            size_t times = 0;
            for (size_t at = run.output.find(lasting); at != std::string::npos; at = run.output.find(lasting, at + 1))
                ++times;
            EXPECT_LE(times, 1u) << name << ": " << lasting << "\n" << run.output;
        }
        // How soon the menu took touches, and how soon after it answered the
        // walk's first click by leaving for the next screen (printed, not
        // held to a time: the machine's load sets both).
        std::smatch reached, left;
        ASSERT_TRUE(std::regex_search(run.output, reached, std::regex("qv3: main menu ([0-9.]+) s after start")))
            << name << "\n" << run.output;
        ASSERT_TRUE(std::regex_search(run.output, left, std::regex("qv3: main menu left ([0-9.]+) s after start")))
            << name << "\n" << run.output;
        std::printf("%s: the main menu took touches %s s after start and answered the walk's first click at %s s\n",
                    name, reached[1].str().c_str(), left[1].str().c_str());
        EXPECT_NE(run.output.find("qv3: walk: done"), std::string::npos) << name << "\n" << run.output;
        std::smatch rest;
        ASSERT_TRUE(std::regex_search(run.output, rest, std::regex("qv3: walk: the hint shows after (\\d+) steps at rest")))
            << name << "\n" << run.output;
        EXPECT_GE(std::stoi(rest[1]), 1500) << name << "\n" << run.output;
        EXPECT_LE(std::stoi(rest[1]), 1505) << name << "\n" << run.output;
        const std::string png = ReadFile(folder + "/on-the-way.png");
        const auto shot = hostkit::ui::DecodePng({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
        ASSERT_TRUE(shot.has_value()) << name << ": no screenshot\n" << run.output;
        ASSERT_EQ(shot->width, 1024) << name;
        ASSERT_EQ(shot->height, 768) << name;
        // A drawn screen, not an empty frame of one colour. What it shows
        // five seconds after the start depends on the machine's load: the
        // consent form, or on a loaded machine still the loader's small glow,
        // so every pixel counts.
        std::set<uint32_t> colours;
        for (size_t at = 0; at + 4 <= shot->rgba.size(); at += 4)
            colours.insert(uint32_t(shot->rgba[at]) << 16 | uint32_t(shot->rgba[at + 1]) << 8 | shot->rgba[at + 2]);
        EXPECT_GT(colours.size(), 1u) << name;
    }
}

// A game of each mode played by the mouse, headless and in a window, on the
// virtual clock with a slow display (the real clock is carried by the
// real-time walk above): the walk drags moves until the game shows its
// end-game menu; Zen, which never ends, is left through the pause menu for
// the main menu. On the way the walk opens the pause menu while gems fall and
// resumes.
struct ModeEnd {
    const char* mode;
    const char* last; // the interface states the run ends with, after the game (21)
    const char* end;    // how the walk saw the game end
};

void PrintTo(const ModeEnd& mode, std::ostream* out) { *out << mode.mode; }

class Qv3ModeWalkTest : public Qv3ExecutableTest, public ::testing::WithParamInterface<ModeEnd> {};

TEST_P(Qv3ModeWalkTest, AGameIsPlayedByTheMouseToItsEnd) {
    const ModeEnd& mode = GetParam();
    for (const Display display : {Display::Headless, Display::Window}) {
        const char* name = display == Display::Headless ? "headless" : "window";
        if (NoVirtualDisplay(display)) continue;
        const std::string folder = roots.Data() + "/" + mode.mode + "-" + name;
        std::system(("mkdir -p '" + folder + "'").c_str());
        const GameRun run = RunGame(folder, Content(), std::string("--walk ") + mode.mode, display, kRunPatience,
                                    SlowDisplaySettings(folder, Content()));
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        const std::string states = WalkStates(run.output);
        // The game, then its end (the badges it awarded may come between).
        EXPECT_NE(states.find(" 21 "), std::string::npos) << name << ": " << states;
        EXPECT_TRUE(states.ends_with(mode.last)) << name << ": " << states << "\n" << run.output;
        EXPECT_NE(run.output.find(mode.end), std::string::npos) << name << "\n" << run.output;
        // Moves were played: each drag the walk printed was taken by the game.
        std::smatch moves;
        const std::regex played("qv3: walk: .* after \\d+ drags, the board's moves and matches numbered to (\\d+)");
        ASSERT_TRUE(std::regex_search(run.output, moves, played)) << name << "\n" << run.output;
        EXPECT_GE(std::stoi(moves[1]), 3) << name;
        // Each dialog took the walk's first click on its button.
        EXPECT_EQ(DialogClicksRepeated(run.output), "") << name << "\n" << run.output;
        // The pause taken while gems fell left no cell unfilled once the board was still.
        EXPECT_NE(run.output.find("qv3: walk: the board is whole after the pause in the middle of a fall"),
                  std::string::npos)
            << name << "\n" << run.output;
        EXPECT_NE(run.output.find("qv3: walk: done"), std::string::npos) << name << "\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, Qv3ModeWalkTest,
    ::testing::Values(ModeEnd{"classic", " 3 ", "the game is over after"},
                      ModeEnd{"zen", " 21 16 1 ", "left through the pause menu after"},
                      ModeEnd{"diamondmine", " 3 ", "the time is up after"},
                      ModeEnd{"butterflies", " 3 ", "the game is over after"},
                      ModeEnd{"lightning", " 3 ", "the time is up after"},
                      ModeEnd{"icestorm", " 3 ", "the game is over after"},
                      ModeEnd{"poker", " 3 ", "the game is over after"}),
    [](const ::testing::TestParamInfo<ModeEnd>& info) { return std::string(info.param.mode); });

// A game run in a window whose display cannot be had or stops answering
// says so on its console and ends with a failure instead of running on
// unseen or waiting: a display no server holds, a server that stopped before
// the game started, and one that stops once the game is under way (whichever
// call to the server the game is in then). The answer limit is the host
// setting's; the run's own limit, 120 s, is far beyond it.
TEST_F(Qv3ExecutableTest, AGameWhoseDisplayIsGoneOrStopsAnsweringSaysSoAndEnds) {
    if (NoVirtualDisplay(Display::Window)) return;
    const std::string folder = roots.Data() + "/lost-display";
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::ifstream in(Content() + "/host/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    settings["display"]["answerSeconds"] = 3;
    std::ofstream(folder + "/settings.json") << settings.dump();
    const char* before = std::getenv("DISPLAY");
    const std::string kept = before ? before : "";
    const struct {
        const char* name;
        double stopAfterSeconds; // < 0: no server at all
        const char* said;
    } cases[] = {
        {"no server", -1, "hostkit: no window could be made on display "},
        {"stopped before the start", 0, "has not answered for 3 s"},
        {"stopped while running", 4, "has not answered for 3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostkit::testing::VirtualDisplay server;
        ASSERT_FALSE(server.DisplayName().empty());
        // A display number far past any server's when there is to be none.
        setenv("DISPLAY", c.stopAfterSeconds < 0 ? ":65531" : server.DisplayName().c_str(), 1);
        if (c.stopAfterSeconds == 0) server.Stop();
        std::thread stopper([&] {
            if (c.stopAfterSeconds <= 0) return;
            std::this_thread::sleep_for(std::chrono::duration<double>(c.stopAfterSeconds));
            server.Stop();
        });
        const GameRun run = RunGame(folder, Content(), "", Display::Given, 120, folder + "/settings.json");
        stopper.join();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    if (before) setenv("DISPLAY", kept.c_str(), 1); else unsetenv("DISPLAY");
}

// A returning player as the game meets them at its start: the data folder a
// first run wrote when its player accepted the terms (the consent log's
// notice entry, on the terms' version then), started again under the same
// terms, under newer ones, and as a hand-edited folder whose entry names
// version 0, which is no version: the consent form's notice says what the
// log holds.
TEST_F(Qv3ExecutableTest, AReturningPlayerIsToldTheTermsChangedOnlyWhenTheyAcceptedAnOlderVersion) {
    const std::string shipped = BuildPath("QV3_SHIPPED_CONTENT");
    const std::string first = roots.Data() + "/first";
    std::system(("mkdir -p '" + first + "'").c_str());
    const std::string notice = "qv3: walk: click the consent form's notice Accept under ";
    const GameRun run = RunGame(first, shipped, "--walk --frames 300");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find(notice + "'Welcome to Quorvin'"), std::string::npos) << run.output;
    const std::string prefs = "/data/Library/Preferences/standard.json";
    const nlohmann::json written = nlohmann::json::parse(ReadFile(first + prefs), nullptr, false);
    ASSERT_TRUE(written.is_object()) << ReadFile(first + prefs);
    const std::string log = written["pim_log"].value("v", "");
    ASSERT_NE(log.find(R"("type": "NOTICE", "version": 1})"), std::string::npos) << log;

    // The shipped terms again, with their version raised, or the log's notice at 0.
    const std::string newer = roots.Data() + "/newer-terms";
    std::system(("mkdir -p '" + newer + "' && cp -rs '" + shipped + "/.' '" + newer + "/'").c_str());
    const std::string meta = "/UlqCentralServices.bundle/consentformMeta.json";
    nlohmann::json versions = nlohmann::json::parse(ReadFile(shipped + meta), nullptr, false);
    ASSERT_EQ(versions.value("noticeVersion", 0), 1);
    versions["noticeVersion"] = 2;
    std::filesystem::remove(newer + meta); // the link, not the built file
    std::ofstream(newer + meta) << versions.dump();
    nlohmann::json edited = written;
    const std::string entry = R"("type": "NOTICE", "version": )";
    edited["pim_log"]["v"] = std::regex_replace(log, std::regex(entry + "1"), entry + "0");

    struct Case {
        const char* what;
        std::string content;
        const nlohmann::json& data;
        const char* heading; // none: the notice is not shown
    };
    const Case cases[] = {
        {"the same terms", shipped, written, nullptr},
        {"newer terms", newer, written, "'Our terms have changed'"},
        {"version 0 in the log", shipped, edited, "'Welcome to Quorvin'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = roots.Data() + "/again" + std::to_string(n++);
        std::system(("mkdir -p '" + folder + "' && cp -r '" + first + "/data' '" + folder + "/'").c_str());
        std::ofstream(folder + prefs) << c.data.dump();
        const GameRun again = RunGame(folder, c.content, "--walk --frames 300");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        if (c.heading != nullptr)
            EXPECT_NE(again.output.find(notice + c.heading), std::string::npos) << again.output;
        else
            EXPECT_EQ(again.output.find("the consent form's notice"), std::string::npos) << again.output;
    }
}

TEST_F(Qv3ExecutableTest, HelpListsTheOptionsAloneAndAnUnknownOptionIsRefused) {
    const std::string folder = roots.Data() + "/options";
    std::system(("mkdir -p '" + folder + "'").c_str());
    const GameRun help = RunGame(folder, Content(), "--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--frames", "--screenshot", "--script", "--walk", "--walk MODE", "lightning", "-768", "-webroot"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option << "\n" << help.output;
    // The usage alone: no library writes before it or after it.
    EXPECT_EQ(help.output.rfind("usage: qv3 [--frames N]", 0), 0u) << help.output;
    std::istringstream lines(help.output);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
        EXPECT_TRUE(line.rfind("  ", 0) == 0 || line == "switches of the game:") << "not usage: " << line;
    struct Case {
        const char* args;
        const char* message;
    };
    const Case refused[] = {{"--fast", "unknown option --fast"},
                            {"-768 --frames 5 -x", "unknown option -x"},
                            {"--frames", "--frames needs a value"},
                            {"--frames none", "--frames needs a positive number"},
                            {"-webroot", "-webroot needs a value"},
                            {"--walk golf", "--walk: no mode named golf"},
                            {"-wide", "unknown option -wide"}, // no 16:10 layout to show
                            {"stray", "unexpected argument stray"}};
    // A refused start writes nothing: its data folder is left as it was,
    // absent or empty.
    const std::string data = folder + "/data";
    for (const Case& c : refused)
        for (const bool emptyBefore : {false, true}) {
            std::filesystem::remove_all(data);
            if (emptyBefore) std::filesystem::create_directory(data);
            const GameRun run = RunGame(folder, Content(), c.args, Display::Headless, kRunPatience, "", "debug");
            EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
            EXPECT_EQ(run.output.find("interface state"), std::string::npos) << c.args << ": the game started";
            EXPECT_EQ(std::filesystem::exists(data), emptyBefore) << c.args;
            if (emptyBefore) {
                EXPECT_TRUE(std::filesystem::is_empty(data)) << c.args << ": the refused start wrote";
            }
        }
    EXPECT_EQ(help.output.find("-wide"), std::string::npos) << help.output;

    // "-version" shows its four lines, the last two with the number and the
    // date the build stamped into the executable, and ends the run before
    // the game starts.
    std::istringstream stamp(BuildPath("QV3_BUILD_STAMP"));
    std::string number, date;
    stamp >> number >> date;
    const GameRun version = RunGame(folder, Content(), "-version", Display::Headless, kRunPatience, "", "debug");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_NE(version.output.find("Version Info\nProduct: Quorvin3 iOS\nVersion: "), std::string::npos)
        << version.output;
    EXPECT_NE(version.output.find("\nBuild Num: " + number + "\nBuild Date: " + date + "\n"), std::string::npos)
        << version.output;
    EXPECT_EQ(version.output.find("interface state"), std::string::npos) << "the game started";
}

TEST_F(Qv3ExecutableTest, AMissingOrTruncatedBundleEndsTheStartUpWithTheResourceError) {
    const std::string content = roots.Data() + "/content";
    std::system(("mkdir -p '" + content + "' && cp -r '" + BuildPath("QV3_SHIPPED_CONTENT") + "/.' '" + content + "'").c_str());
    const std::string bundle = ReadFile(content + "/main.rsb");
    struct Case {
        const char* name;
        std::string bytes;
        bool present;
    };
    const Case cases[] = {{"missing", "", false}, {"truncated", bundle.substr(0, bundle.size() / 3), true},
                          {"header only", bundle.substr(0, 64), true}};
    for (const Case& c : cases) {
        std::remove((content + "/main.rsb").c_str());
        if (c.present) std::ofstream(content + "/main.rsb", std::ios::binary) << c.bytes;
        const std::string folder = roots.Data() + "/" + c.name;
        std::system(("mkdir -p '" + folder + "'").c_str());
        const GameRun run = RunGame(folder, content, "--frames 20");
        EXPECT_EQ(run.exitCode, 0) << c.name << ": the start-up hung or crashed\n" << run.output;
        // The fatal resource error is shown, and it ended the program before any frame.
        const bool shown = run.output.find("resource not found") != std::string::npos ||
                           run.output.find("could not be loaded") != std::string::npos;
        EXPECT_TRUE(shown) << c.name << "\n" << run.output;
    }
}

} // namespace
