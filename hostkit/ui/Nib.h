#pragma once

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/ResourceBundle.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// View controllers built from a bundle's layout, and modal presentation.
//
// A layout ("<name>.layout.json" in a ResourceBundle) is an object:
//   "views":   [{"name": "...", "class": "Button", "frame": [x, y, w, h],
//                "hidden": bool, "clipsToBounds": bool, "text": "...",
//                "title": "...", "font": ["DejaVuSans", 17], "min": 0, "max": 30,
//                "value": 0, "enabled": bool, "background": [r, g, b(, a)],
//                "cornerRadius": 10, "textColor": [r, g, b(, a)],
//                "titleColor": [r, g, b(, a)]}, ...]
//   "background": [r, g, b(, a)]          (the root view's colour)
//   "size": [w, h]                        (the screen the frames were laid
//                                          out on: on another the views left
//                                          on the root after ViewDidLoad keep
//                                          their size and stand in its middle)
//   "actions": [{"control": "<view name>", "event": "touchUpInside" |
//                "valueChanged" | "editingDidEnd", "action": "<name>"}, ...]
//   "delegates": ["<view name>", ...]   (text fields whose delegate is the
//                                         controller)
// Views are made by class name ("View", "ImageView", "Label",
// "OutlinedLabel", "Button", "Slider", "TextField", "TextView", and the
// classes registered with RegisterViewClass); every named view is handed to
// the controller as an outlet. A view of an unknown class, or an entry that
// is no object, is left out (logged).
namespace hostkit::ui {

using ViewFactory = std::function<std::unique_ptr<View>()>;
// Adds (or replaces) a class that layouts can name.
void RegisterViewClass(const std::string& name, ViewFactory factory);

class NibViewController : public ViewController {
public:
    NibViewController(std::optional<std::string> nibName, std::shared_ptr<ResourceBundle> bundle);
    ~NibViewController() override;

    const std::optional<std::string>& NibName() const { return mNibName; }
    const std::shared_ptr<ResourceBundle>& NibBundle() const { return mBundle; }

    // Loads the view from the layout on first use, then runs ViewDidLoad.
    View* LoadViewIfNeeded();
    bool IsViewLoaded() const { return mDidLoad; }
    // The root view (loaded on demand).
    Control& Root();
    // One layout pass: ViewDidLayoutSubviews.
    void LayoutPass() { ViewDidLayoutSubviews(); }

    virtual void ViewDidLoad() {}
    virtual void ViewDidLayoutSubviews() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual bool PrefersStatusBarHidden() const { return false; }

    // Presented full-screen rather than as a sheet.
    bool fullScreen = false;

protected:
    virtual void Outlet(const std::string& /*name*/, View* /*view*/) {}
    virtual void Action(const std::string& /*action*/, View* /*sender*/) {}
    // A text field named in "delegates".
    virtual void ConnectDelegate(TextField& /*field*/) {}
    std::unique_ptr<View> LoadView() override;

private:
    void Build(const nlohmann::json& layout, Control& root);

    std::optional<std::string> mNibName;
    std::shared_ptr<ResourceBundle> mBundle;
    std::vector<std::unique_ptr<View>> mNibViews;
    Control* mRoot = nullptr;
    bool mDidLoad = false;
    Point mLayoutShift; // from the layout's "size" to the screen's middle
};

// Presents the controller over the presenter (its view is loaded first; the
// status bar hides while a controller that prefers it hidden shows). done
// runs on a later pass of the main loop.
void PresentModally(ViewController& presenter, NibViewController& presented, bool animated,
                    std::function<void()> done = {});
// The controller dismisses itself through its presenter; done runs on a
// later pass of the main loop (also when it was not presented).
void DismissModally(NibViewController& presented, bool animated, std::function<void()> done = {});
// The presenter dismisses what it presents (as ViewController's
// DismissPresented, with the presentation's status bar undone).
void DismissPresentedBy(ViewController& presenter, bool animated, std::function<void()> done = {});
// The controller that presents it, or none.
ViewController* PresenterOf(const ViewController& presented);

} // namespace hostkit::ui
