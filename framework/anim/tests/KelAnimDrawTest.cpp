/*
 * Plays small animations into an in-memory screen and finds the result by colour. The base fixture
 * writes plain one-colour images, a test builds a file record from them, LoadFile writes and loads
 * it, and DrawTo paints it. Expected positions are the sums of the offsets along the sprite tree.
 * The screen keeps its pixels and the listener its log from one draw to the next, so tests clear
 * them where old content would mislead. A second fixture hangs a particle effect on a child
 * sprite, and the last test looks into the global triangle batcher instead of at pixels.
 */
#include <cmath>

#include "framework/anim/DrawBatcher.h"
#include "framework/anim/tests/KelAnimTestKit.h"
#include "framework/anim/tests/PIEffectTestKit.h"

namespace kelanimtest {
namespace {

const uint32_t kRed = Argb(255, 0, 0);
const uint32_t kGreen = Argb(0, 255, 0);
const uint32_t kWhite = Argb(255, 255, 255);

class KelAnimDrawTest : public KelAnimTest {
protected:
    KelAnimDrawTest() {
        // The images differ in size, so the rectangle found for a colour also tells which image
        // was drawn: 4 x 4 can only be red.png, and a white 2 x 2 is white.png and not wide.png.
        WritePng("anims/red.png", 4, 4, kRed);
        WritePng("anims/white.png", 2, 2, kWhite);
        WritePng("anims/wide.png", 20, 2, kWhite);
        WritePng("anims/big.png", 16, 16, kWhite);
    }

    // A file with the images red.png (0), white.png (1), wide.png (2) and big.png (3).
    static KamFile File(const KamSpriteRecord& main, std::vector<KamSpriteRecord> sprites = {}) {
        KamFile file;
        file.mRect = TRect<int>(0, 0, 100, 100);
        for (const char* name : {"red.png", "white.png", "wide.png", "big.png"}) {
            KamImageRecord image;
            image.mName = name;
            file.mImages.push_back(image);
        }
        file.mSprites = std::move(sprites);
        file.mMainSprite = main;
        return file;
    }

    // A main sprite of one frame that shows one image object named "obj".
    static KamSpriteRecord OneImage(int image, const KamMove& move) {
        KamSpriteRecord main = Sprite("main", 1);
        main.mFrames[0].mAdds = {AddImage(0, image, "obj")};
        // The move is copied so that its id can be forced to 0, the id under which the image was
        // added. Callers may therefore pass a move without setting an id, as the rotated one in
        // PicksTheCheapestCallForTheTransform.
        KamMove placed = move;
        placed.mId = 0;
        main.mFrames[0].mMoves = {placed};
        return main;
    }

    // Writes to the same path on each call, so a test that loads in a loop replaces its previous
    // file. The fixture's listener is attached, which lets tests count and steer the draw calls.
    std::unique_ptr<KelAnim> LoadFile(const KamFile& file, bool mirror = false) {
        WriteKam("anims/draw.kam", file);
        return Load("anims/draw.kam", &listener, mirror);
    }

    // Does not clear the screen first. Two calls in a row paint over each other, so a test that
    // expects something to be absent clears the screen before drawing.
    void DrawTo(KelAnim& anim) {
        Graphics g(&screen.image);
        anim.Draw(&g);
    }

    // The animations hold a pointer to this listener. They are locals of the test bodies and so
    // are destroyed before the fixture and its members.
    RecordingListener listener;
    // Larger than the 100 x 100 rectangle that File gives the animations, so content pushed
    // slightly past that edge would still show.
    Screen screen{120, 120};
};

// Plays, loops and jumps through nested, coloured sprites and checks the
// pixels of every step.
TEST_F(KelAnimDrawTest, PlaysNestedColouredSpritesIntoPixels) {
    KamSpriteRecord kid = Sprite("kid", 2);
    kid.mFrames[0].mAdds = {AddImage(0, 1, "dot")};
    kid.mFrames[0].mMoves = {MoveTo(0, 5, 0)};
    // The dot moves 10 pixels between the kid's two frames, which makes the kid's own timeline
    // visible apart from that of the main sprite.
    kid.mFrames[1].mMoves = {MoveTo(0, 15, 0)};

    KamSpriteRecord main = Sprite("main", 4);
    main.mFrames[0].mLabel = "start";
    main.mFrames[0].mAdds = {AddImage(0, 0, "box"), AddSprite(1, 0, "kid")};
    KamMove green = MoveTo(1, 20, 60);
    // Opaque green on the placement of the kid, not on the dot itself. The white dot must come out
    // green, which shows that a colour is handed down to nested objects.
    green.mColor = 0xFF00FF00;
    main.mFrames[0].mMoves = {MoveTo(0, 10, 20), green};
    main.mFrames[1].mMoves = {MoveTo(0, 30, 20)};
    main.mFrames[2].mLabel = "far";
    main.mFrames[2].mMoves = {MoveTo(0, 50, 40)};
    // Frame 3 has no move for the box, so the box must stay where frame 2 put it, at x 50, while
    // the kid disappears.
    main.mFrames[3].mRemoves = {1};
    auto anim = LoadFile(File(main, {kid}));
    anim->mTransform.m[0][2] = 2; // the owner moves the whole animation

    ASSERT_TRUE(anim->Play("start", false));
    DrawTo(*anim);
    // x is 2 from the owner's transform plus 10 from the move. The dot below adds one more level:
    // 2 + 20 for the kid + 5 inside the kid = 27.
    EXPECT_EQ(screen.Find(kRed), TRect<int>(12, 20, 4, 4));
    EXPECT_EQ(screen.Find(kGreen), TRect<int>(27, 60, 2, 2)) << "white tinted by its sprite's colour";

    // One entry per update. The main sprite runs through frames 1, 2 and 3, then loops to 0 and 1,
    // giving box x 30 + 2, 50 + 2, 50 + 2, 10 + 2 and 30 + 2. In the first round the dot still
    // stands at 27 after one update and reaches 37 after the second; after the loop a single
    // update takes it from 27 to 37.
    const struct {
        int box, dot; // x of the red box and of the green dot; -1: not drawn
    } steps[] = {{32, 27}, {52, 37}, {52, -1}, {12, 27}, {32, 37}};
    for (const auto& step : steps) {
        anim->Update();
        screen.Clear();
        DrawTo(*anim);
        const TRect<int> box = screen.Find(kRed), dot = screen.Find(kGreen);
        EXPECT_EQ(box.x, step.box);
        // A width of 0 is how Find reports that a colour is nowhere on the screen.
        if (step.dot < 0)
            EXPECT_EQ(dot.width, 0) << "the sprite left the frame";
        else
            EXPECT_EQ(dot, TRect<int>(step.dot, 60, 2, 2));
    }

    // The last step left the animation in frame 1, so finding the box at y 40 proves the jump to
    // frame 2, the only frame with that height.
    ASSERT_TRUE(anim->Play("far", false));
    screen.Clear();
    DrawTo(*anim);
    EXPECT_EQ(screen.Find(kRed), TRect<int>(52, 40, 4, 4));
}

// A child sprite at (10, 10) attaches a particle effect (one red 8 x 8
// particle per update, 32 pixels right of and below its origin) and shows an
// image that covers the particle's right half.
class KelAnimEffectDrawTest : public KelAnimDrawTest {
protected:
    KelAnimEffectDrawTest() {
        // The command in the kid sprite says just "fx", and the effect must be found from that
        // name in the folder fx below the animation's own folder.
        roots.WriteContent("anims/fx/fx.kpf", pitest::Bytes(WritePIEffect(pitest::BasicEffect())));
        WritePng("anims/fx/dot.png", 4, 4, kWhite);
        listener.makeEffects = false; // the animation finds the effect itself
    }

    // Returns the animation after one update, in frame 1 with one particle alive. On screen the
    // particle covers 38 to 45 in both directions, and the cover image, at 10 + 32 and 10 + 24,
    // spans x 42 to 57 and y 34 to 49.
    std::unique_ptr<KelAnim> LoadWithEffect(bool behind) {
        KamSpriteRecord kid = Sprite("kid", 1);
        kid.mFrames[0].mAdds = {AddImage(0, 3, "cover")};
        kid.mFrames[0].mMoves = {MoveTo(0, 32, 24)};
        // The two spellings differ in their blanks too, so the options must be recognised with and
        // without a space after the comma.
        kid.mFrames[0].mCommands = {{"addparticleeffect", behind ? "fx, once, behind" : "fx,once"}};
        KamSpriteRecord main = Sprite("main", 3);
        main.mFrames[0].mAdds = {AddSprite(0, 0, "kid")};
        main.mFrames[0].mMoves = {MoveTo(0, 10, 10)};
        // The kid leaves in frame 2. The update below reaches frame 1, so the next unpaused update
        // of a test is the one that removes the kid and its effect.
        main.mFrames[2].mRemoves = {0};
        auto anim = LoadFile(File(main, {kid}));
        EXPECT_TRUE(anim->Play(0, false));
        anim->mLastManagerUpdateCount = 1; // as the widget manager counts its updates
        anim->Update();
        return anim;
    }
};

TEST_F(KelAnimEffectDrawTest, AttachedEffectsFollowTheirSpriteAndGoWithIt) {
    auto anim = LoadWithEffect(false);
    // These raw pointers are good only while the kid is placed. After the update that removes it,
    // the test asks the main sprite alone and no longer touches child or effect.
    KASpriteInst* child = anim->mMainSpriteInst->mChildren[0].mSpriteInst.get();
    ASSERT_EQ(child->mParticleEffectVector.size(), 1u) << "once: the restart of the child adds none";
    PIEffect* effect = child->mParticleEffectVector[0].mEffect.get();
    EXPECT_EQ(effect->mParticleCount, 1) << "updated with the animation";
    EXPECT_FLOAT_EQ(effect->mEffectTransform.m[0][2], 10) << "placed at the child's origin";
    EXPECT_FLOAT_EQ(effect->mEffectTransform.m[1][2], 10);

    // The manager's count goes up here as it does for a running animation, so the unchanged
    // particle count can only come from the pause.
    anim->mPaused = true;
    anim->mLastManagerUpdateCount = 2;
    anim->Update();
    EXPECT_EQ(effect->mParticleCount, 1) << "paused: effects are frozen too";

    anim->mPaused = false;
    anim->mLastManagerUpdateCount = 3;
    anim->Update();
    EXPECT_FALSE(anim->HasParticles(anim->mMainSpriteInst.get())) << "the child left the frame";
}

// A sprite placed with preloaded frames runs its attached effect ahead by
// one update a frame (at 100 frames a second), and stops early once the
// work of the updates run passes the effect's bound on one update's work.
TEST_F(KelAnimEffectDrawTest, PreRunOfAnAttachedEffectStopsOnceItsWorkPassesTheBound) {
    // The short run may end by its frame count, while the long one has to be cut off by the work
    // bound. Both go through the same formula below.
    for (int preload : {30, 1000}) {
        SCOPED_TRACE(preload);
        PIEffect reference;
        ASSERT_TRUE(reference.LoadEffect("anims/fx/fx.kpf")) << reference.mError;
        long long work = 0;
        int expected = 0;
        // Replays the expected pre-run on a separate copy of the effect. The work is tested before
        // an update, so the update that crosses the bound still counts: with a bound of 100 and 30
        // per update, four updates run (30, 60, 90, 120) and the fifth does not.
        for (; expected < preload && work <= reference.mMaxUpdateWork; ++expected) {
            reference.Update();
            work += reference.mUpdateWork;
        }
        // Without this check a cheaper effect could run through 1000 updates and the test would
        // pass without ever meeting the bound.
        if (preload == 1000) {
            EXPECT_LT(expected, preload) << "this effect's updates pass the bound";
        }

        KamSpriteRecord kid = Sprite("kid", 1);
        kid.mFrames[0].mCommands = {{"addparticleeffect", "fx,once"}};
        KamSpriteRecord main = Sprite("main", 1, 0);
        main.mFrames[0].mAdds = {AddSprite(0, 0, "kid")};
        main.mFrames[0].mAdds[0].mPreloadFrames = preload;
        auto anim = LoadFile(File(main, {kid}));
        ASSERT_TRUE(anim->Play(0, false));
        KASpriteInst* child = anim->mMainSpriteInst->mChildren[0].mSpriteInst.get();
        ASSERT_EQ(child->mParticleEffectVector.size(), 1u);
        // No update of the animation follows Play, so the effect's count comes from the pre-run
        // alone.
        EXPECT_EQ(child->mParticleEffectVector[0].mEffect->mUpdateCount, expected);
    }
}

// Samples three points on the row y 42: x 39 is particle only, x 44 is where particle and image
// overlap, and x 50 is image only. The overlap alone depends on the order. The red area starts at
// 42 - 4 = 38 in either order, since the image hides just the right half.
TEST_F(KelAnimEffectDrawTest, AttachedEffectsDrawBehindOrInFrontOfTheImages) {
    for (bool behind : {true, false}) {
        auto anim = LoadWithEffect(behind);
        screen.Clear();
        DrawTo(*anim);
        EXPECT_EQ(screen.Find(kRed).x, 38) << "the particle is centred on (10 + 32, 10 + 32)";
        EXPECT_TRUE(Screen::Near(screen.Pixel(39, 42), kRed)) << "outside the image";
        EXPECT_TRUE(Screen::Near(screen.Pixel(44, 42), behind ? kWhite : kRed)) << behind;
        EXPECT_TRUE(Screen::Near(screen.Pixel(50, 42), kWhite));
    }
}

TEST_F(KelAnimDrawTest, PicksTheCheapestCallForTheTransform) {
    const Color tint(200, 200, 200);
    KamMove rotated;
    rotated.mShape = KamMove::Shape::Rotation;
    rotated.mAngle = 0.5f;
    rotated.mX = 50;
    rotated.mY = 50;
    KamMove skewed = MoveTo(0, 50, 50);
    skewed.mShape = KamMove::Shape::Matrix;
    skewed.m01 = 0.5f;
    // With debug drawing on, the colour found on the screen tells which drawing call was chosen.
    // An offset of 10.0005 still counts as whole and 10.5 does not. A tint leads to a different
    // colour for translations and rotations.
    const struct {
        const char* what;
        KamMove move;
        bool tinted;
        uint32_t debugColor;
    } cases[] = {
        {"whole translation", MoveTo(0, 10.0005f, 20), false, Argb(0, 255, 0)},
        {"whole translation, tinted", MoveTo(0, 10, 20), true, Argb(128, 255, 0)},
        {"fractional translation", MoveTo(0, 10.5f, 20), false, Argb(0, 0, 255)},
        {"fractional translation, tinted", MoveTo(0, 10.5f, 20), true, Argb(128, 0, 255)},
        {"rotation", rotated, false, Argb(0, 0, 255)},
        {"rotation, tinted", rotated, true, Argb(64, 64, 255)},
        {"matrix", skewed, true, Argb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        auto anim = LoadFile(File(OneImage(3, c.move)));
        anim->mDebugDraw = true;
        if (c.tinted) anim->mColor = tint;
        screen.Clear();
        DrawTo(*anim);
        // Only the presence of the colour is checked. Where and how large the debug marks are is
        // left open.
        EXPECT_GT(screen.Find(c.debugColor).width, 0) << c.what;
    }

    auto anim = LoadFile(File(OneImage(1, MoveTo(0, 10.0005f, 20))));
    DrawTo(*anim);
    EXPECT_EQ(screen.Find(kWhite), TRect<int>(10, 20, 2, 2)) << "drawn at the whole position";
}

TEST_F(KelAnimDrawTest, TransparentObjectsAreSkipped) {
    KamSpriteRecord kid = Sprite("kid", 1);
    kid.mFrames[0].mAdds = {AddImage(0, 1, "dot")};
    KamSpriteRecord main = Sprite("main", 1);
    main.mFrames[0].mAdds = {AddImage(0, 0, "ghost"), AddSprite(1, 0, "hidden"), AddImage(2, 1, "seen")};
    KamMove ghost = MoveTo(0, 10, 10);
    // The colour part is full and only the alpha byte is 0, so alpha must be what hides the
    // object. The same holds for the sprite below, whose white dot would otherwise show at (30,
    // 30).
    ghost.mColor = 0x00FFFFFF;
    KamMove hidden = MoveTo(1, 30, 30);
    hidden.mColor = 0x00FFFFFF;
    main.mFrames[0].mMoves = {ghost, hidden, MoveTo(2, 50, 50)};
    auto anim = LoadFile(File(main, {kid}));
    DrawTo(*anim);

    EXPECT_EQ(screen.Find(kRed).width, 0);
    EXPECT_EQ(screen.Find(kWhite), TRect<int>(50, 50, 2, 2)) << "only the opaque image is drawn";
    // The predraw call comes before the alpha is looked at, so all three objects of the main
    // sprite get one, but only the object that is really drawn gets a postdraw.
    EXPECT_EQ(listener.Count("predraw"), 3);
    EXPECT_EQ(listener.Count("postdraw"), 1);
    EXPECT_EQ(listener.Count("postdraw seen"), 1);
    EXPECT_EQ(listener.Count("predraw dot"), 0) << "the hidden sprite's subtree is skipped";
}

TEST_F(KelAnimDrawTest, ImagePredrawAnswersRepeatOrSkip) {
    auto anim = LoadFile(File(OneImage(1, MoveTo(0, 10, 10))));
    // An answer of 3 asks for another call for the same image, with a number that counts up from
    // 0, and 1 ends the series. Three answers therefore give "image obj 0" to "image obj 2", found
    // at log entries 1 to 3.
    listener.imageAnswers = {3, 3, 1};
    DrawTo(*anim);
    EXPECT_EQ(listener.Count("image obj"), 3);
    EXPECT_EQ(listener.log[1], "image obj 0");
    EXPECT_EQ(listener.log[3], "image obj 2");

    listener.log.clear();
    listener.imageAnswers = {2};
    screen.Clear();
    DrawTo(*anim);
    EXPECT_EQ(screen.Find(kWhite).width, 0) << "2 skips the image";

    // The log was last cleared before the skipped draw, so the expected count of 2 is that draw
    // plus the first of these two. The second draw asks nothing and still shows the image.
    listener.imageAnswers = {0};
    DrawTo(*anim);
    DrawTo(*anim);
    EXPECT_EQ(listener.Count("image obj"), 2) << "0 stops the calls for the object";
    EXPECT_EQ(screen.Find(kWhite), TRect<int>(10, 10, 2, 2));
}

TEST_F(KelAnimDrawTest, MirroredAnimationsFlipAboutTheirMiddle) {
    auto anim = LoadFile(File(OneImage(2, MoveTo(0, 10, 5))), true);
    ASSERT_TRUE(anim->mMirror);
    DrawTo(*anim);
    // The float blit leaves out edge columns; the image spans 70 to 89.
    const TRect<int> drawn = screen.Find(kWhite);
    // The image is 20 wide at x 10 in an animation 100 wide, so its mirrored left edge is 100 - 10
    // - 20 = 70 and its middle is 80. The middle is compared, and the edges only bounded, because
    // edge columns may be missing.
    EXPECT_EQ(drawn.x + drawn.width / 2, 80);
    EXPECT_GE(drawn.x, 70);
    EXPECT_LE(drawn.x + drawn.width, 90);
    EXPECT_EQ(listener.Count("predraw"), 0) << "the mirrored path calls no listener";
}

TEST_F(KelAnimDrawTest, CelsAndSourceRectanglesOutsideTheImageDrawNothing) {
    // The image has a single cel, number 0, so these are the first value past the end, a negative
    // one and one far outside.
    for (int cel : {1, -1, 30000}) {
        KamMove move = MoveTo(0, 10, 10);
        move.mCel = cel;
        auto anim = LoadFile(File(OneImage(0, move)));
        screen.Clear();
        DrawTo(*anim);
        EXPECT_EQ(screen.Find(kRed).width, 0) << cel;
        Graphics g(&screen.image);
        // The batched path is a separate way to draw and gets the same bad cel. No pixels are
        // compared afterwards; the call has to return normally.
        anim->DrawSpriteAccel(&g, anim->mMainSpriteInst.get(), nullptr, Color::White, false, false);
    }
    KamMove cropped = MoveTo(0, 10, 10);
    // The crop lies inside the 4 x 4 image. Its corner lands on the object's own position, (10,
    // 10), so the crop offset does not shift the drawing.
    cropped.mSrcRect = TRect<int>(1, 1, 2, 2);
    auto anim = LoadFile(File(OneImage(0, cropped)));
    DrawTo(*anim);
    EXPECT_EQ(screen.Find(kRed), TRect<int>(10, 10, 2, 2));

    // This rectangle starts inside the image but ends at 52. It is dropped as a whole and not cut
    // down to the 2 x 2 pixels that exist.
    cropped.mSrcRect = TRect<int>(2, 2, 50, 50);
    anim = LoadFile(File(OneImage(0, cropped)));
    screen.Clear();
    DrawTo(*anim);
    EXPECT_EQ(screen.Find(kRed).width, 0);
}

// Triangle lists longer than a batch holds go to the batcher in sections.
TEST_F(KelAnimDrawTest, BatchedTriangleListsAreSplitToFitTheBatch) {
    auto anim = LoadFile(File(OneImage(1, MoveTo(0, 10, 20))));
    KelAnimTextureChunk& chunk = anim->mImageVector[1].mChunks[0];
    // Corners are given as fractions of the cel, so on the 2 x 2 image at (10, 20) the second
    // corner (1, 0) lands on (12, 20).
    const MemoryImage::TriRep::Tri tri(0, 0, 1, 0, 0, 1);
    chunk.mTris.assign(1000, tri);
    // The count is held apart from the list, so the two must be set together.
    chunk.mNumTris = 1000;

    Graphics g(&screen.image);
    gDrawBatcher.Setup(&g);
    // Neither Play nor Draw has run here, so the sprite instance is set up and its transforms are
    // computed before it is drawn directly.
    ASSERT_TRUE(anim->SetupSpriteInst(""));
    anim->UpdateTransforms(anim->mMainSpriteInst.get(), nullptr, Color::White, false);
    anim->DrawSpriteAccel(&g, anim->mMainSpriteInst.get(), nullptr, Color::White, false, false);
    // A section holds 341 triangles. Two full ones go out, and 1000 - 682 = 318 triangles, or 954
    // vertices, wait in the queue.
    ASSERT_EQ(gDrawBatcher.mCount, 3 * (1000 - 2 * 341)) << "the last of three sections stays queued";
    const ViloVertex2D& v = gDrawBatcher.mVertices[1];
    EXPECT_FLOAT_EQ(v.x, 12); // (1, 0) of the 2x2 cel
    EXPECT_FLOAT_EQ(v.y, 20);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
    // The batcher is global while g is local to this test, so the queued triangles are drawn while
    // g still exists.
    gDrawBatcher.FlushTriQueue();
}

} // namespace
} // namespace kelanimtest
