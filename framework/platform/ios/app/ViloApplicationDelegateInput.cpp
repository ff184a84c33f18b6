// The application delegate's text input through the hidden text field, the
// photo picker and the Game Center screens.

#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/app/GameView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloDevice.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"

namespace Vilo {
// Passes typed text and keys to the application and shows the photo picker and the Game Center
// screens. Typed characters go through ShouldChangeCharacters, which hands them on and turns down
// the field's own edit. A Game Center screen puts the application through resign-active before it
// appears, and DidFinish makes it active again. The status bar orientation from just before that
// is kept in this variable.
int _gOldOrientation = 0;
} // namespace Vilo

namespace {

// The key codes the field sends for a deletion and the return key.
constexpr int kBackspace = 8;
constexpr int kReturn = 13;
// Frames while the keyboard is up: a third of the refresh rate.
constexpr int kKeyboardFrameInterval = 3;

} // namespace

bool ViloApplicationDelegate::isTextFieldActive() const { return mTextField && mTextField->IsFirstResponder(); }

// The field joins the root view before it asks for focus, and deactivateTextField undoes the two
// steps in reverse. Only a display link is slowed while the keyboard is up; the timer keeps its
// interval.
void ViloApplicationDelegate::activateTextField() {
    if (!mTextField) return;
    if (mWindow != nullptr && mWindow->RootViewController() != nullptr)
        mWindow->RootViewController()->view()->AddSubview(mTextField.get());
    mTextField->BecomeFirstResponder();
    if (mDisplayLink) mDisplayLink->SetFrameInterval(kKeyboardFrameInterval);
}

void ViloApplicationDelegate::deactivateTextField() {
    if (!mTextField) return;
    mTextField->ResignFirstResponder();
    mTextField->RemoveFromSuperview();
    if (mDisplayLink) mDisplayLink->SetFrameInterval(1);
}

bool ViloApplicationDelegate::ShouldChangeCharacters(hostkit::ui::TextField&, size_t, size_t,
                                                      const std::u32string& replacement) {
    // An empty replacement is a deletion and becomes one backspace, however long the replaced
    // range is, since the range is ignored. Other text goes to the driver whole, in one call.
    if (replacement.empty()) {
        if (mAppBase != nullptr) mAppBase->KeyDown(kBackspace);
    } else if (mAppDriver != nullptr) {
        mAppDriver->DeliverText(replacement);
    }
    return false;
}

void ViloApplicationDelegate::OnText(const std::u32string& text) {
    if (isTextFieldActive()) mTextField->InsertText(text);
}

void ViloApplicationDelegate::OnKey(int code, bool down) {
    if (mAppDriver != nullptr)
        mAppDriver->DeliverKey(code, down ? hostkit::events::KeyAction::Down : hostkit::events::KeyAction::Up);
}

bool ViloApplicationDelegate::ShouldReturn(hostkit::ui::TextField&) {
    if (mAppBase != nullptr) mAppBase->KeyDown(kReturn);
    return true;
}

bool ViloApplicationDelegate::ShouldEndEditing(hostkit::ui::TextField&) { return true; }

void ViloApplicationDelegate::openUserLibrary() {
    // The picker is built on first use and kept after it is dismissed, so its delegate is set only
    // once.
    if (!mImagePickerController) {
        mImagePickerController = std::make_unique<hostkit::ui::ImagePickerController>();
        mImagePickerController->SetDelegate(this);
    }
    if (mViewController) mViewController->Present(mImagePickerController.get(), true);
}

void ViloApplicationDelegate::DidFinishPicking(hostkit::ui::ImagePickerController&,
                                               const hostkit::ui::Picture& picture) {
    const int width = picture.width, height = picture.height;
    // A zero or negative side gives no pixels at all. The sides are widened before multiplying, so
    // the product is not computed in int.
    const size_t pixels = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    // Drawn into an RGB bitmap that skips alpha: each pixel red << 16 |
    // green << 8 | blue, the top byte 0. A photo with fewer bytes than its
    // size draws black where they are missing.
    std::vector<uint32_t> bits(pixels, 0);
    // Only a pixel's first three bytes need to be present. For two pixels, 7 bytes draw both, as 1
    // * 4 + 2 = 6 is below 7, while 6 bytes leave the second black.
    for (size_t i = 0; i < pixels && i * 4 + 2 < picture.rgba.size(); ++i)
        bits[i] = uint32_t{picture.rgba[i * 4]} << 16 | uint32_t{picture.rgba[i * 4 + 1]} << 8 |
                  uint32_t{picture.rgba[i * 4 + 2]};
    auto* image = new Vilo::MemoryImage(mAppBase);
    // Without pixels both sides are passed as 0, so a 5 by 0 picture does not claim a width that
    // the empty buffer cannot back.
    image->SetBits(bits.data(), pixels != 0 ? width : 0, pixels != 0 ? height : 0, true);
    if (mAppBase != nullptr) mAppBase->ImagePickerCompleted(image); // the application takes the image
    if (mViewController) mViewController->DismissPresented(true);
}

void ViloApplicationDelegate::ShowGameCenterScreen(
    std::unique_ptr<hostkit::gamecenter::GameCenterViewController>& screen,
    hostkit::gamecenter::GameCenterViewController::Kind kind, const std::string& category) {
    // Checked before any state changes: without a network the frames go on and the application
    // stays active.
    if (!Vilo::ViloDevice::connectedToNetwork()) return;
    stopAnimating();
    // The reference is to the member that owns this kind of screen. A screen still there is used
    // again; DidFinish empties the member when the player closes it.
    if (!screen) screen = std::make_unique<hostkit::gamecenter::GameCenterViewController>(kind);
    Vilo::_gOldOrientation = hostkit::ui::StatusBar::Orientation();
    applicationWillResignActive();
    // The category and time scope apply to leaderboards only, and an empty category leaves both as
    // the screen has them.
    if (kind == hostkit::gamecenter::GameCenterViewController::Kind::Leaderboard && !category.empty()) {
        screen->category = category;
        screen->timeScope = 1; // this week
    }
    screen->SetDelegate(this);
    if (mViewController) mViewController->Present(screen.get(), false);
}

void ViloApplicationDelegate::showGameCenterLeaderboard(const std::string& category) {
    ShowGameCenterScreen(mLeaderboardViewController, hostkit::gamecenter::GameCenterViewController::Kind::Leaderboard,
                         category);
}

void ViloApplicationDelegate::showGameCenterAchievements() {
    ShowGameCenterScreen(mAchievementViewController,
                         hostkit::gamecenter::GameCenterViewController::Kind::Achievements, "");
}

void ViloApplicationDelegate::DidFinish(hostkit::gamecenter::GameCenterViewController& screen) {
    // Dismissed while it still exists, because the resets below destroy the object that screen
    // refers to. After them the reference must not be used.
    if (mViewController) mViewController->DismissPresented(false);
    if (&screen == mLeaderboardViewController.get()) mLeaderboardViewController.reset();
    if (&screen == mAchievementViewController.get()) mAchievementViewController.reset();
    // Pairs with the applicationWillResignActive call made when the screen was shown, and starts
    // the frame source again.
    applicationDidBecomeActive();
}
