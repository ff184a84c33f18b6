// The consent form in the browser engine: from LoadHTML to the page's
// DidFinish, and to the first frame of its content drawn at the view's
// frame; the memory the engine's processes add is reported as counters.
// Run by hand after scripts/build (the form comes from the built content).

#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Render.h"
#include "hostkit/web/Page.h"
#include "hostkit/web/Web.h"

namespace {

using namespace hostkit;

// Resident kilobytes of a process from /proc.
long ResidentKb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// This process's resident memory and that of the processes it started.
long TreeResidentKb() {
    long total = ResidentKb("self");
    const std::string self = std::to_string(getpid());
    if (DIR* dir = opendir("/proc")) {
        while (dirent* entry = readdir(dir)) {
            const std::string pid = entry->d_name;
            if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0])))
                continue;
            std::ifstream stat("/proc/" + pid + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const size_t close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            // After the name: the state, then the parent's id.
            std::istringstream rest(text.substr(close + 2));
            std::string state, parent;
            rest >> state >> parent;
            if (parent == self)
                total += ResidentKb(pid);
        }
        closedir(dir);
    }
    return total;
}

struct Finish : web::Delegate {
    bool finished = false;
    void DidFinish(const std::string&) override { finished = true; }
};

template <typename Pred>
void Until(Pred pred) {
    while (!pred()) {
        if (dispatch::RunMainTasks() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::string Form() {
    const auto bytes = fs::ReadFile(fs::ContentDir() + "/UlqCentralServices.bundle/consentform.html");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A view whose page shows a painted frame (the first one after the load).
bool Painted(web::WebView& view) {
    const auto& children = view.View().Children();
    const auto* page = children.empty() ? nullptr : dynamic_cast<const ui::ImageView*>(children.back());
    return page && page->image && !page->hidden;
}

void BM_ConsentFormLoad(benchmark::State& state) {
    const bool toFrame = state.range(0) == 1;
    const std::string form = Form();
    if (form.empty()) {
        state.SkipWithError("no consent form in the content");
        return;
    }
    const long before = TreeResidentKb();
    web::engine::Start();
    long added = 0;
    for (auto _ : state) {
        Finish delegate;
        web::WebView view;
        view.SetDelegate(&delegate);
        view.SetFrame({0, 0, 1024, 768});
        view.LoadHTML(form, "file://" + fs::ContentDir() + "/");
        Until([&] { return delegate.finished && (!toFrame || Painted(view)); });
        state.PauseTiming();
        added = std::max(added, TreeResidentKb() - before);
        view.SetDelegate(nullptr);
        state.ResumeTiming();
    }
    state.counters["engine_added_MB"] = double(added) / 1024.0;
}
BENCHMARK(BM_ConsentFormLoad)->Arg(0)->Arg(1)->ArgName("to_frame")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
