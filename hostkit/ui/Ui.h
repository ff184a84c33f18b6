#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/ui/Measure.h"

// Stand-ins for the platform's screen, windows, views, view controllers and
// the hidden text field. Main thread only. Sizes are in points; the screen's
// facts come from the settings "screen.points" ([w, h], default [1024, 768])
// and "screen.scale" (default 2).
namespace hostkit::ui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Tilting the device moves a view's presentation (where it shows) from its
// frame by an amount between minimum and maximum: the minimum at full tilt
// one way, the maximum at full tilt the other (MotionEffect.h).
struct MotionEffect {
    enum class Axis { Horizontal, Vertical };
    std::string keyPath; // "center.x" or "center.y"; other paths move nothing
    Axis axis = Axis::Horizontal;
    float minimum = 0;
    float maximum = 0;
    bool operator==(const MotionEffect&) const = default;
};

// Interface orientations as the platform numbers them.
enum Orientation : int { kPortrait = 1, kPortraitUpsideDown = 2, kLandscapeRight = 3, kLandscapeLeft = 4 };
inline int OrientationMask(int orientation) { return 1 << orientation; }

class Screen {
public:
    static Screen& Main();
    Rect Bounds() const;
    float Scale() const;
    // The bounds less the status bar (20 points at the top) while it shows.
    Rect ApplicationFrame() const;
};

// Shown at launch unless the Info dictionary's "UIStatusBarHidden" is true.
class StatusBar {
public:
    static void SetHidden(bool hidden);
    static bool Hidden();
    static int Orientation();
    static void SetOrientation(int orientation);
};

class View {
public:
    View() = default;
    explicit View(Rect frame) : frame(frame) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame;
    float alpha = 1;
    bool hidden = false;
    bool userInteraction = true;
    bool multipleTouch = false;
    // Subviews show (and take touches) only inside the view's bounds, and
    // inside its rounded corners where it has them.
    bool clipsToBounds = false;
    float contentScale = 1;
    std::string name;
    std::vector<MotionEffect> motionEffects;

    Point Center() const { return {frame.x + frame.w / 2, frame.y + frame.h / 2}; }
    void SetCenter(Point center) {
        frame.x = center.x - frame.w / 2;
        frame.y = center.y - frame.h / 2;
    }

    // Views are owned by their creators; a view leaves its superview when it
    // is destroyed.
    void AddSubview(View* child);
    void RemoveFromSuperview();
    View* Superview() const { return mSuperview; }
    const std::vector<View*>& Children() const { return mChildren; }

private:
    View* mSuperview = nullptr;
    std::vector<View*> mChildren;
};

class ViewController {
public:
    virtual ~ViewController();
    // The controller's view, made by LoadView on first use.
    View* view();
    // The orientations it allows, as a mask of OrientationMask bits.
    virtual int SupportedOrientations() const { return OrientationMask(kLandscapeLeft) | OrientationMask(kLandscapeRight); }
    // Whether the interface turns with the device at all, and (the older,
    // per-orientation question) whether it turns to this orientation.
    virtual bool ShouldAutorotate() const { return true; }
    virtual bool ShouldAutorotateTo(int orientation) const {
        return (SupportedOrientations() & OrientationMask(orientation)) != 0;
    }
    virtual void WillRotate(int /*to*/, double /*seconds*/) {}
    virtual void DidRotate(int /*from*/) {}
    // Whether the home indicator may hide while this controller is on top.
    virtual bool PrefersHomeIndicatorAutoHidden() const { return false; }
    // Shows another controller over this one; done runs when it shows.
    void Present(ViewController* controller, bool animated, std::function<void()> done = {});
    void DismissPresented(bool animated, std::function<void()> done = {});
    ViewController* Presented() const { return mPresented; }

protected:
    // Called on the controller when it is presented and when it is dismissed.
    virtual void ViewDidAppear() {}
    virtual void ViewDidDisappear() {}
    // Makes the view; the default one fills the screen.
    virtual std::unique_ptr<View> LoadView();

private:
    std::unique_ptr<View> mView;
    ViewController* mPresented = nullptr;
};

class Window : public View {
public:
    // The application's one window, filling the screen.
    static Window& Key();
    void SetRootViewController(ViewController* controller);
    ViewController* RootViewController() const { return mRoot; }
    // The root view controller's view; null without one.
    View* RootView() const { return mRootView; }
    // Whether the system hides the home indicator: the preference of the
    // controller on top (the root or the last one presented over it).
    bool HomeIndicatorAutoHidden() const;

private:
    friend class ViewController;
    ViewController* mRoot = nullptr;
    View* mRootView = nullptr;
};

// Presents the controller over the top of the key window's presentation
// chain (its root view controller and those presented over it); without a
// root view controller its view goes on the window by itself.
void PresentOverWindow(ViewController& controller);
// Takes the controller off the window: the controller presenting it in the
// window's chain dismisses it, else its view leaves the window. False when
// it was not there.
bool DismissFromWindow(ViewController& controller);

enum class KeyboardType { Default, NumbersAndPunctuation };
// When the field shows its clear button.
enum class ClearButtonMode { Never, WhileEditing, UnlessEditing, Always };
// Whether the keyboard corrects words as they are typed (Default: the
// keyboard's own choice).
enum class Autocorrection { Default, No, Yes };

class TextField;
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Whether the characters at [location, location + length) may become
    // replacement (empty: a deletion).
    virtual bool ShouldChangeCharacters(TextField&, size_t /*location*/, size_t /*length*/, const std::u32string&) {
        return true;
    }
    virtual bool ShouldReturn(TextField&) { return true; }
    virtual bool ShouldEndEditing(TextField&) { return true; }
};

// A text field that takes the keyboard while it is the first responder;
// the on-screen keyboard shows (events::KeyboardShown) as long as it is.
class TextField : public View {
public:
    ~TextField() override;
    void SetDelegate(TextFieldDelegate* delegate) { mDelegate = delegate; }
    bool BecomeFirstResponder();
    // Asks the delegate's ShouldEndEditing; false when it refuses.
    bool ResignFirstResponder();
    bool IsFirstResponder() const;
    static TextField* FirstResponder();
    void SetKeyboardType(KeyboardType type) { mKeyboard = type; }
    KeyboardType GetKeyboardType() const { return mKeyboard; }
    const std::u32string& Text() const { return mText; }
    void SetText(std::u32string text) { mText = std::move(text); }
    // The text as the field shows it: a secure field shows a bullet for each
    // character.
    std::u32string DisplayedText() const;
    // Whether the clear button shows now (its mode and the editing state).
    bool ClearButtonShown() const;

    Font font;
    ClearButtonMode clearButtonMode = ClearButtonMode::Never;
    Autocorrection autocorrection = Autocorrection::Default;
    bool secureTextEntry = false;

    // Keyboard input: characters at the caret (the end), the delete key, the
    // return key. Each goes through the delegate first.
    void InsertText(const std::u32string& text);
    void DeleteBackward();
    void Return();
    // The clear button's action: the whole text as one deletion.
    void Clear();

private:
    TextFieldDelegate* mDelegate = nullptr;
    KeyboardType mKeyboard = KeyboardType::Default;
    std::u32string mText;
};

namespace sim {
// Rotates the interface as the device would: when the key window's root
// controller allows the orientation, it hears WillRotate(to, seconds), the
// status bar turns at once and DidRotate(from) follows after seconds of the
// clock. Answers whether it rotated.
bool RotateTo(int orientation, double seconds);
// Types into the first responder: '\b' deletes, '\n' returns, anything else
// is inserted one character at a time.
void Type(const std::u32string& text);
// Taps the field's clear button: when it shows, the whole text goes through
// the delegate as a deletion and the field empties when it agrees. Answers
// whether the button showed.
bool TapClearButton(TextField& field);
} // namespace sim

namespace testing {
// Status bar shown and landscape right, no first responder, empty window
// and system layer, no alert or sheet waiting for an answer, no touch held,
// no image decoded.
void Reset();
} // namespace testing

} // namespace hostkit::ui
