// The way from the start to a main menu that takes a player's touches, with
// the game's executable run as a player runs it over the built content:
// headless and in a window (on a virtual X display of its own, 1024x768),
// with a player saved beforehand (two headless walks through the game save
// one and answer the system's tracking question, as bench/idle_cpu.sh does)
// and with a new one (no data at all: the walk answers the consent form and
// the age, names the player and signs in to Game Center).
//
// Each run reads the game's own start-up report (its debug lines, each with
// the step, the game's clock and the real time since the start) and prints
// every stage beside what its steps give at the game's update length:
//   - the loading thread, from the start until its end is heard;
//   - the consent answer and the partner logos where they come after it
//     (a new player's consent form, answered by the walk);
//   - the smoothing after it: the loader's progress closes the layout's
//     LOADING_SMOOTH_STEP of its gap to the loading thread's each update and
//     fades from 0.995, so from the value it shows when the thread ends it
//     takes a known count of updates;
//   - the loader's fade to half, after which the menu is built and shown;
//   - the entrance: the mode buttons' delay and their container's show,
//     whichever is longer;
//   - what is left until the menu takes touches (a screen over it: the new
//     player's, Game Center's sign-in).
// Each stage also shows its steps the game held (it ran none of its updates
// while a full-screen ad was up or the answer to the main menu's
// interstitial was pending: the ads module answers a suppressed show on its
// own thread) and the clock's time that ran no step at all.
// The time after the loading thread is set against the smoothing, fade and
// entrance its steps give, in real time and on the game's clock; a figure
// over 1 is time the steps do not ask for. In a window the game's clock is
// the real one. Headless it is virtual: it moves only while the game waits,
// so there it gives the steps' own time, and the real time over it is the
// drawing of the frames (sixty to each second of the clock), which the
// machine's load sets. The manual time of a run is the real time until the
// menu takes touches.
//
// Run by hand after building the benchmark (it builds the game and the
// content with it), pinned as a player's machine is, for example
//   LP_NUM_THREADS=2 taskset -c 13,14 build/bench/bench_game_startup
// The figure measured at 69446974 is printed with the runs, so that a later
// change shows against it.

#include <benchmark/benchmark.h>

#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <system_error>

#include "framework/foundation/CurvedVal.h"
#include "game/board/LayoutConstants.h"
#include "game/board/PreCalculatedCurvedValManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "hostkit/testing/BuildPath.h"

namespace {

using hostkit::testing::BuildPath;
using Vilo::CurvedVal;
using Vilo::MainMenu;
using Vilo::MainMenuScrollContainer;

enum class Display { Headless, Window };
enum class Player { Saved, New };

// The updates the loader's smoothed progress takes from the value s to
// 0.995 with the loading thread done (its progress 1), the step that starts
// the loader's fade counted.
int SmoothingSteps(float s) {
    int steps = 0;
    for (; s < 0.995f && steps < 100000; ++steps) s += (1.0f - s) * Vilo::LOADING_SMOOTH_STEP;
    return steps;
}

// The game's table of curves, its built-in entries set.
struct CurveTable : Vilo::PreCalculatedCurvedValManager {
    CurveTable() { CalculateAllCurvedVals(); }
};

// A curve of the game's table, as the menus copy it.
CurvedVal TableCurve(int entry) {
    static const CurveTable table;
    return table.mCurvedVals[entry];
}

// The updates of the loader's fade-out until it is at half, where its logo,
// ring and tip have gone to black and the menu follows.
int LoaderFadeSteps() {
    CurvedVal fade = TableCurve(MainMenu::kLoaderFadeCurve);
    int steps = 1;
    while (steps < 100000 && fade.GetOutVal(fade.mInMin + static_cast<float>(steps) * fade.mInIncrement) > 0.5f)
        ++steps;
    return steps;
}

// The updates after the step that builds the menu until its mode buttons
// have come in: their entrance delay runs out and their container finishes
// its show curve, side by side. The building step is the container's first
// update already.
int EntranceSteps() {
    CurvedVal show = TableCurve(MainMenuScrollContainer::kShowCurve);
    return std::max(MainMenuScrollContainer::kEntranceDelay, show.GetLengthInUpdates());
}

// One line of the game's start-up report.
struct Mark {
    int step = -1;
    int held = 0; // steps held so far: the game ran none of its updates in them
    double clock = 0;
    double wall = 0;
    float smoothed = 0;
    bool Seen() const { return step >= 0; }
};

struct StartUp {
    Mark loaded;                        // the loading thread's end, heard
    std::map<std::string, Mark> stages; // each of the menu's stages, from its first step
    Mark usable;                        // the menu takes touches
    int stepMs = 0;
    std::string output;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A number of the report: the whole of the text, within the range of T.
template <typename T>
bool ReadNumber(const std::string& text, T* value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && stop == end;
}

// Runs the game from the data folder until its main menu takes touches, then
// ends it; the whole run is held to three minutes.
StartUp RunGame(const std::string& folder, Display display, Player player) {
    static const std::regex line("qv3: start-up: (.+) (?:at|from) step (\\d+) \\(clock ([0-9.]+) s, ([0-9.]+) s after "
                                 "start, smoothed progress ([0-9.]+), (\\d+) steps held(?:, (\\d+) ms a step)?\\)");
    const std::string pidFile = folder + "/pid";
    std::string command = "cd " + Quoted(folder) + " && env " +
                          (display == Display::Headless ? "QV3_HEADLESS=1" : "-u QV3_HEADLESS") +
                          " QV3_LOG_LEVEL=debug DBUS_SESSION_BUS_ADDRESS=disabled: QV3_DATA_DIR=" +
                          Quoted(folder + "/data") + " QV3_CONTENT_DIR=" +
                          Quoted(BuildPath("QV3_SHIPPED_CONTENT_DIR")) + " ";
    if (display == Display::Window) command += Quoted(BuildPath("QV3_ON_DISPLAY")) + " -s '-screen 0 1024x768x24' ";
    command += "sh -c 'echo $$ > \"$0\"; exec timeout -k 10 180 \"$@\"' " + Quoted(pidFile) + " " +
               Quoted(BuildPath("QV3_EXECUTABLE")) + (player == Player::New ? " --walk" : "") + " 2>&1";
    StartUp run;
    std::FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
        const std::string text = buffer;
        run.output += text;
        std::smatch found;
        if (!std::regex_search(text, found, line)) continue;
        Mark mark;
        int stepMs = 0;
        if (!ReadNumber(found[2], &mark.step) || !ReadNumber(found[6], &mark.held) ||
            !ReadNumber(found[3], &mark.clock) || !ReadNumber(found[4], &mark.wall) ||
            !ReadNumber(found[5], &mark.smoothed) || (found[7].matched && !ReadNumber(found[7], &stepMs))) {
            std::fprintf(stderr, "the start-up report's line cannot be read, and is left out: %s", text.c_str());
            continue;
        }
        const std::string what = found[1];
        if (what == "loading thread done") {
            run.loaded = mark;
            if (found[7].matched) run.stepMs = stepMs;
        } else if (what == "main menu takes touches") {
            run.usable = mark;
            // Reached: the run ends here (the timeout passes the signal on to the game).
            std::ifstream pid(pidFile);
            if (int id = 0; pid >> id && id > 0) kill(id, SIGTERM);
        } else if (!run.stages.count(what)) {
            run.stages[what] = mark;
        }
    }
    pclose(out);
    return run;
}

// A data folder with a player saved by two headless walks through the game:
// the first saves the player, the second answers the system's tracking
// question that the start after the consent form asks. Made once.
const std::string& SavedPlayerData() {
    static const std::string data = [] {
        const std::string folder = std::string(std::getenv("QV3_DATA_DIR")) + "/saved-player/data";
        std::filesystem::create_directories(folder);
        for (int walk = 0; walk < 2; ++walk) {
            const std::string command = "env QV3_HEADLESS=1 DBUS_SESSION_BUS_ADDRESS=disabled: QV3_DATA_DIR=" +
                                        Quoted(folder) + " QV3_CONTENT_DIR=" +
                                        Quoted(BuildPath("QV3_SHIPPED_CONTENT_DIR")) + " timeout -k 10 600 " +
                                        Quoted(BuildPath("QV3_EXECUTABLE")) + " --walk > /dev/null 2>&1";
            if (std::system(command.c_str()) != 0) return std::string();
        }
        return folder;
    }();
    return data;
}

// What one run's stages took, in seconds of real time, and what their steps give.
struct Stages {
    double thread = 0, consent = 0, smoothing = 0, fade = 0, entrance = 0, left = 0, afterThread = 0, stepsGive = 0;
    // The same on the game's clock, which headless is virtual: it stands
    // still while a frame draws, so there the real time over it is drawing.
    double afterThreadClock = 0, consentClock = 0;
};

// Prints one run's stages beside their steps; false when the report misses a stage.
bool PrintRun(const char* name, int number, const StartUp& run, Stages& stages) {
    const auto stage = [&](const char* what) {
        const auto found = run.stages.find(what);
        return found == run.stages.end() ? Mark{} : found->second;
    };
    const Mark fade = stage("loader fade"), entrance = stage("entrance"), in = stage("menu in");
    Mark smoothing = stage("smoothing");
    if (!run.loaded.Seen() || !smoothing.Seen() || !fade.Seen() || !entrance.Seen() || !in.Seen() || !run.usable.Seen() ||
        run.stepMs <= 0)
        return false;
    // The smoothing after the thread starts where the later of the two left it.
    if (smoothing.step < run.loaded.step) smoothing = run.loaded;
    const double step = run.stepMs / 1000.0;
    const int smoothingGive = SmoothingSteps(smoothing.smoothed), fadeGive = LoaderFadeSteps(),
              entranceGive = EntranceSteps();
    stages.thread = run.loaded.wall;
    stages.consent = smoothing.wall - run.loaded.wall;
    stages.smoothing = fade.wall - smoothing.wall;
    stages.fade = entrance.wall - fade.wall;
    stages.entrance = in.wall - entrance.wall;
    stages.left = run.usable.wall - in.wall;
    stages.afterThread = run.usable.wall - run.loaded.wall;
    stages.afterThreadClock = run.usable.clock - run.loaded.clock;
    stages.consentClock = smoothing.clock - run.loaded.clock;
    stages.stepsGive = (smoothingGive + fadeGive + entranceGive) * step;

    std::printf("%s, run %d: the main menu takes touches %.2f s after start (game clock %.2f s), %d ms a step\n", name,
                number, run.usable.wall, run.usable.clock, run.stepMs);
    std::printf("  %-34s %8s %8s %7s %6s %9s %7s %8s %10s %10s\n", "stage", "real s", "clock s", "steps", "held",
                "dropped s", "give", "give s", "real/give", "clock/give");
    // Held: steps in which the game ran none of its updates (a full-screen
    // ad up, or the answer to the main menu's interstitial still pending).
    // Dropped: the clock's time that ran no step at all (a backlog the game
    // cleared after a long frame, a frame over the 200 ms it catches up; for
    // the loading thread also the launch before the first step).
    const auto row = [&](const std::string& what, const Mark& from, const Mark& to, int give) {
        std::printf("  %-34s %8.3f %8.3f %7d %6d %9.3f", what.c_str(), to.wall - from.wall, to.clock - from.clock,
                    to.step - from.step, to.held - from.held, to.clock - from.clock - (to.step - from.step) * step);
        if (give > 0)
            std::printf(" %7d %8.3f %10.2f %10.2f", give, give * step, (to.wall - from.wall) / (give * step),
                        (to.clock - from.clock) / (give * step));
        std::printf("\n");
    };
    row("loading thread", Mark{0, 0, 0, 0, 0}, run.loaded, -1);
    row("consent and logos after it", run.loaded, smoothing, -1);
    char from[64];
    std::snprintf(from, sizeof from, "smoothing from %.4f", smoothing.smoothed);
    row(from, smoothing, fade, smoothingGive);
    row("loader fade to half", fade, entrance, fadeGive);
    row("entrance", entrance, in, entranceGive);
    row("left (screens over the menu)", in, run.usable, -1);
    std::printf("  after the thread: %.3f s real (game clock %.3f s), %.3f s of it the consent and logos, %d steps "
                "held; the rest against the %.3f s its steps give: %.2f real, %.2f on the clock\n",
                stages.afterThread, stages.afterThreadClock, stages.consent, run.usable.held - run.loaded.held,
                stages.stepsGive,
                (stages.afterThread - stages.consent) / stages.stepsGive,
                (stages.afterThreadClock - stages.consentClock) / stages.stepsGive);
    std::fflush(stdout);
    return true;
}

void PrintReference() {
    static const bool printed = [] {
        std::printf("measured at 69446974 (two cores, LP_NUM_THREADS=2, a saved player): in a window the main menu "
                    "took touches 8.6 to 8.7 s after the start, about 5.7 s of it after the loading thread before the "
                    "menu was built; headless 5.3 s\n");
        return true;
    }();
    (void)printed;
}

void BM_StartUpToMainMenu(benchmark::State& state, Display display, Player player) {
    const char* name = display == Display::Headless ? (player == Player::Saved ? "headless, saved player" : "headless, new player")
                                                    : (player == Player::Saved ? "window, saved player" : "window, new player");
    if (display == Display::Window && std::system("command -v Xvfb > /dev/null") != 0) {
        state.SkipWithError("no Xvfb for the windowed runs");
        return;
    }
    if (player == Player::Saved && SavedPlayerData().empty()) {
        state.SkipWithError("the walks that save a player failed");
        return;
    }
    PrintReference();
    Stages sum;
    int number = 0;
    for (auto _ : state) {
        const std::string folder =
            std::string(std::getenv("QV3_DATA_DIR")) + "/run-" + std::to_string(display == Display::Window) +
            std::to_string(player == Player::New) + "-" + std::to_string(++number);
        std::filesystem::create_directories(folder + "/data");
        if (player == Player::Saved)
            std::filesystem::copy(SavedPlayerData(), folder + "/data", std::filesystem::copy_options::recursive);
        const StartUp run = RunGame(folder, display, player);
        Stages stages;
        if (!PrintRun(name, number, run, stages)) {
            const std::string tail = run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
            std::fprintf(stderr, "%s: the start-up report is not whole:\n%s\n", name, tail.c_str());
            state.SkipWithError("the main menu was not reached, or the game's report misses a stage");
            return;
        }
        state.SetIterationTime(run.usable.wall);
        sum.thread += stages.thread;
        sum.consent += stages.consent;
        sum.smoothing += stages.smoothing;
        sum.fade += stages.fade;
        sum.entrance += stages.entrance;
        sum.left += stages.left;
        sum.afterThread += stages.afterThread;
        sum.stepsGive += stages.stepsGive;
        sum.afterThreadClock += stages.afterThreadClock;
        sum.consentClock += stages.consentClock;
    }
    const auto average = [](double value) { return benchmark::Counter(value, benchmark::Counter::kAvgIterations); };
    state.counters["thread_s"] = average(sum.thread);
    state.counters["consent_s"] = average(sum.consent);
    state.counters["smoothing_s"] = average(sum.smoothing);
    state.counters["fade_s"] = average(sum.fade);
    state.counters["entrance_s"] = average(sum.entrance);
    state.counters["left_s"] = average(sum.left);
    state.counters["after_thread_s"] = average(sum.afterThread);
    state.counters["steps_give_s"] = average(sum.stepsGive);
    state.counters["ratio_real"] = (sum.afterThread - sum.consent) / sum.stepsGive;
    state.counters["ratio_clock"] = (sum.afterThreadClock - sum.consentClock) / sum.stepsGive;
}

// The four runs, a saved player's first: headless and in a window each.
const bool kRegistered = [] {
    for (Player player : {Player::Saved, Player::New})
        for (Display display : {Display::Headless, Display::Window}) {
            const std::string name = std::string("BM_StartUpToMainMenu/") +
                                     (display == Display::Headless ? "headless" : "window") +
                                     (player == Player::Saved ? "_saved" : "_new");
            benchmark::RegisterBenchmark(name.c_str(), BM_StartUpToMainMenu, display, player)
                ->UseManualTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(3);
        }
    return true;
}();

} // namespace
