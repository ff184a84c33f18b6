// The store's panel over the main menu on the ES 2.0 device (headless on
// EGL): what the menu draws under the panel's opaque inside is left out of
// the frame, and the frame is byte for byte the one drawn whole; once the
// panel starts to fade, the very next frame leaves nothing out.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "framework/render/RenderDevice3D.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/app/tests/GameOnDeviceKit.h"
#include "game/app/tests/LoadingWait.h"
#include "game/player/Profile.h"
#include "game/services/StoreMenu.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"

namespace {

using namespace Vilo;
using hostkit::gl::testing::Frame;

class StorePanelCoverTest : public gametest::GameOnDeviceTest {
protected:
    // The game on the ES 2.0 device with a named player, on the main menu
    // with the store opened over it and come to rest.
    void OpenStore() {
        MakeApp();
        ASSERT_TRUE(LaunchOnGLView());
        ASSERT_TRUE(driver->mGraphicsDriver->IsES20());
        CompleteLoading(L"Cover");
        hostkit::runloop::testing::RunUntilIdle();
        Steps([&] { return app->mInterfaceState == 1; }, 5000);
        ASSERT_EQ(app->mInterfaceState, 1);
        app->DoNewStoreMenu();
        store = static_cast<StoreMenu*>(app->mInterfaceWidgets[23]);
        ASSERT_NE(store, nullptr);
        Steps([&] { return app->mInterfaceState == 19 && store->GetCurveAlpha() == 1.0f; }, 600);
        ASSERT_EQ(app->mInterfaceState, 19);
    }
    template <class Condition>
    void Steps(Condition condition, int most) {
        for (int step = 0; step < most && !condition(); ++step) app->UpdateFrames();
    }
    // The screen drawn now and read back: as frames are drawn (DrawScreen,
    // which leaves out what lies under opaque widgets) or whole (every
    // widget drawn over the ones before). covered: the pixels drawn over the
    // screen's.
    Frame Draw(bool whole, double& covered) {
        SetGLViewContext(driver);
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        WidgetManager& manager = *app->mWidgetManager;
        manager.MarkAllDirty();
        if (whole) {
            Graphics g(manager.mScreenImage);
            manager.DrawWidgetsTo(&g);
        } else {
            manager.DrawScreen();
        }
        driver->mGraphicsDriver->Redraw(nullptr);
        covered = driver->mGraphicsDriver->GetRenderDevice3D()->GetOverdraw().lastFrame;
        return hostkit::gl::testing::ReadPixels(0, 0, app->mWidth, app->mHeight);
    }

    StoreMenu* store = nullptr;
};

// A backdrop that draws the same every frame: black, images across each of
// the panel's edges, each texel on a pixel and all on the screen, then translucent squares over the
// whole screen, each a triangle pair of its own.
class Squares : public Widget {
public:
    void Draw(Graphics* g) override {
        g->SetColor(Color(0, 0, 0, 255));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(Color::White);
        g->DrawImage(IMAGE_DIALOG_DIALOG_BG, 0, 0);
        g->DrawImage(IMAGE_DIALOG_DIALOG_BG, mWidth - IMAGE_DIALOG_DIALOG_BG->GetWidth() - 10, mHeight - IMAGE_DIALOG_DIALOG_BG->GetHeight() - 40);
        g->DrawImage(IMAGE_DIALOG_FRAME, mWidth - IMAGE_DIALOG_FRAME->GetWidth() - 20, mHeight - IMAGE_DIALOG_FRAME->GetHeight() - 10);
        for (int y = 0; y < mHeight; y += 32)
            for (int x = 0; x < mWidth; x += 32) {
                g->SetColor(Color(x % 256, y % 256, 160, 96 + (x + y) % 128));
                g->FillRect(x, y, 32, 32);
            }
    }
};

TEST_F(StorePanelCoverTest, TheBackdropUnderThePanelIsLeftOutOnlyWhileThePanelIsOpaque) {
    ASSERT_NO_FATAL_FAILURE(OpenStore());
    WidgetManager& manager = *app->mWidgetManager;
    for (Widget* widget : manager.mChildren) widget->SetVisible(widget == store);
    Squares squares;
    squares.Resize(0, 0, app->mWidth, app->mHeight);
    squares.mZOrder = -1;
    manager.AddWidget(&squares);
    const TRect<int> opaque = store->GetOpaqueRect();
    EXPECT_GT(int64_t(opaque.width) * opaque.height, int64_t(store->mWidth) * store->mHeight / 2);
    double covered = 0, coveredWhole = 0;
    Draw(false, covered); // the first frame over the new backdrop
    const Frame drawn = Draw(false, covered);
    const Frame whole = Draw(true, coveredWhole);
    EXPECT_TRUE(drawn.rgba == whole.rgba) << "the frame is not the one drawn whole";
    EXPECT_LT(covered, coveredWhole - 0.2) << "nothing under the panel was left out";

    // Fading out, the panel hides nothing: the backdrop behind it is drawn again.
    store->Hide();
    Steps([&] { return store->GetCurveAlpha() < 1.0f; }, 200);
    ASSERT_LT(store->GetCurveAlpha(), 1.0f);
    EXPECT_EQ(store->GetOpaqueRect().width, 0);
    const Frame fading = Draw(false, covered);
    const Frame fadingWhole = Draw(true, coveredWhole);
    EXPECT_TRUE(fading.rgba == fadingWhole.rgba) << "the fading frame is not the one drawn whole";
    EXPECT_EQ(covered, coveredWhole);
    manager.RemoveWidget(&squares);
}

} // namespace
