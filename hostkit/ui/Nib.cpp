/*
 * Builds a controller's views from a JSON layout and keeps track of which controller presented
 * which. Build makes each view through the class table, configures it and hangs it under the root,
 * and only then hands out outlets, delegates and actions, so these can refer to any named view.
 * ViewDidLoad follows once the tree stands, and the shift that centres the layout comes last.
 * Presenting records the presenter and the status bar's state in a shared table, which dismissing
 * uses to find the presenter and put the status bar back.
 */
#include "hostkit/ui/Nib.h"

#include "hostkit/log/Log.h"
#include "hostkit/runloop/RunLoop.h"

#include <map>
#include <nlohmann/json.hpp>

namespace hostkit::ui {

namespace {

// The table is filled on first use, so registering a class works however early it happens.
// "TextField" makes a StyledTextField, which the "editingDidEnd" action depends on.
std::map<std::string, ViewFactory>& Classes() {
    static std::map<std::string, ViewFactory> classes = {
        {"View", [] { return std::make_unique<Control>(); }},
        {"ImageView", [] { return std::make_unique<ImageView>(); }},
        {"Label", [] { return std::make_unique<Label>(); }},
        {"OutlinedLabel", [] { return std::make_unique<OutlinedLabel>(); }},
        {"Button", [] { return std::make_unique<Button>(); }},
        {"Slider", [] { return std::make_unique<Slider>(); }},
        {"TextField", [] { return std::make_unique<StyledTextField>(); }},
        {"TextView", [] { return std::make_unique<TextView>(); }},
    };
    return classes;
}

// The presenter becomes null when it is destroyed before the controller it presented; the flag
// holds the status bar's state from before the presentation.
struct Presentation {
    ViewController* presenter = nullptr;
    bool statusBarWasHidden = false;
};

// Keyed by the presented controller. The pointers own nothing, so a controller has to take itself
// out when it is destroyed.
std::map<const ViewController*, Presentation>& Presentations() {
    static std::map<const ViewController*, Presentation> presentations;
    return presentations;
}

void Warn(const std::string& line) { log::Write(log::Stream::System, "[ui] " + line); }

// A value of the wrong JSON type counts as absent, where a bare get would throw, so one bad
// property costs only itself and not the whole layout.
template <class T>
std::optional<T> Get(const nlohmann::json& spec, const char* key) {
    auto it = spec.find(key);
    if (it == spec.end())
        return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string())
            return it->get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            return it->get<bool>();
    } else {
        if (it->is_number())
            return it->get<T>();
    }
    return std::nullopt;
}

// All four numbers or nothing: a single bad entry drops the whole frame, and the view keeps the
// one it was made with.
std::optional<Rect> FrameOf(const nlohmann::json& spec) {
    auto it = spec.find("frame");
    if (it == spec.end() || !it->is_array() || it->size() != 4)
        return std::nullopt;
    for (const auto& n : *it)
        if (!n.is_number())
            return std::nullopt;
    return Rect{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
}

std::optional<Font> FontOf(const nlohmann::json& spec) {
    auto it = spec.find("font");
    if (it == spec.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() || !(*it)[1].is_number())
        return std::nullopt;
    return Font{(*it)[0].get<std::string>(), (*it)[1].get<double>()};
}

// A colour given as [red, green, blue] or [red, green, blue, alpha], 0 to 1.
std::optional<Color> ColorOf(const nlohmann::json& spec, const char* key) {
    auto it = spec.find(key);
    if (it == spec.end() || !it->is_array() || (it->size() != 3 && it->size() != 4))
        return std::nullopt;
    for (const auto& n : *it)
        if (!n.is_number())
            return std::nullopt;
    return Color::Rgb((*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(),
                      it->size() == 4 ? (*it)[3].get<double>() : 1.0);
}

// The layout's properties that the view's class has.
void Configure(View& view, const nlohmann::json& spec) {
    // A property that the layout leaves out keeps the value the view's class gave it; only the
    // slider's range and value are set regardless.
    if (std::optional<Rect> frame = FrameOf(spec))
        view.frame = *frame;
    if (std::optional<bool> hidden = Get<bool>(spec, "hidden"))
        view.hidden = *hidden;
    if (std::optional<bool> clips = Get<bool>(spec, "clipsToBounds"))
        view.clipsToBounds = *clips;
    std::optional<Font> font = FontOf(spec);
    if (auto* control = dynamic_cast<Control*>(&view)) {
        if (std::optional<Color> background = ColorOf(spec, "background"))
            control->backgroundColor = *background;
        if (std::optional<float> radius = Get<float>(spec, "cornerRadius"))
            control->cornerRadius = *radius;
    }
    if (auto* label = dynamic_cast<Label*>(&view)) {
        if (std::optional<Color> colour = ColorOf(spec, "textColor"))
            label->textColor = *colour;
        if (std::optional<std::string> text = Get<std::string>(spec, "text"))
            label->text = *text;
        if (font)
            label->font = *font;
    }
    if (auto* button = dynamic_cast<Button*>(&view)) {
        if (font)
            button->TitleLabel().font = *font;
        if (std::optional<bool> enabled = Get<bool>(spec, "enabled"))
            button->enabled = *enabled;
        if (std::optional<Color> colour = ColorOf(spec, "titleColor"))
            button->SetTitleColor(*colour, ControlState::Normal);
        if (std::optional<std::string> title = Get<std::string>(spec, "title"))
            button->SetTitle(*title, ControlState::Normal);
        // Comes after the frame, font and title are set, so that the button is laid out with their
        // final values.
        button->LayoutSubviews();
    }
    if (auto* slider = dynamic_cast<Slider*>(&view)) {
        slider->minimumValue = Get<float>(spec, "min").value_or(0.0f);
        // The maximum never falls below the minimum: "min" 5 without a "max" gives max(5, 1) = 5,
        // a range of one value. The range is set before the value, which starts at the minimum if
        // none is given.
        slider->maximumValue = std::max(slider->minimumValue, Get<float>(spec, "max").value_or(1.0f));
        slider->SetValue(Get<float>(spec, "value").value_or(slider->minimumValue));
    }
    if (auto* field = dynamic_cast<TextField*>(&view)) {
        if (std::optional<std::string> text = Get<std::string>(spec, "text"))
            field->SetText(std::u32string(text->begin(), text->end()));
    }
}

} // namespace

// Registering a name again replaces its factory, the built-in ones included, for layouts built
// from then on.
void RegisterViewClass(const std::string& name, ViewFactory factory) { Classes()[name] = std::move(factory); }

NibViewController::NibViewController(std::optional<std::string> nibName, std::shared_ptr<ResourceBundle> bundle)
    : mNibName(std::move(nibName)), mBundle(std::move(bundle)) {}

// Clears the controller from both roles. Its own record goes, while the records of controllers it
// presented stay with a null presenter, which DismissModally treats as having nobody to ask.
NibViewController::~NibViewController() {
    Presentations().erase(this);
    for (auto& [presented, presentation] : Presentations())
        if (presentation.presenter == this)
            presentation.presenter = nullptr;
}

View* NibViewController::LoadViewIfNeeded() {
    View* root = view();
    if (!mDidLoad) {
        // Set before the call, so that ViewDidLoad can itself use Root() without starting the load
        // again.
        mDidLoad = true;
        ViewDidLoad();
        // After the controller has placed the views it moves into others:
        // those left on the root keep their places relative to each other.
        for (View* child : root->Children()) {
            // During ViewDidLoad the views still have the layout's own coordinates; code there
            // that reads a frame sees it without the shift.
            child->frame.x += mLayoutShift.x;
            child->frame.y += mLayoutShift.y;
        }
    }
    return root;
}

// Loads first because mRoot is set only in LoadView.
Control& NibViewController::Root() {
    LoadViewIfNeeded();
    return *mRoot;
}

// The caller owns the root, and mRoot merely points to it. Without a bundle, a name or a layout
// the result is an empty root of the screen's size, not null.
std::unique_ptr<View> NibViewController::LoadView() {
    auto root = std::make_unique<Control>(Screen::Main().Bounds());
    mRoot = root.get();
    std::optional<nlohmann::json> layout = mBundle && mNibName ? mBundle->Layout(*mNibName) : std::nullopt;
    if (layout)
        Build(*layout, *root);
    else
        Warn("no layout " + mNibName.value_or("<none>"));
    return root;
}

void NibViewController::Build(const nlohmann::json& layout, Control& root) {
    if (std::optional<Color> background = ColorOf(layout, "background"))
        root.backgroundColor = *background;
    // A layout drawn for a screen of its own size stands in the middle of this one.
    auto size = layout.find("size");
    // A 320 × 200 layout on a 400 × 300 root gives a shift of (40, 50). A layout larger than the
    // root gives a negative shift, so it overhangs evenly on both sides.
    if (size != layout.end() && size->is_array() && size->size() == 2 && (*size)[0].is_number() &&
        (*size)[1].is_number())
        mLayoutShift = {(root.frame.w - (*size)[0].get<float>()) / 2, (root.frame.h - (*size)[1].get<float>()) / 2};
    // If two views share a name, the later one takes it; the earlier one is still shown but can't
    // be reached by outlets or actions.
    std::map<std::string, View*> named;
    auto views = layout.find("views");
    if (views != layout.end() && views->is_array()) {
        for (const auto& spec : *views) {
            std::optional<std::string> kind = spec.is_object() ? Get<std::string>(spec, "class") : std::nullopt;
            auto factory = kind ? Classes().find(*kind) : Classes().end();
            // An entry that is no object, has no class or names an unknown one is skipped with a
            // warning, and the rest of the layout is still built.
            if (factory == Classes().end()) {
                Warn("layout entry left out: " + spec.dump().substr(0, 80));
                continue;
            }
            std::unique_ptr<View> view = factory->second();
            // Configured before AwakeFromNib, so that a class can build on the layout's values
            // there.
            Configure(*view, spec);
            if (auto* control = dynamic_cast<Control*>(view.get()))
                control->AwakeFromNib();
            root.AddSubview(view.get());
            if (std::optional<std::string> name = Get<std::string>(spec, "name"))
                named[*name] = view.get();
            // The controller owns the views, while the root and the name table hold plain
            // pointers. Moving the unique_ptr leaves the view where it is, so those pointers stay
            // good, but it must come after the last use of view.get().
            mNibViews.push_back(std::move(view));
        }
    }
    // Outlets come in the order of their names, not of the layout, but every view is already in
    // the tree by then.
    for (const auto& [name, view] : named)
        Outlet(name, view);

    auto delegates = layout.find("delegates");
    if (delegates != layout.end() && delegates->is_array())
        for (const auto& name : *delegates)
            if (name.is_string() && named.count(name.get<std::string>()))
                if (auto* field = dynamic_cast<TextField*>(named[name.get<std::string>()]))
                    ConnectDelegate(*field);

    auto actions = layout.find("actions");
    if (actions == layout.end() || !actions->is_array())
        return;
    for (const auto& entry : *actions) {
        if (!entry.is_object())
            continue;
        std::optional<std::string> control = Get<std::string>(entry, "control");
        std::optional<std::string> event = Get<std::string>(entry, "event");
        std::optional<std::string> action = Get<std::string>(entry, "action");
        // The check for the name must precede the lookup below, since operator[] would add a null
        // view for an unknown one.
        if (!control || !event || !action || !named.count(*control))
            continue;
        View* sender = named[*control];
        // The action's name is copied because the layout is gone once loading ends. The controller
        // and sender are held as plain pointers, so the callback must not run after the controller
        // is destroyed.
        auto perform = [this, name = *action, sender] { Action(name, sender); };
        // An event counts only with its own kind of control: "valueChanged" on a button ends in
        // the warning below.
        if (auto* button = dynamic_cast<Button*>(sender); button && *event == "touchUpInside")
            button->AddAction([perform](Button&) { perform(); });
        else if (auto* slider = dynamic_cast<Slider*>(sender); slider && *event == "valueChanged")
            slider->AddAction([perform](Slider&) { perform(); });
        else if (auto* field = dynamic_cast<StyledTextField*>(sender); field && *event == "editingDidEnd")
            field->AddEndEditingAction([perform](StyledTextField&) { perform(); });
        else
            Warn("layout action left out: " + entry.dump().substr(0, 80));
    }
}

void PresentModally(ViewController& presenter, NibViewController& presented, bool animated,
                    std::function<void()> done) {
    presented.LoadViewIfNeeded();
    // The status bar's state is recorded before the presented controller's wish is applied; the
    // other way round, dismissing would restore that wish instead of the earlier state.
    Presentations()[&presented] = {&presenter, StatusBar::Hidden()};
    if (presented.PrefersStatusBarHidden())
        StatusBar::SetHidden(true);
    presenter.Present(&presented, animated, std::move(done));
}

// Works from the presented side: it looks up the presenter and lets that do the dismissing. With
// no record, or a presenter already destroyed, it drops the record and posts the callback to the
// main run loop rather than calling it from here.
void DismissModally(NibViewController& presented, bool animated, std::function<void()> done) {
    ViewController* presenter = PresenterOf(presented);
    if (!presenter) {
        Presentations().erase(&presented);
        if (done)
            runloop::RunLoop::Main().Post(std::move(done));
        return;
    }
    DismissPresentedBy(*presenter, animated, std::move(done));
}

void DismissPresentedBy(ViewController& presenter, bool animated, std::function<void()> done) {
    for (auto it = Presentations().begin(); it != Presentations().end();) {
        // Only the record of the controller being presented now is used up. This has to happen
        // before DismissPresented below, while Presented() still names that controller.
        if (it->second.presenter == &presenter && it->first == presenter.Presented()) {
            StatusBar::SetHidden(it->second.statusBarWasHidden);
            it = Presentations().erase(it);
        } else {
            ++it;
        }
    }
    // Runs even if no record matched, so a controller presented without PresentModally is
    // dismissed too, with the status bar left as it is.
    presenter.DismissPresented(animated, std::move(done));
}

// Null means either that there is no record or that the presenter has been destroyed.
ViewController* PresenterOf(const ViewController& presented) {
    auto it = Presentations().find(&presented);
    return it == Presentations().end() ? nullptr : it->second.presenter;
}

} // namespace hostkit::ui
