#pragma once

#include <memory>
#include <vector>

#include "framework/platform/ios/EAGLView.h"
#include "hostkit/app/App.h"
#include "hostkit/ui/Ui.h"

class ViloApplicationDelegate;

namespace Vilo {

// The orientation bridges: through the application base to its driver.
void Bridge_RotateUI(int orientation, float seconds);
bool Bridge_IsUIOrientationAllowed(int orientation);

// The view the game draws into: a platform view that carries the GL view and
// passes its touches to the event delegate (the application delegate).
class GameView : public hostkit::ui::View {
public:
    // Null GL view when no OpenGL ES context of either API can be made.
    GameView(hostkit::ui::Rect frame, bool useGLES20);
    ~GameView() override;

    void setEventDelegate(ViloApplicationDelegate* delegate) { mEventDelegate = delegate; }
    ViloApplicationDelegate* eventDelegate() const { return mEventDelegate; }
    EAGLView* glView() const { return mGLView.get(); }

    // Touches and motions go on to the event delegate unchanged.
    using Touches = std::vector<hostkit::app::Touch*>;
    void touchesBegan(const Touches& touches);
    void touchesMoved(const Touches& touches);
    void touchesEnded(const Touches& touches);
    void touchesCancelled(const Touches& touches);
    void motionBegan(int subtype);
    void motionEnded(int subtype);
    void motionCancelled(int subtype);
    bool canBecomeFirstResponder() const { return true; }
    bool canResignFirstResponder() const { return true; }

private:
    ViloApplicationDelegate* mEventDelegate = nullptr;
    std::unique_ptr<EAGLView> mGLView;
};

// The controller of the game view: the view fills the screen in the current
// orientation.
class GameViewController : public hostkit::ui::ViewController {
public:
    GameView* gameView() { return static_cast<GameView*>(view()); }
    // The orientations the application allows, as the platform's mask.
    int SupportedOrientations() const override;
    bool ShouldAutorotate() const override { return true; }
    bool ShouldAutorotateTo(int orientation) const override { return Bridge_IsUIOrientationAllowed(orientation); }
    // Notes the orientation and has the app driver rotate the drawing.
    void WillRotate(int to, double seconds) override;
    // The drawing already turned halfway through the rotation.
    void DidRotate(int) override {}
    // The game fills the screen: the home indicator stays out of the way.
    bool PrefersHomeIndicatorAutoHidden() const override { return true; }
    int mToOrientation = 0;

protected:
    std::unique_ptr<hostkit::ui::View> LoadView() override;
};

// The window's root controller: a plain view the game view sits in.
class ViewContainerController : public hostkit::ui::ViewController {
public:
    int SupportedOrientations() const override;
    bool ShouldAutorotate() const override { return true; }
    bool ShouldAutorotateTo(int orientation) const override { return Bridge_IsUIOrientationAllowed(orientation); }
    void WillRotate(int to, double seconds) override;
    bool PrefersHomeIndicatorAutoHidden() const override { return true; }

protected:
    std::unique_ptr<hostkit::ui::View> LoadView() override;
};

// The OR of 1 << o for every allowed orientation o of 1 to 4.
int AllowedOrientationMask();

} // namespace Vilo
