// A dialog with the veil over a panel, drawn by the widget manager through
// the OpenGL ES 2.0 device on EGL and read back, against the same screen
// drawn in software.

#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

using Vilo::testing::CountDifferences;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;

// A framed panel with a heading and a button.
class Panel : public Qv3Widget {
public:
    Panel() : Qv3Widget(6, false, 0) {
        auto* heading = new Label(FONT_HUGE, L"MENU", 0, 0);
        heading->Resize(200, 60, 0, 0);
        AddWidget(heading);
        auto* button = new Qv3Button(1, this, 3, false);
        button->SetLabel(L"PLAY");
        button->Resize(100, 200, 200, 60);
        AddWidget(button);
    }
    void Draw(Graphics* g) override { DrawDialogBox(g, TRect<int>(0, 0, mWidth, mHeight), true, 1, 1, nullptr); }
};

class DialogPixelsGLTest : public GameAppTest {
protected:
    DialogPixelsGLTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        BindImage(IMAGE_DIALOG_DIALOG_BG, CelImage(64, 64, 1, 1, Argb(60, 30, 120, 230)));
        BindImage(IMAGE_DIALOG_FRAME, CelImage(80, 80, 1, 1, Argb(220, 200, 90, 160)));
        BindImage(IMAGE_DIALOG_BUTTON_LARGE, CelImage(60, 180, 1, 3, Argb(30, 90, 210)));
        app->mInterfaceStateTable[1].mShownSlots = 1u << 6;
        panel = Add(std::make_unique<Panel>(), 40, 40, 560, 400);
        app->mInterfaceWidgets[6] = panel;
        app->GoToInterfaceState(1, false);
        Step(150);
        app->DoDialog(9, true, L"LEAVE?", L"The game waits for you.", L"", 2, 3, 3);
        Step(300); // open, with the veil fully up
    }
    ~DialogPixelsGLTest() override { app->mInterfaceWidgets[6] = nullptr; }

    // One full frame of the widget tree into the image.
    void DrawInto(Image* target) {
        Qv3Widget::mDialogBoxDrawnThisFrame = 0;
        GameAppTest::DrawInto(target);
    }

    Panel* panel;
};

TEST_F(DialogPixelsGLTest, TheES2DeviceDrawsTheDialogOverTheVeiledPanelAsSoftwareDoes) {
    ASSERT_NE(app->GetDialog(9), nullptr);
    ASSERT_EQ(app->mFadeLevel, 1.0f);
    GLDevice gl(GLApi::ES2, app->mWidth, app->mHeight);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    DrawInto(software.get());

    const std::vector<uint32_t> pixels = Vilo::testing::PixelsDrawnOnDevice(gl, *app, [&] { DrawInto(&gl.target()); });
    for (auto& image : images) gl.device().RemoveImageRenderData(image.get());

    // The scene is really there: the veiled panel and the open dialog differ from the bare screen.
    int drawn = 0;
    for (size_t i = 0; i < pixels.size(); ++i) drawn += software->GetBits()[i] != 0xFF000000u;
    EXPECT_GT(drawn, app->mWidth * app->mHeight / 4);
    EXPECT_EQ(CountDifferences(pixels, software->GetBits(), gl.width(), gl.height(), 4), 0);
}

} // namespace
} // namespace gametest
