/*
 * Posts tasks to a worker thread and drives backdrops that load on such workers, checking what can
 * be read before, during and after a load. The group load starts with the backdrop, and a later
 * Update posts the animation load to a second worker, so the tests wait on the matching worker
 * before they read what it wrote. The fixture can swap in a headless graphics driver, write a
 * small animation and turn a drawn backdrop into pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/anim/KelAnimWriter.h"
#include "framework/app/ResourceManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "game/board/Background.h"
#include "game/board/BoardApp.h"
#include "game/board/WorkerThread.h"
#include "game/board/tests/BoardTestKit.h"
#include "game/services/Qv3ParallaxController.h"
#include "hostkit/ui/MotionEffect.h"

namespace {

using namespace Vilo;
using Vilo::testing::GLApi;
using Vilo::testing::GLDevice;

TEST(WorkerThreadTest, RunsPostedTasksOneAtATimeInOrder) {
    struct Log {
        std::vector<int> order;
        int next = 0;
    } log;
    WorkerThread worker;
    for (int i = 0; i < 50; ++i)
        worker.DoTask([](void* p) {
            auto* l = static_cast<Log*>(p);
            // No lock guards the log. Two tasks running at once could push the same number or lose
            // one, which the checks below would show as a repeat or a wrong size.
            l->order.push_back(l->next++);
        }, &log);
    worker.WaitForTask();
    EXPECT_FALSE(worker.IsTaskPending());
    ASSERT_EQ(log.order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(log.order[static_cast<size_t>(i)], i);
}

TEST(WorkerThreadTest, TheDestructorWaitsForARunningTaskAndTheThreadToLeave) {
    struct Gate {
        std::mutex lock;
        std::atomic<bool> started{false};
        std::atomic<bool> finished{false};
    } gate;
    // Taken before the task is posted, so the task is sure to stop between setting started and
    // finished.
    std::unique_lock<std::mutex> held(gate.lock);
    auto worker = std::make_unique<WorkerThread>();
    worker->DoTask([](void* p) {
        auto* g = static_cast<Gate*>(p);
        g->started = true;
        std::lock_guard<std::mutex> wait(g->lock);
        g->finished = true;
    }, &gate);
    while (!gate.started) std::this_thread::yield();
    std::atomic<bool> destroyed{false};
    // The destructor waits for the task, and the task needs the lock this thread holds, so
    // destroying the worker directly here would deadlock.
    std::thread destroyer([&] {
        worker.reset();
        destroyed = true;
    });
    EXPECT_FALSE(destroyed.load());
    held.unlock();
    destroyer.join();
    EXPECT_TRUE(gate.finished.load());
    // Many made and dropped in a row leave nothing running.
    for (int i = 0; i < 50; ++i) {
        WorkerThread quick;
        int runs = 0;
        quick.DoTask([](void* p) { ++*static_cast<int*>(p); }, &runs);
        // Needed before the scope ends: runs is declared after the worker and dies first, while a
        // waiting task would still have its address.
        quick.WaitForTask();
        EXPECT_EQ(runs, 1);
    }
}

class BackgroundTest : public gametest::BoardTest {
protected:
    ~BackgroundTest() override {
        // This body runs before the members are destroyed, so the application lets go of the test
        // driver while it still exists.
        if (savedDriver != nullptr) app->mGraphicsDriver = savedDriver;
    }

    // The application draws on the headless ES 2.0 device from here on.
    bool Use3D() {
        gl = std::make_unique<GLDevice>(GLApi::ES2, 64, 64);
        if (!gl->ok()) return false;
        driver = std::make_unique<Vilo::testing::GLDriver>(&gl->device());
        // Call this once per test: a second call would save the test driver here in place of the
        // application's own.
        savedDriver = app->mGraphicsDriver;
        app->mGraphicsDriver = driver.get();
        return app->Is3DAccelerated();
    }

    // A three-frame animation: frame 1 waits for a score stage, frame 2 for ever.
    void WriteAnimation(const std::string& path) {
        KamFile kam;
        kam.mRect = TRect<int>(0, 0, 64, 64);
        KamSpriteRecord main;
        main.mFrames.resize(3);
        // Blanks around the sample name and an argument behind it are part of the input. The
        // fixture writes no such sound, so frame 0 must pass without one.
        main.mFrames[0].mCommands = {{"PLAYSAMPLE", " missing_chime , volume=1"}};
        main.mFrames[1].mCommands = {{"waitForScore", ""}};
        main.mFrames[2].mCommands = {{"waitForever", ""}};
        kam.mMainSprite = main;
        roots.WriteContent(path, WriteKam(kam));
    }

    // Draws the backdrop into a fresh image and answers its pixels.
    std::vector<uint32_t> DrawSoftware(Background& background) {
        MemoryImage image;
        // Twice the backdrop's width, so that drawing past its right edge shows up. The pixel at
        // row r, column c is at r * 2 * width + c.
        image.Create(background.mWidth * 2, background.mHeight);
        Graphics g(&image);
        background.Draw(&g);
        return std::vector<uint32_t>(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight());
    }

    // The driver is built on this device, so the device is declared first and outlives it.
    std::unique_ptr<GLDevice> gl;
    std::unique_ptr<Vilo::testing::GLDriver> driver;
    IGraphicsDriver* savedDriver = nullptr;
};

TEST_F(BackgroundTest, ABackdropInNoGroupFailsCleanlyToTheDarkRedFill) {
    for (const wchar_t* path : {L"images\\nowhere\\scene.kam", L"", L"images\\plain"}) {
        Background background(path, true, false);
        background.Resize(0, 0, 20, 10);
        background.mGroupWorker.WaitForTask();
        EXPECT_EQ(background.mLoadCount.load(), 1);
        EXPECT_EQ(static_cast<Image*>(background.GetBackgroundImage(true, false)), nullptr);
        EXPECT_TRUE(background.mGroupName.empty());
        const std::vector<uint32_t> pixels = DrawSoftware(background);
        for (uint32_t pixel : pixels) ASSERT_EQ(pixel, gametest::Argb(64, 0, 0));
    }
    // With false as second argument the load is over when the constructor returns, so the count is
    // read without a wait.
    Background later(L"images\\plain", false, false);
    EXPECT_EQ(later.mLoadCount.load(), 1);
}

TEST_F(BackgroundTest, WithoutWaitTheImageIsEmptyWhileTheGroupLoads) {
    // The group worker stops inside the resource manager while the test holds its lock.
    ResourceManager* resources = app->mResourceManager;
    ASSERT_NE(resources, nullptr);
    // Declared outside the locked scope: destroying the backdrop waits for its worker, which would
    // hang while the lock is held.
    std::unique_ptr<Background> background;
    {
        AutoResourceLoadCrit hold(resources->mLoadCrit);
        background = std::make_unique<Background>(L"images\\plain", true, false);
        EXPECT_EQ(static_cast<Image*>(background->GetBackgroundImage(false, false)), nullptr);
        EXPECT_TRUE(background->mGroupWorker.IsTaskPending());
    }
    background->mGroupWorker.WaitForTask();
    EXPECT_EQ(background->mLoadCount.load(), 1);
}

TEST_F(BackgroundTest, WaitForScoreHoldsTheFrameUntilAStageIsGranted) {
    Background background(L"x.kam", false, false);
    KASpriteInst sprite;
    sprite.mFrameNum = 5;
    // With no stage to grant, the frame steps back by one, from 5 to 4, so the animation runs into
    // the same command again. Command names match without regard to letter case.
    EXPECT_FALSE(background.KelAnimCommand(0, &sprite, "WAITFORSCORE", ""));
    EXPECT_EQ(sprite.mFrameNum, 4.0f);
    background.mScoreStageTarget = 1;
    sprite.mFrameNum = 5;
    background.KelAnimCommand(0, &sprite, "waitForScore", "");
    EXPECT_EQ(sprite.mFrameNum, 5.0f);
    EXPECT_EQ(background.mStagesReached, 1);
    EXPECT_TRUE(boardapp::IsCurveRunning(background.mFlashCurve));
    background.KelAnimCommand(0, &sprite, "waitForScore", "");
    EXPECT_EQ(sprite.mFrameNum, 4.0f);
    background.KelAnimCommand(0, &sprite, "waitforever", "");
    EXPECT_EQ(sprite.mFrameNum, 3.0f);
    // Particles can be refused; names with folder steps are no sound names.
    EXPECT_FALSE(background.KelAnimCommand(0, &sprite, "addparticleeffect", "p"));
    background.mSuppressParticles = true;
    EXPECT_TRUE(background.KelAnimCommand(0, &sprite, "AddParticleEffect", "p"));
    for (const char* name : {"..", "../secret", "a/b", "c:\\x", "", "missing"}) EXPECT_EQ(background.GetSoundId(name), -1) << name;
}

TEST_F(BackgroundTest, TheAnimationLoadsOnItsWorkerPlaysAndFlattens) {
    if (!Use3D()) GTEST_SKIP() << "no ES 2.0 device";
    WriteAnimation("images/anim/scene.kam");
    auto background = std::make_unique<Background>(L"images\\anim\\scene.kam", true, false);
    background->Resize(0, 0, 64, 64);
    background->mAnimate = true;
    background->mGroupWorker.WaitForTask();
    background->Update(); // posts the animation load
    background->mAnimWorker.WaitForTask();
    EXPECT_EQ(background->mLoadCount.load(), 3) << "group, animation posted, animation loaded";
    ASSERT_NE(background->mAnim, nullptr);
    EXPECT_FLOAT_EQ(background->mAnim->mDrawScale, app->mArtRes == 768 ? 0.5f : 1.0f);
    // The furthest frame the animation reaches in a hundred updates.
    auto furthest = [&] {
        // Frames are read after an update, so a frame that hits its wait and steps back is not
        // seen itself: waiting on frame 1 gives 0, waiting on frame 2 gives 1.
        int most = 0;
        for (int update = 0; update < 100; ++update) {
            background->Update();
            if (background->mAnim->mMainSpriteInst != nullptr)
                most = std::max(most, background->mAnim->mMainSpriteInst->GetCurFrameNum());
        }
        return most;
    };
    // A waiting frame steps the sprite back one frame each time it is hit.
    EXPECT_EQ(furthest(), 0); // waiting on frame 1 for a stage
    ASSERT_TRUE(background->mAnimStarted);
    background->mScoreStageTarget = 1;
    EXPECT_EQ(furthest(), 1); // through frame 1, now waiting on frame 2 for ever
    EXPECT_EQ(background->mStagesReached, 1);
    EXPECT_EQ(app->CountSound(SOUND_BACKGROUND_CHANGE), SOUND_BACKGROUND_CHANGE >= 0 ? 1 : 0);

    // Flattening makes a still picture and drops the animation, so mAnim must not be used after
    // this call.
    SharedImageRef flat = background->GetBackgroundImage(true, true);
    ASSERT_NE(static_cast<Image*>(flat), nullptr);
    EXPECT_EQ(flat->GetWidth(), 64);
    EXPECT_TRUE(background->mFlattened);
    EXPECT_EQ(background->mAnim, nullptr);
    // The flattened picture outlives its backdrop while it is held.
    background.reset();
    EXPECT_EQ(flat->GetHeight(), 64);
    // Let go of it while the device that holds its texture is still there.
    flat.Release();
    app->CleanSharedImages();
    for (auto& image : images) gl->device().RemoveImageRenderData(image.get());
}

TEST_F(BackgroundTest, ManyBackdropsBuiltAndDroppedWhileLoadingLeaveNothingBehind) {
    WriteAnimation("images/anim/scene.kam");
    for (int i = 0; i < 50; ++i) {
        // Nothing waits for the load here, so the backdrop is destroyed at whatever point its
        // workers have reached. The paths alternate between a scene with an animation and one in
        // no group.
        Background background(i % 2 == 0 ? L"images\\anim\\scene.kam" : L"images\\plain", true, false);
        background.Update();
    }
}

// A full-height picture is drawn at the device-motion parallax offset.
TEST_F(BackgroundTest, AFullHeightPictureMovesWithTheParallax) {
    MemoryImage picture;
    picture.Create(200, 100);
    std::fill(picture.GetBits(), picture.GetBits() + 200 * 100, gametest::Argb(200, 0, 0));
    Background background(L"", true, false);
    background.Resize(0, 0, 200, 100);
    background.mGroupWorker.WaitForTask();
    background.mImage = &picture;
    app->mGameMode = 0;
    app->mParallaxController = std::make_unique<Qv3ParallaxController>(51, 38);
    const auto leftCovered = [&](float tilt) {
        hostkit::ui::sim::SetTilt(tilt, 0);
        // Row 50, column 5 of an image 400 wide, twice the backdrop's 200. Untilted, the picture
        // starts at 0 and covers column 5; shifted by 51 it no longer does.
        const uint32_t pixel = DrawSoftware(background)[50 * 400 + 5];
        // The picture has red 200 and the dark red fill has 64, so 128 tells them apart.
        return (pixel >> 16 & 0xFF) >= 0x80; // red, within the colouriser's rounding
    };
    EXPECT_TRUE(leftCovered(0));
    EXPECT_FALSE(leftCovered(1)); // 51 pixels to the right
    app->mParallaxController.reset();
    EXPECT_TRUE(leftCovered(1));
    // The picture is a local the backdrop does not own, so the reference is cleared before the
    // backdrop goes.
    background.mImage = static_cast<MemoryImage*>(nullptr);
}

} // namespace
