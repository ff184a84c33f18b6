/*
 * Exercises animation playback by building sprite records in memory, writing them out as an
 * animation file, loading that file and stepping it with Play and Update. Results are read in two
 * ways: from the state of the main sprite instance, and from the log of a listener that each
 * animation loaded with LoadMain reports to. A test that loads several animations keeps adding to
 * the same log, so its counts cover the whole test so far. Updates move playback on by a fixed
 * time, which makes the expected frames plain arithmetic.
 */
#include "framework/anim/tests/KelAnimTestKit.h"

namespace kelanimtest {
namespace {

// Frame times are 10 ms, so a sprite of 100 frames per second advances one
// frame per update.
class KelAnimPlayTest : public KelAnimTest {
protected:
    // A version-5 file whose main sprite is the given one, with one image.
    std::unique_ptr<KelAnim> LoadMain(const KamSpriteRecord& main, std::vector<KamSpriteRecord> sprites = {}) {
        // Each call rewrites the same path, so a test can change its record and load again. The
        // record is copied into the file, and earlier animations are not updated by later edits.
        KamFile file;
        file.mRect = TRect<int>(0, 0, 100, 100);
        // Gives image index 0 something to refer to, which is what AddImage(id, 0) places.
        file.mImages.push_back(KamImageRecord());
        file.mSprites = std::move(sprites);
        file.mMainSprite = main;
        WriteKam("anims/play.kam", file);
        return Load("anims/play.kam", &listener);
    }

    void Update(KelAnim& anim, int times) {
        for (int i = 0; i < times; ++i) anim.Update();
    }

    // mFrameNum holds fractions of a frame, so the cast drops them: 2.5 reads as frame 2.
    static int Frame(const KelAnim& anim) { return int(anim.mMainSpriteInst->mFrameNum); }

    // The transform and colour of placement index of the main instance.
    static std::pair<KATransform, Color> Pose(KelAnim& anim, int index) {
        KATransform t;
        Color c;
        anim.CalcObjectPos(anim.mMainSpriteInst.get(), index, false, &t, &c);
        return {t, c};
    }

    // Animations keep a pointer to this listener. As a fixture member it outlives those held in a
    // test body.
    RecordingListener listener;
};

// Frame 3 is reached on the third update. The other three updates show that neither the stop
// report nor the frame's command repeats while the sprite rests there. The 1 in the log entry is
// the id that Load gives the animation.
TEST_F(KelAnimPlayTest, StopFrameEndsTheWorkAreaOnce) {
    KamSpriteRecord main = Sprite("main", 4);
    main.mFrames[3].mStop = true;
    main.mFrames[3].mCommands = {{"playsample", "done"}};
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    Update(*anim, 6);
    EXPECT_FALSE(anim->mAnimRunning);
    EXPECT_EQ(Frame(*anim), 3);
    EXPECT_EQ(listener.Count("stopped 1"), 1);
    EXPECT_EQ(listener.Count("sample done"), 1);
}

TEST_F(KelAnimPlayTest, WorkAreaLoopsAndCountsRepeats) {
    KamSpriteRecord main = Sprite("main", 4);
    main.mWorkAreaStart = 1;
    // The duration counts the frames after the start, so 1 and 2 give the frames 1 to 3, three in
    // all.
    main.mWorkAreaDuration = 2;
    main.mFrames[0].mCommands = {{"playsample", "intro"}};
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->SetupSpriteInst(""));
    EXPECT_EQ(Frame(*anim), 1) << "set-up runs to the work area";
    // Goes back to frame 0, ahead of the work area, so the first update below arrives at frame 1.
    // Set-up has already passed frame 0, yet the intro sample is logged once in total.
    ASSERT_TRUE(anim->Play(0, false));
    const int expected[] = {1, 2, 3, 1, 2, 3, 1};
    for (int frame : expected) {
        anim->Update();
        EXPECT_EQ(Frame(*anim), frame);
    }
    // Seven updates wrap from 3 to 1 twice, on the fourth and the seventh.
    EXPECT_EQ(anim->mMainSpriteInst->mFrameRepeats, 2);
    EXPECT_TRUE(anim->mAnimRunning);
    EXPECT_EQ(listener.Count("sample intro"), 1) << "frames before the work area play once";
    // Count matches prefixes, so this covers a stop under whatever id.
    EXPECT_EQ(listener.Count("stopped"), 0);

    // A single-frame work area before a stopping last frame holds and runs on.
    main = Sprite("main", 5);
    main.mFrames[4].mStop = true;
    main.mWorkAreaStart = 2;
    // With a duration of 0 the area is frame 2 alone, and the stop on frame 4 is not reached.
    main.mWorkAreaDuration = 0;
    anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    // Two updates reach frame 2 and the other four each repeat it, hence at least 4 repeats.
    Update(*anim, 6);
    EXPECT_EQ(Frame(*anim), 2);
    EXPECT_TRUE(anim->mAnimRunning);
    EXPECT_GE(anim->mMainSpriteInst->mFrameRepeats, 4);
}

TEST_F(KelAnimPlayTest, DelayHoldsFrameChanges) {
    KamSpriteRecord main = Sprite("main", 6);
    // The capital letter and the leading space check that command words ignore case and numbers
    // may be padded.
    main.mFrames[1].mCommands = {{"Delay", " 3"}};
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    // The first update enters frame 1 and sets the delay, the next three are held, and the fifth
    // moves on.
    const int expected[] = {1, 1, 1, 1, 2};
    for (int frame : expected) {
        anim->Update();
        EXPECT_EQ(Frame(*anim), frame);
    }

    main.mFrames[1].mCommands = {{"delay", "2,2"}};
    anim = LoadMain(main);
    // Playing a frame directly runs its commands, so the delay can be read without an update.
    ASSERT_TRUE(anim->Play(1, false));
    EXPECT_EQ(anim->mMainSpriteInst->mDelayFrames, 2) << "b becomes a + 1";

    main.mFrames[1].mCommands = {{"delay", "4,8"}};
    anim = LoadMain(main);
    // The delay is picked from 4 up to but not including 8, so one try would prove little. Each
    // Play of frame 1 picks again.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(anim->Play(1, false));
        EXPECT_GE(anim->mMainSpriteInst->mDelayFrames, 4);
        EXPECT_LT(anim->mMainSpriteInst->mDelayFrames, 8);
    }

    listener.handled = "delay";
    // The loop left a delay of at least 4 behind, so the 0 expected below also needs these Play
    // calls to clear it.
    ASSERT_TRUE(anim->Play(0, false));
    ASSERT_TRUE(anim->Play(1, false));
    EXPECT_EQ(anim->mMainSpriteInst->mDelayFrames, 0) << "a command the owner handled is not interpreted";
    EXPECT_EQ(listener.log.back(), "command delay 4,8");
}

TEST_F(KelAnimPlayTest, PlayByFrameAndLabel) {
    KamSpriteRecord main = Sprite("main", 5);
    main.mFrames[3].mLabel = "Jump";
    // Mixes spacing and case in the option names and ends with an unknown word, which must be
    // ignored without spoiling the options before it.
    main.mFrames[3].mCommands = {{"playsample", "hop, volume=0.5, PAN = -20, steps=2, bogus"}};
    auto anim = LoadMain(main);

    // The frames are 0 to 4, so 5 is the first one out of range.
    EXPECT_FALSE(anim->Play(5, false));
    EXPECT_FALSE(anim->mAnimRunning);
    EXPECT_FALSE(anim->Play(-1, false));
    EXPECT_FALSE(anim->Play("land", false));

    ASSERT_TRUE(anim->Play("jump", false));
    EXPECT_TRUE(anim->mAnimRunning);
    EXPECT_EQ(Frame(*anim), 3);
    // The label is kept as the caller gave it, not as the file spells it.
    EXPECT_EQ(anim->mLastPlayedLabel, "jump");
    EXPECT_EQ(listener.log.back(), "sample hop pan=-20 volume=0.500000 steps=2.000000");

    // Without a main sprite the label names a sprite.
    KamFile file;
    file.mImages.push_back(KamImageRecord());
    file.mSprites = {Sprite("idle", 2), Sprite("Run", 3)};
    // Play by sprite name runs to the work area, which is why Run shows frame 1 below rather than
    // 0.
    file.mSprites[1].mWorkAreaStart = 1;
    WriteKam("anims/sprites.kam", file);
    anim = Load("anims/sprites.kam", &listener);
    ASSERT_TRUE(anim->Play("run", false));
    EXPECT_STREQ(anim->mMainSpriteInst->mDef->mName, "Run");
    EXPECT_EQ(Frame(*anim), 1);
    // Unlike an unknown label within a main sprite, which fails, this succeeds.
    ASSERT_TRUE(anim->Play("nothing", false));
    EXPECT_STREQ(anim->mMainSpriteInst->mDef->mName, "idle") << "an unknown name picks the first sprite";
}

TEST_F(KelAnimPlayTest, ChildSpritesLoopResetAndReportTheirLoop) {
    KamSpriteRecord main = Sprite("main", 10);
    main.mFrames[0].mAdds = {AddSprite(0, 0, "other"), AddSprite(1, 1, "kid")};
    auto anim = LoadMain(main, {Sprite("blink", 2), Sprite("walk", 3)});
    ASSERT_TRUE(anim->Play(0, false));
    Update(*anim, 8); // the first update restarts the children, then they advance
    // The pointer is used again after the Play calls below, so they must keep the child instances
    // and not rebuild them.
    KASpriteInst* kid = anim->mMainSpriteInst->mChildren[1].mSpriteInst.get();
    // One of the eight updates restarts the child and seven advance it: it wraps at 3 and 6,
    // giving two repeats, and ends on frame 1.
    EXPECT_EQ(int(kid->mFrameNum), 7 % 3);
    EXPECT_EQ(kid->mFrameRepeats, 2);
    EXPECT_EQ(listener.Count("loop 1 walk"), 1) << "once, and only for object 1";
    EXPECT_EQ(listener.Count("loop"), 1);

    // Play of the current frame with reset keeps the children where they are.
    ASSERT_TRUE(anim->Play(Frame(*anim), true));
    EXPECT_EQ(int(kid->mFrameNum), 1);
    ASSERT_TRUE(anim->Play(2, true));
    EXPECT_EQ(int(kid->mFrameNum), 0);
    // Four updates are enough to take the three-frame child past its end once, even if one goes to
    // a restart.
    Update(*anim, 4);
    EXPECT_EQ(listener.Count("loop 1 walk"), 2) << "reset allows one more report";
}

TEST_F(KelAnimPlayTest, InterpolatesPlacementsAndColours) {
    KamSpriteRecord main = Sprite("main", 6, 50); // half a frame per update
    // Neighbours differ by 10 except for the step from 20 to 1000, which is large enough to be
    // treated as a jump and not blended.
    const float xs[] = {0, 10, 20, 1000, 1010, 1020};
    main.mFrames[0].mAdds = {AddImage(0, 0)};
    for (int i = 0; i < 6; ++i) {
        KamMove move = MoveTo(0, xs[i], 0);
        // Starts as opaque black and goes to white with a packed alpha of 0, so halfway both red
        // and alpha are 127.5, cut to 127.
        move.mColor = i == 0 ? 0xFF000000 : 0x00FFFFFF;
        main.mFrames[size_t(i)].mMoves = {move};
    }
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    anim->Update();
    auto [t, c] = Pose(*anim, 0);
    EXPECT_FLOAT_EQ(t.m02, 5);
    EXPECT_EQ(c.mRed, 127);
    EXPECT_EQ(c.mAlpha, 127);

    ASSERT_TRUE(anim->Play(2, false));
    anim->Update(); // frame 2.5; 2 to 3 is a jump
    std::tie(t, c) = Pose(*anim, 0);
    EXPECT_FLOAT_EQ(t.m02, 1000) << "a jump shows the next frame from the half";
    EXPECT_EQ(c.mAlpha, 0) << "interpolated colours keep alpha 0";

    // Takes effect on the next pose without an update: the sprite is still at frame 2.5 but now
    // shows frame 2 as it stands.
    anim->mInterpolate = false;
    std::tie(t, c) = Pose(*anim, 0);
    EXPECT_FLOAT_EQ(t.m02, 20);
    EXPECT_EQ(c.mAlpha, 255) << "a packed alpha of 0 shows opaque without interpolation";

    anim->mMainSpriteInst->mChildren[0].mTransform.m[0][2] = 7; // the owner's extra transform
    std::tie(t, c) = Pose(*anim, 0);
    EXPECT_FLOAT_EQ(t.m02, 27);
}

TEST_F(KelAnimPlayTest, BlendToMovesNamedObjectsFromTheirPose) {
    KamSpriteRecord main = Sprite("main", 2, 0); // frames do not advance
    main.mFrames[0].mLabel = "a";
    // Two objects share a name on purpose, so a blend that looked up saved poses by name alone
    // would start both from the same place.
    main.mFrames[0].mAdds = {AddImage(0, 0, "twin"), AddImage(1, 0, "twin"), AddImage(2, 0, "solo")};
    main.mFrames[0].mMoves = {MoveTo(0, 0, 0), MoveTo(1, 50, 0), MoveTo(2, 10, 10)};
    main.mFrames[1].mLabel = "b";
    main.mFrames[1].mMoves = {MoveTo(0, 200, 0), MoveTo(1, 300, 0), MoveTo(2, 110, 10)};
    main.mFrames[1].mCommands = {{"playsample", "whoosh"}};
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->Play("a", false));

    ASSERT_TRUE(anim->BlendTo("b", 10, 0));
    EXPECT_EQ(listener.Count("sample whoosh"), 1) << "no delay: the commands fire at once";
    EXPECT_FLOAT_EQ(Pose(*anim, 0).first.m02, 0);
    EXPECT_FLOAT_EQ(Pose(*anim, 1).first.m02, 50) << "each twin blends from a saved pose of its own";
    EXPECT_FLOAT_EQ(Pose(*anim, 2).first.m02, 10);
    Update(*anim, 5);
    // Halfway through ten ticks, 0 to 200 gives 100, 50 to 300 gives 175 and 10 to 110 gives 60.
    EXPECT_FLOAT_EQ(Pose(*anim, 0).first.m02, 100);
    EXPECT_FLOAT_EQ(Pose(*anim, 1).first.m02, 175);
    EXPECT_FLOAT_EQ(Pose(*anim, 2).first.m02, 60);
    Update(*anim, 5);
    EXPECT_FLOAT_EQ(Pose(*anim, 1).first.m02, 300);
    // A total of 0 marks the blend as finished.
    EXPECT_FLOAT_EQ(anim->mBlendTicksTotal, 0);

    ASSERT_TRUE(anim->Play("a", false));
    // With a delay of 5 the commands wait for the fifth update. The count stays at 1, left from
    // the first blend, until then.
    ASSERT_TRUE(anim->BlendTo("b", 10, 5));
    EXPECT_EQ(listener.Count("sample whoosh"), 1);
    Update(*anim, 4);
    EXPECT_EQ(listener.Count("sample whoosh"), 1);
    anim->Update();
    EXPECT_EQ(listener.Count("sample whoosh"), 2) << "the delay ran out";

    EXPECT_FALSE(anim->BlendTo("nowhere", 10, 0));
}

TEST_F(KelAnimPlayTest, AttachesParticleEffectsWithOptions) {
    KamSpriteRecord main = Sprite("main", 3);
    main.mFrames[0].mCommands = {{"addparticleeffect", " spark , once, x=5, Y = 7.5, behind, attachemitter, transform"},
                                 {"AddParticleEffect", "spark,once"},
                                 {"addparticleeffect", "ghost"}};
    auto anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    // This reference goes when anim is replaced below, so the later checks fetch the vector again
    // from the new animation.
    auto& effects = anim->mMainSpriteInst->mParticleEffectVector;
    ASSERT_EQ(effects.size(), 2u) << "once attaches one spark";
    EXPECT_EQ(effects[0].mName, "spark");
    EXPECT_DOUBLE_EQ(effects[0].mXOfs, 5);
    EXPECT_DOUBLE_EQ(effects[0].mYOfs, 7.5);
    EXPECT_TRUE(effects[0].mBehind);
    EXPECT_TRUE(effects[0].mAttachEmitter);
    EXPECT_TRUE(effects[0].mTransformEffect);
    // The second entry is ghost, whose command has no options, so the flags stay off.
    EXPECT_FALSE(effects[1].mBehind);
    EXPECT_TRUE(anim->IsActive());

    // An effect that is nowhere to be found is not attached.
    listener.makeEffects = false;
    anim = LoadMain(main);
    ASSERT_TRUE(anim->Play(0, false));
    EXPECT_TRUE(anim->mMainSpriteInst->mParticleEffectVector.empty());
    EXPECT_FALSE(anim->HasParticles(anim->mMainSpriteInst.get()));
}

TEST_F(KelAnimPlayTest, CopiesShareTheDefinitionAndOutliveTheOriginal) {
    KamSpriteRecord main = Sprite("main", 4);
    main.mFrames[2].mLabel = "two";
    main.mFrames[0].mAdds = {AddSprite(0, 0, "kid")};
    auto anim = LoadMain(main, {Sprite("kid", 2)});
    ASSERT_TRUE(anim->Play("two", false));
    // Duplicate hands over a raw pointer that the caller must delete.
    std::unique_ptr<KelAnim> copy(anim->Duplicate());
    EXPECT_EQ(copy->mMainAnimDef, anim->mMainAnimDef);
    // The count leaves out one holder: two animations share the definition at 1, and the last one
    // left reads 0.
    EXPECT_EQ(anim->mMainAnimDef->mRefCount, 1);
    EXPECT_EQ(copy->mImageVector.size(), 1u);

    // Destroying the original first proves that the definition stays alive for the copy.
    anim.reset();
    ASSERT_TRUE(copy->Play("two", false)) << "the copy starts a fresh instance tree";
    copy->Update();
    EXPECT_EQ(Frame(*copy), 3);
    EXPECT_EQ(copy->mMainAnimDef->mRefCount, 0);
}

TEST_F(KelAnimPlayTest, SpritesThatCannotReachTheirWorkAreaDoNotHang) {
    // At a rate of 0 no time step brings frame 3 nearer, so set-up has to give up at frame 0
    // instead of looping until it arrives.
    KamSpriteRecord still = Sprite("main", 5, 0);
    still.mWorkAreaStart = 3;
    auto anim = LoadMain(still);
    ASSERT_TRUE(anim->SetupSpriteInst(""));
    EXPECT_EQ(Frame(*anim), 0);

    KamSpriteRecord stopped = Sprite("main", 5);
    // The stop on frame 1 bars the way to the work area at 3, and set-up rests there. Naming frame
    // 4 outright still works.
    stopped.mFrames[1].mStop = true;
    stopped.mWorkAreaStart = 3;
    anim = LoadMain(stopped);
    ASSERT_TRUE(anim->SetupSpriteInst(""));
    EXPECT_EQ(Frame(*anim), 1);
    EXPECT_TRUE(anim->Play(4, true));
}

} // namespace
} // namespace kelanimtest
