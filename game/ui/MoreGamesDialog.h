#pragma once

#include <memory>
#include <string>

#include "framework/online/MoreGamesManager.h"
#include "framework/online/MoreGamesWidget.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class CrystalBall;
class Label;
class MoreGamesDialog;
class Qv3Button;
class Qv3HyperlinkWidget;

// The carousel of the studio's other games: a horizontal strip that, after a
// fling, snaps the tile nearest the view's centre into it (or its neighbour
// in the fling's direction once past the offset limit) and shows its name in
// the panel's selection label.
class MyMoreGamesWidget : public MoreGamesWidget {
public:
    MyMoreGamesWidget(MoreGamesManager* manager, MoreGamesDialog* panel);

    using MoreGamesWidget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    // The catalogue's leading inset becomes half the width, so the first and
    // last tiles can be centred.
    void Resize(int x, int y, int width, int height) override;
    void DrawBusy(Graphics* g) override;
    void DrawFailMessage(Graphics* g) override;

    MoreGamesDialog* mPanel;
    float mFade = 0;
    bool mLoaded = false;

    // The finger was on the carousel in the previous frame.
    static bool wasDown;

private:
    void DrawCentredMessage(Graphics* g, const std::wstring& text);
    void SnapToNearestTile();
};

// Shows the name of the first game the catalogue gets.
class MyListener : public MoreGamesManagerListener {
public:
    explicit MyListener(MoreGamesDialog* owner) : mOwner(owner) {}

    void ImageUpdated(Image*, int) override {}
    void GameInfoAdded(GameInfo* info, int index) override;

    MoreGamesDialog* mOwner;
};

// The panel of interface state 20: asks the player to rate the game, links to
// the publisher's help pages and owns the carousel of the publisher's other
// games. Built once on the loading thread; its contents are enabled on the
// first update while shown (or by DisplayTable) and stay enabled.
class MoreGamesDialog : public Qv3Widget {
public:
    static constexpr int kLoadingBallId = 0x11111111;

    MoreGamesDialog();
    ~MoreGamesDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void KeyChar(wchar_t) override {}
    bool SlideForDialog(bool slideAway, Qv3Dialog* dialog, Qv3ButtonType style) override;
    void Show() override;
    void HideCompleted() override;
    void ButtonDepress(int id) override;
    void DrawFrame(Graphics* g) override;

    // Shows the carousel and enables the contents.
    void DisplayTable();
    // Goes back to the main menu; the application calls it for dialog 56.
    void CloseMenus();
    // A sync is due: the catalogue is loaded from the server for display;
    // the load stays pending until the manager has nothing outstanding.
    void StartRemoteLoad();
    // Called when the application loses the focus: a pending load in state
    // 20 is dropped and the panel goes back to the main menu.
    void Reset();
    // The publisher's help page for the device's language.
    static std::string HelpPageURL();

    MyListener mListener;
    int mPendingLoad = -1;
    bool mNetworkFailed = false;
    bool mDisplayed = false;
    Label* mHeadingLabel;              // child
    Label* mMessageLabel;              // child
    std::unique_ptr<Label> mFollowLabel;
    std::unique_ptr<Label> mMoreGamesLabel;
    std::unique_ptr<Label> mSelectionLabel;
    Label* mSupportLabel;              // child
    Label* mSupportLabel2;             // child
    Qv3HyperlinkWidget* mSupportLink;  // child
    Qv3Button* mRateButton;            // child
    std::unique_ptr<MyMoreGamesWidget> mGamesWidget;
    std::unique_ptr<CrystalBall> mLoadingBall;
    bool mSupportLinkSized = false;

private:
    void EnableContents();
    MoreGamesManager* Manager();
};

} // namespace Vilo
