/*
 * Drives a web view from a test by pumping the main queue and the main run loop until the engine
 * has answered. WaitFor is the base of it all: script evaluation, navigation, painting and the
 * drop-down list each wait through it. Taps build on these, taking an element's box from a script
 * and sending touches at screen coordinates.
 */
#include "hostkit/testing/WebPage.h"

#include <chrono>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/Render.h"

namespace hostkit::testing {

// The condition is tested before the deadline, so one that already holds succeeds even with ms at
// 0. The deadline is looked at only between turns, so a long task can overrun it.
bool WaitFor(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        const int ran = dispatch::RunMainTasks();
        const bool handled = runloop::RunLoop::Main().RunOnce(runloop::Mode::Default, 0) == runloop::Result::Handled;
        // Sleeps only when neither the queue nor the run loop had work, so chains of ready work
        // run without delay.
        if (ran == 0 && !handled)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::optional<std::string> Evaluate(web::WebView& view, const std::string& script, std::string* error, int ms) {
    struct Answer {
        bool done = false;
        std::string result, error;
    };
    // Shared with the callback, because an answer may still arrive after the wait has given up and
    // this frame is gone.
    auto answer = std::make_shared<Answer>();
    view.EvaluateScript(script, [answer](const std::string& result, const std::string& e) {
        *answer = {true, result, e};
    });
    if (!WaitFor([&] { return answer->done; }, ms)) {
        if (error)
            *error = "no answer";
        return std::nullopt;
    }
    // Also written on success, when it becomes empty; an empty error text is what marks the answer
    // as good.
    if (error)
        *error = answer->error;
    if (!answer->error.empty())
        return std::nullopt;
    return answer->result;
}

bool Navigate(web::WebView& view, const std::string& url, int ms) {
    // The engine may escape the address, so any decision after the script's counts.
    const auto decided = [] {
        const std::vector<record::Call> calls = record::Calls("sim.webview");
        return std::count_if(calls.begin(), calls.end(), [](const record::Call& call) { return call.name == "Decide"; });
    };
    // Counted before the script runs, because the decision may already be recorded while Evaluate
    // pumps the queue.
    const auto before = decided();
    // dump() quotes and escapes the address into a script string literal. The script and the
    // decision each get the full ms, so the call can take about twice that.
    if (!Evaluate(view, "window.location.href = " + nlohmann::json(url).dump(), nullptr, ms))
        return false;
    return WaitFor([&] { return decided() > before; }, ms);
}

std::optional<ui::Rect> ElementOnScreen(web::WebView& view, const std::string& selector) {
    // offsetParent is null for an element under display:none, so the script then answers null, as
    // it does when nothing matches.
    const std::string script = "(function(){var e=document.querySelector(" + nlohmann::json(selector).dump() +
                               ");if(!e||!e.offsetParent)return null;var r=e.getBoundingClientRect();"
                               "return [r.left,r.top,r.width,r.height];})()";
    const std::optional<std::string> result = Evaluate(view, script);
    if (!result)
        return std::nullopt;
    // Parsing without exceptions turns bad text into a discarded value, which fails the array test
    // just as null does.
    const auto box = nlohmann::json::parse(*result, nullptr, false);
    if (!box.is_array() || box.size() != 4)
        return std::nullopt;
    const ui::Rect at = ui::FrameOnScreen(view.View());
    // The page measures from the view's own corner: with the view at (10, 20), a box at (5, 7)
    // lands at (15, 27).
    return ui::Rect{at.x + box[0].get<float>(), at.y + box[1].get<float>(), box[2].get<float>(), box[3].get<float>()};
}

bool Tap(web::WebView& view, const std::string& selector) {
    // Until the page has painted, the view shows its loading panel, which
    // takes the touches.
    const std::optional<ui::Rect> box = WaitForPaint(view) ? ElementOnScreen(view, selector) : std::nullopt;
    if (!box)
        return false;
    const float x = box->x + box->w / 2, y = box->y + box->h / 2;
    return ui::input::Touch(0, events::Phase::Began, x, y) && ui::input::Touch(0, events::Phase::Ended, x, y);
}

bool ChooseOption(web::WebView& view, const std::string& selector, const std::string& label) {
    if (!Tap(view, selector) || !WaitFor([&] { return view.OpenOptions() != nullptr; }))
        return false;
    ui::OptionList* list = view.OpenOptions();
    const std::vector<ui::Option>& options = list->Options();
    const auto found = std::find_if(options.begin(), options.end(), [&](const ui::Option& o) { return o.label == label; });
    if (found == options.end())
        return false;
    const int option = int(found - options.begin());
    const ui::Rect box = ui::FrameOnScreen(*list);
    // RowFrame has a value only once the row is in view, so each pass turns the wheel one step
    // towards it. The count ends a list that never gets there: with 5 options, at most six turns
    // are sent.
    for (int turns = 0; !list->RowFrame(option); ++turns) {
        const bool later = option > list->FirstShown();
        if (turns > int(options.size()) || !ui::input::Wheel(box.x + box.w / 2, box.y + box.h / 2, later ? -1.f : 1.f))
            return false;
    }
    const ui::Rect row = *list->RowFrame(option);
    // The row's frame is relative to the list, so the list's place on the screen is added.
    const float x = box.x + row.x + row.w / 2, y = box.y + row.y + row.h / 2;
    if (!ui::input::Touch(0, events::Phase::Began, x, y) || !ui::input::Touch(0, events::Phase::Ended, x, y))
        return false;
    // The tap may end the list, so the view is asked and the list pointer is not used again.
    return WaitFor([&] { return view.OpenOptions() == nullptr; });
}

bool WaitForPaint(web::WebView& view, int ms) {
    return WaitFor([&] { return view.ShowsPage(); }, ms);
}

} // namespace hostkit::testing
