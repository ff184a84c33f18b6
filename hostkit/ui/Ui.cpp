/*
 * Implements the view tree, the controllers that put views on the window, the status bar and the
 * text field's editing. Views hold plain pointers to each other and own nothing; a controller owns
 * its view, and the single window lives for the whole process. Changes straight on the window or
 * the system layer are announced as screen changes. The first responder and the status bar's state
 * sit in one shared struct, and text edits ask the field's delegate before the text changes.
 * Simulated input and the test reset drive these same paths.
 */
#include "hostkit/ui/Ui.h"

#include "hostkit/bundle/Bundle.h"
#include "hostkit/events/Events.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/Animate.h"
#include "hostkit/ui/Input.h"
#include "hostkit/ui/Painter.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/ScreensOver.h"

#include <algorithm>
#include <optional>
#include <nlohmann/json.hpp>
#include <utility>

namespace hostkit::ui {

namespace detail {
// A view went straight onto the key window or the system layer (Render.cpp).
void ScreenAdded();
} // namespace detail

namespace {

// The key window and the system layer: the views straight on them are the
// screens.
bool IsScreenLayer(const View* view) { return view == &Window::Key() || view == &SystemLayer(); }

// The status bar is hidden from launch when the Info dictionary asks so.
bool StatusBarHiddenAtLaunch() {
    const std::optional<Value> hidden = bundle::Info("UIStatusBarHidden");
    return hidden && hidden->AsBool();
}

// Shared by the status bar, the text fields and the test reset.
struct UiState {
    std::optional<bool> statusBarHidden; // until set: as the Info dictionary has it at launch
    int orientation = kLandscapeRight;
    TextField* firstResponder = nullptr;
};

UiState& S() {
    static UiState s;
    return s;
}

} // namespace

Screen& Screen::Main() {
    static Screen screen;
    return screen;
}

// "screen.points" is [width, height]; each is a size a screen can have, in
// points, or its default is used.
Rect Screen::Bounds() const {
    // Each entry is judged by itself: [800, 20000] gives 800 x 768 and a warning, while a value
    // that is not a pair leaves both defaults.
    constexpr float kMostPoints = 16384;
    float size[2] = {1024, 768};
    if (const std::optional<nlohmann::json> p = settings::Find("screen.points")) {
        const bool pair = p->is_array() && p->size() == 2;
        bool used = pair;
        for (size_t i = 0; pair && i < 2; ++i) {
            const std::optional<float> points = settings::NumberIn((*p)[i], 1.0f, kMostPoints);
            size[i] = points.value_or(size[i]);
            used = used && points;
        }
        if (!used) settings::WarnUnused("screen.points", *p);
    }
    return {0, 0, size[0], size[1]};
}

float Screen::Scale() const { return settings::GetInRange("screen.scale", 2.0f, 0.5f, 16.0f); }

Rect Screen::ApplicationFrame() const {
    Rect r = Bounds();
    if (!StatusBar::Hidden()) {
        // The top edge moves down and the height shrinks by the same amount, so the bottom stays
        // put: 1024 x 768 becomes 1024 x 748 at y 20.
        r.y += 20;
        r.h -= 20;
    }
    return r;
}

void StatusBar::SetHidden(bool hidden) {
    S().statusBarHidden = hidden;
}

bool StatusBar::Hidden() {
    // The Info dictionary is read on the first question and the answer kept. A SetHidden before
    // that means it is not consulted.
    if (!S().statusBarHidden)
        S().statusBarHidden = StatusBarHiddenAtLaunch();
    return *S().statusBarHidden;
}

int StatusBar::Orientation() {
    return S().orientation;
}

void StatusBar::SetOrientation(int orientation) {
    S().orientation = orientation;
}

View::~View() {
    detail::ForgetAnimation(this);
    // Unlinks in both directions. The children are not deleted, but without the loop below they
    // would keep a pointer to a destroyed superview and follow it when they are removed
    // themselves.
    RemoveFromSuperview();
    for (View* child : mChildren)
        child->mSuperview = nullptr;
}

void View::AddSubview(View* child) {
    if (!child || child == this)
        return;
    // A view has one superview at most, so it leaves the old one first. Adding it again to the
    // same superview moves it to the end of the list.
    child->RemoveFromSuperview();
    child->mSuperview = this;
    mChildren.push_back(child);
    if (IsScreenLayer(this)) {
        detail::ScreenAdded();
        detail::ScreensChanged();
    }
}

void View::RemoveFromSuperview() {
    if (!mSuperview)
        return;
    // The link is cleared and the sibling list updated before the announcement, so whoever hears
    // it sees the view already gone.
    View* left = std::exchange(mSuperview, nullptr);
    auto& siblings = left->mChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    if (IsScreenLayer(left))
        detail::ScreensChanged();
}

ViewController::~ViewController() {
    Window& w = Window::Key();
    // The window's pointers are dropped while the controller still exists. Its view is destroyed
    // after this body and takes itself off the window.
    if (w.mRoot == this) {
        w.mRoot = nullptr;
        w.mRootView = nullptr;
    }
}

View* ViewController::view() {
    // LoadView is virtual, so it is called on first use and not from a constructor, where an
    // override would not run. The controller keeps ownership of the view.
    if (!mView)
        mView = LoadView();
    return mView.get();
}

std::unique_ptr<View> ViewController::LoadView() {
    return std::make_unique<View>(Screen::Main().Bounds());
}

void ViewController::Present(ViewController* controller, bool, std::function<void()> done) {
    // A null controller just clears the link. The completion is posted to the main run loop
    // instead of being called from here, and the animated flag has no effect.
    mPresented = controller;
    // The presented screen covers the window, over everything shown so far.
    if (controller) {
        Window::Key().AddSubview(controller->view());
        controller->ViewDidAppear();
    }
    if (done)
        runloop::RunLoop::Main().Post(std::move(done));
}

void ViewController::DismissPresented(bool, std::function<void()> done) {
    // The link is cleared first, so ViewDidDisappear already finds nothing presented. mView is
    // read directly because view() would build a view merely to dismiss it.
    if (ViewController* dismissed = std::exchange(mPresented, nullptr)) {
        if (dismissed->mView && dismissed->mView->Superview() == &Window::Key())
            dismissed->mView->RemoveFromSuperview();
        dismissed->ViewDidDisappear();
    }
    if (done)
        runloop::RunLoop::Main().Post(std::move(done));
}

Window& Window::Key() {
    static Window* window = [] {
        auto* w = new Window(); // lives for the process, like the platform's
        w->frame = Screen::Main().Bounds();
        return w;
    }();
    return *window;
}

bool Window::HomeIndicatorAutoHidden() const {
    const ViewController* top = mRoot;
    if (!top)
        return false;
    while (top->Presented())
        top = top->Presented();
    return top->PrefersHomeIndicatorAutoHidden();
}

void Window::SetRootViewController(ViewController* controller) {
    // A destroyed controller's view has left the window already.
    if (mRootView && std::find(Children().begin(), Children().end(), mRootView) != Children().end())
        mRootView->RemoveFromSuperview();
    mRoot = controller;
    mRootView = controller ? controller->view() : nullptr;
    if (mRootView)
        AddSubview(mRootView);
}

void PresentOverWindow(ViewController& controller) {
    ViewController* top = Window::Key().RootViewController();
    if (!top) {
        Window::Key().AddSubview(controller.view());
        return;
    }
    // With A as root presenting B, the new controller is presented by B, and the chain becomes A,
    // B, new.
    while (top->Presented())
        top = top->Presented();
    top->Present(&controller, true);
}

bool DismissFromWindow(ViewController& controller) {
    // Looks for the presenter first, since its link must be cleared along with the view. The
    // fallback serves views placed on the window without a presenter, as PresentOverWindow does
    // when there is no root.
    for (ViewController* below = Window::Key().RootViewController(); below; below = below->Presented())
        if (below->Presented() == &controller) {
            below->DismissPresented(true);
            return true;
        }
    if (controller.view()->Superview() != &Window::Key())
        return false;
    controller.view()->RemoveFromSuperview();
    return true;
}

TextField::~TextField() {
    // A field being destroyed cannot be refused, so the delegate is not asked and the keyboard
    // goes down at once.
    if (S().firstResponder == this) {
        S().firstResponder = nullptr;
        events::SetKeyboardShown(false);
    }
}

bool TextField::BecomeFirstResponder() {
    TextField* current = S().firstResponder;
    if (current == this)
        return true;
    // The current field has to give up the focus first. If its delegate refuses, it keeps the
    // keyboard and this field gets nothing.
    if (current && !current->ResignFirstResponder())
        return false;
    S().firstResponder = this;
    events::SetKeyboardShown(true);
    return true;
}

bool TextField::ResignFirstResponder() {
    // A field without the focus has nothing to give up; that counts as success and the delegate is
    // not asked.
    if (S().firstResponder != this)
        return true;
    if (mDelegate && !mDelegate->ShouldEndEditing(*this))
        return false;
    S().firstResponder = nullptr;
    events::SetKeyboardShown(false);
    return true;
}

bool TextField::IsFirstResponder() const {
    return S().firstResponder == this;
}

TextField* TextField::FirstResponder() {
    return S().firstResponder;
}

void TextField::InsertText(const std::u32string& text) {
    // The caret is always at the end, so an insertion replaces zero characters there: typing "c"
    // after "ab" asks about location 2, length 0.
    if (!mDelegate || mDelegate->ShouldChangeCharacters(*this, mText.size(), 0, text))
        mText += text;
}

void TextField::DeleteBackward() {
    if (mText.empty()) {
        // The delegate hears the delete key even in an empty field, as an edit of length 0 at
        // location 0. Its answer is ignored because there is nothing to remove.
        if (mDelegate)
            mDelegate->ShouldChangeCharacters(*this, 0, 0, U"");
        return;
    }
    if (!mDelegate || mDelegate->ShouldChangeCharacters(*this, mText.size() - 1, 1, U""))
        mText.pop_back();
}

std::u32string TextField::DisplayedText() const {
    return secureTextEntry ? std::u32string(mText.size(), U'\u2022') : mText;
}

bool TextField::ClearButtonShown() const {
    switch (clearButtonMode) {
    case ClearButtonMode::Never: return false;
    case ClearButtonMode::WhileEditing: return IsFirstResponder();
    case ClearButtonMode::UnlessEditing: return !IsFirstResponder();
    case ClearButtonMode::Always: return true;
    }
    return false;
}

void TextField::Clear() {
    if (!mDelegate || mDelegate->ShouldChangeCharacters(*this, 0, mText.size(), U""))
        mText.clear();
}

void TextField::Return() {
    // The field does nothing itself on return; closing the keyboard or moving on is up to the
    // delegate, whose answer is not used.
    if (mDelegate)
        mDelegate->ShouldReturn(*this);
}

namespace sim {

bool RotateTo(int orientation, double seconds) {
    ViewController* root = Window::Key().RootViewController();
    const int from = StatusBar::Orientation();
    // Both the mask and the per-orientation question must agree. The default mask is 8 + 16 = 24
    // for the two landscapes; portrait is bit 2, so it is turned down.
    if (!root || orientation == from || !root->ShouldAutorotate() ||
        !(root->SupportedOrientations() & OrientationMask(orientation)) || !root->ShouldAutorotateTo(orientation))
        return false;
    root->WillRotate(orientation, seconds);
    StatusBar::SetOrientation(orientation);
    runloop::RunLoop::Main().PostAfter(seconds * 1000.0, [root, from] {
        // The root may have been replaced or destroyed during the delay, so the pointer is
        // compared with the current root before it is used.
        if (Window::Key().RootViewController() == root)
            root->DidRotate(from);
    });
    return true;
}

void Type(const std::u32string& text) {
    for (char32_t c : text) {
        // Looked up anew for each character because a delegate may move the focus midway: in
        // "a\nb" the "b" can land in another field. Once no field has the focus, the rest is
        // dropped.
        TextField* field = TextField::FirstResponder();
        if (!field)
            return;
        if (c == U'\b')
            field->DeleteBackward();
        else if (c == U'\n' || c == U'\r')
            field->Return();
        else
            field->InsertText(std::u32string(1, c));
    }
}

bool TapClearButton(TextField& field) {
    if (!field.ClearButtonShown())
        return false;
    field.Clear();
    return true;
}

} // namespace sim

namespace testing {

void Reset() {
    UiState& s = S();
    s.statusBarHidden.reset();
    s.orientation = kLandscapeRight;
    s.firstResponder = nullptr;
    Window& w = Window::Key();
    w.SetRootViewController(nullptr);
    // Each removal shortens the list, so the last child is fetched again every time. The views are
    // only detached; their creators still own them.
    while (!w.Children().empty())
        w.Children().back()->RemoveFromSuperview();
    // The window's frame is otherwise set once, at creation, so a changed "screen.points" setting
    // takes effect here.
    w.frame = Screen::Main().Bounds();
    ForgetAlerts();
    ForgetPrompts();
    View& system = SystemLayer();
    while (!system.Children().empty())
        system.Children().back()->RemoveFromSuperview();
    input::testing::Reset();
    paint::testing::ForgetImages();
    ForgetAnimations();
}

} // namespace testing
} // namespace hostkit::ui
