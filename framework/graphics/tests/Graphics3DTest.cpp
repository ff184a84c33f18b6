/*
 * Checks that the 3D extension of a graphics context turns its calls into the right render device
 * calls, by comparing text that a recording device logs. The fixture builds an app, a 64 by 64
 * target and a context on it, and takes the extension from that context. The raw log also holds
 * the context switches, while the filtered call list leaves them out, so the tests can check
 * forwarding and switching separately.
 */
#include <gtest/gtest.h>

#include "framework/foundation/ViloMatrix.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace Vilo::testing {
namespace {

using Calls = std::vector<std::string>;

class Graphics3DTest : public ::testing::Test {
protected:
    RecordingApp mApp;
    TargetImage mScreen{64, 64};
    Graphics mG{&mScreen};
    // Borrowed from mG, so it must stay declared after it: members are initialised in declaration
    // order.
    Graphics3D* m3D = mG.Get3D();

    RecordingDevice& Device() { return mApp.Device(); }
};

TEST_F(Graphics3DTest, MaskingModesSetAlphaDepthBlitDepthAndBlend) {
    ASSERT_NE(m3D, nullptr);
    struct Case {
        Graphics3D::EMaskMode mode;
        Calls expected;
    };
    const Case cases[] = {
        {Graphics3D::MASK_OFF, {"SetAlphaTest 8 0", "SetDepthState 8 0", "SetBltDepth 0.5", "SetBlend 65535 65535"}},
        {Graphics3D::MASK_WRITE_HIDDEN, {"SetAlphaTest 5 9", "SetDepthState 8 1", "SetBltDepth 0.25", "SetBlend 1 2"}},
        {Graphics3D::MASK_WRITE_VISIBLE,
         {"SetAlphaTest 5 9", "SetDepthState 8 1", "SetBltDepth 0.25", "SetBlend 65535 65535"}},
        {Graphics3D::MASK_DRAW_INSIDE,
         {"SetAlphaTest 5 0", "SetDepthState 7 0", "SetBltDepth 0.5", "SetBlend 65535 65535"}},
        {Graphics3D::MASK_DRAW_OUTSIDE,
         {"SetAlphaTest 5 0", "SetDepthState 4 0", "SetBltDepth 0.5", "SetBlend 65535 65535"}},
        {Graphics3D::EMaskMode(5), {}},
    };
    // The arguments 9, 0.25 and 0.5 differ so that the log shows which one each mode uses. The two
    // write modes pass 9 as the alpha reference and 0.25 as the blit depth; the other named modes
    // pass 0 and 0.5. Value 5 matches no named mode and must change no state, yet the context
    // switch is still logged, which front() needs in order to have an entry to read.
    for (const Case& c : cases) {
        Device().Clear();
        m3D->SetMasking(c.mode, 9, 0.25f, 0.5f);
        EXPECT_EQ(Device().mLog.front(), "SetCurrentContext");
        EXPECT_EQ(Device().Calls(), c.expected) << int(c.mode);
    }
}

TEST_F(Graphics3DTest, WrappersMakeTheContextCurrentAndForward) {
    ViloMatrix3 matrix;
    matrix.LoadIdentity();
    // Resetting the current context first means the check after PushTransform can only pass if
    // that call made the target's context current again.
    Device().mCurrent = HRenderContext();
    m3D->PushTransform(matrix, false);
    EXPECT_TRUE(Device().mCurrent == HRenderContext(static_cast<void*>(&mScreen)));
    m3D->PopTransform();
    m3D->PopTransform(matrix);
    m3D->ClearColorBuffer(Color(1, 2, 3, 4));
    m3D->ClearDepthBuffer();
    m3D->ClearMask();
    m3D->SetBlend(Graphics3D::BLEND_SRC_ALPHA, Graphics3D::BLEND_INV_SRC_ALPHA);
    m3D->SetBackfaceCulling(true, false);
    EXPECT_TRUE(m3D->SetTexture(1, nullptr));
    EXPECT_FALSE(m3D->SetTexture(0, &mScreen));
    m3D->SetTextureWrap(0, true);
    m3D->DrawPrimitiveEx(7, Graphics3D::PRIM_TRIANGLE_FAN, nullptr, 3, Color(5, 6, 7, 8), 1, 0.5f, 1.5f, true, 9);
    // ClearMask accounts for the second ClearDepthBuffer, and the single wrap flag arrives at the
    // device as two equal values.
    EXPECT_EQ(Device().Calls(), (Calls{"PushTransform 0", "PopTransform", "PopTransform(matrix)",
                                       "ClearColorBuffer (1,2,3,4)", "ClearDepthBuffer", "ClearDepthBuffer",
                                       "SetBlend 5 6", "SetBackfaceCulling 1 0", "SetTexture 1 null",
                                       "SetTexture 0 image", "SetTextureWrap 0 1 1",
                                       "DrawPrimitiveEx 7 6 3 (5,6,7,8) 1 0.5,1.5 1 9"}));
    // Twelve forwarded calls must leave 24 raw entries, one context switch for each, even though
    // the context is already current after the first.
    EXPECT_EQ(Device().mLog.size(), 2 * Device().Calls().size());
    EXPECT_EQ(m3D->GetRenderDevice(), &Device());
}

TEST_F(Graphics3DTest, PixelShaderSupportIsCapsBitOne) {
    EXPECT_TRUE(m3D->SupportsPixelShaders());
    // A pure capability query: the changed caps value takes effect at once, and nothing is logged,
    // not even a context switch.
    Device().mCaps = 0x8;
    EXPECT_FALSE(m3D->SupportsPixelShaders());
    EXPECT_TRUE(Device().mLog.empty());
}

TEST_F(Graphics3DTest, SoftwareContextsHaveNoExtension) {
    MemoryImage image;
    image.Create(4, 4);
    Graphics g(&image);
    EXPECT_EQ(g.Get3D(), nullptr);
}

} // namespace
} // namespace Vilo::testing
