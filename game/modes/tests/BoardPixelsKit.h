#pragma once

// A mode's board as the player sees it: the game launched on the built
// content (1024x768) on the OpenGL ES 2.0 device (headless on EGL) or on the
// software device of a memory image, a mode's game started and the frame
// read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/app/Dialog.h"
#include "framework/app/DialogButton.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/EAGLView.h"
#include "framework/platform/ios/app/ViloApplicationDelegate.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/iPhoneOSGraphicsDriver.h"
#include "game/app/Qv3App.h"
#include "game/app/tests/LoadingWait.h"
#include "game/app/tests/GameOnDeviceKit.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "game/services/AgeGateView.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/testing/ContentKit.h"
#include "hostkit/testing/Testing.h"

namespace boardpixels {

using namespace Vilo;
using hostkit::gl::testing::Frame;

inline int Red(uint32_t argb) { return static_cast<int>((argb >> 16) & 255); }
inline int Green(uint32_t argb) { return static_cast<int>((argb >> 8) & 255); }
inline int Blue(uint32_t argb) { return static_cast<int>(argb & 255); }

// How many pixels of the area differ between two frames by more than the
// threshold, their channels' differences summed.
inline int ChangedPixels(const Frame& a, const Frame& b, const Vilo::TRect<int>& area, int threshold) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const uint32_t p = a.Argb(x, y), q = b.Argb(x, y);
            count += std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) + std::abs(Blue(p) - Blue(q)) > threshold;
        }
    return count;
}

enum class Device { ES20, Software };

inline std::string DeviceName(const ::testing::TestParamInfo<Device>& info) {
    return info.param == Device::ES20 ? "ES20" : "Software";
}

// The fixture's steps, on the device a test draws with.
class BoardPixelsKit : public gametest::GameOnDeviceTest {
protected:
    virtual Device UsedDevice() const = 0;

    // The game launched on the device with a named player, and a game of the
    // mode started and run until its board has come in; with a seed, the
    // game deals from it. A screen-mode switch picks the screen and its art.
    void StartMode(int gameMode, unsigned long seed = 0, const std::string& screenMode = "") {
        ASSERT_NO_FATAL_FAILURE(LaunchToMainMenu(screenMode));
        if (seed != 0) SRand(seed);
        app->DoNewGame(gameMode);
        ASSERT_NE(app->mBoard, nullptr);
        // The mode's start box answered as a player does, with its button.
        Steps([&] { return app->GetDialogCount() != 0; }, 1000);
        while (auto* dialog = app->GetDialogCount() != 0 ? dynamic_cast<Dialog*>(app->mDialogList.back()) : nullptr) {
            ASSERT_NE(dialog->mFirstButton, nullptr);
            const int id = dialog->mId;
            dialog->ButtonDepress(dialog->mFirstButton->mId);
            Steps([&] { return app->GetDialog(id) == nullptr; }, 500);
            ASSERT_EQ(app->GetDialog(id), nullptr);
        }
        // The board in, still and playable, with its backdrop complete: the
        // animation plays from the worker that loads it, on its own time.
        Steps([&] {
            return app->mInterfaceState == 21 && app->mBoard->IsBoardStill() && app->mBoard->CanPlay() && BackdropReady();
        }, 3000);
        ASSERT_TRUE(BackdropComplete()) << "the backdrop never came";
        Steps([&] { return false; }, 300); // the board's entrance
        // The start's announcements (GET READY, GO!) over the field have gone.
        Steps([&] { return app->mBoard->mAnnouncements.empty(); }, 1000);
    }
    // The game launched on the device with a named player, at its main menu.
    void LaunchToMainMenu(const std::string& screenMode = "") {
        MakeApp(screenMode);
        if (UsedDevice() == Device::Software) {
            LaunchOnSoftware();
        } else {
            ASSERT_TRUE(LaunchOnGLView());
            ASSERT_TRUE(driver->mGraphicsDriver->IsES20());
        }
        CompleteLoading(L"Pixels");
        // Every tutorial seen: no box opens over the board.
        app->mProfile->SetTutorialCleared(19, true);
        hostkit::runloop::testing::RunUntilIdle();
        Steps([&] { return app->mInterfaceState == 1; }, 5000);
        ASSERT_EQ(app->mInterfaceState, 1);
    }
    // Whether the board's backdrop is drawn whole: its group loaded and, on
    // a 3D device that animates backdrops, its animation loaded and playing.
    // A board without a backdrop (Diamond Mine draws its own mine) has none to wait for.
    bool BackdropComplete() const {
        const Background* backdrop = app->mBoard != nullptr ? app->mBoard->mBackground : nullptr;
        if (backdrop == nullptr) return true;
        if (backdrop->mGroupWorker.IsTaskPending() || backdrop->mAnimWorker.IsTaskPending()) return false;
        if (!app->Is3DAccelerated() || !app->mAnimateBackground) return backdrop->mLoadCount >= 1;
        return backdrop->mAnimStarted;
    }
    // BackdropComplete once the tasks the backdrop's workers have in hand
    // are done, waited for as the backdrop's own drawing waits for them.
    bool BackdropReady() {
        if (Background* backdrop = app->mBoard != nullptr ? app->mBoard->mBackground : nullptr) {
            backdrop->mGroupWorker.WaitForTask();
            backdrop->mAnimWorker.WaitForTask();
        }
        return BackdropComplete();
    }
    template <class Condition>
    void Steps(Condition condition, int most) {
        for (int step = 0; step < most && !condition(); ++step) app->UpdateFrames();
    }
    // The whole screen drawn on the device and read back. With
    // QV3_PIXEL_SHOTS naming a folder, each frame is also written there as
    // "board<n>.png" to be looked at.
    Frame Draw() {
        const Frame frame = DrawFrame();
        if (const char* folder = std::getenv("QV3_PIXEL_SHOTS"); folder != nullptr && *folder != '\0') {
            ImageLib::Image image(frame.width, frame.height);
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) image.GetBits()[y * frame.width + x] = frame.Argb(x, y) | 0xFF000000u;
            static int shots = 0;
            ImageLib::WritePNGImage(std::string(folder) + "/board" + std::to_string(shots++) + ".png", &image);
        }
        return frame;
    }
    Frame DrawFrame() {
        if (delegate != nullptr) SetGLViewContext(driver);
        app->mWidgetManager->MarkAllDirty();
        app->mWidgetManager->DrawScreen();
        if (delegate == nullptr) {
            Frame frame{screen.mWidth, screen.mHeight, {}};
            const uint32_t* bits = screen.GetBits();
            for (int i = 0; i < screen.mWidth * screen.mHeight; ++i)
                for (int shift : {16, 8, 0, 24}) frame.rgba.push_back(static_cast<uint8_t>(bits[i] >> shift));
            return frame;
        }
        driver->mGraphicsDriver->Redraw(nullptr);
        return hostkit::gl::testing::ReadPixels(0, 0, app->mWidth, app->mHeight);
    }
    // Board units of a 1200-high screen in pixels.
    int Px(double units) const { return static_cast<int>(units * app->mHeight / 1200); }
    int CellX(Board& board, int col) const { return Px(board.GetBoardX() + Board::kCell * col); }
    int CellY(Board& board, int row) const { return Px(board.GetBoardY() + Board::kCell * row); }
};

// A test of each device.
class BoardPixelsTest : public BoardPixelsKit, public ::testing::WithParamInterface<Device> {
protected:
    Device UsedDevice() const override { return GetParam(); }
};

} // namespace boardpixels
