#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/Widget.h"
#include "framework/foundation/CurvedVal.h"

namespace Vilo {

class Board;
class EndGameMenu;
class PIEffect;
class RankUpDialog;

// The player's progress towards the next rank: a bar with an optional crown
// and the rank texts. After a game it counts the shown points up to the
// profile's, ticking, and on each rank passed plays the rank-up sound,
// pulses a glow, holds for 140 updates and tells the screen that owns it.
class RankBarWidget : public Widget {
public:
    RankBarWidget(int width, Board* board, RankUpDialog* dialog, EndGameMenu* menu, bool showText, bool nameAtRight);
    ~RankBarWidget() override;

    using Widget::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;

    void Shown(Board* board);
    int GetRank();
    // The rank's name as it stands (the last name past the list, empty
    // without names); with the number, "Rank <n>:: <name>".
    static std::wstring GetRankName(int rank, bool withNumber);
    bool FinishedRankUp();

    std::unique_ptr<PIEffect> mEffect;
    bool mShowCrown = false;
    CurvedVal mPulse;
    int64_t mPoints = 0;
    int mRank = 0;
    int mHoldTicks = 0;
    bool mShowText;
    bool mNameAtRight;
    Board* mBoard;
    RankUpDialog* mRankUpDialog;
    EndGameMenu* mEndGameMenu;
    int mTicks = 0;
    bool mStarted = false;

private:
    void TakeProfileValues();
    void DrawTexts(Graphics* g, int rank, int nc);
};

} // namespace Vilo
