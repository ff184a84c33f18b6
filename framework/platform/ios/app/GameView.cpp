/*
 * Builds the view the game draws into and the container around it, and relays input and rotation.
 * Touches and motions go from the view to its event delegate and are dropped while none is set.
 * Rotations go from the controllers through the bridge to the app driver, while the allowed
 * orientations are asked of the application base. Without an application base, rotations are
 * ignored and no orientation is allowed.
 */
#include "framework/platform/ios/app/GameView.h"

#include "framework/app/ViloAppBase.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

namespace Vilo {

GameView::GameView(hostkit::ui::Rect frame, bool useGLES20) : hostkit::ui::View(frame) {
    name = "GameView";
    // The frame is cut to whole units. The result may be null and the view is still constructed,
    // so the creator has to check glView() before using it.
    mGLView = EAGLView::initWithFrame(static_cast<int>(frame.w), static_cast<int>(frame.h), useGLES20);
}

GameView::~GameView() = default;

// The delegate is a plain pointer the view does not own: it must stay alive while events can
// arrive, or be set to null first.
void GameView::touchesBegan(const Touches& touches) {
    if (mEventDelegate) mEventDelegate->touchesBegan(touches);
}

void GameView::touchesMoved(const Touches& touches) {
    if (mEventDelegate) mEventDelegate->touchesMoved(touches);
}

void GameView::touchesEnded(const Touches& touches) {
    if (mEventDelegate) mEventDelegate->touchesEnded(touches);
}

void GameView::touchesCancelled(const Touches& touches) {
    if (mEventDelegate) mEventDelegate->touchesCancelled(touches);
}

void GameView::motionBegan(int subtype) {
    if (mEventDelegate) mEventDelegate->motionBegan(subtype);
}

void GameView::motionEnded(int subtype) {
    if (mEventDelegate) mEventDelegate->motionEnded(subtype);
}

void GameView::motionCancelled(int subtype) {
    if (mEventDelegate) mEventDelegate->motionCancelled(subtype);
}

namespace {

// The application frame, sized to the screen in the current orientation.
hostkit::ui::Rect ScreenFrame() {
    hostkit::ui::Rect frame = hostkit::ui::Screen::Main().ApplicationFrame();
    GetScreenSizeHelper(Bridge_GetAppOrientation(), frame.w, frame.h);
    return frame;
}

} // namespace

std::unique_ptr<hostkit::ui::View> GameViewController::LoadView() {
    // Read while the view is being built, so a later change of the setting does not affect an
    // existing view.
    const bool useGLES20 = gViloAppBase != nullptr && gViloAppBase->GetBoolean("drivers.ios.use_gles20", false);
    auto view = std::make_unique<GameView>(ScreenFrame(), useGLES20);
    // ViloApplicationDelegate::initApplicaion switches this off again for the view it launches
    // with.
    view->multipleTouch = true;
    return view;
}

int GameViewController::SupportedOrientations() const { return AllowedOrientationMask(); }

void GameViewController::WillRotate(int to, double seconds) {
    mToOrientation = to;
    Bridge_RotateUI(to, static_cast<float>(seconds));
}

int ViewContainerController::SupportedOrientations() const { return AllowedOrientationMask(); }

void ViewContainerController::WillRotate(int to, double seconds) { Bridge_RotateUI(to, static_cast<float>(seconds)); }

void Bridge_RotateUI(int orientation, float seconds) {
    // The cast is unchecked: once an application base exists, its driver must be set and be an
    // iPhoneOSAppDriver.
    if (gViloAppBase) static_cast<iPhoneOSAppDriver*>(gViloAppBase->mAppDriver)->RotateUI(orientation, seconds);
}

bool Bridge_IsUIOrientationAllowed(int orientation) {
    return gViloAppBase != nullptr && gViloAppBase->IsUIOrientationAllowed(orientation);
}

int AllowedOrientationMask() {
    int mask = 0;
    // Bit 0 stays unused because orientations start at 1: allowing 1 and 2 gives 2 | 4 = 6, and
    // allowing all four gives 30.
    for (int o = 1; o <= 4; ++o)
        if (Bridge_IsUIOrientationAllowed(o)) mask |= 1 << o;
    return mask;
}

std::unique_ptr<hostkit::ui::View> ViewContainerController::LoadView() {
    auto view = std::make_unique<hostkit::ui::View>(ScreenFrame());
    view->name = "ViewContainer";
    return view;
}

} // namespace Vilo
