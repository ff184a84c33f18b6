/*
 * Checks the state a drawing context keeps, apart from the pixels it produces: colours and their
 * multipliers, clip and translation, the device it picks, and the stack of saved states. Pure
 * colour and scale tests use a context without an image, since that arithmetic needs no device.
 * Where the device matters, a RecordingApp is created first, then a target image, then the
 * context, and the test reads back the device's recorded calls and context counters. Being
 * declared in that order, they are destroyed in reverse, contexts before the image and the app.
 */
#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/tests/RecordingDevice.h"

namespace Vilo::testing {
namespace {

TEST(GraphicsColor, FinalColorIsColorTimesTopMultiplier) {
    struct Case {
        Color second;
        Color expected;
    };
    // The limit applies to the product, not to the inputs: 300 * 100 / 255 = 117, whereas cutting
    // 300 to 255 first would give 100. Fractions are dropped, as in 128 * 200 / 255 = 100.4,
    // giving 100.
    const Case cases[] = {
        {Color(255, 255, 255, 128), Color(200, 100, 50, 128)},
        {Color(128, 128, 128, 255), Color(100, 50, 25, 255)},
        {Color(400, 300, 255, 999), Color(255, 117, 50, 255)}, // never above 255
    };
    for (const Case& c : cases) {
        Graphics g(nullptr);
        g.SetColor(Color(200, 100, 50, 255));
        g.PushColorMult();
        EXPECT_EQ(g.GetFinalColor(), Color(156, 39, 9, 255));
        g.SetColor(c.second);
        EXPECT_EQ(g.GetFinalColor(), c.expected) << Str(c.second);
        // The colour itself is kept as it was set, even with channels such as 400 or 999; only the
        // final colour is limited.
        EXPECT_EQ(g.GetColor(), c.second);
    }
}

TEST(GraphicsColor, MultiplierStackHoldsFourAndIgnoresExtraPopsAndPushes) {
    Graphics g(nullptr);
    g.PopColorMult(); // empty: ignored
    g.SetColor(Color(128, 255, 255, 255));
    // Each push stores the final colour, not the plain one, so the multipliers compound while the
    // colour stays at 128.
    for (int i = 0; i < 4; ++i) g.PushColorMult();
    // 128 -> 64 -> 32 -> 16 -> 8 across the four pushes.
    EXPECT_EQ(g.GetFinalColor().mRed, 8);
    g.PushColorMult(); // fifth: ignored
    EXPECT_EQ(g.GetFinalColor().mRed, 8);
    // An ignored push is not counted: this pop removes the fourth multiplier, so a caller that
    // pairs its pushes and pops past the limit ends up one entry short.
    g.PopColorMult();
    EXPECT_EQ(g.GetFinalColor().mRed, 16);
    for (int i = 0; i < 3; ++i) g.PopColorMult();
    EXPECT_EQ(g.GetFinalColor(), Color(128, 255, 255, 255));
}

TEST(GraphicsColor, ImageColorDependsOnStackAndColorizing) {
    const Color color(10, 20, 30, 40);
    const Color mult(100, 100, 100, 200);
    struct Case {
        bool push;
        bool colorize;
        Color expected;
    };
    // With both in force the channels multiply: 10 * 100 / 255 = 3.9, cut to 3, and alpha 40 * 200
    // / 255 = 31.4, cut to 31. With neither, images are drawn in plain white, whatever the colour.
    const Case cases[] = {
        {false, false, Color::White},
        {false, true, color},
        {true, false, mult},
        {true, true, Color(3, 7, 11, 31)},
    };
    for (const Case& c : cases) {
        Graphics g(nullptr);
        if (c.push) {
            g.SetColor(mult);
            g.PushColorMult();
        }
        // The colour is changed after the push so that it differs from the multiplier and the
        // cases can tell the two apart.
        g.SetColor(color);
        g.SetColorizeImages(c.colorize);
        EXPECT_EQ(g.GetImageColor(), c.expected) << c.push << c.colorize;
    }
}

TEST(GraphicsClip, SetClipRectIntersectsDestinationAndClipRectOnlyShrinks) {
    RecordingApp app;
    TargetImage screen(100, 100);
    Graphics g(&screen);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 100, 100));
    // The rectangle spans -10..40 on both axes; cutting off the part outside the image leaves 40,
    // not 50.
    g.SetClipRect(-10, -10, 50, 50);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 40, 40));
    // This one is cut against the current clip, which ends at 40, so nothing remains; an empty
    // result is stored as all zeros rather than at its own position.
    g.ClipRect(60, 60, 10, 10);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 0, 0));
    g.Translate(5, 5);
    // SetClipRect starts from the destination again, so the empty clip before it has no effect.
    g.SetClipRect(10, 10, 20, 20); // translated by the truncated translation
    EXPECT_EQ(g.mClipRect, TRect<int>(15, 15, 20, 20));
    // Translated, it spans x 5..20 and y 5..205; its overlap with the current clip is x 15..20 and
    // y 15..35, hence 5 x 20.
    g.ClipRect(0, 0, 15, 200);
    EXPECT_EQ(g.mClipRect, TRect<int>(15, 15, 5, 20));
    g.ClearClipRect();
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 100, 100));
}

TEST(GraphicsClip, ScaleOriginIncludesTranslation) {
    Graphics g(nullptr);
    g.Translate(3, 4);
    // The origin is stored in destination coordinates, 3 + 10 and 4 + 20, using the translation in
    // force at the call.
    g.SetScale(2, 3, 10, 20);
    EXPECT_EQ(g.mScaleX, 2);
    EXPECT_EQ(g.mScaleY, 3);
    EXPECT_EQ(g.mScaleOriginX, 13);
    EXPECT_EQ(g.mScaleOriginY, 24);
}

TEST(GraphicsDevice, ChoosesGpuForRenderTargetsSoftwareForMemoryImagesElseNull) {
    RecordingApp app;
    TargetImage screen(64, 64);
    MemoryImage memory;
    memory.Create(8, 8);
    SourceImage plain(8, 8);

    {
        Graphics g(&screen);
        EXPECT_TRUE(g.Is3D());
        ASSERT_NE(g.Get3D(), nullptr);
        EXPECT_EQ(g.GetRenderDevice(), static_cast<RenderDevice*>(&app.Device()));
        // A copied context gets a device context of its own instead of sharing the original's, so
        // both can be destroyed independently; the block's end lets the deletions be counted.
        Graphics copy(g);
        EXPECT_TRUE(copy.Is3D());
        EXPECT_NE(copy.Get3D(), g.Get3D());
        EXPECT_EQ(app.Device().mContextsCreated, 2);
    }
    EXPECT_EQ(app.Device().mContextsDeleted, 2);

    Graphics software(&memory);
    EXPECT_FALSE(software.Is3D());
    EXPECT_EQ(software.Get3D(), nullptr);
    EXPECT_EQ(software.GetRenderDevice(), static_cast<RenderDevice*>(&memory));

    // An image that is neither a render target nor a memory image is treated like no image at all:
    // the context still has a device, but one without 3D or polygon filling.
    for (Image* image : {static_cast<Image*>(&plain), static_cast<Image*>(nullptr)}) {
        Graphics none(image);
        EXPECT_FALSE(none.Is3D());
        EXPECT_EQ(none.GetRenderDevice()->Get3D(), nullptr);
        EXPECT_FALSE(none.GetRenderDevice()->CanFillPoly());
    }
    EXPECT_EQ(app.Device().Calls().size(), 0u);
}

TEST(GraphicsDevice, NullImageContextHasEmptyClipAndNoDriverWorks) {
    Graphics g(nullptr);
    EXPECT_EQ(g.mDestination, &GraphicsState::mStaticImage);
    EXPECT_EQ(g.mClipRect, TRect<int>(0, 0, 0, 0));
    EXPECT_FALSE(g.Is3D());
    g.SetColor(Color::White);
    // These two draws have no expectation of their own; they only have to return with an empty
    // clip and no real target.
    g.FillRect(0, 0, 10, 10);
    g.DrawLine(0, 0, 5, 5);
}

TEST(GraphicsDevice, NullDeviceAcceptsAnyImage) {
    NullRenderDevice device;
    // The null device hands out a valid handle even without an image, so callers that test
    // IsValid() carry on; a handle made from zero stays invalid.
    EXPECT_TRUE(device.CreateContext(nullptr, HRenderContext()).IsValid());
    EXPECT_TRUE(device.GetCurrentContext().IsValid());
    EXPECT_FALSE(HRenderContext(0ul).IsValid());
    int object = 0;
    EXPECT_TRUE(HRenderContext(static_cast<void*>(&object)) == HRenderContext(static_cast<void*>(&object)));
    EXPECT_EQ(HRenderContext(static_cast<void*>(&object)).GetPointer(), &object);
}

TEST(GraphicsStateStack, PopRestoresSavedStateAndAlwaysForwardsToDevice) {
    RecordingApp app;
    TargetImage screen(100, 100);
    Graphics g(&screen);
    g.SetColor(Color(1, 2, 3, 4));
    g.PushColorMult();
    g.Translate(5, 6);
    g.SetClipRect(0, 0, 50, 50);
    g.PushState();

    // From here on every kind of saved state is altered, so that a field left out of the save
    // shows up below. The multiplier is popped too, which means its entry must come back as well
    // as its index.
    g.SetColor(Color(9, 9, 9, 9));
    g.PopColorMult();
    g.Translate(10, 10);
    g.ClipRect(0, 0, 1, 1);
    g.SetDrawMode(DRAW_MODE_ADDITIVE);
    g.PopState();

    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(g.mColorMultIndex, 0);
    EXPECT_EQ(g.mColorMults[0], Color(1, 2, 3, 4));
    EXPECT_EQ(g.mTransX, 5);
    EXPECT_EQ(g.mTransY, 6);
    EXPECT_EQ(g.mClipRect, TRect<int>(5, 6, 50, 50));
    EXPECT_EQ(g.GetDrawMode(), DRAW_MODE_NORMAL);

    g.PopState(); // nothing saved: state unchanged, device still told
    EXPECT_EQ(g.mTransX, 5);
    EXPECT_EQ(app.Device().Calls(), (std::vector<std::string>{"PushState", "PopState", "PopState"}));
}

TEST(GraphicsStateStack, ManySavedStatesAndContextsAtOnce) {
    // More than the pools hold: the extra ones come from the heap.
    RecordingApp app;
    TargetImage screen(10, 10);
    std::vector<std::unique_ptr<Graphics>> contexts;
    for (int i = 0; i < 20; ++i) {
        contexts.push_back(std::make_unique<Graphics>(&screen));
        ASSERT_NE(contexts.back()->Get3D(), nullptr);
    }
    Graphics& g = *contexts.front();
    for (int i = 0; i < 40; ++i) {
        g.PushState();
        g.Translate(1, 0);
    }
    // Each push saves the translation before it grows by one, so the state on top holds i - 1 and
    // the pop brings that back.
    for (int i = 40; i > 0; --i) {
        EXPECT_EQ(g.mTransX, float(i));
        g.PopState();
    }
    EXPECT_EQ(g.mTransX, 0);
}

} // namespace
} // namespace Vilo::testing
