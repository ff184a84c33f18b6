#pragma once

#include <string>

#include "game/ui/Qv3ScrollWidget.h"
#include "game/ui/Qv3WidgetBase.h"

namespace Vilo {

class HighScoreTable;
class ImageWidget;
class Label;

// The ten rows of a high-score table: place, small picture, name (cut with
// an ellipsis to fit) and score; the current player's rows take the
// player's current name and picture.
class HighScoresContainer : public Widget, public Qv3ScrollWidgetListener {
public:
    static constexpr int kRows = 10;

    HighScoresContainer();

    void Draw(Graphics* g) override;
    void LinkUpAssets();
    void ChangeWidth(int width);
    // The names' left edge: past the pictures.
    static int NameX();

    ImageWidget* mPictures[kRows] = {};  // children
    Label* mPlaceLabels[kRows] = {};     // children
    Label* mScoreLabels[kRows] = {};     // children
    Label* mNameLabels[kRows] = {};      // children
    HighScoreTable* mTable = nullptr;
    int mNewRow = -1;
    int mMaxNameWidth;
    int mUserRow = 0;
    int mScrollHeight = 0; // the scroll widget's height, for the still shadow
};

// A framed "TOP SCORES" box with the scrolling list of one game mode.
class HighScoresWidget : public Qv3WidgetBase {
public:
    HighScoresWidget(TRect<int> rect, bool flag, int touchCorrection);
    ~HighScoresWidget() override;

    using Widget::Resize;

    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void DrawOverlay(Graphics*) override {}
    void TouchEnded(Touch* touch) override;
    void LinkUpAssets() override;

    void SetMode(int gameMode);
    int GetMode() const { return mMode; }
    void SetHeading(const std::wstring& heading);
    void SetMaxNameWidth(int width) { mContainer->mMaxNameWidth = width; }
    void UnNewScore();
    void CenterOnUser();

    bool mFlag;
    int mMode = -1;
    Label* mHeadingLabel;             // child
    HighScoresContainer* mContainer;  // child of the scroll widget
    Qv3ScrollWidget* mScrollWidget;   // child
    bool mCardBackground = true;
};

} // namespace Vilo
