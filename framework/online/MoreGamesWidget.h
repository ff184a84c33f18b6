#pragma once

#include "framework/app/ScrollWidget.h"
#include "framework/online/MoreGamesManager.h"

namespace Vilo {

class MoreGamesManager;
class MoreGamesTable;

// Hears about taps on the catalogue's tiles; every default does nothing.
class GameInfoListener {
public:
    virtual ~GameInfoListener() = default;
    virtual void InfoSelected(GameInfo*) {}
    virtual void InfoResized() {}
    virtual void InfoDeleted() {}
};

// One tile of the catalogue: the entry's background with its product image.
// A touch that ends on the tile without having moved more than a quarter of
// the tile's height selects it; one that moves further is left to the
// scroll view as a drag.
class GameInfoWidget : public Widget {
public:
    GameInfoWidget(GameInfo* info, MoreGamesManager* manager, GameInfoListener* listener);

    void Update() override;
    // The images, lit while a touch is tracked.
    void Draw(Graphics* g) override;
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    void TouchesCanceled() override;
    // Grows the tile to its images (it never shrinks) and places the product
    // image by the entry's justification.
    void RecalculateDimensions();

    GameInfo* mInfo;
    MoreGamesManager* mManager;
    GameInfoListener* mListener;
    bool mTracking = false;  // a touch is being tracked
    TPoint<int> mTouchStart; // where it began
    TPoint<int> mImageOffset;
};

// The strip of tiles, one per catalogue entry, laid out in a row (mode 1) or
// a column (mode 2) from the manager's leading inset with its item gap.
class MoreGamesTable : public Widget, public GameInfoListener {
public:
    explicit MoreGamesTable(MoreGamesManager* manager);
    ~MoreGamesTable() override;

    void AddedToManager(WidgetManager*) override {}
    void RemovedFromManager(WidgetManager*) override {}
    // Rebuilds when the catalogue's entry count changed.
    void Update() override;
    // A tapped tile: reported through the metrics manager, and its link
    // opened when it is a web address (http or https).
    void InfoSelected(GameInfo* info) override;

    // New tiles for the manager's entries (nothing once the manager failed).
    void Rebuild();
    // Removes and deletes every tile.
    void Reset();
    void RecalculateSizes();

    MoreGamesManager* mManager;
    int mLayoutMode = 2;
    int mEntryCount = 0;
};

// The scrolling catalogue of the studio's other games, with an overlay that
// shows the loading and failure states through DrawBusy and DrawFailMessage.
class MoreGamesWidget : public ScrollWidget, public MoreGamesManagerListener {
public:
    explicit MoreGamesWidget(MoreGamesManager* manager);
    ~MoreGamesWidget() override;

    using ScrollWidget::Resize;

    // A change of visibility goes to the manager (its viewing report).
    void SetVisible(bool visible) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void DrawProxyWidget(Graphics* g, ProxyWidget* proxy) override;
    virtual void DrawBusy(Graphics* g);
    void TableResized() override;
    void ImageUpdated(Image*, int) override;
    void GameInfoRemoved(GameInfo*) override;
    virtual void DrawFailMessage(Graphics* g);

    // 1 horizontal (a row of tiles), 2 vertical (a column).
    void SetScrollMode(ScrollMode mode);
    // Cancels the touch of a tile about to be deleted by a rebuild.
    void ForgetTrackedTile();

    // The width of the tile most recently laid out.
    static int mItemWidth;

    MoreGamesManager* mManager;
    MoreGamesTable* mTable;      // the scroll view's client, owned
    ProxyWidget* mOverlay;       // owned
    int mAlignment = 1;          // cross axis: 0 near edge, 1 centre, 2 far edge
};

} // namespace Vilo
