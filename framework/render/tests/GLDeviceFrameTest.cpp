// The frame of both GL devices on a headless GL view: construction answers,
// render contexts and their switch, the scene, the projection, and a frame
// cleared, flushed, presented and read back.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLTestKit.h"

namespace Vilo::gltest {
namespace {

using hostkit::gl::testing::Recorder;

TEST_P(GLDeviceTest, ConstructionAnswers) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    EXPECT_EQ(device->Get3D(), device);
    EXPECT_TRUE(device->CanFillPoly());
    EXPECT_EQ(device->GetMaxTextureStages(), 1);
    EXPECT_FALSE(device->Present(nullptr, nullptr));
    unsigned long w = 0, h = 0;
    device->GetBackBufferDimensions(w, h);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 48u);
    EXPECT_EQ(device->GetInfoString(RenderDevice3D::INFOSTRING_DRIVER).rfind("Vendor: ", 0), 0u);
    EXPECT_NE(device->GetInfoString(RenderDevice3D::INFOSTRING_DRIVER).find(" - Renderer: "), std::string::npos);
    EXPECT_EQ(device->GetInfoString(RenderDevice3D::EInfoString(3)), "");
    const std::string features = device->GetInfoString(RenderDevice3D::INFOSTRING_FEATURES);
    if (GetParam() == Api::ES2) {
        ASSERT_TRUE(stack.es20());
        EXPECT_EQ(device->GetCapsFlags(), 0x10Eu);
        EXPECT_EQ(stack.es20()->mMaxTextureWidth, 4096);
        EXPECT_FALSE(stack.es20()->mTexturesMustBePow2);
        EXPECT_EQ(features, " MAX_TEX=4096");
        EXPECT_TRUE(stack.es20()->mShaderStateManager->ShadersReady());
    } else {
        ASSERT_TRUE(stack.es11());
        EXPECT_EQ(device->GetCapsFlags(), 0x8u);
        // Mesa has no limited non-power-of-two extension for ES 1.1.
        EXPECT_TRUE(stack.es11()->mTexturesMustBePow2);
        EXPECT_TRUE(stack.es11()->mFramebuffersMustBePow2);
        const std::string tail = " FBO_MUST_BE_POW2 TEX_MUST_BE_POW2 MAX_TEX=" +
                                 std::to_string(stack.es11()->mMaxTextureWidth);
        EXPECT_EQ(features, tail);
    }
}

TEST_P(GLDeviceTest, ContextsOnlyForRenderTargetDeviceImages) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    MemoryImage plain;
    plain.Create(8, 8);
    DeviceImage withoutFlag(stack.app.get());
    auto target = RenderTargetImage(stack, 16, 16);
    EXPECT_FALSE(device->CreateContext(&plain, HRenderContext()).IsValid());
    EXPECT_FALSE(device->CreateContext(&withoutFlag, HRenderContext()).IsValid());

    const HRenderContext screen = device->CreateContext(stack.screen(), HRenderContext());
    ASSERT_TRUE(screen.IsValid());
    // A child draws into its parent's image whatever image it was made for.
    const HRenderContext child = device->CreateContext(target.get(), screen);
    ASSERT_TRUE(child.IsValid());
    EXPECT_EQ(static_cast<GLContext*>(child.GetPointer())->mImage, stack.screen());
    EXPECT_TRUE(static_cast<GLContext*>(child.GetPointer())->mInitialised);
    EXPECT_FALSE(device->CreateContext(&plain, screen).IsValid());

    device->SetCurrentContext(child);
    device->DeleteContext(child);
    EXPECT_EQ(device->GetCurrentContext(), screen);
    device->DeleteContext(screen);
    EXPECT_FALSE(device->GetCurrentContext().IsValid());
}

// More contexts than the pools hold: the rest come from the heap, and every
// one works and goes back where it came from.
TEST_P(GLDeviceTest, ContextsBeyondThePoolsStillWork) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    const HRenderContext root = device->CreateContext(stack.screen(), HRenderContext());
    std::vector<HRenderContext> contexts;
    for (int i = 0; i < 30; ++i) {
        contexts.push_back(device->CreateContext(stack.screen(), i % 2 ? root : HRenderContext()));
        ASSERT_TRUE(contexts.back().IsValid());
        device->SetCurrentContext(contexts.back());
    }
    for (const HRenderContext& context : contexts) device->DeleteContext(context);
    device->DeleteContext(root);
    EXPECT_EQ(GLContext::msPool.GetInUse(), 0u);
    EXPECT_EQ(GLContext::msChildrenPool.GetInUse(), 0u);
}

TEST_P(GLDeviceTest, SceneBeginsOnceAndEndsOnce) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    auto* es20 = stack.es20();
    auto* es11 = stack.es11();
    auto preDraw = [&] { return es20 ? es20->PreDraw() : es11->PreDraw(); };
    // Setting up the screen as render target began a scene.
    EXPECT_TRUE(device->SceneBegun());
    EXPECT_TRUE(device->Flush(0x2));
    EXPECT_FALSE(device->SceneBegun());
    EXPECT_TRUE(device->Flush(0x2));
    EXPECT_FALSE(device->SceneBegun());
    ASSERT_TRUE(preDraw());
    EXPECT_TRUE(device->SceneBegun());
    {
        Recorder recorder;
        EXPECT_TRUE(preDraw());
        EXPECT_TRUE(recorder.Calls().empty());
    }
    device->Flush(0x2);
    EXPECT_FALSE(device->SceneBegun());
}

// A context that stays current across the end of a frame draws the next
// frame with its own projection again.
TEST_P(GLDeviceTest, ContextCurrentAcrossFramesKeepsItsProjection) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    auto target = RenderTargetImage(stack, 32, 16);
    const HRenderContext context = device->CreateContext(target.get(), HRenderContext());
    ASSERT_TRUE(context.IsValid());
    device->SetCurrentContext(context);
    auto viewport = [&] {
        unsigned long x, y, w, h;
        if (stack.es20())
            stack.es20()->GetStateManager()->GetViewport(x, y, w, h);
        else
            stack.es11()->GetStateManager()->GetViewport(x, y, w, h);
        return std::pair<unsigned long, unsigned long>(w, h);
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        device->FillRect(TRect<int>(0, 0, 4, 4), Color(255, 255, 255, 255), 0);
        EXPECT_EQ(viewport(), (std::pair<unsigned long, unsigned long>(32, 16)));
        EXPECT_EQ(device->GetCurrentContext(), context);
        device->Flush(0x2);
    }
    device->DeleteContext(context);
}

TEST_P(GLDeviceTest, OrthoMatrixForScreenAndOffscreenTargets) {
    ASSERT_TRUE(stack.ok());
    auto target = RenderTargetImage(stack, 256, 128);
    ViloMatrix4 projection;
    unsigned long x, y, w, h;
    auto read = [&](auto* device) {
        device->SetOrthoMatrix(target.get());
        device->GetStateManager()->GetViewport(x, y, w, h);
        if constexpr (std::is_same_v<decltype(device), iPhoneOSRenderDeviceES20*>)
            projection = device->mShaderStateManager->GetScreenMatrix();
        else
            device->GetStateManager()->GetTransform(11, &projection);
        EXPECT_EQ(device->mTargetWidth, 256);
    };
    if (stack.es20()) read(stack.es20()); else read(stack.es11());
    EXPECT_FLOAT_EQ(projection.m[0][0], 0.0078125f);
    EXPECT_FLOAT_EQ(projection.m[1][1], 0.015625f);
    EXPECT_FLOAT_EQ(projection.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(projection.m[3][1], -1.0f);
    EXPECT_EQ(w, 256u);
    EXPECT_EQ(h, 128u);

    // The screen gets the app driver's screen matrix and the back buffer's size.
    auto screen = [&](auto* device) {
        device->SetOrthoMatrix(nullptr);
        device->GetStateManager()->GetViewport(x, y, w, h);
    };
    if (stack.es20()) screen(stack.es20()); else screen(stack.es11());
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 48u);
    const ViloMatrix4* matrix = stack.appDriver->GetScreenMatrix();
    EXPECT_FLOAT_EQ(matrix->m[0][0], 1.0f / 32);
    EXPECT_FLOAT_EQ(matrix->m[1][1], -1.0f / 24);
    EXPECT_FLOAT_EQ(matrix->m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(matrix->m[3][1], 1.0f);
}

// A frame drawn to the screen: cleared, a rectangle filled at the top left,
// flushed and presented by the driver, then read back with y 0 at the top.
TEST_P(GLDeviceTest, FrameIsClearedFlushedAndReadBack) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    const HRenderContext context = device->CreateContext(stack.screen(), HRenderContext());
    ASSERT_TRUE(context.IsValid());
    device->SetCurrentContext(context);
    Color blue(0, 0, 255, 255);
    device->Clear(blue);
    device->FillRect(TRect<int>(0, 0, 10, 5), Color(255, 0, 0, 255), 0);
    device->Flush(0x2);
    const Frame frame = stack.ReadScreen();
    ASSERT_EQ(frame.width, 64);
    EXPECT_EQ(frame.Argb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(9, 4), 0xFFFF0000u);
    EXPECT_EQ(frame.Argb(10, 4), 0xFF0000FFu);
    EXPECT_EQ(frame.Argb(0, 5), 0xFF0000FFu);
    EXPECT_EQ(frame.Argb(63, 47), 0xFF0000FFu);

    // The view presents from its second frame on.
    const int before = hostkit::gl::testing::PresentCount();
    stack.driver->Redraw(nullptr);
    stack.driver->Redraw(nullptr);
    EXPECT_EQ(hostkit::gl::testing::PresentCount(), before + 1);
    EXPECT_EQ(hostkit::gl::testing::LastPresentedFrame().Argb(0, 0), 0xFFFF0000u);
    device->DeleteContext(context);
}

// The overdraw counts the pixels the primitives of a presented frame cover
// after clipping to the target, over the screen's pixels, and apart those
// drawn blended.
TEST_P(GLDeviceTest, OverdrawCountsThePresentedFramesClippedPixels) {
    ASSERT_TRUE(stack.ok());
    RenderDevice3D* device = stack.device();
    EXPECT_EQ(device->GetOverdraw().frames, 0u);
    const HRenderContext context = device->CreateContext(stack.screen(), HRenderContext());
    ASSERT_TRUE(context.IsValid());
    device->SetCurrentContext(context);
    const Color red(255, 0, 0, 255);
    device->FillRect(TRect<int>(0, 0, 64, 48), red, 0);
    device->FillRect(TRect<int>(60, 40, 10, 10), red, 0); // 4 x 8 inside
    device->FillRect(TRect<int>(-20, 0, 10, 10), red, 0); // outside
    stack.driver->Redraw(nullptr);
    const double first = (64.0 * 48 + 32) / (64.0 * 48);
    EXPECT_NEAR(device->GetOverdraw().lastFrame, first, 1e-6);
    EXPECT_EQ(device->GetOverdraw().frames, 1u);

    // Half the screen opaque, a quarter blended: the blended part is counted apart.
    device->SetCurrentContext(context);
    device->SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
    device->FillRect(TRect<int>(0, 0, 32, 48), red, 0);
    device->SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
    device->FillRect(TRect<int>(32, 0, 32, 24), red, 0);
    stack.driver->Redraw(nullptr);
    const RenderDevice3D::Overdraw second = device->GetOverdraw();
    EXPECT_NEAR(second.lastFrame, 0.75, 1e-6);
    EXPECT_NEAR(second.mean, (first + 0.75) / 2, 1e-6);
    EXPECT_NEAR(second.meanBlended, (first + 0.25) / 2, 1e-6);
    EXPECT_EQ(second.frames, 2u);
    device->DeleteContext(context);
}

INSTANTIATE_TEST_SUITE_P(BothApis, GLDeviceTest, ::testing::Values(Api::ES2, Api::ES1), ApiName);

} // namespace
} // namespace Vilo::gltest
