// The interstitial controller through the ad controller: the six timers as
// the game starts, stops and dismisses them, their copy for the profile and
// its restore, and the game and music held around an interstitial, also
// when the application comes back to the foreground under it.

#include <array>
#include <string>
#include <vector>

#include "game/services/Qv3InterstitialController.h"
#include "game/services/tests/AdsTestKit.h"
#include "hostkit/clock/Clock.h"

namespace adstest {
namespace {

using Vilo::gInterstitialController;
using Timers = std::array<double, 6>;

class InterstitialControllerTest : public FullScreenAdsTest {
protected:
    static Vilo::Qv3InterstitialController& controller() { return *gInterstitialController; }
};

TEST_F(InterstitialControllerTest, TimersArmOnceTakeOnlyTheModesAndADismissalReArmsTheCurrentOne) {
    enum class Op { Start, Stop, Dismiss };
    struct Step {
        Op op;
        int id, seconds;
        Timers slots;
        int current, duration;
        bool restarts; // the timestamp is now
    };
    constexpr double n = -1;
    const Step steps[] = {
        {Op::Start, 0, 180, {180000, n, n, n, n, n}, 0, 180, true},
        {Op::Start, 0, 60, {180000, n, n, n, n, n}, 0, 60, true}, // an armed slot keeps its value
        {Op::Dismiss, 0, 0, {60000, n, n, n, n, n}, 0, 60, true},  // armed afresh with the current duration
        {Op::Start, 6, 10, {60000, n, n, n, n, n}, 0, 60, false},  // Ice Storm's id: nothing changes
        {Op::Start, -1, 10, {60000, n, n, n, n, n}, 0, 60, false},
        {Op::Start, 5, -1, {60000, n, n, n, n, n}, 0, 60, false}, // a negative duration neither
        {Op::Start, 5, 0, {60000, n, n, n, n, 0}, 5, 0, true},
        {Op::Start, 3, 240, {60000, n, n, 240000, n, 0}, 3, 240, true},
        {Op::Stop, 0, 0, {60000, n, n, 240000, n, 0}, -1, -1, false},
        {Op::Dismiss, 0, 0, {60000, n, n, 240000, n, 0}, -1, -1, false}, // no current timer: nothing changes
    };
    int count = 0;
    const double* copied = adController->GetTimers(count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::vector<double>(copied, copied + 6), std::vector<double>(6, -1)); // none armed yet
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(step.op) << " " << step.id << " " << step.seconds);
        hostkit::clock::testing::Advance(1000);
        const double before = controller().timestamp;
        switch (step.op) {
        case Op::Start: adController->StartTimer(step.id, step.seconds); break;
        case Op::Stop: adController->StopTimer(); break;
        case Op::Dismiss: controller().interstitialDidDismissScreen(0); break;
        }
        EXPECT_EQ(controller().sessionTimers, step.slots);
        EXPECT_EQ(controller().currentTimerId, step.current);
        EXPECT_EQ(controller().duration, step.duration);
        EXPECT_EQ(controller().timestamp, step.restarts ? hostkit::clock::WallSeconds() : before);
    }
}

TEST_F(InterstitialControllerTest, TheProfilesCopyHoldsAllSixTimersAndARestoreTakesOneToSix) {
    adController->StartTimer(2, 120);
    int count = 0;
    const double* copied = adController->GetTimers(count);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(copied[2], 120000);
    const double saved[7] = {1, 2, 3, 4, 5, 6, 7};
    struct Case {
        int count;
        Timers after;
    };
    const Timers before = controller().sessionTimers;
    const Case cases[] = {{0, before}, {7, before}, {-1, before}, {3, {1, 2, 3, -1, -1, -1}}, {6, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        controller().sessionTimers = before;
        adController->RestoreTimers(saved, c.count);
        EXPECT_EQ(controller().sessionTimers, c.after) << c.count;
    }
    // Without the controller the last copy is handed out again.
    adController->GetTimers(count);
    gInterstitialController.reset();
    adController->RestoreTimers(before.data(), 6);
    EXPECT_EQ(adController->GetTimers(count), copied);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::vector<double>(copied, copied + 6), std::vector<double>(saved, saved + 6));
}

TEST_F(InterstitialControllerTest, AnInterstitialHoldsTheGameAndMusicEvenBackInTheForegroundUntilItGoes) {
    ASSERT_TRUE(delegate.isGameRunning());
    const int64_t served = app->mAdsServed[3];
    controller().interstitialWillPresentScreen();
    EXPECT_TRUE(controller().fullScreen);
    EXPECT_EQ(app->mAdsServed[3], served + 1); // counted as an interstitial served
    EXPECT_FALSE(delegate.isGameRunning());
    EXPECT_EQ(music.pauses, 1);
    EXPECT_FALSE(app->mMusicResumable);

    // The application's return starts its frames; the ad on screen stops them again.
    delegate.applicationWillEnterForeground();
    EXPECT_FALSE(delegate.isGameRunning());
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(delegate.isGameRunning());
    EXPECT_EQ(music.pauses, 3);

    // A close code of -1 reports nothing but resumes all the same.
    for (int code : {-1, 1}) {
        controller().interstitialWillPresentScreen();
        controller().interstitialDidDismissScreen(code);
        EXPECT_FALSE(controller().fullScreen);
        EXPECT_TRUE(delegate.isGameRunning()) << code;
        EXPECT_TRUE(app->mMusicResumable);
        EXPECT_EQ(Closes(), code < 0 ? 0 : 1);
    }
    EXPECT_EQ(music.resumes, 2);

    // With no ad up the return leaves the game running.
    delegate.applicationDidBecomeActive();
    EXPECT_TRUE(delegate.isGameRunning());
    EXPECT_EQ(music.pauses, 5);
}

} // namespace
} // namespace adstest
