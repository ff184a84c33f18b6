// The more-games panel: the strip of tiles and its layout, the busy and
// failure overlay (in software and on the ES 2.0 device), and taps that
// open a game's page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/tests/WidgetTestKit.h"
#include "framework/online/MetricsManager.h"
#include "framework/online/MoreGamesWidget.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "hostkit/record/Record.h"
#include "hostkit/testing/Loopback.h"

namespace Vilo {
namespace {

using widgettest::Argb;

// An image of one colour, as the manager makes them.
std::unique_ptr<DeviceImage> Solid(int width, int height, uint32_t argb = 0xFF204080) {
    auto image = std::make_unique<DeviceImage>(nullptr);
    std::vector<uint32_t> bits(size_t(width) * size_t(height), argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

// The smallest rectangle holding every pixel of the picture brighter than
// grey 200 in all three channels; empty when there is none.
TRect<int> BrightBox(const uint32_t* pixels, int width, int height) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (((p >> 16) & 255) <= 200 || ((p >> 8) & 255) <= 200 || (p & 255) <= 200) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? TRect<int>() : TRect<int>(left, top, right - left + 1, bottom - top + 1);
}

class MoreGamesWidgetTest : public widgettest::WidgetAppTest {
protected:
    MoreGamesWidgetTest() {
        hostkit::record::Clear();
        // Nothing listens there: a manifest asked for stays pending until the main loop runs.
        games.mBaseURL = "http://127.0.0.1:" + std::to_string(hostkit::testing::RefusedPort()) + "/";
    }
    // The panels go before the manager they listen to.
    ~MoreGamesWidgetTest() override {
        for (Widget* widget : owned) manager()->RemoveWidget(widget);
        owned.clear();
        keep.clear();
    }

    // An entry with a product image of the size and an optional own background.
    GameInfo* AddGame(int width, int height, int backgroundWidth = 0, int backgroundHeight = 0) {
        auto info = std::make_unique<GameInfo>();
        info->mProductImage = Solid(width, height);
        if (backgroundHeight > 0) {
            info->mOwnBackground = Solid(backgroundWidth, backgroundHeight, 0xFF000000);
            info->mBackground = info->mOwnBackground.get();
            info->mBackgroundState = 1;
        }
        return games.AddGameInfo(std::move(info));
    }

    // A shown panel on the screen at the rectangle.
    MoreGamesWidget* Panel(int x, int y, int width, int height,
                           ScrollWidget::ScrollMode mode = ScrollWidget::SCROLL_MODE_VERTICAL) {
        auto panel = std::make_unique<MoreGamesWidget>(&games);
        panel->SetScrollMode(mode);
        MoreGamesWidget* raw = Add(std::move(panel), x, y, width, height);
        raw->SetVisible(true);
        return raw;
    }

    std::vector<std::string> OpenedURLs() {
        std::vector<std::string> urls;
        for (const auto& call : hostkit::record::Calls("url"))
            if (call.name == "Open") urls.push_back(call.args.Find("url")->AsText());
        return urls;
    }

    MoreGamesManager games{app.get(), "quorvin3", "en"};
};

TEST_F(MoreGamesWidgetTest, ARowFromTheLeadingInsetLeavesRoomToCentreTheLastTile) {
    games.mLeadingInset = 300;
    games.mDefaultItemGap = 10;
    MoreGamesWidget widget(&games);
    widget.SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    for (int i = 0; i < 3; ++i) AddGame(200, 80);
    widget.mTable->Update(); // the entry count changed: rebuilt
    ASSERT_EQ(widget.mTable->mChildren.size(), 3u);
    std::vector<int> lefts;
    for (Widget* tile : widget.mTable->mChildren) lefts.push_back(tile->mX);
    EXPECT_EQ(lefts, (std::vector<int>{200, 410, 620}));
    EXPECT_EQ(widget.mTable->mWidth, 1020);
    EXPECT_EQ(widget.mTable->mHeight, 80);
    EXPECT_EQ(MoreGamesWidget::mItemWidth, 200);
}

TEST_F(MoreGamesWidgetTest, AColumnCentresItsTilesInTheWidthOfThePreviousLayout) {
    games.mDefaultItemGap = 5;
    MoreGamesWidget widget(&games);
    AddGame(100, 40);
    AddGame(60, 30);
    widget.mTable->Rebuild();
    // The first layout centres in the table's width before it: none yet.
    EXPECT_EQ(widget.mTable->mWidth, 100);
    EXPECT_EQ(widget.mTable->mHeight, 40 + 5 + 30 + 5);
    widget.mTable->Rebuild();
    std::vector<std::pair<int, int>> places;
    for (Widget* tile : widget.mTable->mChildren) places.emplace_back(tile->mX, tile->mY);
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 0}, {20, 45}}));
}

TEST_F(MoreGamesWidgetTest, TilesGrowToTheirImagesAndPlaceTheProductImageByItsJustification) {
    MoreGamesWidget widget(&games);
    // A 50 x 60 product image on an 80 x 100 background; without an image
    // the tile is the background's size.
    struct Case {
        int justifyX, justifyY;
        bool image;
        int x, y;
    };
    const Case cases[] = {
        {2, 2, true, 30, 40}, {1, 1, true, 15, 20}, {0, 0, true, 0, 0},
        {1, 2, false, 40, 0}, // centre without an image is half the tile; far edge is 0
        {3, 3, true, 0, 0},   // not given: left as it was
    };
    for (const Case& c : cases) {
        games.Reset(false);
        GameInfo* info = AddGame(50, 60, 80, 100);
        if (!c.image) info->mProductImage.reset();
        info->mJustifyX = c.justifyX;
        info->mJustifyY = c.justifyY;
        widget.mTable->Rebuild();
        auto* tile = dynamic_cast<GameInfoWidget*>(widget.mTable->mChildren.front());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->mWidth, 80);
        EXPECT_EQ(tile->mHeight, 100);
        EXPECT_EQ(std::make_pair(tile->mImageOffset.x, tile->mImageOffset.y), std::make_pair(c.x, c.y)) << c.justifyX << " " << c.justifyY;
    }
    // A tile never shrinks.
    auto* tile = dynamic_cast<GameInfoWidget*>(widget.mTable->mChildren.front());
    tile->mInfo->mOwnBackground = Solid(20, 20);
    tile->mInfo->mBackground = tile->mInfo->mOwnBackground.get();
    tile->RecalculateDimensions();
    EXPECT_EQ(tile->mWidth, 80);
    EXPECT_EQ(tile->mHeight, 100);
    // A failed catalogue leaves the table as it was.
    games.mFailed = true;
    widget.mTable->Rebuild();
    EXPECT_EQ(widget.mTable->mChildren.size(), 1u);
}

TEST_F(MoreGamesWidgetTest, ThePanelPlacesTheTableOnTheCrossAxisByItsAlignment) {
    AddGame(100, 40);
    struct Case {
        ScrollWidget::ScrollMode mode;
        int alignment;
        std::pair<int, int> at;
    };
    // A 300 x 200 panel; the table is 100 x 40.
    const Case cases[] = {
        {ScrollWidget::SCROLL_MODE_VERTICAL, 0, {0, 0}},     {ScrollWidget::SCROLL_MODE_VERTICAL, 1, {100, 0}},
        {ScrollWidget::SCROLL_MODE_VERTICAL, 2, {200, 0}},   {ScrollWidget::SCROLL_MODE_HORIZONTAL, 0, {0, 0}},
        {ScrollWidget::SCROLL_MODE_HORIZONTAL, 1, {0, 80}},  {ScrollWidget::SCROLL_MODE_HORIZONTAL, 2, {0, 160}},
        {ScrollWidget::SCROLL_MODE_BOTH, 2, {0, 0}}, // left to the scroll view
    };
    for (const Case& c : cases) {
        MoreGamesWidget widget(&games);
        widget.SetScrollMode(c.mode);
        widget.Resize(0, 0, 300, 200);
        widget.mAlignment = c.alignment;
        widget.Update();
        EXPECT_EQ(std::make_pair(widget.mTable->mX, widget.mTable->mY), c.at) << c.mode << " " << c.alignment;
    }
}

TEST_F(MoreGamesWidgetTest, WhileLoadingTheLitBusyMarkerAdvancesEvery25Updates) {
    games.LoadFromCache(L""); // the manifest asked for: busy until the main loop runs
    ASSERT_TRUE(games.IsBusy());
    MoreGamesWidget* panel = Panel(0, 0, 200, 100);
    // half 100, markers 20 wide from x 50, 90 and 130, from y 50.
    auto markers = [&] {
        DrawScreen();
        std::vector<int> greys;
        for (int x : {50, 90, 130}) {
            EXPECT_EQ(Pixel(x, 49), Argb(0, 0, 0)) << x;
            EXPECT_EQ(Pixel(x + 20, 60), Argb(0, 0, 0)) << x;
            EXPECT_EQ(Pixel(x, 50), Pixel(x + 19, 69)) << x;
            greys.push_back(static_cast<int>(Pixel(x + 10, 60) & 255));
        }
        return greys;
    };
    // Grey 255 and 128 at alpha 200 over black.
    const std::vector<int> first{200, 100, 100}, second{100, 200, 100}, third{100, 100, 200};
    const std::vector<std::pair<int, std::vector<int>>> steps{{0, first},  {24, first}, {25, second},
                                                               {49, second}, {50, third}, {75, first}};
    int updates = panel->mUpdateCount;
    for (const auto& [count, expected] : steps) {
        for (; updates < count; ++updates) panel->Update();
        std::vector<int> greys = markers();
        for (int& grey : greys) grey = grey > 150 ? 200 : grey > 50 ? 100 : grey;
        EXPECT_EQ(greys, expected) << count;
    }
    // A failed manager draws no markers.
    games.mFailed = true;
    DrawScreen();
    EXPECT_EQ(Pixel(60, 60), Argb(0, 0, 0));
}

// The failure text: white, centred in the rectangle from (W / 5, H / 3)
// of 3 W / 5 by H / 2. The test font draws each character as an 8 x 8 cell
// one pixel in from its 10-pixel advance, lines 14 apart.
class MoreGamesFailTest : public MoreGamesWidgetTest {
protected:
    MoreGamesFailTest() {
        games.mFailed = true;
        games.SetTextFont(&font);
        panel = Panel(0, 0, 500, 300);
        AddGame(40, 40); // a tile the failed panel does not draw
    }

    MoreGamesWidget* panel;
};

TEST_F(MoreGamesFailTest, AFailedCatalogueShowsTheFailureTextInsteadOfItsTiles) {
    struct Case {
        const wchar_t* property; // "[MORE_GAMES_FAIL]", or none
        TRect<int> box;
    };
    // The default text is two lines: 25 characters centred on x 250 and 14
    // below them; "Offline" is one line of 7.
    const Case cases[] = {{nullptr, TRect<int>(126, 100, 248, 22)}, {L"Offline", TRect<int>(216, 100, 68, 8)}};
    for (const Case& c : cases) {
        if (c.property != nullptr) app->SetString("[MORE_GAMES_FAIL]", c.property);
        DrawScreen();
        EXPECT_EQ(BrightBox(screen.GetBits(), screen.GetWidth(), screen.GetHeight()), c.box);
    }
    // Without a text font nothing is drawn.
    games.SetTextFont(nullptr);
    DrawScreen();
    EXPECT_EQ(BrightBox(screen.GetBits(), screen.GetWidth(), screen.GetHeight()), TRect<int>());
}

TEST_F(MoreGamesFailTest, TheES2DeviceDrawsTheFailureTextAsSoftwareDoes) {
    testing::GLDevice gl(testing::GLApi::ES2, app->mWidth, app->mHeight);
    ASSERT_TRUE(gl.ok());
    auto software = gl.SoftwareTarget();
    DrawInto(software.get());

    const std::vector<uint32_t> pixels = testing::PixelsDrawnOnDevice(gl, *app, [&] { DrawInto(&gl.target()); });

    EXPECT_EQ(BrightBox(pixels.data(), gl.width(), gl.height()), TRect<int>(126, 100, 248, 22));
    EXPECT_EQ(testing::CountDifferences(pixels, software->GetBits(), gl.width(), gl.height(), 1), 0);
}

// A 300 x 200 horizontal panel at (100, 100) whose first 100 x 100 tile is
// centred in it, at screen (200, 150); a second tile makes the strip 400
// wide, so it scrolls sideways.
class MoreGamesTapTest : public MoreGamesWidgetTest {
protected:
    MoreGamesTapTest() {
        panel = Panel(100, 100, 300, 200, ScrollWidget::SCROLL_MODE_HORIZONTAL);
        games.mLeadingInset = 150;
        game = AddGame(100, 100);
        game->mLinkURL = "https://games.example/gem";
        AddGame(100, 100)->mLinkURL = "https://games.example/other";
        panel->mTable->Update(); // the new entries: rebuilt
        panel->mTable->Rebuild(); // tiles centred in the strip's height, known now
        panel->Update();          // the strip centred in the panel
    }

    // Presses at (x0, y0), moves to (x1, y1) and lets go, in screen coordinates.
    void Press(int x0, int y0, int x1, int y1) {
        const std::string script = R"([{"t": 0, "touch": {"id": 1, "phase": "began", "x": )" + std::to_string(x0) +
                                   R"(, "y": )" + std::to_string(y0) + R"(}},
            {"t": 20, "touch": {"id": 1, "phase": "moved", "x": )" + std::to_string(x1) + R"(, "y": )" +
                                   std::to_string(y1) + R"(}},
            {"t": 40, "touch": {"id": 1, "phase": "ended", "x": )" + std::to_string(x1) + R"(, "y": )" +
                                   std::to_string(y1) + R"(}}])";
        Play(script.c_str());
        RunFor(60);
    }

    GameInfoWidget* Tile() { return dynamic_cast<GameInfoWidget*>(panel->mTable->mChildren.front()); }

    MoreGamesWidget* panel;
    GameInfo* game;
};

TEST_F(MoreGamesTapTest, ATapOpensTheGamesPageUnlessTheFingerMovedMoreThanAQuarterTile) {
    ASSERT_NE(Tile(), nullptr);
    ASSERT_EQ(Tile()->GetAbsPos().x, 200);
    ASSERT_EQ(Tile()->GetAbsPos().y, 150);
    struct Case {
        const char* name;
        std::string link;
        TPoint<int> from, to;
        bool opened;
    };
    const Case cases[] = {
        {"a tap", "https://games.example/gem", {250, 200}, {250, 200}, true},
        {"a quarter tile across the strip", "http://games.example/gem", {250, 200}, {250, 225}, true},
        {"more than a quarter across the strip", "https://games.example/gem", {250, 200}, {250, 226}, false},
        {"a short drag along the strip", "https://games.example/gem", {250, 200}, {240, 200}, false},
        {"another application's scheme", "itms-apps://store.example/id1", {250, 200}, {250, 200}, false},
        {"a local file", "file:///etc/hosts", {250, 200}, {250, 200}, false},
        {"no scheme", "games.example/gem", {250, 200}, {250, 200}, false},
    };
    for (const Case& c : cases) {
        hostkit::record::Clear();
        game->mLinkURL = c.link;
        panel->SetScrollOffset(TPoint<float>(0, 0), false); // back from an earlier drag
        panel->Update();
        Press(c.from.x, c.from.y, c.to.x, c.to.y);
        EXPECT_EQ(OpenedURLs(), c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{}) << c.name;
        EXPECT_FALSE(Tile()->mTracking) << c.name;
    }
}

TEST_F(MoreGamesTapTest, ThePressedTileIsLitUntilTheTouchEnds) {
    auto drawn = [&] {
        DrawScreen();
        return Pixel(250, 200);
    };
    const uint32_t normal = drawn();
    EXPECT_TRUE(widgettest::ColorNear(normal, 0xFF204080));
    Touch touch = widgettest::MakeTouch(150, 100, 0); // the panel's coordinates
    panel->TouchBegan(&touch);
    ASSERT_TRUE(Tile()->mTracking);
    // The image added once more at alpha 64: each channel gains a quarter.
    EXPECT_TRUE(widgettest::ColorNear(drawn(), 0xFF2850A0));
    panel->TouchesCanceled();
    EXPECT_FALSE(Tile()->mTracking);
    EXPECT_EQ(drawn(), normal);
    EXPECT_TRUE(OpenedURLs().empty());
}

TEST_F(MoreGamesTapTest, ATileRebuiltAwayUnderTheFingerLosesItsTouch) {
    Touch touch = widgettest::MakeTouch(150, 100, 0); // the panel's coordinates
    panel->TouchBegan(&touch);
    ASSERT_EQ(panel->mTracked, Tile());
    panel->ImageUpdated(nullptr, 0); // an image arrived: the table is rebuilt
    EXPECT_EQ(panel->mTracked, nullptr);
    touch = widgettest::MakeTouch(150, 100, 0.05);
    panel->TouchEnded(&touch);
    EXPECT_TRUE(OpenedURLs().empty());
}

TEST_F(MoreGamesTapTest, TilesWhoseEntriesAFailedLoadDroppedOpenNothingAndGoAtTheNextUpdate) {
    // A failed load empties the catalogue without telling the listeners.
    // The first entry is kept alive here, so its tile's pointer stays readable.
    std::unique_ptr<GameInfo> kept = std::move(games.mGameInfos.front());
    games.mFailed = true;
    games.Reset(false);
    ASSERT_EQ(panel->mTable->mChildren.size(), 2u);
    Touch touch = widgettest::MakeTouch(150, 100, 0); // the panel's coordinates
    panel->TouchBegan(&touch);
    panel->TouchEnded(&touch);
    EXPECT_TRUE(OpenedURLs().empty());
    panel->mTable->Update();
    EXPECT_TRUE(panel->mTable->mChildren.empty());
}

TEST_F(MoreGamesTapTest, ATapIsReportedThroughAnAttachedMetricsManager) {
    game->mNid = "n1";
    game->mVid = "v1";
    MetricsManager metrics;
    metrics.mSamplingNumber = 0.5;
    games.SetMetricsManager(&metrics);
    // With the panel's report already open and the game's own report open
    // in the metrics manager, the tile's field goes into it and the panel's
    // report is finished.
    metrics.BeginReport("Telemetry", "1.0", true);
    games.mReportOpen = true;
    Press(250, 200, 250, 200);
    ASSERT_EQ(metrics.mReports.size(), 1u);
    const StructuredData& report = metrics.mReports.back()->mData;
    EXPECT_STREQ(report.StringForPath("$.TileSelected", ""), "nid=n1,vid=v1");
    EXPECT_NE(report.ValueForPath("$.ViewedSeconds"), nullptr);
    EXPECT_FALSE(games.mReportOpen);
    // Opening the panel's report disables the metrics manager first, so a
    // later tap is reported nowhere; its link still opens.
    Press(250, 200, 250, 200);
    EXPECT_FALSE(metrics.mEnabled);
    EXPECT_EQ(metrics.mReports.size(), 1u);
    EXPECT_EQ(OpenedURLs(), (std::vector<std::string>{"https://games.example/gem", "https://games.example/gem"}));
}

TEST_F(MoreGamesWidgetTest, ShowingThePanelMarksTheCatalogueReadOnlyWhenItsVisibilityChanges) {
    auto panel = std::make_unique<MoreGamesWidget>(&games);
    EXPECT_FALSE(panel->mVisible);
    games.mCachedVersion = 3;
    panel->SetVisible(false); // no change: nothing told
    EXPECT_EQ(games.mLastSeenVersion, -1);
    panel->SetVisible(true);
    EXPECT_EQ(games.mLastSeenVersion, 3);
    games.mCachedVersion = 4;
    panel->SetVisible(true); // already shown
    EXPECT_EQ(games.mLastSeenVersion, 3);
}

TEST_F(MoreGamesWidgetTest, ListenersAreHeldOnceAndHearOfEntries) {
    struct Counter : MoreGamesManagerListener {
        void GameInfoAdded(GameInfo*, int index) override { added.push_back(index); }
        void GameInfoRemoved(GameInfo*) override { ++removed; }
        std::vector<int> added;
        int removed = 0;
    } counter;
    games.AddListener(&counter);
    games.AddListener(&counter);
    AddGame(10, 10);
    AddGame(10, 10);
    EXPECT_EQ(counter.added, (std::vector<int>{0, 1}));
    games.LoadFromCache(L"");
    EXPECT_EQ(counter.removed, 2);
    EXPECT_EQ(games.GetItemCount(), 0);
    EXPECT_TRUE(games.IsBusy()) << "the manifest is asked for";
    games.RemoveListener(&counter);
    AddGame(10, 10);
    EXPECT_EQ(counter.added.size(), 2u);
}

} // namespace
} // namespace Vilo
