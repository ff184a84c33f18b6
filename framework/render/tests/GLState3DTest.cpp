/*
 * Calls the state setters of a live GL device and reads the results back from its state manager,
 * without drawing anything. With passes the concrete device to a generic lambda, so one test body
 * serves both ES 2.0 and ES 1.1 and can reach each device's own record type. The steps of the
 * first test share one manager, so pending state builds up from one call to the next.
 */
#include <gtest/gtest.h>

#include "framework/render/tests/GLDeviceTestKit.h"

namespace Vilo::testing {
namespace {

class GLState3D : public ::testing::TestWithParam<GLApi> {};

TEST_P(GLState3D, OperationsWriteTheirRenderStates) {
    GLDevice gl(GetParam(), 4, 4);
    ASSERT_TRUE(gl.ok());
    gl.With([&](auto& device) {
        auto& m = *device.mStateManager;
        auto rs = [&](unsigned id) { return m.RenderState(id).GetDword(); };
        using G = Graphics3D;
        struct Depth {
            G::ECompareFunc func;
            bool write;
            unsigned long enable;
        };
        // An ALWAYS test without writes neither rejects nor stores anything, so depth is switched
        // off. With writes it has to stay enabled, because GL updates the depth buffer only while
        // the depth test is on.
        for (const Depth& d : {Depth{G::CMP_ALWAYS, false, 0}, Depth{G::CMP_ALWAYS, true, 1},
                               Depth{G::CMP_LESS_EQUAL, false, 1}}) {
            device.SetDepthState(d.func, d.write);
            EXPECT_EQ(rs(m.RS_ZENABLE), d.enable);
            EXPECT_EQ(rs(m.RS_ZWRITEENABLE), d.write ? 1u : 0u);
            EXPECT_EQ(rs(m.RS_ZFUNC), unsigned(d.func));
        }
        // ALWAYS turns the alpha test off, yet the function and the reference value are still
        // stored.
        device.SetAlphaTest(G::CMP_ALWAYS, 128);
        EXPECT_EQ(rs(m.RS_ALPHATESTENABLE), 0u);
        EXPECT_EQ(rs(m.RS_ALPHAFUNC), 8u);
        EXPECT_EQ(rs(m.RS_ALPHAREF), 128u);
        device.SetAlphaTest(G::CMP_GREATER, 5);
        EXPECT_EQ(rs(m.RS_ALPHATESTENABLE), 1u);
        // The first and last flags set the outer bits of the four-bit mask, 1 + 8 = 9; the two
        // false flags leave 2 and 4 clear.
        device.SetColorWriteState(true, false, false, true);
        EXPECT_EQ(rs(m.RS_COLORWRITE), 9u);
        device.SetBackfaceCulling(false, true);
        EXPECT_EQ(m.Misc(m.MISC_CULLMODE).GetDword(), 0u);
        device.SetBackfaceCulling(true, false);
        EXPECT_EQ(m.Misc(m.MISC_CULLMODE).GetDword(), 2u);
        device.SetBlend(G::BLEND_ONE, G::BLEND_DEFAULT);
        G::EBlendMode src, dst;
        m.GetBlendOverride(src, dst);
        EXPECT_EQ(src, G::BLEND_ONE);
        EXPECT_EQ(dst, G::BLEND_DEFAULT);
        device.SetTextureWrap(1, true, false);
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE_WRAP_S, 1).GetDword(), unsigned(GL_REPEAT));
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE_WRAP_T, 1).GetDword(), unsigned(GL_CLAMP_TO_EDGE));
        device.SetTextureLinearFilter(1, false);
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE_MIN_FILTER, 1).GetDword(), unsigned(GL_NEAREST));
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE_MAG_FILTER, 1).GetDword(), unsigned(GL_NEAREST));
        // One sum covers all four integers: 1 + 2 + 30 + 40 = 73.
        device.SetViewport(1, 2, 30, 40, 0.25f, 0.75f);
        unsigned long x, y, w, h;
        m.GetViewport(x, y, w, h);
        EXPECT_EQ(x + y + w + h, 73u);
        EXPECT_FLOAT_EQ(m.Viewport(m.VIEWPORT_MAXZ).GetFloat(), 0.75f);

        // A null matrix stands for the identity.
        device.SetWorldTransform(nullptr);
        ViloMatrix4 world;
        m.GetTransform(m.TRANSFORM_WORLD, &world);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(world.m[r][c], r == c ? 1.0f : 0.0f);

        // Lights and materials change no state.
        const bool dirty = m.WouldCommitState();
        // The calls above may have left state waiting to be committed, so the check is for an
        // unchanged flag, not for a clear one.
        device.SetLightingEnabled(true);
        device.SetGlobalAmbient(Color::White);
        device.SetMaterialDiffuse(Color::White, 0);
        EXPECT_EQ(m.WouldCommitState(), dirty);
    });
}

// SetTexture binds an image's first piece with the scale that maps the image onto it.
TEST_P(GLState3D, SetTextureBindsTheFirstPieceWithItsScale) {
    GLDevice gl(GetParam(), 4, 4);
    ASSERT_TRUE(gl.ok());
    auto image = FilledImage(100, 50, 0xFF203040);
    gl.With([&](auto& device) {
        auto& m = *device.mStateManager;
        // Set before the first SetTexture, which creates the piece: 100 x 50 then needs a 128 x 64
        // texture, and the scale is 100 / 128 = 50 / 64 = 0.78125.
        device.mTexturesMustBePow2 = true;
        ASSERT_TRUE(device.SetTexture(0, image.get()));
        using Record = typename std::remove_reference_t<decltype(device)>::TextureData;
        const auto* record = static_cast<const Record*>(image->GetRenderData());
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE, 0).GetDword(), record->mPieces[0].texture.name);
        EXPECT_FLOAT_EQ(m.GetTextureScale(0).x, 0.78125f);
        EXPECT_FLOAT_EQ(m.GetTextureScale(0).y, 0.78125f);
        // Binding null succeeds and also resets the scale, so the last image's 0.78125 cannot
        // carry over to later draws.
        EXPECT_TRUE(device.SetTexture(0, nullptr));
        EXPECT_EQ(m.Misc(m.MISC_TEXTURE, 0).GetDword(), 0u);
        EXPECT_FLOAT_EQ(m.GetTextureScale(0).x, 1.0f);
        DeviceImage cube(nullptr);
        cube.Create(4, 4);
        cube.AddImageFlags(IMGFLAG_CUBEMAP);
        EXPECT_FALSE(device.SetTexture(0, &cube));
        // Both images are destroyed before gl, so their render data is taken back while the device
        // and the images still exist.
        device.RemoveImageRenderData(&cube);
        device.RemoveImageRenderData(image.get());
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, GLState3D, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
