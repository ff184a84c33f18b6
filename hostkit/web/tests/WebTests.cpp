#include "hostkit/web/Web.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/clock/Clock.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/net/Net.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"
#include "hostkit/testing/WebPage.h"
#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/OptionList.h"
#include "hostkit/ui/Render.h"

namespace hostkit::web {
namespace {

using hostkit::testing::Evaluate;
using hostkit::testing::WaitFor;

struct Recorder : Delegate {
    std::vector<std::string> events;
    std::string cancelPrefix = "consent:";
    Policy DecidePolicy(NavigationType, const std::string& url) override {
        events.push_back("decide " + url);
        return url.rfind(cancelPrefix, 0) == 0 ? Policy::Cancel : Policy::Allow;
    }
    void DidFinish(const std::string& title) override { events.push_back("finish " + title); }
    void DidFailProvisional(int code, const std::string&) override {
        events.push_back("failProvisional " + std::to_string(code));
    }
    void DidFail(int code, const std::string&) override { events.push_back("fail " + std::to_string(code)); }
    void CreateWebView(const Config&, const std::string& url) override { events.push_back("window " + url); }

    bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    bool Ended() const {
        return std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("finish", 0) == 0 || e.rfind("fail", 0) == 0;
        });
    }
};

class WebTest : public hostkit::testing::HostTest {
protected:
    // A view of the size given, its delegate the recorder, on the screen.
    std::unique_ptr<WebView> Make(Config config = {}, ui::Rect frame = {0, 0, 320, 240}) {
        auto view = std::make_unique<WebView>(std::move(config));
        view->SetDelegate(&delegate);
        view->SetFrame(frame);
        return view;
    }
    // The page loaded from the content root and finished.
    std::unique_ptr<WebView> Loaded(const std::string& html, Config config = {}) {
        auto view = Make(std::move(config));
        roots.WriteContent("page/index.html", html);
        view->LoadURL("file://" + roots.Content() + "/page/index.html");
        EXPECT_TRUE(WaitFor([&] { return delegate.Ended(); })) << ::testing::PrintToString(delegate.events);
        return view;
    }

    Recorder delegate;
};

TEST_F(WebTest, APageRunsItsScriptAfterTheInjectedOnesAndFinishesWithItsTitle) {
    Config config;
    config.injectedScripts = {"window.order = ['injected'];"};
    auto view = Loaded("<html><head><title>Hello</title><script>window.order.push('page');</script></head>"
                       "<body>hi</body></html>",
                       config);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"decide file://" + roots.Content() + "/page/index.html",
                                                         "finish Hello"}));
    EXPECT_EQ(Evaluate(*view, "window.order"), R"(["injected","page"])");
}

TEST_F(WebTest, ScriptsAnswerWithTheirValueOrTheirError) {
    auto view = Loaded("<html><body><p id='p'>text</p></body></html>");
    struct Case {
        std::string script, result;
        bool fails;
    };
    for (const Case& c : std::vector<Case>{{"1 + 2", "3", false},
                                           {"document.getElementById('p').textContent", "\"text\"", false},
                                           {"({a: [1, 'b']})", R"({"a":[1,"b"]})", false},
                                           {"undefined", "", false},
                                           {"noSuchName.x", "", true},
                                           {"throw new Error('boom')", "", true},
                                           {"1 +", "", true}}) {
        std::string error;
        const std::optional<std::string> result = Evaluate(*view, c.script, &error);
        EXPECT_EQ(result.value_or(""), c.result) << c.script;
        EXPECT_EQ(!error.empty(), c.fails) << c.script << ": " << error;
    }
}

TEST_F(WebTest, LoadsThatCannotBeMadeFailWithTheirCodes) {
    hostkit::testing::LoopbackServer server;
    struct Case {
        std::string url;
        std::string event;
    };
    for (const Case& c : std::vector<Case>{
             {"file://" + roots.Content() + "/none.html", "failProvisional 260"},
             {"https://example.com/", "failProvisional -1009"}, // not loopback: offline
             {"http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/", "failProvisional -1004"},
             {"ht tp://bad url", "failProvisional -1000"},
         }) {
        delegate.events.clear();
        auto view = Make();
        view->LoadURL(c.url);
        ASSERT_TRUE(WaitFor([&] { return delegate.Ended(); })) << c.url;
        EXPECT_TRUE(delegate.Has(c.event)) << c.url << ": " << ::testing::PrintToString(delegate.events);
        EXPECT_EQ(runloop::OperationsInFlight(), 0) << c.url;
    }
}

// A load whose server takes the request and never answers, for the page or
// for a style sheet it waits for, fails as timed out once the host clock
// has passed the set time-out; a page that finished keeps its page.
TEST_F(WebTest, ALoadNotFinishedWithinTheTimeOutFailsAsTimedOut) {
    hostkit::settings::Override("web.loadTimeoutSeconds", 5);
    hostkit::testing::LoopbackServer server;
    hostkit::testing::Reply never;
    never.hold = true;
    server.Route("GET", "/never", never);
    server.Route("GET", "/never.css", never);
    const std::string styled = "<html><head><link rel='stylesheet' href='" + server.Url("/never.css") +
                               "'></head><body>form</body></html>";
    const std::vector<std::function<void(WebView&)>> loads = {
        [&](WebView& view) { view.LoadURL(server.Url("/never")); },
        [&](WebView& view) { view.LoadHTML(styled, server.Url("/")); },
    };
    for (size_t i = 0; i < loads.size(); ++i) {
        delegate.events.clear();
        auto view = Make();
        loads[i](*view);
        ASSERT_TRUE(WaitFor([&] { return server.Held() == 1; })) << i;
        hostkit::clock::testing::Advance(4999);
        EXPECT_FALSE(delegate.Ended()) << i << ": " << ::testing::PrintToString(delegate.events);
        hostkit::clock::testing::Advance(1);
        EXPECT_TRUE(delegate.Has("fail -1001")) << i << ": " << ::testing::PrintToString(delegate.events);
        EXPECT_EQ(runloop::OperationsInFlight(), 0) << i;
        EXPECT_FALSE(view->ShowsPage()) << i;
        server.Release();
        ASSERT_TRUE(WaitFor([&] { return server.Held() == 0; })) << i;
    }
    delegate.events.clear();
    auto finished = Loaded("<html><head><title>Done</title></head><body></body></html>");
    hostkit::clock::testing::Advance(10000);
    EXPECT_EQ(delegate.events.back(), "finish Done");
}

TEST_F(WebTest, APageStaysInsideItsFolderAndThePolicyCancelsNavigations) {
    roots.WriteContent("secret.txt", "secret");
    auto view = Loaded("<html><head><title>Form</title></head><body></body></html>");
    delegate.events.clear();
    // The page's own navigations: to the application's scheme (cancelled by
    // the delegate), to a file outside its folder (refused before it).
    Evaluate(*view, "window.location.href = 'consent://command?action=x'");
    ASSERT_TRUE(WaitFor([&] { return delegate.Has("decide consent://command?action=x"); }));
    Evaluate(*view, "window.location.href = 'file://" + roots.Content() + "/secret.txt'");
    ASSERT_TRUE(WaitFor([&] { return delegate.Has("failProvisional -1102"); }));
    EXPECT_EQ(Evaluate(*view, "document.title"), "\"Form\""); // still the page it was
    EXPECT_FALSE(delegate.Has("decide file://" + roots.Content() + "/secret.txt"));
}

// The page's own loads of files (scripts, pictures, requests) reach its
// folder and no further, loaded from a file or as HTML with a base.
TEST_F(WebTest, APagesFileLoadsStayInsideItsFolder) {
    roots.WriteContent("page/inside.js", "window.inside = true;");
    roots.WriteContent("outside.js", "window.outside = true;");
    roots.WriteContent("secret.txt", "secret");
    const std::string outside = "file://" + roots.Content();
    const std::string html = "<html><head><script src='inside.js'></script><script src='" + outside +
                             "/outside.js'></script></head><body><img id='i' src='" + outside +
                             "/secret.txt' onerror='window.imageFailed = true'></body></html>";
    const std::string loads = "[window.inside === true, window.outside === true, window.imageFailed === true]";
    auto fromFile = Loaded(html);
    EXPECT_EQ(Evaluate(*fromFile, loads), "[true,false,true]");
    EXPECT_EQ(Evaluate(*fromFile, "(function(){var r = new XMLHttpRequest(); r.open('GET', '" + outside +
                                      "/secret.txt', false); try { r.send(); return r.responseText; }"
                                      " catch (e) { return 'refused'; }})()"),
              "\"refused\"");
    delegate.events.clear();
    auto fromHTML = Make();
    fromHTML->LoadHTML(html, "file://" + roots.Content() + "/page/");
    ASSERT_TRUE(WaitFor([&] { return delegate.Ended(); }));
    EXPECT_EQ(Evaluate(*fromHTML, loads), "[true,false,true]");
}

TEST_F(WebTest, WindowsOpenOnlyAsTheConfigAllowsAndAnEndlessStreamOfThemIsHeldBack) {
    auto blocked = Loaded("<html><body></body></html>");
    Evaluate(*blocked, "window.open('https://a.test/')");
    Config popups;
    popups.popupsWithoutGesture = true;
    delegate.events.clear();
    auto opener = Loaded("<html><body><script>window.asked = 0; setInterval(function(){"
                         "for (var i = 0; i < 100; ++i) { window.open('https://b.test/'); ++window.asked; }}, 1)"
                         "</script></body></html>",
                         popups);
    const auto heard = [&] { return std::count(delegate.events.begin(), delegate.events.end(), "window https://b.test/"); };
    ASSERT_TRUE(WaitFor([&] { return heard() > 0; }));
    // The main queue keeps turning while the page asks, and of the requests
    // made while one waits for the main queue only that one is heard: far
    // fewer than the page made.
    int turns = 0;
    EXPECT_TRUE(WaitFor([&] { return ++turns >= 50 && heard() >= 10; }));
    const std::optional<std::string> asked = Evaluate(*opener, "window.asked");
    ASSERT_TRUE(asked);
    EXPECT_LT(heard() * 2, std::stol(*asked)) << heard() << " windows heard";
    EXPECT_FALSE(delegate.Has("window https://a.test/"));
}

TEST_F(WebTest, TheViewDrawsThePagesPixelsAndTapsReachThePage) {
    auto view = Loaded("<html><head><title>Before</title></head><body style='margin:0;background:#ff0000'>"
                       "<div id='b' style='position:absolute;left:100px;top:80px;width:120px;height:60px;"
                       "background:#0000ff' onclick=\"document.title='Tapped'\">Go</div></body></html>");
    ui::Window::Key().AddSubview(&view->View());
    std::vector<uint8_t> pixels(320 * 240 * 4);
    const auto at = [&](int x, int y) {
        const uint8_t* p = &pixels[size_t(y * 320 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The page paints a blank frame before its content.
    ASSERT_TRUE(WaitFor([&] {
        std::fill(pixels.begin(), pixels.end(), 0);
        ui::Draw(view->View(), {pixels.data(), 320, 240}, 1.0f);
        return at(10, 10) == std::vector<int>{255, 0, 0, 255};
    }));
    EXPECT_EQ(at(310, 230), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(160, 110), (std::vector<int>{0, 0, 255, 255}));
    ASSERT_TRUE(hostkit::testing::Tap(*view, "#b"));
    EXPECT_TRUE(WaitFor([&] { return Evaluate(*view, "document.title") == "\"Tapped\""; }));
}

// A transparent view shows what lies under it through the page's
// translucent ground, also once it is laid out again after the page showed
// (its load's end, a new frame); a plain one stands on white, as a browser's
// page does.
TEST_F(WebTest, ATransparentViewLetsThePagesTranslucentGroundShowWhatLiesUnder) {
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "plain");
        Config config;
        config.transparent = transparent;
        auto view = Loaded("<html><body style='margin:0;background:rgba(0,0,0,0.5)'>"
                           "<div style='width:40px;height:40px;background:#0000ff'></div></body></html>",
                           config);
        std::vector<uint8_t> pixels(320 * 240 * 4);
        const auto at = [&](int x, int y) {
            const uint8_t* p = &pixels[size_t(y * 320 + x) * 4];
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        // Drawn over red, what lies under the view.
        const auto draw = [&] {
            for (size_t i = 0; i < pixels.size(); i += 4) {
                pixels[i] = 255;
                pixels[i + 1] = pixels[i + 2] = 0;
                pixels[i + 3] = 255;
            }
            ui::Draw(view->View(), {pixels.data(), 320, 240}, 1.0f);
        };
        ASSERT_TRUE(WaitFor([&] {
            draw();
            return at(20, 20) == std::vector<int>{0, 0, 255, 255};
        }));
        // Half black over the red, or over the page's white.
        const std::vector<int> expected =
            transparent ? std::vector<int>{128, 0, 0, 255} : std::vector<int>{128, 128, 128, 255};
        for (const char* when : {"shown", "laid out again"}) {
            SCOPED_TRACE(when);
            draw();
            const std::vector<int> ground = at(200, 150);
            for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(ground[i], expected[i], 2) << i;
            EXPECT_EQ(at(20, 20), (std::vector<int>{0, 0, 255, 255}));
            view->SetFrame({0, 0, 320, 240});
        }
        delegate.events.clear();
    }
}

// A drop-down list opens its options as a list over the page: drawn there,
// picked by a tap or by the keys, closed by Escape or a tap on the page.
TEST_F(WebTest, ADropDownListOpensOverThePageAndTakesATapOrTheKeys) {
    auto view = Loaded("<html><body style='margin:0'><select id='s' style='position:absolute;left:20px;top:20px;"
                       "width:100px' onchange=\"document.title=this.value\"><option>red</option>"
                       "<option disabled>none</option><option>green</option><option>blue</option></select></body></html>");
    ui::Window::Key().AddSubview(&view->View());
    ASSERT_TRUE(hostkit::testing::WaitForPaint(*view));
    const auto value = [&] { return Evaluate(*view, "document.getElementById('s').value").value_or(""); };

    ASSERT_TRUE(hostkit::testing::Tap(*view, "#s"));
    ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() != nullptr; }));
    ui::OptionList& list = *view->OpenOptions();
    std::vector<std::string> labels;
    for (const ui::Option& o : list.Options())
        labels.push_back(o.label + (o.enabled ? "" : " (off)"));
    EXPECT_EQ(labels, (std::vector<std::string>{"red", "none (off)", "green", "blue"}));
    EXPECT_EQ(list.Highlighted(), 0);
    // Under the list's box on the page, its rows drawn over the page: the
    // chosen one in the tint, the others white.
    const std::optional<ui::Rect> box = hostkit::testing::ElementOnScreen(*view, "#s");
    ASSERT_TRUE(box);
    const ui::Rect shown = ui::FrameOnScreen(list);
    EXPECT_NEAR(shown.y, box->y + box->h, 1);
    EXPECT_NEAR(shown.h, 4 * ui::OptionList::kRowHeight + 2, 1);
    std::vector<uint8_t> pixels(320 * 240 * 4);
    ui::Draw(view->View(), {pixels.data(), 320, 240}, 1.0f);
    const auto at = [&](float x, float y) { return pixels[size_t(int(y) * 320 + int(x)) * 4 + 2]; }; // blue channel
    EXPECT_GT(at(shown.x + 4, shown.y + 1 + ui::OptionList::kRowHeight / 2), 200); // the tint is blue
    EXPECT_LT(pixels[size_t(int(shown.y + 15) * 320 + int(shown.x + 4)) * 4], 60);  // and little red
    EXPECT_GT(pixels[size_t(int(shown.y + 1 + 2.5f * ui::OptionList::kRowHeight) * 320 + int(shown.x + 4)) * 4], 240);

    // Down skips the option that cannot be chosen; Return picks.
    ui::input::Key(40, events::KeyAction::Typed);
    EXPECT_EQ(list.Highlighted(), 2);
    ui::input::Key(13, events::KeyAction::Typed);
    ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() == nullptr; }));
    EXPECT_TRUE(WaitFor([&] { return value() == "\"green\""; })) << value();
    EXPECT_EQ(Evaluate(*view, "document.title"), "\"green\""); // the page heard of the change

    // A tap on a row.
    ASSERT_TRUE(hostkit::testing::ChooseOption(*view, "#s", "blue"));
    EXPECT_TRUE(WaitFor([&] { return value() == "\"blue\""; })) << value();
    // Escape, or a tap on the page beside the list, closes it unchanged.
    for (bool escape : {true, false}) {
        ASSERT_TRUE(hostkit::testing::Tap(*view, "#s"));
        ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() != nullptr; }));
        if (escape) {
            ui::input::Key(27, events::KeyAction::Typed);
        } else {
            ui::input::Touch(0, events::Phase::Began, 300, 20);
            ui::input::Touch(0, events::Phase::Ended, 300, 20);
        }
        ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() == nullptr; })) << escape;
        EXPECT_EQ(value(), "\"blue\"") << escape;
    }
    // The list opens again after a close.
    ASSERT_TRUE(hostkit::testing::ChooseOption(*view, "#s", "red"));
    EXPECT_TRUE(WaitFor([&] { return value() == "\"red\""; })) << value();
}

// Typing in an open list highlights the first option that begins with the
// text typed so far, scrolled into view, and Return picks it; a pause of more
// than a second starts a new word, and text no option begins with leaves the
// highlight where it was.
TEST_F(WebTest, TypingInAnOpenListHighlightsTheOptionThatBeginsWithIt) {
    std::string years;
    for (int year = 2026; year >= 1926; --year) years += "<option>" + std::to_string(year) + "</option>";
    auto view = Loaded("<html><body style='margin:0'><select id='s' style='position:absolute;left:20px;top:20px;"
                       "width:100px'>" + years + "</select></body></html>");
    ui::Window::Key().AddSubview(&view->View());
    ASSERT_TRUE(hostkit::testing::WaitForPaint(*view));
    const auto label = [&](const ui::OptionList& list) { return list.Options()[size_t(list.Highlighted())].label; };
    struct Case {
        std::vector<std::u32string> typed; // each after a pause when marked so
        bool pauseBetween;
        const char* highlighted;
    };
    for (const Case& c : {Case{{U"1", U"9", U"9", U"0"}, false, "1990"}, Case{{U"19"}, false, "1999"},
                          Case{{U"1990"}, false, "1990"}, Case{{U"19", U"2"}, true, "2026"},
                          Case{{U"1990", U"x"}, false, "1990"}}) {
        SCOPED_TRACE(c.highlighted);
        ASSERT_TRUE(hostkit::testing::Tap(*view, "#s"));
        ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() != nullptr; }));
        ui::OptionList& list = *view->OpenOptions();
        for (const std::u32string& text : c.typed) {
            if (c.pauseBetween) hostkit::clock::testing::Advance(1500);
            ASSERT_TRUE(ui::input::Text(text));
        }
        EXPECT_EQ(label(list), c.highlighted);
        EXPECT_TRUE(list.RowFrame(list.Highlighted())) << "scrolled into view";
        ui::input::Key(13, events::KeyAction::Typed);
        ASSERT_TRUE(WaitFor([&] { return view->OpenOptions() == nullptr; }));
        EXPECT_TRUE(WaitFor([&] {
            return Evaluate(*view, "document.getElementById('s').value") == "\"" + std::string(c.highlighted) + "\"";
        }));
    }
}

// Escape over a page presses the button it marks as its cancel button
// (data-cancel), the one shown, once a press however long it is held, and
// whether the page has the keys (it was touched) or not; a page that has the
// keys hears Escape as well, and one without a shown mark only that.
TEST_F(WebTest, EscapePressesThePagesShownCancelButtonOnceAPress) {
    constexpr int kEscape = 27;
    const std::string script = "<script>var heard=[];document.addEventListener('keydown',function(e){"
                               "heard.push(e.key)});</script>";
    const std::string hiddenBack = "<div style='display:none'><button data-cancel "
                                   "onclick=\"heard.push('hidden')\">Back</button></div>";
    const std::string close = "<button data-cancel onclick=\"heard.push('close')\">Close</button>";
    struct Case {
        const char* name;
        std::string body;
        bool touched; // the page has the keys
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"not touched", hiddenBack + close, false, {"close"}},
        {"touched", hiddenBack + close, true, {"close", "Escape", "Escape"}},
        {"no shown mark", hiddenBack, true, {"Escape", "Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = Loaded("<html><body style='margin:0;height:240px'>" + script + c.body + "</body></html>");
        ui::Window::Key().AddSubview(&view->View());
        ASSERT_TRUE(hostkit::testing::WaitForPaint(*view));
        if (c.touched) {
            ui::input::Touch(0, events::Phase::Began, 300, 200);
            ui::input::Touch(0, events::Phase::Ended, 300, 200);
        }
        // Pressed, repeated while held, released.
        for (const events::KeyAction action :
             {events::KeyAction::Down, events::KeyAction::Down, events::KeyAction::Up})
            EXPECT_TRUE(ui::input::Key(kEscape, action));
        const auto heard = [&] {
            const std::optional<std::string> list = Evaluate(*view, "heard");
            return list ? nlohmann::json::parse(*list, nullptr, false) : nlohmann::json();
        };
        // Each answer heard once; the click comes by a script and the keys by
        // the page's input, so their order is not the test's to fix.
        EXPECT_TRUE(WaitFor([&] { return heard().size() >= c.heard.size(); }));
        nlohmann::json got = heard();
        ASSERT_TRUE(got.is_array());
        std::vector<std::string> sorted = got.get<std::vector<std::string>>(), expected = c.heard;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << got.dump();
        view->View().RemoveFromSuperview();
        ui::input::testing::Reset();
        delegate.events.clear();
    }
}

TEST_F(WebTest, APageThatLoopsOrIsHugeLeavesTheMainThreadFree) {
    auto looping = Loaded("<html><body></body></html>");
    EXPECT_EQ(Evaluate(*looping, "setTimeout(function() { for (;;) {} }, 0); 1"), "1");
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Evaluate(*looping, "2", &error, 300)); // the page's thread is busy for good
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    looping.reset(); // its process ends with it
    delegate.events.clear();
    auto huge = Make();
    huge->LoadHTML("<html><head><title>Big</title></head><body>" + std::string(10 << 20, 'x') + "</body></html>",
                   "file://" + roots.Content() + "/");
    ASSERT_TRUE(WaitFor([&] { return delegate.Ended(); }, 30000));
    EXPECT_TRUE(delegate.Has("finish Big"));
}

} // namespace
} // namespace hostkit::web
