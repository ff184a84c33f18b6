#include "game/ui/RotatingCounter.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {
namespace {

class RotatingCounterTest : public GameAppTest {
protected:
    std::wstring Shown(const RotatingCounter& counter) {
        return {counter.mSegs[0]->mChar, counter.mSegs[1]->mChar, counter.mSegs[2]->mChar};
    }
    // Updates until no wheel has rolls left; answers the updates taken.
    int Settle(RotatingCounter& counter) {
        int updates = 0;
        while (updates < 1000 && (counter.mSegs[0]->mPendingRolls > 0 || counter.mSegs[1]->mPendingRolls > 0 ||
                                  counter.mSegs[2]->mPendingRolls > 0)) {
            counter.Update();
            ++updates;
        }
        return updates;
    }
};

TEST_F(RotatingCounterTest, WheelsRollWithCarriesAndStopAtMax) {
    const struct {
        int start, amount;
        const wchar_t* shown;
        int value;
    } cases[] = {
        {998, 1, L"999", 999},  // the maximum reached by rolling shows its digits
        {997, 5, L"MAX", 999},  // past the maximum: one extra roll each, onto M, A, X
        {19, 1, L"020", 20},    {5, 0, L"005", 5},    {123, 10, L"133", 133},
        {95, 10, L"105", 105},  {40, -15, L"025", 25}, // lowering re-sets the wheels
        {-7, 3, L"003", 3},     // negative values count as 0
    };
    for (const auto& c : cases) {
        RotatingCounter counter(c.start, TRect<int>(0, 0, 90, 60), &font);
        counter.IncByNum(c.amount);
        Settle(counter);
        EXPECT_EQ(Shown(counter), c.shown) << c.start << " + " << c.amount;
        EXPECT_EQ(counter.mValue, c.value) << c.start << " + " << c.amount;
    }
}

TEST_F(RotatingCounterTest, OnlyTheUnitsRollTo999AndNothingFollows) {
    RotatingCounter counter(998, TRect<int>(0, 0, 90, 60), &font);
    EXPECT_EQ(Shown(counter), L"998");
    counter.IncByNum(1);
    EXPECT_EQ(counter.mSegs[0]->mPendingRolls + counter.mSegs[1]->mPendingRolls, 0);
    Settle(counter);
    counter.IncByNum(4);
    EXPECT_EQ(counter.mSegs[2]->mPendingRolls, 0);
    EXPECT_EQ(Shown(counter), L"999");
    // ResetCounter of the maximum shows MAX at once.
    RotatingCounter full(999, TRect<int>(0, 0, 90, 60), &font);
    EXPECT_EQ(Shown(full), L"MAX");
}

TEST_F(RotatingCounterTest, ACarryLandsInTheSameUpdateAsTheUnits) {
    RotatingCounter counter(19, TRect<int>(0, 0, 90, 60), &font);
    counter.IncByNum(1);
    const int rest = counter.mSegs[2]->mY;
    int updates = 0;
    while (counter.mSegs[2]->mChar == L'9' && updates++ < 100) {
        counter.Update();
        EXPECT_EQ(counter.mSegs[1]->mY, counter.mSegs[2]->mY);
    }
    EXPECT_EQ(Shown(counter), L"020");
    EXPECT_EQ(counter.mSegs[1]->mY, rest);
    // Re-setting the current value changes nothing, not even the wheels' places.
    counter.IncByNum(1);
    counter.Update();
    const int moving = counter.mSegs[2]->mY;
    counter.ResetCounter(21);
    EXPECT_EQ(counter.mSegs[2]->mY, moving);
    // Drawing a rolling wheel stays inside its cell.
    DrawScreen();
    Graphics g(&screen);
    counter.Draw(&g, 100);
    // The tens wheel rests with its baseline at (5 + 60) / 2 = 32, shifted down 100.
    EXPECT_EQ(Pixel(45, 128), Argb(214, 154, 66));
    EXPECT_EQ(Pixel(45, 99), Argb(0, 0, 0));
    EXPECT_EQ(Pixel(45, 161), Argb(0, 0, 0));
}

} // namespace
} // namespace gametest
