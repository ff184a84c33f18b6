// The game's executable: creates the application object, publishes it
// through gApp and hands it to the platform's run function.
//
// Host flags (not the game's own switches): "--frames N" ends the run after
// N update steps (each change of interface state is printed with its step), "--screenshot file.png" then writes the last presented
// frame as a PNG image, "--script file.json" plays scripted input (touches,
// keys, text, lifecycle) on the host, "--walk" walks through the game with
// the mouse (MenuWalk) and ends the run when done. Every other argument starting with '-'
// is a switch of the game, with the next argument as its value when that
// does not start with '-'.

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/app/ResStreamsManager.h"
#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "game/app/MenuWalk.h"
#include "game/app/Qv3App.h"
#include "hostkit/app/App.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/log/Log.h"

namespace {

struct HostOptions {
    int frames = 0;
    std::string screenshot;
    std::string script;
    bool walk = false;
    std::vector<std::pair<std::string, std::string>> switches;
    std::string error;
};

HostOptions ParseArguments(int argc, char** argv) {
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasNext = i + 1 < argc;
        if (arg == "--walk") {
            options.walk = true;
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
        } else if (!arg.empty() && arg[0] == '-') {
            std::string value;
            if (hasNext && argv[i + 1][0] != '-') value = argv[++i];
            options.switches.emplace_back(arg, value);
        } else {
            options.error = "unexpected argument " + arg;
            break;
        }
    }
    return options;
}

// The game object of a run with host flags: it ends the run after the
// requested number of update steps and leaves the screen as a PNG file.
class HostRunApp : public Vilo::Qv3App {
public:
    HostRunApp(int frames, std::string screenshot, bool walk)
        : mFramesLeft(frames), mScreenshot(std::move(screenshot)) {
        if (walk) mWalk = std::make_unique<Vilo::MenuWalk>(this);
    }

    // A counted run is repeatable: the loading thread, which runs on the real
    // clock, is waited for before the first step (the main thread serves its
    // resource streams meanwhile), so every run reaches the same screens at
    // the same step.
    void UpdateFrames() override {
        if (mFramesLeft > 0)
            while (mLoadingThreadStarted && !mLoadingThreadCompleted) {
                mResStreamsManager->Update();
                std::this_thread::yield();
            }
        Qv3App::UpdateFrames();
        ++mSteps;
        // Each change of screen, so that a run shows where it went and when.
        if (mInterfaceState != mReportedState) {
            mReportedState = mInterfaceState;
            std::printf("qv3: step %d interface state %d\n", mSteps, mInterfaceState);
        }
        if (mWalk != nullptr && mWalk->Step()) mWalk.reset();
        if (mFramesLeft > 0 && --mFramesLeft == 0) Finish();
    }

    int ExitCode() const { return mExitCode; }

private:
    // The counted run ends through the host's stop request: the run loop
    // ends, the application hears that it terminates (it saves as on any
    // quit) and main returns the run's exit code.
    void Finish() {
        if (!mScreenshot.empty() && !WriteScreenshot()) mExitCode = 1;
        hostkit::app::Quit(mExitCode);
    }

    bool WriteScreenshot() {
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

    int mFramesLeft;
    int mSteps = 0;
    int mReportedState = -1;
    std::string mScreenshot;
    std::unique_ptr<Vilo::MenuWalk> mWalk;
    int mExitCode = 0;
};

} // namespace

int main(int argc, char** argv) {
    const HostOptions options = ParseArguments(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "qv3: %s\nusage: qv3 [--frames N] [--screenshot file.png] [--script file.json] [--walk] [switches]\n",
                     options.error.c_str());
        return 2;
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

    auto app = std::make_unique<HostRunApp>(options.frames, options.screenshot, options.walk);
    Vilo::gApp = app.get();
    for (const auto& [name, value] : options.switches) app->HandleCmdLineParam(name, value);
    if (!options.script.empty() && !hostkit::app::Play(script)) {
        std::fprintf(stderr, "qv3: the script %s has a malformed entry\n", options.script.c_str());
        return 2;
    }
    // Frames start once the launch has run: the first task of the main queue
    // starts the frame timer unless the platform already drives frames.
    hostkit::dispatch::Main().Async([] {
        ViloApplicationDelegate* delegate = ViloApplicationDelegate::sharedAppDelegate();
        if (delegate != nullptr && !delegate->isTimerActive() && !delegate->isVsyncEnabled()) delegate->startTimer();
    });
    Vilo::ViloAppRun(app.get());
    return app->ExitCode();
}
