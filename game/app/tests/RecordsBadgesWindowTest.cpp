// Records' badge page in a real window, after the screens that show the
// same badge pictures: the Badges screen opened by Records' BADGES and left
// by its CONTINUE, at each screen mode, and the award ceremony, at the end
// of a game and over Records itself. Each time the page draws the badges the
// player holds: every badge whose cell the window shows is drawn on its
// card, an earned one in full colour (an elite one in its elite frame), one
// still to earn greyed (an elite one in the empty frame that every unearned
// elite badge shares), and a tap on a badge of the card in view, on either
// screen, shows its tooltip.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/app/InterfaceSlots.h"
#include "game/app/Res.h"
#include "game/app/tests/PlatformScreensWindowKit.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/player/Badge.h"
#include "game/player/Profile.h"
#include "game/player/tests/ProfileFixture.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/Tooltip.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gl/Gl.h"

namespace recordsbadges {
namespace {

using namespace Vilo;
using windowedgame::Describe;
using windowedgame::Narrow;
using windowedgame::PlatformScreensWindowTest;

constexpr int kEndGame = 3, kBadges = 4, kRecords = 5;
constexpr int kStatsSection = 3;    // Records' section of the player's own card
constexpr int kEliteCard = 0;       // Records' leftmost card: the elite badges
constexpr int kChromatic = 2;       // a badge of the first badge card
constexpr int kLuckyStreak = 12;    // a badge of the middle badge card
constexpr int kMillionaire = 21;    // an elite badge: one million raze matched
constexpr int kRazeMatched = 4;     // the statistic it counts
constexpr int kContinueOffer = 53;  // the offer to play on when the time is up

// The badges the saved player has earned, and their levels: on every card
// some earned and some still to earn, on the first badge card both in each
// of its columns.
constexpr std::array<std::pair<int, int>, 5> kEarned = {{{0, 1}, {2, 3}, {10, 2}, {12, 4}, {8, Badge::kSingleStateLevel}}};

// A pixel of the window's frame.
struct Rgb {
    int r, g, b;
};
Rgb At(const hostkit::gl::testing::Frame& frame, int x, int y) {
    const uint32_t p = frame.Argb(x, y);
    return {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
}
int Distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
double Saturation(const Rgb& p) {
    const int high = std::max({p.r, p.g, p.b}), low = std::min({p.r, p.g, p.b});
    return high == 0 ? 0 : static_cast<double>(high - low) / high;
}

// How a badge's cell is drawn: its medal against the card just outside the
// picture, and the medal's face (the disc inside its rim).
struct Look {
    bool drawn = false;    // the medal stands out from the card around it
    bool coloured = false; // its face in full colour, not greyed
    Rgb face{};            // the face's mean colour
};
Look LookAt(const hostkit::gl::testing::Frame& frame, TPoint<int> centre, int pictureWidth) {
    // Radii in hundredths of the picture's width: the face, the medal, and
    // the band of card around the picture.
    const auto reach = [&](int hundredths) { return pictureWidth * hundredths / 100; };
    const int face = reach(30), medal = reach(45), inner = reach(55), outer = reach(65);
    std::vector<int> around[3];
    std::vector<Rgb> inMedal;
    std::vector<double> saturations;
    Rgb sum{};
    for (int y = centre.y - outer; y <= centre.y + outer; ++y)
        for (int x = centre.x - outer; x <= centre.x + outer; ++x) {
            const int d2 = (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y);
            const Rgb p = At(frame, x, y);
            if (d2 <= medal * medal) inMedal.push_back(p);
            if (d2 <= face * face) {
                saturations.push_back(Saturation(p));
                sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
            }
            if (d2 >= inner * inner && d2 <= outer * outer) {
                around[0].push_back(p.r);
                around[1].push_back(p.g);
                around[2].push_back(p.b);
            }
        }
    const auto median = [](std::vector<int>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const Rgb card{median(around[0]), median(around[1]), median(around[2])};
    const auto standsOut = std::count_if(inMedal.begin(), inMedal.end(), [&](const Rgb& p) { return Distance(p, card) > 24; });
    std::nth_element(saturations.begin(), saturations.begin() + saturations.size() / 2, saturations.end());
    const int n = static_cast<int>(saturations.size());
    Look look;
    // A medal greyed on a dimmed card can match the card in its face, never
    // in its rim and star; an empty cell is the card throughout.
    look.drawn = standsOut * 4 >= static_cast<long>(inMedal.size());
    look.coloured = saturations[saturations.size() / 2] >= 0.5;
    look.face = {sum.r / n, sum.g / n, sum.b / n};
    return look;
}

class RecordsBadgesTest : public PlatformScreensWindowTest {
protected:
    // A player saved by an earlier run, who answered the age gate then: the
    // game starts with this player at the main menu.
    RecordsBadgesTest() {
        Profile player;
        player.mName = L"Ada";
        // Each earned badge was presented when it was earned.
        for (const auto& [id, level] : kEarned) player.mBadgeLevels[id] = player.mBadgeLevelsLastShown[id] = level;
        player.mStats[0][kRazeMatched] = 999'999; // a match short of the Millionaire badge
        gametest::FixtureAppValues values;
        values.age = 30;
        const std::string users = hostkit::fs::DocumentsDir() + "/users";
        const Buffer file = gametest::ProfileFixture(player, Profile::kVersion, values);
        const Buffer list = gametest::ProfileListFixture(player.mName, 2, {player.mName});
        EXPECT_TRUE(hostkit::fs::MakeFolders(users + "/Ada").ok());
        EXPECT_TRUE(hostkit::fs::WriteFileAtomic(users + "/Ada/profile.dat", std::span(file.GetDataPtr(), file.GetDataLen())).ok());
        EXPECT_TRUE(hostkit::fs::WriteFileAtomic(users + "/users.dat", std::span(list.GetDataPtr(), list.GetDataLen())).ok());
    }

    ProfileMenu* Records() { return OnMain([&] { return static_cast<ProfileMenu*>(app->mInterfaceWidgets[kProfileMenuSlot]); }); }
    BadgeMenu* BadgesScreen() { return OnMain([&] { return static_cast<BadgeMenu*>(app->mInterfaceWidgets[kBadgeMenuSlot]); }); }
    // One of the buttons along the bottom of a panel, by its id.
    Widget* ButtonOf(Qv3Widget* panel, int id) {
        return OnMain([&]() -> Widget* {
            for (Widget* child : panel->mChildren)
                if (auto* button = dynamic_cast<Qv3Button*>(child); button != nullptr && button->mId == id) return button;
            return nullptr;
        });
    }

    // Until the condition holds: the game's dialogs on the way answered, its
    // offer to play on declined.
    bool AnswerDialogsUntil(const std::function<bool()>& condition) {
        for (int round = 0; round < 4; ++round) {
            if (!WaitUntil([&] { return condition() || app->GetDialogCount() != 0; })) return false;
            if (OnMain(condition)) return true;
            if (!AnswerTopDialog({kContinueOffer})) return false;
        }
        return OnMain(condition);
    }
    // Records on show with the section selected, the strip and its cards'
    // fades at rest, and the Badges screen gone (its last steps done).
    void AwaitRecordsAtRest(int section) {
        ProfileMenu* records = Records();
        BadgeMenu* badges = BadgesScreen();
        ASSERT_TRUE(WaitUntil([&] {
            const float* fades = records->mContainer->mBadgeMenu->mContainer->mSectionFadeRate;
            return app->mInterfaceState == kRecords && Settled(records) && ProfileMenu::mCurrentSection == section &&
                   !records->mScrollWidget->IsScrolling() && std::all_of(fades, fades + BadgeMenu::kCards,
                                                                         [](float rate) { return rate == 0; }) &&
                   badges->mWidgetState == Qv3Widget::STATE_HIDDEN;
        })) << "state " << State() << ", section " << OnMain([] { return ProfileMenu::mCurrentSection; });
        EXPECT_TRUE(WaitFrames(2)); // a frame drawn at rest
    }
    // From the main menu: Records by the options strip's RECORDS, come in on
    // the player's own card.
    void OpenRecords() {
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        auto* strip = OnMain([&] { return static_cast<MainMenuOptions*>(app->mInterfaceWidgets[kOptionsStripSlot]); });
        Tap(strip->mRecordsButton);
        ASSERT_NO_FATAL_FAILURE(AwaitRecordsAtRest(kStatsSection));
    }
    // A tap on a badge card where the window shows it (near its right edge,
    // between two rows of badges: on no badge) selects it.
    void SelectBadgeCard(int card) {
        ProfileMenu* records = Records();
        const auto [shown, tap] = OnMain([&] {
            BadgeMenuContainer* cards = records->mContainer->mBadgeMenu->mContainer;
            const int right = cards->GetAbsPos().x + cards->CardX(card) + PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH;
            const int x = right - PROFILEMENU_BADGE_SINGLE_SECTION_WIDTH / 20;
            const int y = cards->GetAbsPos().y + BADGE_MENU_BADGES_POS_Y + BADGE_MENU_BADGES_POS_Y_DELTA / 2;
            return std::make_pair(x > records->mScrollWidget->GetAbsPos().x, TPoint<int>(x, y));
        });
        ASSERT_TRUE(shown) << "card " << card << " is not in the window";
        TapAt(tap.x, tap.y);
        ASSERT_NO_FATAL_FAILURE(AwaitRecordsAtRest(card));
    }

    // The middle of a badge's cell on the screen, on either badge menu's cards.
    static TPoint<int> CellOnScreen(BadgeMenu* menu, int id) {
        BadgeMenuContainer* cards = menu->mContainer;
        const TPoint<int> cell = cards->GetAbsoluteBadgePosition(id, false), strip = cards->GetAbsPos();
        const int cardX = cards->CardX(menu->BadgeCard(id)) - (menu->mInProfile ? 0 : BADGEMENU_CONTAINER_X_OFFSET);
        return {strip.x + cardX + cell.x, strip.y + cell.y};
    }
    // A tap on a badge whose card is in view: its tooltip comes, named as
    // the game names the badge and drawn in the window; a second tap on
    // the badge closes it.
    void ExpectTooltipOnTap(BadgeMenu* menu, int id) {
        SCOPED_TRACE("badge " + std::to_string(id) + (menu->mInProfile ? " in Records" : " on the Badges screen"));
        TooltipManager* tooltips = OnMain([&] { return app->mTooltipManager.get(); });
        ASSERT_TRUE(WaitUntil([&] { return !tooltips->HasToolTips(); }));
        const TPoint<int> at = OnMain([&] { return CellOnScreen(menu, id); });
        const hostkit::gl::testing::Frame before = Window();
        TapAt(at.x, at.y);
        const std::wstring name = OnMain([&] { return app->mBadgeNames.at(static_cast<size_t>(id)); });
        ASSERT_TRUE(WaitUntil([&] {
            return tooltips->mTooltips.size() == 1 && tooltips->mTooltips.front().mAlpha == 1.0f;
        })) << "no tooltip";
        EXPECT_TRUE(WaitFrames(2));
        const std::string picture = SaveWindow((menu->mInProfile ? "records-tooltip-" : "badges-tooltip-") + std::to_string(id));
        const hostkit::gl::testing::Frame shown = Window();
        const Tooltip tooltip = OnMain([&] { return tooltips->mTooltips.front(); });
        EXPECT_TRUE(tooltip.mHeader.starts_with(name))
            << "the tooltip of \"" << Narrow(tooltip.mHeader) << "\"";
        // Most of its box is drawn over what was there.
        int changed = 0, all = 0;
        for (int y = tooltip.mBoxPos.y; y < tooltip.mBoxPos.y + tooltip.mHeight; ++y)
            for (int x = tooltip.mBoxPos.x; x < tooltip.mBoxPos.x + tooltip.mWidth; ++x, ++all)
                changed += x >= 0 && y >= 0 && x < shown.width && y < shown.height &&
                           Distance(At(before, x, y), At(shown, x, y)) > 24;
        EXPECT_GT(changed * 2, all) << "the tooltip is not drawn, " << picture;
        TapAt(at.x, at.y);
        EXPECT_TRUE(WaitUntil([&] { return !tooltips->HasToolTips(); })) << "the second tap leaves the tooltip";
    }

    // The badge page as the window shows it now against the badges the
    // player holds: every badge whose cell the window shows whole (at least
    // minimum of them) drawn as the player has it.
    void ExpectBadgesDrawn(const std::string& shot, size_t minimum) {
        ProfileMenu* records = Records();
        struct Cell {
            int id, level;
            TPoint<int> centre;
        };
        std::vector<Cell> cells;
        OnMain([&] {
            // The pictures' size, taken while they are loaded (they are on a
            // first opening): the cells to read stay where the page puts them.
            if (IMAGE_BADGES_SMALL_INFERNO != nullptr) mPictureWidth = IMAGE_BADGES_SMALL_INFERNO->GetCelWidth();
            const BadgeMenu* area = records->mContainer->mBadgeMenu;
            BadgeMenuContainer* cards = area->mContainer;
            const TPoint<int> strip = cards->GetAbsPos(), view = records->mScrollWidget->GetAbsPos();
            const int reach = mPictureWidth * 65 / 100;
            for (int id = 0; id < BadgeMenu::kShownBadges; ++id) {
                const TPoint<int> cell = cards->GetAbsoluteBadgePosition(id, false);
                const TPoint<int> centre(strip.x + cards->CardX(area->BadgeCard(id)) + cell.x + BADGE_MENU_BADGES_POS_OFFSET_X,
                                         strip.y + cell.y + BADGE_MENU_BADGES_POS_OFFSET_Y);
                if (centre.x - reach >= view.x && centre.x + reach < view.x + records->mScrollWidget->mWidth &&
                    centre.y - reach >= view.y && centre.y + reach < view.y + records->mScrollWidget->mHeight)
                    cells.push_back({id, BadgeMenu::StoredLevel(id), centre});
            }
            return 0;
        });
        ASSERT_GT(mPictureWidth, 0) << "the badge pictures were never loaded";
        const std::string picture = SaveWindow(shot);
        const hostkit::gl::testing::Frame frame = Window();
        ASSERT_FALSE(frame.empty());
        EXPECT_GE(cells.size(), minimum) << picture;
        std::vector<Look> looks;
        std::optional<Rgb> emptyElite; // how an unearned elite badge is drawn
        for (const Cell& cell : cells) {
            looks.push_back(LookAt(frame, cell.centre, mPictureWidth));
            if (Badge::IsSingleState(cell.id) && cell.level == 0) emptyElite = looks.back().face;
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const Cell& cell = cells[i];
            const Look& look = looks[i];
            SCOPED_TRACE("badge " + std::to_string(cell.id) + " at level " + std::to_string(cell.level) + ", " + picture);
            EXPECT_TRUE(look.drawn) << "the badge is not drawn";
            if (!Badge::IsSingleState(cell.id)) {
                EXPECT_EQ(look.coloured, cell.level > 0) << "drawn " << (look.coloured ? "in colour" : "greyed");
            } else if (emptyElite) {
                // Earned, the elite frame; else the empty frame all of them share.
                const int apart = Distance(look.face, *emptyElite);
                if (cell.level > 0)
                    EXPECT_GT(apart, 60) << "drawn in the empty frame";
                else
                    EXPECT_LE(apart, 24) << "unlike the other unearned elite badges";
            }
        }
    }

    // From the main menu: a game of the mode under the button, and a swap
    // in it that makes a match (the player's millionth raze).
    void MakeAMatch(const std::function<Widget*(MainMenu*)>& modeButton) {
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        MainMenu* menu = Menu();
        Tap(OnMain([&] { return modeButton(menu); }));
        ASSERT_TRUE(AwaitPlayableBoard()) << "state " << State();
        const auto [from, to] = MoveOnBoard();
        TapAt(from.x, from.y);
        TapAt(to.x, to.y);
        ASSERT_TRUE(WaitUntil([&] { return app->mBoard->mPoints > 0; })) << "the swap made no match";
    }

    int mPictureWidth = 0;
};

class RecordsBadgesAfterTheBadgesScreenTest : public RecordsBadgesTest,
                                              public ::testing::WithParamInterface<const char*> {};

// Records, its BADGES, the Badges screen's CONTINUE: back on Records its
// badge page draws the player's badges, beside the player's own card and
// tapped into, and so again when Records is opened a second time.
TEST_P(RecordsBadgesAfterTheBadgesScreenTest, TheBadgePageDrawsThePlayersBadges) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(GetParam(), [&] {
        ASSERT_NO_FATAL_FAILURE(OpenRecords());
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("records", 4));
        ProfileMenu* records = Records();

        Tap(ButtonOf(records, 4)); // BADGES
        BadgeMenu* badges = BadgesScreen();
        ASSERT_TRUE(WaitUntil([&] { return app->mInterfaceState == kBadges && Settled(badges); })) << "state " << State();
        SaveWindow("badges");
        ASSERT_NO_FATAL_FAILURE(ExpectTooltipOnTap(badges, kChromatic));
        Tap(badges->mContinueButton);
        ASSERT_NO_FATAL_FAILURE(AwaitRecordsAtRest(kStatsSection));
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("records-after-continue", 4));
        ASSERT_NO_FATAL_FAILURE(SelectBadgeCard(2));
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("records-badge-card", 9));
        // Each card in view answers a tap on one of its badges.
        BadgeMenu* area = OnMain([&] { return records->mContainer->mBadgeMenu; });
        const std::pair<int, int> badgeOfCard[] = {{2, kChromatic}, {1, kLuckyStreak}, {kEliteCard, kMillionaire}};
        for (const auto& [card, id] : badgeOfCard) {
            if (card != 2) {
                ASSERT_NO_FATAL_FAILURE(SelectBadgeCard(card));
            }
            ASSERT_NO_FATAL_FAILURE(ExpectTooltipOnTap(area, id));
        }

        // Closed, then opened again.
        Tap(OnMain([&] { return records->mTopButton; }));
        ASSERT_NO_FATAL_FAILURE(OpenRecords());
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("records-second-opening", 4));
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, RecordsBadgesAfterTheBadgesScreenTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("At") + (info.param + 1);
                         });

// A Lightning game in which the player's match makes the millionth raze:
// when its time is up the award ceremony presents the Millionaire badge, and
// after its CONTINUE, the end-game menu and the main menu, Records' elite
// card draws it earned beside the other badges the player holds.
TEST_F(RecordsBadgesTest, AfterTheAwardCeremonyAtAGamesEndTheBadgePageDrawsTheNewBadge) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play("-768", [&] {
        ASSERT_NO_FATAL_FAILURE(MakeAMatch([](MainMenu* menu) { return menu->mScrollContainer->mLightningButton; }));

        // The clock runs out: the award ceremony over the board.
        BadgeMenu* badges = BadgesScreen();
        ASSERT_TRUE(AnswerDialogsUntil([&] { return app->mInterfaceState == kBadges && badges->GetState() == 1; }))
            << "state " << State();
        EXPECT_TRUE(OnMain([&] {
            return std::find(badges->mNewBadges.begin(), badges->mNewBadges.end(), kMillionaire) != badges->mNewBadges.end();
        })) << "the game did not earn the Millionaire badge";
        // The ceremony watched to its end: CONTINUE takes a click once the badge has landed.
        ASSERT_TRUE(WaitUntil([&] { return Settled(badges) && !badges->mContinueButton->mDisabled; }));
        SaveWindow("ceremony-over");
        Tap(badges->mContinueButton);
        // The offer to play on comes before the end-game menu: declined.
        auto* end = OnMain([&] { return static_cast<EndGameMenu*>(app->mInterfaceWidgets[kEndGameMenuSlot]); });
        ASSERT_TRUE(AnswerDialogsUntil([&] {
            return app->mInterfaceState == kEndGame && Settled(end) && badges->mWidgetState == Qv3Widget::STATE_HIDDEN;
        })) << "state " << State();
        Tap(end->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(OpenRecords());
        for (int card : {2, 1, kEliteCard}) ASSERT_NO_FATAL_FAILURE(SelectBadgeCard(card));
        ASSERT_EQ(OnMain([] { return BadgeMenu::StoredLevel(kMillionaire); }), Badge::kSingleStateLevel);
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("records-elite-card", 4));
    });
}

// What the game draws in the frames it presents: each text and image with
// its rectangle on the screen, in the order drawn, the last frame presented
// kept whole beside the pixels it showed (a window's presents keep them).
class PresentedFrames : public TextObserver, public ImageObserver {
public:
    struct Drawn {
        std::wstring text; // empty for an image
        Image* image;
        TRect<int> rect;
    };
    // A game that ended before Stop draws no more.
    ~PresentedFrames() {
        if (mWatching) Stop();
    }
    // On the main thread, between frames.
    void Watch(Image* screen) {
        mScreen = screen;
        mWatching = true;
        mFrame = -1;
        mWhole = mPreviousWhole = false;
        Graphics::SetTextObserver(this);
        Graphics::SetImageObserver(this);
    }
    void Stop() {
        Graphics::SetTextObserver(nullptr);
        Graphics::SetImageObserver(nullptr);
        mWatching = false;
    }
    // On the main thread: whether the last frame presented was watched whole;
    // it is then in drawn and pixels.
    bool TakeLast() {
        const int last = hostkit::gl::testing::PresentCount() - 1;
        if (mFrame == last && mWhole) drawn = mDrawing;
        else if (mFrame - 1 == last && mPreviousWhole) drawn = mPrevious;
        else return false;
        pixels = hostkit::gl::testing::LastPresentedFrame();
        return !pixels.empty();
    }
    void TextDrawn(const Graphics& g, Font*, const std::wstring& text, const TPoint<int>&, const TRect<int>& rect,
                   const Color& color) override {
        if (g.mDestination == mScreen && color.mAlpha != 0 && !text.empty()) Add({text, nullptr, rect});
    }
    void ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) override {
        if (g.mDestination == mScreen && g.GetImageColor().mAlpha != 0) Add({L"", image, rect});
    }

    std::vector<Drawn> drawn;
    hostkit::gl::testing::Frame pixels;

private:
    // A frame is drawn before its present: what is drawn while n frames
    // have been presented is frame n.
    void Add(Drawn d) {
        const int frame = hostkit::gl::testing::PresentCount();
        if (frame != mFrame) {
            mPrevious = std::move(mDrawing);
            mPreviousWhole = mWhole && frame == mFrame + 1;
            mDrawing.clear();
            mWhole = mFrame >= 0; // the first frame seen may have begun before the watch
            mFrame = frame;
        }
        mDrawing.push_back(std::move(d));
    }
    Image* mScreen = nullptr;
    bool mWatching = false;
    int mFrame = -1;
    bool mWhole = false, mPreviousWhole = false;
    std::vector<Drawn> mDrawing, mPrevious;
};

// The share of a rectangle's pixels within 60 of a colour.
double ShareNear(const hostkit::gl::testing::Frame& frame, const TRect<int>& rect, const Color& c) {
    int near = 0, all = 0;
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, frame.height); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, frame.width); ++x, ++all)
            near += Distance(At(frame, x, y), {c.mRed, c.mGreen, c.mBlue}) <= 60;
    return all == 0 ? 0 : static_cast<double>(near) / all;
}

class RecordsCeremonyTest : public RecordsBadgesTest, public ::testing::WithParamInterface<const char*> {};

// A Classic game in which the player's match makes the millionth raze, left
// through the pause menu's MAIN MENU: Records, opened next, presents the
// Millionaire badge over its elite card. While the badge stands in the
// middle, the frame draws "You have earned the", the title under it and the
// award text over everything Records draws, each whole on the screen, in
// its font's colours (a fill and a white stroke), clear of every other text
// (Records' heading among them) and of the big badge. The badge then lands
// with its burst on its cell.
TEST_P(RecordsCeremonyTest, ABadgeEarnedInAGameLeftEarlyIsPresentedOverRecords) {
    if (NoWindow()) GTEST_SKIP() << "no Xvfb";
    Play(GetParam(), [&] {
        ASSERT_NO_FATAL_FAILURE(MakeAMatch([](MainMenu* menu) { return menu->mScrollContainer->mClassicButton; }));
        ASSERT_TRUE(AwaitPlayableBoard()) << "state " << State() << ", " << SaveWindow("board");
        PauseMenu* pause = OpenPauseMenu();
        ASSERT_NE(pause, nullptr);
        Tap(pause->mMainMenuButton);
        ASSERT_NO_FATAL_FAILURE(AwaitModeButtons());
        auto* strip = OnMain([&] { return static_cast<MainMenuOptions*>(app->mInterfaceWidgets[kOptionsStripSlot]); });
        Tap(strip->mRecordsButton);
        ProfileMenu* records = Records();
        BadgeMenu* area = OnMain([&] { return records->mContainer->mBadgeMenu; });
        ASSERT_TRUE(WaitUntil([&] { return area->PendingBadge() == kMillionaire; })) << "state " << State();

        // A frame drawn with the badge in the middle, its texts at their full.
        PresentedFrames frames;
        OnMain([&] { return frames.Watch(app->mWidgetManager->mScreenImage), 0; });
        const bool seen = WaitUntil([&] {
            return area->mBadgeFlight.GetOutVal() == 1.0f &&
                   area->mOverlayAlpha.GetOutVal() * area->mOverlayFade.GetOutVal() == 1.0f && frames.TakeLast();
        });
        OnMain([&] { return frames.Stop(), 0; });
        ASSERT_TRUE(seen) << "the badge never stood in the middle";
        const std::string picture = SaveWindow("ceremony");
        const auto [width, height] = OnMain([&] { return std::make_pair(app->mWidth, app->mHeight); });
        const std::wstring name = OnMain([&] { return app->mBadgeNames.at(kMillionaire); });
        const std::wstring award = OnMain([&] {
            area->mBadgeManager->SetBadge(kMillionaire);
            return area->mBadgeManager->mCurrentBadge->GetAwardString();
        });
        const std::vector<PresentedFrames::Drawn>& drawn = frames.drawn;
        const auto first = std::find_if(drawn.begin(), drawn.end(),
                                        [](const auto& d) { return d.text == L"You have earned the"; });
        ASSERT_NE(first, drawn.end()) << "\"You have earned the\" is not drawn, " << picture;
        // From its first line on, the frame draws the ceremony alone: the
        // glow, its texts and the big badge.
        const PresentedFrames::Drawn* title = nullptr;
        std::vector<const PresentedFrames::Drawn*> texts, awardLines;
        const PresentedFrames::Drawn* badge = nullptr;
        Image* const bigBadge = OnMain([] { return IMAGE_BADGES_BIG_MILLIONAIRE; });
        for (auto it = first; it != drawn.end(); ++it) {
            if (it->image != nullptr) {
                if (it->image == bigBadge) badge = &*it;
                continue;
            }
            texts.push_back(&*it);
            if (it->text.find(name) != std::wstring::npos && it->text.ends_with(L" Badge"))
                title = &*it;
            else if (it != first && award.find(it->text) != std::wstring::npos)
                awardLines.push_back(&*it);
            else if (it != first)
                ADD_FAILURE() << "\"" << Narrow(it->text) << "\" is drawn over the ceremony, " << picture;
        }
        ASSERT_NE(title, nullptr) << "no title with the badge's name, " << picture;
        ASSERT_FALSE(awardLines.empty()) << "no award text, " << picture;
        ASSERT_NE(badge, nullptr) << "no big badge, " << picture;
        const TRect<int> line = first->rect;
        EXPECT_LT(line.y + line.height, title->rect.y + title->rect.height / 2) << "the title is not under the first line";
        EXPECT_LT(title->rect.y + title->rect.height, badge->rect.y + badge->rect.height / 2) << "the title is not above the badge";
        EXPECT_NEAR(badge->rect.x + badge->rect.width / 2.0, width / 2.0, 2) << Describe(badge->rect);
        for (const auto* text : texts) {
            SCOPED_TRACE("\"" + Narrow(text->text) + "\" at " + Describe(text->rect) + ", " + picture);
            const TRect<int> r = text->rect;
            EXPECT_TRUE(r.x >= r.height / 2 && r.y >= r.height / 2 && r.x + r.width <= width - r.height / 2 &&
                        r.y + r.height <= height - r.height / 2)
                << "not clear of the screen's edges";
            EXPECT_FALSE(r.Intersects(badge->rect)) << "under the big badge";
            // Clear of every other text of the frame, those of Records
            // beneath the dimming as well; the award text's own lines may
            // touch each other.
            const bool awardLine = std::find(awardLines.begin(), awardLines.end(), text) != awardLines.end();
            for (const auto& other : drawn)
                if (other.image == nullptr && &other != text && r.Intersects(other.rect) &&
                    !(awardLine && std::find(awardLines.begin(), awardLines.end(), &other) != awardLines.end()))
                    ADD_FAILURE() << "crosses \"" << Narrow(other.text) << "\" at " << Describe(other.rect);
        }
        // Its first line and award text in the subheadings' fill with their white stroke.
        for (const auto* text : {&*first, awardLines.front()}) {
            EXPECT_GT(ShareNear(frames.pixels, text->rect, Qv3Widget::COLOR_SUBHEADING_1_FILL), 0.05)
                << "\"" << Narrow(text->text) << "\" is not in the fill's colour, " << picture;
            EXPECT_GT(ShareNear(frames.pixels, text->rect, Qv3Widget::COLOR_SUBHEADING_1_STROKE), 0.05)
                << "\"" << Narrow(text->text) << "\" has no white stroke, " << picture;
        }

        // The badge lands, and its burst stands on its cell once the award
        // is no longer drawn as well (the frame with it against the frame
        // after it, where nothing else moves). Its particles come from a
        // little right of and below the cell's middle and spread on that
        // way: their middle lies within one cell's spacing of the cell's.
        OnMain([&] { return frames.Watch(app->mWidgetManager->mScreenImage), 0; });
        int landed = -1;
        const bool burst = WaitUntil([&] {
            if (area->mUpgradeEffect == nullptr) return false;
            if (landed < 0) landed = app->mUpdateCount;
            return app->mUpdateCount >= landed + 20 && area->mOverlayAlpha.GetOutVal() <= 0 && frames.TakeLast();
        });
        const hostkit::gl::testing::Frame withBurst = frames.pixels;
        const bool over = burst && WaitUntil([&] { return area->mUpgradeEffect == nullptr && area->PendingBadge() < 0; });
        EXPECT_TRUE(over && WaitFrames(2) && WaitUntil([&] { return frames.TakeLast(); }));
        OnMain([&] { return frames.Stop(), 0; });
        ASSERT_TRUE(burst && over) << "the badge never landed";
        const TPoint<int> cell = OnMain([&] { return CellOnScreen(area, kMillionaire); });
        double sumX = 0, sumY = 0;
        int changed = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Distance(At(withBurst, x, y), At(frames.pixels, x, y)) > 24) sumX += x, sumY += y, ++changed;
        ASSERT_GT(changed, 50) << "no burst drawn";
        const double spacing = OnMain([] { return BADGE_MENU_BADGES_POS_2; });
        const double dx = sumX / changed - cell.x, dy = sumY / changed - cell.y;
        EXPECT_TRUE(dx >= -spacing / 2 && dx <= spacing && dy >= -spacing / 2 && dy <= spacing)
            << "the burst's middle stands (" << dx << ", " << dy << ") from its cell's";
        // The ceremony over, the elite card draws the badge earned.
        ASSERT_NO_FATAL_FAILURE(AwaitRecordsAtRest(kEliteCard));
        ASSERT_NO_FATAL_FAILURE(ExpectBadgesDrawn("after-ceremony", 4));
    });
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, RecordsCeremonyTest, ::testing::Values("-600", "-768", "-1200"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string("At") + (info.param + 1);
                         });

} // namespace
} // namespace recordsbadges
