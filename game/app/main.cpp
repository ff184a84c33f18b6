// The game's executable: creates the application object, publishes it
// through gApp and hands it to the platform's run function.
//
// Host flags (not the game's own switches): "--frames N" ends the run after
// N counted update steps (each change of interface state is printed with its
// step), "--screenshot file.png" then writes the last presented frame as a
// PNG image, "--script file.json" plays scripted input (touches, keys, text,
// lifecycle) on the host, "--walk [MODE]" walks through the game with the
// mouse (MenuWalk: through the menus, or a game of MODE to its end) and ends
// the run when done, with the screenshot if asked, "--help" lists all of
// them. The
// game's own switches (kGameSwitches) go to the application; anything else is
// refused.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"
#include "game/app/MenuWalk.h"
#include "game/app/Qv3App.h"
#include "game/menus/MainMenu.h"
#include "hostkit/app/App.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/log/Log.h"

namespace {

// The switches the game itself understands, handed to the application.
struct GameSwitch {
    const char* name;
    const char* value; // what the next argument holds, or null
    const char* help;
};

constexpr GameSwitch kGameSwitches[] = {
    {"-600", nullptr, "800x600 screen with the small art"},
    {"-768", nullptr, "1024x768 screen with the medium art"},
    {"-1200", nullptr, "1600x1200 screen with the large art"},
    {"-webroot", "url", "the root address of the game's web requests"},
    {"-testbkg", "name", "a background image to try on the menus"},
    {"-version", nullptr, "show the version and end"},
    {"-classic", nullptr, "debug switch, no effect in this build"},
    {"-speed", nullptr, "debug switch, no effect in this build"},
    {"-quest", nullptr, "debug switch, no effect in this build"},
    {"-zen", nullptr, "debug switch, no effect in this build"},
    {"-betasite", nullptr, "debug switch, no effect in this build"},
};

void PrintUsage(std::FILE* out) {
    std::string modes;
    for (const std::string& name : Vilo::MenuWalk::ModeNames()) modes += (modes.empty() ? "" : ", ") + name;
    std::fprintf(out,
                 "usage: qv3 [--frames N] [--screenshot file.png] [--script file.json] [--walk [MODE]] [switches]\n"
                 "  --frames N             end after N update steps counted from the end of loading\n"
                 "  --screenshot file.png  at the end of a counted run or a walk, write the last frame as PNG\n"
                 "  --script file.json     play scripted input (touches, keys, text, lifecycle)\n"
                 "  --walk                 walk through the menus with the mouse; the run ends after it\n"
                 "  --walk MODE            play a game of MODE with the mouse to its end; the run ends after it\n"
                 "                         (MODE: %s)\n"
                 "  --help                 show this text\n"
                 "switches of the game:\n",
                 modes.c_str());
    for (const GameSwitch& option : kGameSwitches) {
        const std::string name = option.value ? std::string(option.name) + " " + option.value : option.name;
        std::fprintf(out, "  %-22s %s\n", name.c_str(), option.help);
    }
}

struct HostOptions {
    int frames = 0;
    std::string screenshot;
    std::string script;
    bool walk = false;
    int walkMode = -1; // the GameMode the walk plays to its end, or -1 for the walk through the menus
    bool help = false;
    std::vector<std::pair<std::string, std::string>> switches;
    std::string error;
};

// The switches that choose the screen's size and art set.
bool IsScreenMode(const std::string& name) { return name == "-600" || name == "-768" || name == "-1200"; }

const GameSwitch* FindGameSwitch(const std::string& name) {
    for (const GameSwitch& option : kGameSwitches)
        if (name == option.name) return &option;
    return nullptr;
}

HostOptions ParseArguments(int argc, char** argv) {
    HostOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string arg = argv[i];
        const bool hasNext = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--walk") {
            options.walk = true;
            if (hasNext && argv[i + 1][0] != '-') {
                const std::string mode = argv[++i];
                options.walkMode = Vilo::MenuWalk::GameModeNamed(mode);
                if (options.walkMode < 0) options.error = "--walk: no mode named " + mode;
            }
        } else if (arg == "--frames" || arg == "--screenshot" || arg == "--script") {
            if (!hasNext) {
                options.error = arg + " needs a value";
                break;
            }
            const std::string value = argv[++i];
            if (arg == "--frames") {
                try {
                    options.frames = std::stoi(value);
                } catch (const std::exception&) {
                    options.frames = -1;
                }
                if (options.frames <= 0) options.error = "--frames needs a positive number, not " + value;
            } else {
                (arg == "--screenshot" ? options.screenshot : options.script) = value;
            }
        } else if (const GameSwitch* option = FindGameSwitch(arg)) {
            std::string value;
            if (option->value != nullptr) {
                if (!hasNext) {
                    options.error = arg + " needs a value";
                    break;
                }
                value = argv[++i];
            }
            options.switches.emplace_back(arg, value);
        } else if (!arg.empty() && arg[0] == '-') {
            options.error = "unknown option " + arg;
        } else {
            options.error = "unexpected argument " + arg;
        }
    }
    return options;
}

// The game object of a run with host flags: it ends the run after the
// requested number of update steps and leaves the screen as a PNG file.
class HostRunApp : public Vilo::Qv3App {
public:
    explicit HostRunApp(const HostOptions& options)
        : mCounted(options.frames > 0), mFramesLeft(options.frames), mScreenshot(options.screenshot) {
        if (options.walk)
            mWalk = options.walkMode < 0 ? std::make_unique<Vilo::MenuWalk>(this)
                                         : std::make_unique<Vilo::MenuWalk>(this, options.walkMode);
    }

    // A counted run is repeatable: the loading thread runs on the real
    // clock, so until the step that hears loading has completed the game's
    // widgets are held (the framework's own switch) while the framework's
    // update step goes on serving the resource streams. Counting starts with
    // that step, and every run reaches the same screens at the same counted
    // step.
    void UpdateFrames() override {
        if (mCounted && !mLoaded) {
            mSkipWidgetUpdates = true;
            Vilo::ViloAppBase::UpdateFrames();
            mSkipWidgetUpdates = false;
            return;
        }
        const int updatesBefore = mUpdateCount;
        Qv3App::UpdateFrames();
        ++mSteps;
        // A step the application held (a full-screen ad up or its result
        // still pending) runs none of the game's updates.
        if (mUpdateCount == updatesBefore) ++mHeldSteps;
        // Each change of screen, so that a run shows where it went and when:
        // a debug line, the console shows it only when asked for
        // (QV3_LOG_LEVEL=debug).
        if (mInterfaceState != mReportedState) {
            mReportedState = mInterfaceState;
            hostkit::log::Write(hostkit::log::Stream::Out,
                                "qv3: step " + std::to_string(mSteps) + " interface state " +
                                    InterfaceStateName(mInterfaceState),
                                hostkit::log::Level::Debug);
            // The first screen after the main menu took touches: in a walk,
            // the answer to its first click, so that a run shows how soon the
            // menu was of use.
            if (mMenuReached && !mMenuLeft) {
                mMenuLeft = true;
                std::printf("qv3: main menu left %.1f s after start\n", SecondsSinceStart());
            }
            std::fflush(stdout);
        }
        // How long a player waits for the main menu, on the real clock: until
        // it is on screen and takes their touches.
        auto* menu = dynamic_cast<Vilo::MainMenu*>(mMainMenu);
        ReportStartUp(menu);
        if (!mMenuReached && menu != nullptr && menu->TakesTouches()) {
            mMenuReached = true;
            ReportStartUpLine("main menu takes touches at", menu);
            std::printf("qv3: main menu %.1f s after start\n", SecondsSinceStart());
            std::fflush(stdout);
        }
        if (mWalk != nullptr && mWalk->Step()) {
            mWalk.reset();
            Finish();
        } else if (mCounted && --mFramesLeft == 0) {
            Finish();
        }
    }

    int ExitCode() const { return mExitCode; }

    // The host has no message boxes: their title and text go to the console.
    int MsgBox(const std::string& text, const std::string& title, int) override {
        std::string lines = title + "\n" + text;
        for (std::size_t at = lines.find('\r'); at != std::string::npos; at = lines.find('\r', at)) lines.erase(at, 1);
        std::printf("%s\n", lines.c_str());
        std::fflush(stdout);
        return 0;
    }
    int MsgBox(const Vilo::ViloString& text, const Vilo::ViloString& title, int flags) override {
        return MsgBox(Vilo::ViloStringToString(text), Vilo::ViloStringToString(title), flags);
    }

private:
    // A counted run or a walk ends through the host's stop request: the run loop
    // ends, the application hears that it terminates (it saves as on any
    // quit) and main returns the run's exit code.
    void Finish() {
        PrintOverdraw();
        if (!mScreenshot.empty() && !WriteScreenshot()) mExitCode = 1;
        hostkit::app::Quit(mExitCode);
    }

    double SecondsSinceStart() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStarted).count();
    }

    // Where the way to the main menu goes: a debug line as the loading
    // thread's end is heard and as each of the menu's start-up stages
    // begins, with the step, the game's clock (virtual when headless) and
    // the real time since the start, the loader's smoothed progress then and
    // the steps held so far (bench/game_startup.cpp sets each stage against
    // the steps it takes).
    void ReportStartUp(Vilo::MainMenu* menu) {
        if (mLoaded && !mLoadedReported) {
            mLoadedReported = true;
            ReportStartUpLine("loading thread done at", menu,
                              ", " + std::to_string(static_cast<int>(mFrameTime)) + " ms a step");
        }
        if (menu == nullptr || (mStageReported && mReportedStage == Vilo::MainMenu::StartUpStage::Finished)) return;
        const Vilo::MainMenu::StartUpStage stage = menu->GetStartUpStage();
        if (mStageReported && stage == mReportedStage) return;
        mStageReported = true;
        mReportedStage = stage;
        ReportStartUpLine(std::string(StartUpStageName(stage)) + " from", menu);
    }

    static const char* StartUpStageName(Vilo::MainMenu::StartUpStage stage) {
        using Stage = Vilo::MainMenu::StartUpStage;
        switch (stage) {
        case Stage::ConsentWait: return "consent wait";
        case Stage::PartnerLogos: return "partner logos";
        case Stage::Smoothing: return "smoothing";
        case Stage::LoaderFade: return "loader fade";
        case Stage::Entrance: return "entrance";
        case Stage::Finished: return "menu in";
        }
        return "";
    }

    void ReportStartUpLine(const std::string& what, const Vilo::MainMenu* menu, const std::string& extra = "") {
        char times[160];
        std::snprintf(times, sizeof times,
                      " step %d (clock %.3f s, %.3f s after start, smoothed progress %.6f, %d steps held", mSteps,
                      static_cast<double>(hostkit::clock::MonotonicMs() - mStartedClockMs) / 1000.0,
                      SecondsSinceStart(), menu != nullptr ? static_cast<double>(menu->mSmoothedProgress) : 0.0,
                      mHeldSteps);
        hostkit::log::Write(hostkit::log::Stream::Out, "qv3: start-up: " + what + times + extra + ")",
                            hostkit::log::Level::Debug);
    }

    // The pixels the frames covered over the screen's, as the render device counted them.
    void PrintOverdraw() {
        auto* driver = dynamic_cast<Vilo::iPhoneOSAppDriver*>(mAppDriver);
        Vilo::RenderDevice3D* device =
            driver != nullptr && driver->mGraphicsDriver != nullptr ? driver->mGraphicsDriver->GetRenderDevice3D() : nullptr;
        if (device == nullptr) return;
        const Vilo::RenderDevice3D::Overdraw overdraw = device->GetOverdraw();
        std::printf("qv3: overdraw %.2f in the last frame, %.2f over %llu frames\n", overdraw.lastFrame, overdraw.mean,
                    static_cast<unsigned long long>(overdraw.frames));
        std::fflush(stdout);
    }

    // The last frame presented once more, read back with the platform's views over it.
    bool WriteScreenshot() {
        hostkit::gl::testing::KeepPresentedFrames(true);
        if (auto* driver = dynamic_cast<Vilo::iPhoneOSAppDriver*>(mAppDriver)) driver->Redraw();
        const hostkit::gl::testing::Frame frame = hostkit::gl::testing::LastPresentedFrame();
        if (frame.empty()) {
            hostkit::log::Write(hostkit::log::Stream::Err, "qv3: no frame was presented; no screenshot written");
            return false;
        }
        ImageLib::Image image(frame.width, frame.height);
        uint32_t* bits = image.GetBits();
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) bits[y * frame.width + x] = frame.Argb(x, y);
        if (ImageLib::WritePNGImage(mScreenshot, &image)) return true;
        hostkit::log::Write(hostkit::log::Stream::Err, "qv3: could not write " + mScreenshot);
        return false;
    }

    const bool mCounted;
    int mFramesLeft;
    int mSteps = 0;
    int mHeldSteps = 0; // steps that ran none of the game's updates
    int mReportedState = -1;
    const std::chrono::steady_clock::time_point mStarted = std::chrono::steady_clock::now();
    const uint64_t mStartedClockMs = hostkit::clock::MonotonicMs();
    bool mLoadedReported = false;
    bool mStageReported = false;
    Vilo::MainMenu::StartUpStage mReportedStage = Vilo::MainMenu::StartUpStage::ConsentWait;
    bool mMenuReached = false;
    bool mMenuLeft = false;
    std::string mScreenshot;
    std::unique_ptr<Vilo::MenuWalk> mWalk;
    int mExitCode = 0;
};

} // namespace

int main(int argc, char** argv) {
    const HostOptions options = ParseArguments(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "qv3: %s\n", options.error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    if (options.help) {
        PrintUsage(stdout);
        return 0;
    }
    nlohmann::json script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        script = nlohmann::json::parse(in, nullptr, false);
        if (!in || script.is_discarded()) {
            std::fprintf(stderr, "qv3: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
    }

    auto app = std::make_unique<HostRunApp>(options);
    Vilo::gApp = app.get();
    bool screenMode = false, versionAsked = false;
    for (const auto& [name, value] : options.switches) {
        app->HandleCmdLineParam(name, value);
        screenMode = screenMode || IsScreenMode(name);
        versionAsked = versionAsked || name == "-version";
    }
    // "-version" has shown the version and asked to exit, which the
    // platform's exit call leaves to the system: the host ends here.
    if (versionAsked) return 0;
    if (!options.script.empty() && !hostkit::app::Play(script)) {
        std::fprintf(stderr, "qv3: the script %s has a malformed entry\n", options.script.c_str());
        return 2;
    }
    // The host's screen stands for the device's: a screen mode gives it the
    // mode's size, and the window takes that size.
    app->RunOnHost(screenMode);
    return app->ExitCode();
}
