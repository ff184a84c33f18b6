/*
 * Shows a scrolling strip of game tiles and opens a tile's web link when it is tapped. The panel
 * owns a table that holds one tile per manager entry, and each tile keeps a plain pointer to its
 * entry, so tiles are discarded and rebuilt when the entry count changes, an entry is removed, an
 * image is updated or the panel is resized. A tap goes from the tile to the table, which checks
 * the entry before it reports and opens anything. An overlay above the table draws the busy and
 * failed states.
 */
#include "framework/online/MoreGamesWidget.h"

#include <algorithm>
#include <climits>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/online/MetricsManager.h"
#include "framework/platform/ios/Touch.h"

namespace Vilo {

int MoreGamesWidget::mItemWidth = 0;

namespace {

// Where an image of extent image sits in a tile of extent tile, by justification.
int Justify(int justification, int tile, int image, bool hasImage, int current) {
    // Without an image, centring gives the middle of the tile and 2 gives 0. With a tile of 100
    // and an image of 40, the offsets are 0, 30 and 60 for 0, 1 and 2; another value keeps the
    // current offset.
    switch (justification) {
    case 0: return 0;
    case 1: return tile / 2 - (hasImage ? image / 2 : 0);
    case 2: return hasImage ? tile - image : 0;
    default: return current;
    }
}

const wchar_t kFailMessage[] = L"Unable to contact network\nTry back later";

} // namespace

// ---------------------------------------------------------------- tile

GameInfoWidget::GameInfoWidget(GameInfo* info, MoreGamesManager* manager, GameInfoListener* listener)
    : mInfo(info), mManager(manager), mListener(listener) {}

void GameInfoWidget::Update() {
    Widget::Update();
    MarkDirty();
}

void GameInfoWidget::RecalculateDimensions() {
    if (mManager == nullptr || mManager->Failed() || mInfo == nullptr) return;
    Image* product = mInfo->mProductImage.get();
    int width = mWidth, height = mHeight;
    // The maximum starts from the tile's present size: a 100 by 40 tile with a 120 by 30
    // background becomes 120 by 40. Either image may be absent.
    for (Image* image : {mInfo->mBackground, product}) {
        if (image == nullptr) continue;
        width = std::max(width, image->GetWidth());
        height = std::max(height, image->GetHeight());
    }
    Resize(mX, mY, width, height);
    const int imageWidth = product != nullptr ? product->GetWidth() : 0;
    const int imageHeight = product != nullptr ? product->GetHeight() : 0;
    mImageOffset.x = Justify(mInfo->mJustifyX, width, imageWidth, product != nullptr, mImageOffset.x);
    mImageOffset.y = Justify(mInfo->mJustifyY, height, imageHeight, product != nullptr, mImageOffset.y);
}

void GameInfoWidget::Draw(Graphics* g) {
    if (mManager == nullptr || mManager->Failed() || mInfo == nullptr || !mInfo->IsComplete()) return;
    g->SetColorizeImages(true);
    auto pass = [&](int drawMode, const Color& color) {
        g->SetDrawMode(drawMode);
        g->SetColor(color);
        if (mInfo->mBackground != nullptr) g->DrawImage(mInfo->mBackground, 0, 0);
        if (mInfo->mProductImage != nullptr) g->DrawImage(mInfo->mProductImage.get(), mImageOffset.x, mImageOffset.y);
    };
    pass(DRAW_MODE_NORMAL, Color::White);
    // The pressed tile is lit by drawing it once more, added faintly.
    if (mTracking) pass(DRAW_MODE_ADDITIVE, Color(255, 255, 255, 64));
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColor(Color::White);
}

void GameInfoWidget::TouchBegan(Touch* touch) {
    mTracking = true;
    mTouchStart = TPoint<int>(touch->mX, touch->mY);
}

void GameInfoWidget::TouchMoved(Touch* touch) {
    if (!mTracking) return;
    const int distance = (TPoint<int>(touch->mX, touch->mY) - mTouchStart).Magnitude();
    // At a height of 80, a distance of 20 still counts as a tap and 21 does not. Moving back does
    // not restore the tap; only a new touch does.
    if (distance > 0.25 * mHeight) mTracking = false;
}

void GameInfoWidget::TouchEnded(Touch*) {
    // The flag is cleared before the listener runs, so the tile is already unlit and idle whatever
    // the listener does.
    const bool selected = mTracking;
    mTracking = false;
    if (selected && mListener != nullptr) mListener->InfoSelected(mInfo);
}

void GameInfoWidget::TouchesCanceled() {
    Widget::TouchesCanceled();
    mTracking = false;
}

// ---------------------------------------------------------------- table

MoreGamesTable::MoreGamesTable(MoreGamesManager* manager) : mManager(manager) {}

MoreGamesTable::~MoreGamesTable() { Reset(); }

void MoreGamesTable::Update() {
    Widget::Update();
    if (mManager == nullptr || mManager->GetItemCount() == mEntryCount) return;
    if (!mManager->Failed()) {
        Rebuild();
        return;
    }
    // A failed load empties the catalogue without telling its listeners: the
    // tiles of its entries go with them.
    Reset();
    // Remembering the count keeps later updates from resetting the empty table again.
    mEntryCount = mManager->GetItemCount();
}

void MoreGamesTable::Reset() {
    // The panel must let go of its tracked tile before the tiles are deleted, or it would be left
    // with a pointer to a freed widget.
    if (auto* panel = dynamic_cast<MoreGamesWidget*>(mParent)) panel->ForgetTrackedTile();
    RemoveAllWidgets(true, false);
}

// The entry's pointer is looked up in the manager before anything is read through it, because the
// entry may already be gone. The link is opened even when there is no metrics manager to report
// to.
void MoreGamesTable::InfoSelected(GameInfo* info) {
    // A tile may outlive its entry until the next update.
    if (info == nullptr || mManager == nullptr || mManager->GetGameInfoIndex(info) < 0) return;
    if (mManager->mMetricsManager != nullptr) {
        mManager->BeginReport();
        mManager->mMetricsManager->ReportString("TileSelected", "nid=" + info->mNid + ",vid=" + info->mVid);
        mManager->FinishReport();
    }
    // Manifests come from the network: a tile may only lead to a web page,
    // never to another application's scheme or a local file.
    if (gViloAppBase != nullptr && MoreGamesManager::IsWebLink(info->mLinkURL))
        gViloAppBase->OpenURL(info->mLinkURL, false);
}

void MoreGamesTable::Rebuild() {
    // Returning before Reset leaves the present tiles in place after a failure; Update removes
    // them once it sees the count change.
    if (mManager == nullptr || mManager->Failed()) return;
    Reset();
    for (int i = 0; i < mManager->GetItemCount(); ++i)
        if (GameInfo* info = mManager->GetGameInfoByIndex(i)) AddWidget(new GameInfoWidget(info, mManager, this));
    RecalculateSizes();
    mManager->NotifyTableResized();
    mEntryCount = mManager->GetItemCount();
}

void MoreGamesTable::RecalculateSizes() {
    const int inset = mManager != nullptr ? mManager->mLeadingInset : 0;
    const int gap = mManager != nullptr ? mManager->mDefaultItemGap : 0;
    int p = inset, q = 0, width = 0, height = 0;
    bool first = true;
    for (Widget* child : mChildren) {
        auto* tile = dynamic_cast<GameInfoWidget*>(child);
        if (tile == nullptr) continue;
        // The default background is assigned before the tile measures itself, so that it counts
        // towards the tile's size. The entry only borrows the image, which the manager keeps.
        if (tile->mInfo != nullptr && tile->mInfo->mBackgroundState == 2 && mManager != nullptr)
            tile->mInfo->mBackground = mManager->mDefaultBackground.get();
        tile->RecalculateDimensions();
        MoreGamesWidget::mItemWidth = tile->mWidth;
        if (inset != 0 && first) p -= tile->mWidth / 2;
        first = false;
        if (mLayoutMode == 1) {
            tile->Move(p, (mHeight - tile->mHeight) / 2);
            p += tile->mWidth + gap;
            width = p;
            height = std::max(height, tile->mHeight);
        } else {
            tile->Move((mWidth - tile->mWidth) / 2, q);
            q += tile->mHeight + gap;
            width = std::max(width, tile->mWidth);
            height = q;
        }
    }
    // With an inset, a row has its first tile's centre on the inset and ends with matching space.
    // For three tiles of 100, a gap of 10 and an inset of 160, the tiles start at 110, 220 and 330
    // and p ends at 440; adding 160 - 50 - 10 gives 540, which leaves 110 free on both sides.
    // Without an inset, the gap after the last tile stays in the width.
    if (inset != 0) width += inset - MoreGamesWidget::mItemWidth / 2 - gap;
    Resize(mX, mY, width, height);
}

// ---------------------------------------------------------------- view

MoreGamesWidget::MoreGamesWidget(MoreGamesManager* manager) : mManager(manager) {
    ScrollWidget::SetVisible(false); // built hidden: nothing to tell the manager
    // The table has to exist before SetScrollMode, which writes the layout mode into it.
    mTable = new MoreGamesTable(manager);
    mTable->Move(mWidth / 2, mHeight / 2);
    SetScrollMode(SCROLL_MODE_VERTICAL);
    AddWidget(mTable);
    // The overlay draws after the table and takes no touches.
    mOverlay = new ProxyWidget(this);
    mOverlay->mHitTestable = false;
    mOverlay->mZOrder = INT_MAX - 1;
    Widget::AddWidget(mOverlay);
    if (mManager != nullptr) mManager->AddListener(this);
    mTable->Rebuild();
}

MoreGamesWidget::~MoreGamesWidget() {
    // Unregistering comes first, so the manager cannot call back into a panel whose table is
    // already deleted.
    if (mManager != nullptr) mManager->RemoveListener(this);
    for (Widget* child : {static_cast<Widget*>(mOverlay), static_cast<Widget*>(mTable)}) {
        RemoveWidget(child);
        delete child;
    }
}

void MoreGamesWidget::ForgetTrackedTile() {
    // A touch tracked by the table itself is kept, since a rebuild deletes the tiles but not the
    // table.
    if (mTracked != nullptr && mTracked != mTable) CancelTracked();
}

void MoreGamesWidget::SetVisible(bool visible) {
    // The comparison must precede the base call, which may change mVisible; setting the same
    // visibility again tells the manager nothing.
    const bool changed = visible != mVisible;
    ScrollWidget::SetVisible(visible);
    if (changed && mManager != nullptr) mManager->SetVisible(visible);
}

void MoreGamesWidget::SetScrollMode(ScrollMode mode) {
    ScrollWidget::SetScrollMode(mode);
    mTable->mLayoutMode = mode;
}

void MoreGamesWidget::Resize(int x, int y, int width, int height) {
    ScrollWidget::Resize(x, y, width, height);
    mOverlay->Resize(0, 0, width, height);
    mTable->Rebuild();
}

void MoreGamesWidget::Update() {
    ScrollWidget::Update();
    FlashIndicators();
    // Only the cross axis is set here; the other coordinate stays as it is, which preserves the
    // scroll position. For a panel of 320 and a table of 200 the results are 0, 60 and 120.
    // Repeating this on each update also places a table whose size has changed.
    auto place = [this](int panel, int table) {
        return mAlignment == 0 ? 0 : mAlignment == 1 ? (panel - table) / 2 : panel - table;
    };
    if (mScrollMode == SCROLL_MODE_HORIZONTAL)
        mTable->Move(mTable->mX, place(mHeight, mTable->mHeight));
    else if (mScrollMode == SCROLL_MODE_VERTICAL)
        mTable->Move(place(mWidth, mTable->mWidth), mTable->mY);
    MarkDirty();
    mOverlay->MarkDirty();
}

void MoreGamesWidget::Draw(Graphics* g) {
    // After a failure the normal drawing is skipped here, while the failure text comes from
    // DrawProxyWidget.
    if (mManager == nullptr || !mManager->Failed()) ScrollWidget::Draw(g);
}

void MoreGamesWidget::DrawProxyWidget(Graphics* g, ProxyWidget* proxy) {
    if (mManager == nullptr) return;
    if (proxy != mOverlay) {
        ScrollWidget::DrawProxyWidget(g, proxy);
    } else if (mManager->IsBusy()) {
        DrawBusy(g);
    } else if (mManager->Failed()) {
        DrawFailMessage(g);
    }
}

void MoreGamesWidget::DrawBusy(Graphics* g) {
    if (mManager == nullptr || mManager->Failed()) return;
    // Three squares stand with gaps of their own size. At a width of 320, half is 160 and size is
    // 32, so they start at 80, 144 and 208 and the last ends at 240, centred across the panel. The
    // lit square changes every 25 updates: at count 60, 60 / 25 % 3 lights the third.
    const int half = mWidth / 2, size = half / 5;
    const int lit = mUpdateCount / 25 % 3;
    for (int i = 0; i < 3; ++i) {
        const int grey = i == lit ? 255 : 128;
        g->SetColor(Color(grey, grey, grey, 200));
        g->FillRect(mWidth / 2 - half / 2 + i * 2 * size, mHeight / 2, size, size);
    }
}

void MoreGamesWidget::DrawFailMessage(Graphics* g) {
    if (mManager == nullptr || !mManager->Failed() || mManager->GetTextFont() == nullptr) return;
    g->SetColor(Color::White);
    g->SetFont(mManager->GetTextFont());
    const std::wstring text =
        gViloAppBase != nullptr ? gViloAppBase->GetString("[MORE_GAMES_FAIL]", kFailMessage) : kFailMessage;
    g->WriteWordWrapped(TRect<int>(mWidth / 5, mHeight / 3, mWidth * 3 / 5, mHeight / 2), text, -1, 0);
}

void MoreGamesWidget::TableResized() { ClientSizeChanged(); }

// Resizing to the same bounds is done for its effect: it rebuilds the table, so the tiles are
// measured again with the updated image.
void MoreGamesWidget::ImageUpdated(Image*, int) { Resize(mX, mY, mWidth, mHeight); }

// Rebuilding at once replaces the tiles that could still point to the removed entry.
void MoreGamesWidget::GameInfoRemoved(GameInfo*) { mTable->Rebuild(); }

} // namespace Vilo
