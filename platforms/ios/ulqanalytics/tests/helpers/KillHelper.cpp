// Runs the analytics module in its own process so that a test can kill it at
// chosen points: helper <mode> <config json> <settings json> <events>.
// Modes: "write" (a fault kills the process inside the write of a record;
// the settings give "skip"), "saved" (records are saved while the services
// are unreachable, a memory warning arrives in the foreground, then the
// process is killed), "held" (records go to a server that holds the submit;
// the test kills the process).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/settings/SettingsJson.h"
#include "platforms/common/cpp/ios/UlqAnalytics_iOS.h"

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    const std::string mode = argv[1];
    const nlohmann::json settings = nlohmann::json::parse(argv[3], nullptr, false);
    if (!settings.is_object())
        return 2;
    hostkit::settings::testing::Clear();
    for (const auto& [key, value] : settings.items())
        hostkit::settings::Override(key, value);
    if (mode == "write") {
        hostkit::fault::Spec spec;
        spec.skip = settings.value("skip", 0);
        spec.partialBytes = 7;
        spec.kill = true;
        hostkit::fault::Arm("ulqanalytics.store.write", spec);
    }
    if (mode == "saved")
        hostkit::net::sim::SetReachability(0);
    auto analytics = ulqanalytics::createUlqAnalyticsIOS(argv[2], {});
    const int events = std::stoi(argv[4]);
    for (int i = 0; i < events; ++i)
        analytics->logEvent("e" + std::to_string(i), "KILL", "", "", i, 0, {});
    if (mode == "saved") {
        hostkit::dispatch::testing::Drain();
        hostkit::notify::Center::Default().Post("didReceiveMemoryWarning");
        std::raise(SIGKILL);
    }
    // "write" dies inside a write; "held" waits for the test's kill.
    hostkit::dispatch::testing::Drain();
    std::puts("finished");
    std::fflush(stdout);
    pause();
    return 0;
}
