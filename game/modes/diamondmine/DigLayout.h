#pragma once

// Layout values of the Diamond Mine screens that the shared layout table
// does not hold: pixel values of the 768-high layout, scaled to the
// screen's height (doubled on the 1536-high one).

#include "framework/foundation/Rect.h"
#include "game/board/BoardApp.h"

namespace Vilo::diglayout {

inline int Px(int base) { return boardapp::FromLayout768(base); }

inline int ChestOffsetX() { return Px(7); }
inline int ChestOffsetY() { return Px(-120); }
inline int ChestOffsetWidth() { return Px(-15); }
inline int ChestOffsetHeight() { return Px(120); }
inline int TimeBonusTextY() { return Px(560); }
inline int CountdownRectYOffset() { return Px(5); }
inline int BackgroundYOffset() { return Px(768); }
// The clock's text sits on its plate: its baseline below the bar's middle.
inline int TimerOffsetY() { return Px(8); }
// The depth meter's three wheels, in the score box under the score.
inline TRect<int> DepthMeterClip() { return {Px(126), Px(135), Px(90), Px(36)}; }
inline int ScoreCenterX() { return Px(171); }
inline int ScoreBottomY() { return Px(103); }
inline int ToolButtonX() { return Px(20); }
inline int ToolButtonY() { return Px(600); }
inline int SuperToolButtonX() { return Px(110); }
inline int SuperToolButtonY() { return Px(600); }
inline int BoostHintButtonX() { return Px(200); }
inline int BoostHintButtonY() { return Px(600); }

} // namespace Vilo::diglayout
