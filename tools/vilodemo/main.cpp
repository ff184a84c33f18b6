// vilodemo: a small application of the framework, not the game. Windowed
// where a display exists, else headless.
//
//   vilodemo [--script file.json] [--frames N] [--displaylink]
//                                               runs the demo on the content
//                                               folder (QV3_CONTENT_DIR), its
//                                               frames from the 12.5 ms timer
//                                               or the display link
//   vilodemo --write-content folder             writes the demo's content

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "hostkit/app/App.h"
#include "hostkit/events/Events.h"
#include "tools/vilodemo/DemoContent.h"
#include "tools/vilodemo/VilodemoApp.h"

namespace {

// Ends the run after a number of update steps.
class CountedApp : public vilodemo::VilodemoApp {
public:
    CountedApp(int frames, bool displayLink) : mFramesLeft(frames) {
        SetBoolean("drivers.ios.use_displaylink", displayLink);
    }
    void UpdateFrames() override {
        VilodemoApp::UpdateFrames();
        if (mFramesLeft > 0 && --mFramesLeft == 0) hostkit::app::Quit(0);
    }

private:
    int mFramesLeft;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: vilodemo [--script file.json] [--frames N] [--displaylink] | --write-content folder\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string script;
    int frames = 0;
    bool displayLink = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--displaylink") {
            displayLink = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--write-content") return vilodemo::WriteDemoContent(value) ? 0 : 1;
        if (arg == "--script") {
            script = value;
        } else if (arg == "--frames") {
            frames = std::atoi(value.c_str());
            if (frames <= 0) return Usage();
        } else {
            return Usage();
        }
    }
    if (!script.empty()) {
        std::ifstream in(script);
        const nlohmann::json events = nlohmann::json::parse(in, nullptr, false);
        if (!in || events.is_discarded() || !hostkit::events::Play(events)) {
            std::fprintf(stderr, "vilodemo: cannot play the script %s\n", script.c_str());
            return 2;
        }
    }
    CountedApp app(frames, displayLink);
    Vilo::ViloAppRun(&app);
    return 0;
}
