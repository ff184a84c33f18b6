// The generated render effects on the headless GL ES 2.0 device: every one
// links, and the badge grayscale effect mixes a red texel to its grey.
#include <gtest/gtest.h>

#include "framework/graphics/RenderEffectDefinition.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"
#include "tools/contentgen/Assets.h"
#include "tools/contentgen/ResourceList.h"
#include "hostkit/testing/BuildPath.h"
using hostkit::testing::BuildPath;


namespace {

using namespace Vilo;
using namespace Vilo::testing;

// Reads the effect resources from the content source folder, turns each into bytes in memory,
// loads these into a definition and asks the device for an effect. One of those effects then draws
// a plain image, and the test reads the result back from the device. Log capture starts before the
// device is created and is drained before the drawing, so anything logged in between counts as a
// failure.
class ContentEffectsTest : public hostkit::testing::HostTest {};

TEST_F(ContentEffectsTest, RenderEffectsLinkAndGrayscaleMixesRedToGrey)
{
    contentgen::ResourceList list;
    std::string error;
    ASSERT_TRUE(contentgen::ReadResourceFolder(BuildPath("QV3_CONTENT_SOURCE_DIR"), &list, &error)) << error;

    hostkit::log::Capture(true);
    GLDevice gl(GLApi::ES2, 16, 16);
    ASSERT_TRUE(gl.ok());
    // Held by pointer, so the address handed to GetEffect stays the same when the vector grows.
    std::vector<std::unique_ptr<RenderEffectDefinition>> definitions;
    RenderEffect* grayscale = nullptr;
    for (const contentgen::Resource* res : list.OfKind(contentgen::Kind::Effect)) {
        const std::vector<unsigned char> bytes = contentgen::RenderEffectBytes(*res);
        definitions.push_back(std::make_unique<RenderEffectDefinition>());
        ASSERT_TRUE(definitions.back()->LoadFromMem(int(bytes.size()), bytes.data(), res->Path(0), "kelfx")) << res->mName;
        RenderEffect* effect = gl.device().GetEffect(definitions.back().get());
        ASSERT_NE(effect, nullptr) << res->mName;
        EXPECT_EQ(effect->GetCurrentTechniqueName(), "Default") << res->mName;
        if (res->mName == "EFFECT_BADGE_GRAYSCALE")
            grayscale = effect;
    }
    std::string logged;
    for (const hostkit::log::Line& line : hostkit::log::Take())
        logged += line.text + "\n";
    EXPECT_EQ(logged, "") << "a shader failed to compile or link";
    ASSERT_NE(grayscale, nullptr);

    // Red is the only colour in the image, so its weight alone decides the grey: 0.3 * 255 = 76.5
    // in each channel, hence 77 with a tolerance of 2 below.
    const float weights[] = {0.3f, 0.59f, 0.11f, 1.0f};
    grayscale->SetParameter("Params", weights, 4);
    auto red = FilledImage(16, 16, 0xFFFF0000u);
    void* context = nullptr;
    ASSERT_EQ(grayscale->Begin(context, gl.device().GetCurrentContext()), 1);
    grayscale->BeginPass(context, 0);
    gl.device().Blt(red.get(), 0, 0, TRect<int>(0, 0, 16, 16), Color::White, 0);
    const std::vector<uint32_t> pixels = gl.Pixels();
    grayscale->EndPass(context, 0);
    grayscale->End(context);
    // Row 8, column 8 of the 16 wide target, index 136, well inside the drawn square.
    const uint32_t centre = pixels[8 * 16 + 8];
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((centre >> shift) & 0xFF), 77, 2) << std::hex << centre;
    gl.device().RemoveImageRenderData(red.get());
}

} // namespace
