// The edit field driven by scripted text and keys through the running
// application: typing, undo, clipboard, limits, the listener's vetoes, focus
// and the keyboard, word selection, scrolling and drawing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/EditWidget.h"
#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

class EditLog : public EditListener {
public:
    void EditWidgetText(int id, const std::wstring& text) override {
        events.push_back("text " + std::to_string(id) + " " + ViloStringToString(text));
    }
    bool AllowKey(int, int key) override {
        keys.push_back(key);
        return true;
    }
    bool AllowText(int, const std::wstring&) override { return allowText; }

    std::vector<std::string> events;
    std::vector<int> keys;
    bool allowText = true;
};

class EditWidgetTest : public WidgetAppTest {
protected:
    // A focused 200 x 30 field at (100, 100) in the test font.
    EditWidget* Field(EditListener* listener, int width = 200) {
        EditWidget* field = Add(std::make_unique<EditWidget>(5, listener), 100, 100, width, 30);
        field->SetFont(&font);
        manager()->SetFocus(field);
        return field;
    }
    // Plays a script of text and key events and lets it arrive.
    void Input(const std::string& script) {
        Play(script.c_str());
        RunFor(50);
    }
};

// Each key pressed and released at time t, as a keyboard sends it.
std::string Keys(std::initializer_list<int> keys, int t = 0) {
    std::string script;
    for (int key : keys) {
        if (!script.empty()) script += ",";
        script += R"({"t": )" + std::to_string(t) + R"(, "key": )" + std::to_string(key) + R"(, "down": true},)" +
                  R"({"t": )" + std::to_string(t) + R"(, "key": )" + std::to_string(key) + R"(, "down": false})";
    }
    return script;
}
std::string Typed(int t, const std::string& text) {
    return R"({"t": )" + std::to_string(t) + R"(, "text": ")" + text + R"("})";
}

TEST_F(EditWidgetTest, TypedTextAndEditingKeys) {
    const auto atEnd = [](EditWidget* f) {
        f->SetText(L"abcd", true);
        f->mAnchor = -1;
    };
    struct Case {
        const char* name;
        std::function<void(EditWidget*)> setup;
        std::string clipboard;
        std::string script;
        std::wstring text;
        int caret, anchor;
        std::string clipboardAfter;
    };
    const Case cases[] = {
        {"typing is one undo step", nullptr, "", R"([{"t": 0, "text": "abc"}])", L"abc", 3, -1, ""},
        {"undo empties", nullptr, "", R"([{"t": 0, "text": "abc"}, {"t": 10, "text": "\u001a"}])", L"", 0, -1, ""},
        {"a second undo redoes", nullptr, "",
         R"([{"t": 0, "text": "abc"}, {"t": 10, "text": "\u001a"}, {"t": 20, "text": "\u001a"}])", L"abc", 3, -1, ""},
        {"backspace at the start",
         [](EditWidget* f) {
             f->SetText(L"abc", true);
             f->mCaret = 0;
             f->mAnchor = -1;
         },
         "", R"([{"t": 0, "key": 8}])", L"abc", 0, -1, ""},
        // Key 46 deletes; the app driver would also type it as '.', so it goes
        // to the field directly.
        {"delete and backspace",
         [](EditWidget* f) {
             f->SetText(L"abcd", true);
             f->mCaret = 2;
             f->mAnchor = -1;
             f->KeyDown(46);
         },
         "", R"([{"t": 0, "key": 8}])", L"ad", 1, -1, ""},
        {"typing replaces a set text", [](EditWidget* f) { f->SetText(L"hello", false); }, "",
         R"([{"t": 0, "text": "x"}])", L"x", 1, -1, ""},
        {"paste within the character limit", [](EditWidget* f) { f->mCharLimit = 5; }, "abcdefgh",
         R"([{"t": 0, "text": "\u0016"}])", L"abcde", 5, -1, "abcdefgh"},
        {"paste stops at a line end and drops undrawable characters", nullptr, "ab\x01" "c\nxyz",
         R"([{"t": 0, "text": "\u0016"}])", L"abc", 3, -1, "ab\x01" "c\nxyz"},
        {"cut, then undo", [](EditWidget* f) { f->SetText(L"hello", true); }, "",
         R"([{"t": 0, "text": "\u0018"}, {"t": 10, "text": "\u001a"}])", L"hello", 5, 0, "hello"},
        {"a password field copies its mask",
         [](EditWidget* f) {
             f->mMaskChar = L'*';
             f->SetText(L"pw", true);
         },
         "", R"([{"t": 0, "text": "\u0003"}])", L"pw", 2, 0, "**"},
        {"a pixel limit cuts the end", [](EditWidget* f) { f->mPixelLimit = 35; }, "",
         R"([{"t": 0, "text": "abcdef"}])", L"abc", 3, -1, ""},
        // Keys of a keyboard, pressed and released.
        {"the arrows move the caret, Delete and BackSpace act there", atEnd, "",
         Keys({37, 37, 46, 8}), L"ad", 1, -1, ""},
        {"Home and End", atEnd, "", Keys({36}) + "," + Typed(20, "x") + "," + Keys({35}, 30) + "," + Typed(40, "y"),
         L"xabcdy", 6, -1, ""},
        {"shift and the arrows select, typing replaces the selection", atEnd, "",
         R"({"t": 0, "key": 16, "down": true},)" + Keys({37, 37}) + R"(,{"t": 0, "key": 16, "down": false},)" +
             Typed(20, "z"),
         L"abz", 3, -1, ""},
        {"an arrow ends a selection at its side", [](EditWidget* f) { f->SetText(L"hello", false); }, "",
         Keys({37}), L"hello", 0, -1, ""},
    };
    for (const Case& c : cases) {
        EditWidget* field = Field(nullptr);
        if (c.setup) c.setup(field);
        driver->clipboard = c.clipboard;
        Input(c.script.front() == '[' ? c.script : "[" + c.script + "]");
        EXPECT_EQ(field->mText, c.text) << c.name;
        EXPECT_EQ(field->mCaret, c.caret) << c.name;
        EXPECT_EQ(field->mAnchor, c.anchor) << c.name;
        EXPECT_EQ(driver->clipboard, c.clipboardAfter) << c.name;
        manager()->RemoveWidget(field);
    }
}

TEST_F(EditWidgetTest, TheListenerVetoesKeysAndTextAndHearsReturn) {
    EditLog log;
    EditWidget* field = Field(&log);
    for (int key : {64, 65, 70, 89, 90}) manager()->KeyDown(key);
    EXPECT_EQ(log.keys, (std::vector<int>{64, 90})) << "letters 65 to 89 are not offered";

    Input(R"([{"t": 0, "text": "hi"}, {"t": 10, "key": 13}])");
    EXPECT_EQ(log.events, (std::vector<std::string>{"text 5 hi"}));

    // A listener that refuses every text leaves the field as it was.
    log.allowText = false;
    field->SetText(L"keep", true);
    driver->clipboard = "xyz";
    Input(R"([{"t": 0, "text": "abc"}, {"t": 10, "key": 8},
              {"t": 20, "text": "\u0016"}, {"t": 30, "text": "\u0018"}])");
    EXPECT_EQ(field->mText, L"keep");
    EXPECT_EQ(field->mCaret, 4);
    EXPECT_EQ(field->mAnchor, 0);

    // Without a listener everything is allowed and return reaches nobody.
    EditWidget* plain = Field(nullptr);
    Input(R"([{"t": 0, "text": "ok"}, {"t": 10, "key": 13}])");
    EXPECT_EQ(plain->mText, L"ok");
}

TEST_F(EditWidgetTest, FocusShowsTheKeyboardAndBlinksTheCaret) {
    EditWidget* field = Add(std::make_unique<EditWidget>(1, nullptr), 100, 100, 200, 30);
    field->SetFont(&font);
    field->SetText(L"hello", true);
    Input(R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": 125, "y": 110}},
              {"t": 20, "touch": {"id": 1, "phase": "ended", "x": 125, "y": 110}}])");
    EXPECT_TRUE(field->mHasFocus) << "a touch gives the field focus";
    EXPECT_TRUE(driver->IsKeyboardShown());
    EXPECT_EQ(field->mCaret, 2) << "the caret goes to the touched character";

    manager()->SetFocus(nullptr);
    manager()->SetFocus(field);
    struct Step {
        int updates; // since focus
        bool visible;
    };
    const Step steps[] = {{40, true}, {41, false}, {81, false}, {82, true}};
    int done = 0;
    for (const Step& s : steps) {
        for (; done < s.updates; ++done) field->Update();
        EXPECT_EQ(field->mCaretVisible, s.visible) << s.updates;
    }
    manager()->SetFocus(nullptr);
    EXPECT_FALSE(driver->IsKeyboardShown());
    EXPECT_FALSE(field->mCaretVisible);
}

// "hello world": a double click selects the word around the caret and the
// character under it; a drag selects from the press to the finger.
TEST_F(EditWidgetTest, DoubleClicksSelectWords) {
    struct Case {
        int x; // each character is 10 wide: x 25 puts the caret at 2
        int anchor, caret;
    };
    const Case cases[] = {{25, 0, 5}, {55, 0, 11}, {105, 6, 11}, {190, -1, 11}};
    EditWidget* field = Field(nullptr);
    field->SetText(L"hello world", true);
    for (const Case& c : cases) {
        field->MouseDown(c.x, 5, 0, 2);
        field->MouseUp(c.x, 5, 0, 2);
        EXPECT_EQ(field->mAnchor, c.anchor) << c.x;
        EXPECT_EQ(field->mCaret, c.caret) << c.x;
    }
    field->MouseDown(15, 5, 0, 1);
    field->MouseDrag(45, 5);
    field->MouseUp(45, 5, 0, 1);
    EXPECT_EQ(field->mAnchor, 1);
    EXPECT_EQ(field->mCaret, 4);
}

TEST_F(EditWidgetTest, TheViewFollowsTheCaret) {
    struct Case {
        int width;
        const char* typed;
        int firstVisible;
    };
    // Room for the text is the width less 8; a field too narrow for one
    // character still ends its scrolling.
    const Case cases[] = {{50, "aaaaaaaaaa", 6}, {12, "aaa", 2}, {8, "aaa", 0}};
    for (const Case& c : cases) {
        EditWidget* field = Field(nullptr, c.width);
        Input(std::string(R"([{"t": 0, "text": ")") + c.typed + "\"}]");
        EXPECT_EQ(field->mFirstVisible, c.firstVisible) << c.width;
        // A touch left of the first visible character scrolls back to the start.
        field->MouseDown(0, 5, 0, 1);
        field->MouseUp(0, 5, 0, 1);
        EXPECT_EQ(field->mCaret, 0);
        EXPECT_EQ(field->mFirstVisible, 0);
        manager()->RemoveWidget(field);
    }
}

// Text "ab" drawn at x 4, its cells at 5..12 and 15..22, rows 10..17; the
// caret or selection box spans rows 8..21.
TEST_F(EditWidgetTest, TheCaretAndSelectionDrawOverTheText) {
    const uint32_t white = Argb(255, 255, 255), black = Argb(0, 0, 0);
    struct Probe {
        int x;
        uint32_t color;
    };
    struct Case {
        const char* name;
        int anchor;
        bool caretVisible;
        std::vector<Probe> probes; // on row 12
    };
    const Case cases[] = {
        {"selection", 0, true, {{6, black}, {10, white}, {13, black}, {26, black}, {30, white}}},
        {"caret", -1, true, {{22, black}, {23, white}, {28, black}, {29, black}, {30, white}}},
        {"caret off", -1, false, {{28, white}, {29, white}}},
    };
    EditWidget* field = Field(nullptr);
    field->SetText(L"ab", true);
    for (const Case& c : cases) {
        field->mAnchor = c.anchor;
        field->mCaretVisible = c.caretVisible;
        DrawScreen();
        EXPECT_TRUE(ColorNear(Pixel(100, 105), black)) << "outline";
        for (const Probe& p : c.probes)
            EXPECT_TRUE(ColorNear(Pixel(100 + p.x, 112), p.color)) << c.name << " x " << p.x;
    }
}

} // namespace
