#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hostkit/ui/Ui.h"
#include "hostkit/web/Web.h"

// Tests of pages in the browser engine: the engine works on its own thread
// in real time, so these wait in real time (the host clock stands still)
// while the main queue and the main run loop's ready work run.
namespace hostkit::testing {

// Runs the main queue until pred() holds; false after ms of real time.
bool WaitFor(const std::function<bool()>& pred, int ms = 30000);

// The script's value as JSON text, or nothing (its error or no answer in
// ms) with the error in *error when given.
std::optional<std::string> Evaluate(web::WebView& view, const std::string& script, std::string* error = nullptr,
                                    int ms = 30000);

// The page's script sends it to url; true once the delegate of a view has
// decided a navigation after it.
bool Navigate(web::WebView& view, const std::string& url, int ms = 30000);

// The element's box on the screen (in the interface's points), from the
// page's own layout; nothing when the page has no such element shown.
std::optional<ui::Rect> ElementOnScreen(web::WebView& view, const std::string& selector);

// A tap at the middle of the element, through hostkit's input routing as the
// host delivers it, once the page shows; false when there is no such element.
bool Tap(web::WebView& view, const std::string& selector);

// Chooses the option of the page's drop-down list as a player would: a tap
// on the list's box opens it, the wheel over it scrolls to the option and a
// tap on its row picks it; false when a step finds nothing to touch.
bool ChooseOption(web::WebView& view, const std::string& selector, const std::string& label);

// Waits until the view shows a frame the page painted.
bool WaitForPaint(web::WebView& view, int ms = 30000);

} // namespace hostkit::testing
