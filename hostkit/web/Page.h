#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/OptionList.h"
#include "hostkit/web/Web.h"

// One page in the browser engine (WPE WebKit): its loads, scripts, input and
// the frames it paints. The engine runs on a thread of its own with its GLib
// main loop, started at the first page and kept for the life of the process
// (its network and web processes with it). Calls return at once; what the
// page does comes back through the Client on the engine's thread. No engine
// header shows here.
namespace hostkit::web::engine {

// A painted frame.
using Frame = ui::Pixels;

// The page's side of its owner, called on the engine's thread.
class Client {
public:
    virtual ~Client() = default;
    // A navigation waits until answer runs (on any thread).
    virtual void Decide(NavigationType type, const std::string& url, std::function<void(Policy)> answer) = 0;
    virtual void NewWindow(const std::string& url) = 0;
    virtual void Finished(const std::string& title) = 0;
    // provisional: before the page had committed any of its content.
    virtual void Failed(bool provisional, int code, const std::string& description) = 0;
    virtual void Painted(std::shared_ptr<const Frame> frame) = 0;
    // A drop-down list of the page opened, at its box (in the page's
    // pixels), the option it holds selected; until Page::PickOption answers
    // or the page closes it (a navigation, the element gone).
    virtual void OptionsOpened(std::vector<ui::Option> options, int selected, ui::Rect box) = 0;
    virtual void OptionsClosed() = 0;
};

// A script's value as JSON text (empty for undefined) or its error.
using ScriptDone = std::function<void(const std::string& result, const std::string& error)>;

class Page {
public:
    // The client is held weakly: calls stop once it has gone.
    Page(const Config& config, std::weak_ptr<Client> client);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The page's own loads of files reach the folder (a path ending in "/")
    // and no other; an empty folder allows no files.
    void LoadURL(const std::string& url, const std::string& folder);
    void LoadHTML(const std::string& html, const std::string& baseURL, const std::string& folder);
    // done runs on the engine's thread; it may be empty.
    void Evaluate(const std::string& script, ScriptDone done);
    void Stop();
    void Resize(int width, int height);
    // Pointer events in the page's pixels.
    void Pointer(int x, int y, bool pressed);
    void Move(int x, int y, bool pressed);
    void Wheel(int x, int y, float lines);
    // A key by its keysym, pressed or released.
    void Key(uint32_t keysym, bool pressed);
    // The open drop-down list takes the option (the page's select changes
    // and hears of it) and closes; a negative index closes it unchanged.
    void PickOption(int index);

    struct Impl;

private:
    std::shared_ptr<Impl> mImpl;
};

// The keysym of a typed character or of the host's key code (0: none).
uint32_t KeysymOfChar(char32_t c);
uint32_t KeysymOfKeyCode(int code);

// The engine's processes and thread, started if they are not yet; for
// benchmarks that measure a page apart from the engine's start.
void Start();

// The page's title from the engine's answer to the script "document.title"
// (the value as JSON): the text, or empty when the answer is not a JSON text.
std::string TitleFromScriptResult(const std::string& json);

} // namespace hostkit::web::engine
