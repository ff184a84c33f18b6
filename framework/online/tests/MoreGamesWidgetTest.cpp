#include <gtest/gtest.h>

#include "framework/graphics/MemoryImage.h"
#include "framework/online/MoreGamesWidget.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

class MoreGamesWidgetTest : public hostkit::testing::HostTest {
protected:
    // An entry with a product image of the size and an optional own background.
    GameInfo* Add(int width, int height, int backgroundHeight = 0) {
        auto info = std::make_unique<GameInfo>();
        info->mProductImage = Image(width, height);
        if (backgroundHeight > 0) {
            info->mOwnBackground = Image(width, backgroundHeight);
            info->mBackground = info->mOwnBackground.get();
            info->mBackgroundState = 1;
        }
        return manager.AddGameInfo(std::move(info));
    }
    static std::unique_ptr<Vilo::Image> Image(int width, int height) {
        auto image = std::make_unique<MemoryImage>();
        image->Create(width, height);
        return image;
    }

    MoreGamesManager manager{nullptr, "quorvin3", "en"};
};

TEST_F(MoreGamesWidgetTest, ARowFromTheLeadingInsetLeavesRoomToCentreTheLastTile) {
    manager.mLeadingInset = 300;
    manager.mDefaultItemGap = 10;
    MoreGamesWidget widget(&manager);
    widget.SetScrollMode(ScrollWidget::SCROLL_MODE_HORIZONTAL);
    for (int i = 0; i < 3; ++i) Add(200, 80);
    widget.mTable->Update(); // the entry count changed: rebuilt
    ASSERT_EQ(widget.mTable->mChildren.size(), 3u);
    std::vector<int> lefts;
    for (Widget* tile : widget.mTable->mChildren) lefts.push_back(tile->mX);
    EXPECT_EQ(lefts, (std::vector<int>{200, 410, 620}));
    EXPECT_EQ(widget.mTable->mWidth, 1020);
    EXPECT_EQ(MoreGamesWidget::mItemWidth, 200);
}

TEST_F(MoreGamesWidgetTest, TilesGrowToTheirImagesAndPlaceTheProductImageByItsJustification) {
    MoreGamesWidget widget(&manager);
    struct Case {
        int justifyY;
        int expectedY;
    };
    for (const Case& c : {Case{2, 40}, Case{1, 20}, Case{0, 0}}) {
        manager.Reset(false);
        GameInfo* info = Add(50, 60, 100);
        info->mJustifyY = c.justifyY;
        widget.mTable->Rebuild();
        auto* tile = dynamic_cast<GameInfoWidget*>(widget.mTable->mChildren.front());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->mHeight, 100);
        EXPECT_EQ(tile->mImageOffset.y, c.expectedY) << c.justifyY;
    }
    // A failed catalogue leaves the table as it was.
    manager.mFailed = true;
    widget.mTable->Rebuild();
    EXPECT_EQ(widget.mTable->mChildren.size(), 1u);
}

TEST_F(MoreGamesWidgetTest, ListenersAreHeldOnceAndHearOfEntries) {
    struct Counter : MoreGamesManagerListener {
        void GameInfoAdded(GameInfo*, int index) override { added.push_back(index); }
        void GameInfoRemoved(GameInfo*) override { ++removed; }
        std::vector<int> added;
        int removed = 0;
    } counter;
    manager.AddListener(&counter);
    manager.AddListener(&counter);
    Add(10, 10);
    Add(10, 10);
    EXPECT_EQ(counter.added, (std::vector<int>{0, 1}));
    manager.LoadFromCache(L"");
    EXPECT_EQ(counter.removed, 2);
    EXPECT_EQ(manager.GetItemCount(), 0);
    EXPECT_TRUE(manager.IsBusy()) << "the manifest is asked for";
    manager.RemoveListener(&counter);
    Add(10, 10);
    EXPECT_EQ(counter.added.size(), 2u);
}

} // namespace
} // namespace Vilo
