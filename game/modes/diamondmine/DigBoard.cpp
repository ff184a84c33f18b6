// The Diamond Mine board's rules: its clock and bonus time, the drill's
// death at game over, the re-entry of gems pushed off the top, the
// hypermixer rule, the two boosts, content and music.
#include "game/modes/diamondmine/DigBoard.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Common.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/diamondmine/DigLayout.h"
#include "game/modes/quest/TextNotifyEffect.h"
#include "game/player/Qv3Metrics.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

DigBoard::DigBoard() {
    mDepthCounter = std::make_unique<RotatingCounter>(0, diglayout::DepthMeterClip(), FONT_SUBHEADER);
}

// The goal sits in a base class and would otherwise outlive the members declared in DigBoard, such
// as the depth counter and the drill.
DigBoard::~DigBoard() {
    // The goal reads the board's members while it goes.
    mQuestGoal.reset();
}

// Gives null both when there is no goal and when the goal is of another type, so callers test the
// result before use.
DigGoal* DigBoard::GetDigGoal() const { return dynamic_cast<DigGoal*>(mQuestGoal.get()); }

void DigBoard::Init() {
    if (mIsPerpetual) {
        mUIKind = 4;
        mBarFillOffset = boardapp::ScreenHeight() / 50;
    }
    TimeLimitBoard::Init();
    // Set after the base Init so that nothing done there replaces it. The endless game opens with
    // four colours, and BlanksFilled raises that to five.
    if (mIsPerpetual) SetColorCount(4);
    mMaxTicksLeft = 0;
    mBackgroundOffsetY = 0;
}

void DigBoard::NewGame(bool keepBackground) {
    TimeLimitBoard::NewGame(keepBackground);
    if (HasParam("MegaTimeBonus")) mMegaTimeBonus = GetParamInt("MegaTimeBonus");
    // A loaded game keeps the threshold its scrolls reached.
    if (mIsPerpetual && !mGameLoaded)
        if (DigGoal* goal = GetDigGoal()) mPowerGemThreshold = goal->mPowerGemThresholdDepth0;
    Qv3Widget::SetOverlayType(1);
    // The metrics count the game's length in wall-clock seconds from here.
    if (gApp != nullptr && gApp->mMetrics)
        gApp->mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
}

void DigBoard::BlanksFilled(bool specialDropped) {
    QuestBoard::BlanksFilled(specialDropped);
    // Acts once per start: after the change the count is no longer 4, so later fills leave it
    // alone.
    if (mIsPerpetual && mColorCount == 4) SetColorCount(5);
}

// ---------------------------------------------------------------------------
// The clock

int DigBoard::GetTicksLeft() {
    if (mInReplay) return Board::GetTicksLeft();
    const int limit = GetTimeLimit();
    // A limit of 0 means there is no clock, reported as -1 to keep it apart from 0, which is time
    // run out.
    if (limit == 0) return -1;
    DigGoal* goal = GetDigGoal();
    // Despite its name, the goal's mTimeBonus holds elapsed ticks: Update adds 1 for each update
    // in which the game tick moved. The board's own mTimeBonus is an amount in seconds.
    const double elapsed = goal != nullptr ? goal->mTimeBonus : 0.0;
    double grace = 0;
    // Reading the clock changes state here: only the reading that clears the flag gets the grace.
    // With 200 ticks elapsed, 200 - 250 is raised to 0 and the full time is returned.
    if (goal != nullptr && goal->mTimerNotStarted) {
        goal->mTimerNotStarted = false;
        grace = kGraceTicks;
    }
    // A loaded clock can hold more ticks than an int: the reading stops at
    // the largest.
    const double full = static_cast<double>(limit) * 100.0;
    const double left = std::min(full - std::max(elapsed - grace, 0.0), full);
    // Written as a negated test so that a value that is not a number also reads as 0 instead of
    // reaching the cast to int.
    if (!(left > 0)) return 0;
    return static_cast<int>(std::min(left, static_cast<double>(kMaxInt)));
}

void DigBoard::Update() {
    // The tick is kept from before the base update so that play time is counted only when the game
    // really advanced; an update that leaves mGameTicks alone costs the player nothing.
    const int ticksBefore = mGameTicks;
    TimeLimitBoard::Update();
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr) goal->ResyncInitPushAnim();
    if (mDrillAnim != nullptr) mDrillAnim->Update();
    if (goal != nullptr && mGameTicks != ticksBefore) goal->mTimeBonus += 1;
    UpdateFinished(true);
}

// Shows the bonus text, adds the seconds to the limit, then rewrites limit and elapsed time
// together so that the time left stays the same against a limit of at least 90 seconds. The text's
// width and the clock are both worked out at the moment of the call.
void DigBoard::DoTimeBonus(bool mega, int seconds, bool) {
    int amount = 0;
    std::wstring format;
    // An explicit number of seconds takes precedence over the mega flag; the two stored amounts
    // are used only when seconds is below 1.
    if (seconds >= 1) {
        amount = seconds;
        format = LocalisedFormat(170, L"+%d SECOND MEGA BONUS");
    } else if (mega) {
        amount = mMegaTimeBonus;
        format = LocalisedFormat(170, L"+%d SECOND MEGA BONUS");
    } else {
        amount = mTimeBonus;
        format = LocalisedFormat(171, L"+%d SECOND BONUS");
    }
    amount = std::clamp(amount, -1000000, 1000000);
    TextNotifyEffect* effect = ShowQuestText(StrFormat(format.c_str(), amount));
    effect->mFont = FONT_HUGE;
    effect->mScale = DIALOG_HEADER_FONT_SCALE;
    const int width = FONT_HUGE != nullptr ? FONT_HUGE->StringWidth(effect->mText) : 0;
    const int screenWidth = gApp != nullptr ? gApp->mWidth : 0;
    // Text wider than the screen is shrunk by its excess: 1200 pixels on a screen of 1000 gives 1
    // - 200 / 1000 = 0.8. The floor of 0.1 keeps very long text from reaching a zero or negative
    // scale.
    if (screenWidth > 0 && width > screenWidth)
        effect->mScale = std::max(1.0f - static_cast<float>(width - screenWidth) / static_cast<float>(screenWidth), 0.1f);
    effect->mX = static_cast<float>(GetBoardCenterX());
    const int height = boardapp::ScreenHeight();
    const int fontHeight = FONT_HUGE != nullptr ? FONT_HUGE->GetHeight() : 0;
    // Turns pixels into units of a 1200-high screen: pixel 150 on a screen 600 high becomes 300. A
    // height of 0 leaves the effect's own position and avoids the division.
    if (height > 0) effect->mY = static_cast<float>((diglayout::TimeBonusTextY() - fontHeight / 2) * 1200 / height);

    // The clock runs on past 0:00 while the board comes to rest and while the
    // player reads the time-bonus offer; that overrun is owed to nobody, so a
    // bonus given at 0:00 counts in full from 0:00.
    DigGoal* goal = GetDigGoal();
    if (goal != nullptr) goal->mTimeBonus = std::min(goal->mTimeBonus, static_cast<float>(mTimeLimit) * 100);
    // The sum is made in 64 bits and clamped before it is narrowed, so a large stored limit cannot
    // overflow and a negative amount cannot take the limit below 0.
    mTimeLimit = static_cast<int>(std::clamp<long long>(static_cast<long long>(mTimeLimit) + amount, 0, 10000000));
    const int ticks = GetTicksLeft();
    mMaxTicksLeft = ticks;
    // More than 90 seconds left becomes the whole limit with nothing elapsed. A limit of 90 with
    // 3000 ticks gone and 60 seconds added leaves 12000 ticks, so the limit becomes 120; part of a
    // second is rounded up in the player's favour.
    if (ticks > kRebaseTicks) {
        mTimeLimit = (ticks + 99) / 100;
        if (goal != nullptr) goal->mTimeBonus = 0;
        mGameTicks = 0;
    } else {
        // Otherwise the limit returns to 90 and the elapsed time is set to match. A limit of 90
        // with 6000 ticks gone and 20 seconds added leaves 5000 ticks, stored as 90 seconds with
        // 4000 elapsed.
        mTimeLimit = kRebaseTicks / 100;
        const int elapsed = kRebaseTicks - std::max(ticks, 0);
        if (goal != nullptr) goal->mTimeBonus = static_cast<float>(elapsed);
        mGameTicks = elapsed;
    }
}

// ---------------------------------------------------------------------------
// Game over: the drill's death

void DigBoard::_GameOver(bool announce, bool forceGameOverText) {
    // The state is compared across the base call so that the death sound, losing music and smoke
    // start only on the call that really begins the game over. Repeated calls, or one the base
    // does not act on, stop at the test below.
    const int stateBefore = mGameOverState;
    TimeLimitBoard::_GameOver(announce, forceGameOverText);
    if (!mIsPerpetual || stateBefore != 0 || mGameOverState == 0) return;
    boardapp::PlaySound(SOUND_DIAMOND_MINE_DEATH, 0, 1.0, 0.0);
    if (gApp != nullptr && gApp->mQv3MusicInterface)
        gApp->mQv3MusicInterface->PlayMusic(MUSIC_DIAMOND_MINE_LOSE, false, -1, -1);
    if (mDrillAnim != nullptr) mDrillAnim->Play("DEATH", true);
    TriggerDrillDeathSmokeEffects();
}

void DigBoard::TriggerDrillDeathSmokeEffects() {
    if (mPostFXManager == nullptr) return;
    const int x = GetBoardX(), y = GetBoardY(), h = boardapp::ScreenHeight();
    const int middle = (y + 1024) / 2;
    struct Puff {
        int x, y;
        float scale, threshold;
    };
    // Two puffs on each side of the board, one below and one above the middle. The vertical
    // offsets are given for a height of 1200 and scaled, so 450 becomes 225 on a screen 600 high.
    const Puff puffs[4] = {
        {x - h / 16, middle + 175 * h / 1200, 5.0f, 0.3f},
        {x - h / 20, middle - 450 * h / 1200, 3.0f, 0.7f},
        {x + h / 16 + 1024, middle + 175 * h / 1200, 5.0f, 0.3f},
        {x - h / 20 + 1024, middle - 450 * h / 1200, 3.0f, 0.7f},
    };
    for (const Puff& puff : puffs) {
        Effect* effect = mPostFXManager->AllocEffect(Effect::TYPE_STEAM_TRAIL);
        effect->mX = static_cast<float>(puff.x);
        effect->mY = static_cast<float>(puff.y);
        effect->mScale = puff.scale;
        effect->mMinScale = 1.0f;
        effect->mMaxScale = 10.0f;
        effect->mValue[0] = puff.threshold;
        effect->mValue[1] = -0.002f;
        effect->mValue[2] = 0.95f;
        mPostFXManager->AddEffect(effect);
    }
}

// ---------------------------------------------------------------------------
// Gems pushed off the top come back in

bool DigBoard::TryingDroppedPieces(std::vector<Piece*>& pieces, int attempt) {
    DigGoal* goal = GetDigGoal();
    if (goal == nullptr) return true;
    int counters[kSize];
    // Each column starts at stored row 1, the row that returns first. The first new piece in a
    // column reads row 1, the second row 0, and further ones find a negative counter and stay as
    // they were dropped.
    std::fill(std::begin(counters), std::end(counters), 1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece* piece = pieces[i];
        // The cast turns a negative column into a huge number, so one comparison rejects both ends
        // of the range.
        if (static_cast<unsigned>(piece->mCol) >= kSize) continue;
        const int k = counters[piece->mCol]--;
        if (k < 0) continue;
        const DigGoal::ScrolledCell& entry = goal->mScrolledRowInfo[k][piece->mCol];
        // An entry with flags of -1 has nothing to restore, and a piece that already carries flags
        // keeps them.
        if (entry.mFlags == -1 || piece->mFlags != 0) continue;
        // Each further attempt frees one more piece from its stored look. At attempt 3 the pieces
        // 0 to 2 are free unless their entry has flags; from attempt 100 on, even flagged entries
        // are given up for pieces whose index is below the attempt number.
        const bool due = static_cast<int>(i) >= attempt;
        if (!(attempt < 100 ? due || entry.mFlags != 0 : due)) continue;
        piece->mFlags = entry.mFlags & (Piece::FLAME | Piece::HYPERCUBE | Piece::STAR);
        // A colour outside the seven (an empty cell's byte read back from a
        // saved game) imposes none.
        const bool gemColor = entry.mColor >= 0 && entry.mColor <= 6;
        // A hypercube without a valid gem colour gets -1, while any other entry with such a colour
        // leaves the piece the colour it was dropped with.
        if (gemColor || (entry.mFlags & Piece::HYPERCUBE) != 0) piece->mColor = gemColor ? entry.mColor : -1;
    }
    return true;
}

bool DigBoard::PiecesDropped(std::vector<Piece*>& pieces) {
    // When the base refuses the drop, the stored rows must stay as they are, because the same
    // entries are needed for the next try.
    if (!QuestBoard::PiecesDropped(pieces)) return false;
    if (DigGoal* goal = GetDigGoal())
        for (Piece* piece : pieces) {
            if (static_cast<unsigned>(piece->mCol) >= kSize) continue;
            // Moves the column's queue on by one for each piece that dropped. Row 0 has to be
            // copied to row 1 before it is cleared, or the gem still waiting there would be lost.
            goal->mScrolledRowInfo[1][piece->mCol] = goal->mScrolledRowInfo[0][piece->mCol];
            goal->mScrolledRowInfo[0][piece->mCol] = DigGoal::ScrolledCell{};
        }
    return true;
}

// The goal keeps plain pointers to the pieces scrolled off the top. They are cleared together with
// the map entry so that none is left pointing at a piece that is gone.
void DigBoard::RemoveFromPieceMap(int id) {
    Board::RemoveFromPieceMap(id);
    if (DigGoal* goal = GetDigGoal())
        for (Piece*& piece : goal->mScrolledOffRow)
            if (piece != nullptr && piece->mId == id) piece = nullptr;
}

void DigBoard::UpdateFalling() {
    Board::UpdateFalling();
    DigGoal* goal = GetDigGoal();
    // While the push-in curve runs, the tiles' falling speed is reset after each base step, so
    // gravity cannot build up on them. Tile ids that no longer lead to a piece are passed over.
    if (goal == nullptr || !boardapp::IsCurveRunning(goal->mPushInCurve)) return;
    for (const auto& [id, tile] : goal->mTiles)
        if (Piece* piece = GetPieceById(id)) piece->mFallVelocity = 0;
}

void DigBoard::DeletePiece(Piece* piece, bool tally) {
    // The goal can veto a removal by returning false, and the piece then stays. Without a goal, or
    // with a null piece, the call goes straight to the base.
    if (DigGoal* goal = GetDigGoal(); goal != nullptr && piece != nullptr && !goal->DeletePiece(piece, tally)) return;
    Board::DeletePiece(piece, tally);
}

// ---------------------------------------------------------------------------
// Hypermixers, idleness and autoplay

void DigBoard::SwapSucceeded(SwapData* swap) {
    QuestBoard::SwapSucceeded(swap);
    // The cooldown is measured in successful swaps, not in time: HypermixerDropped sets it to 10,
    // and after ten swaps it is 0 and WantHypermixerBottomCheck allows the check again. The test
    // for more than 0 keeps it from going below that.
    if (DigGoal* goal = GetDigGoal(); goal != nullptr && goal->mHypermixerCount > 0) --goal->mHypermixerCount;
}

void DigBoard::HypermixerDropped() {
    if (DigGoal* goal = GetDigGoal()) goal->mHypermixerCount = kHypermixerCooldown;
}

bool DigBoard::WantHypermixerBottomCheck() {
    DigGoal* goal = GetDigGoal();
    return goal == nullptr || goal->mHypermixerCount == 0;
}

bool DigBoard::WantFreezeAutoplay() {
    if (Board::WantFreezeAutoplay()) return true;
    DigGoal* goal = GetDigGoal();
    // Autoplay also pauses while the goal reports that a scroll is needed.
    return goal != nullptr && goal->CheckNeedScroll(true);
}

bool DigBoard::IsGameIdle() {
    DigGoal* goal = GetDigGoal();
    return goal != nullptr ? goal->IsGameIdle() : Board::IsGameIdle();
}

// ---------------------------------------------------------------------------
// Boosts

void DigBoard::CreateToolDialog() {
    DoDialog(kToolDialog, Localised(108, L"Time bonus"), Localised(2026, L"Add 20 seconds to the clock!"), 4);
}

// The 20 has to agree with the text of the tool dialog. Being at least 1, it bypasses both stored
// bonus amounts.
void DigBoard::UseTool() { DoTimeBonus(false, 20, false); }

void DigBoard::CreateSuperToolDialog() {
    DoDialog(kSuperToolDialog, Localised(2010, L"Digger"),
             Localised(2011, L"This boost digs through the bottom layer of the mine."), 5);
}

void DigBoard::UseSuperTool() {
    SetTutorialCleared(19, true);
    // Cells of the bottom row can be empty while gems fall: those are skipped.
    for (int col = 0; col < kSize; ++col)
        if (Piece* piece = mGrid[kSize - 1][col]; piece != nullptr) DeletePiece(piece, true);
}

void DigBoard::InitUI() {
    TimeLimitBoard::InitUI();
    if (mSuperToolButton != nullptr)
        mSuperToolButton->SetupCustomButton(IMAGE_BOOSTS_DIGGER, diglayout::SuperToolButtonX(),
                                            diglayout::SuperToolButtonY(), BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
    if (mToolButton != nullptr)
        mToolButton->SetupCustomButton(IMAGE_BOOSTS_TIMEBONUS, diglayout::ToolButtonX(), diglayout::ToolButtonY(),
                                       BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

// The tool buttons only get their positions and sizes again from the layout, keeping the images
// InitUI gave them; the menu button is set up in full.
void DigBoard::RefreshUI() {
    TimeLimitBoard::RefreshUI();
    if (mMenuButton != nullptr)
        mMenuButton->SetupCustomButton(IMAGE_INGAMEUI_DIAMOND_MINE_MENU_BUTTON_CLASSIC,
                                       boardapp::ImagePixelsX(IMAGE_INGAMEUI_DIAMOND_MINE_MENU_BUTTON_CLASSIC_ID),
                                       boardapp::ImagePixelsY(IMAGE_INGAMEUI_DIAMOND_MINE_MENU_BUTTON_CLASSIC_ID), -1,
                                       -1);
    if (mToolButton != nullptr)
        mToolButton->Resize(diglayout::ToolButtonX(), diglayout::ToolButtonY(), BOARD_UI_TOOL_WIDTH,
                            BOARD_UI_TOOL_HEIGHT);
    if (mSuperToolButton != nullptr)
        mSuperToolButton->Resize(diglayout::SuperToolButtonX(), diglayout::SuperToolButtonY(), BOARD_UI_TOOL_WIDTH,
                                 BOARD_UI_TOOL_HEIGHT);
}

// ---------------------------------------------------------------------------
// Content and music

void DigBoard::LoadContent(bool background) {
    static const char* const kGroups[] = {"GamePlay_UI_Dig", "GamePlayQuest_Dig", "DM_IP5"};
    if (gApp != nullptr) {
        // The last group in the list is loaded for tall screens only, so its place at the end
        // matters.
        const int groups = IsTallScreen() ? 3 : 2;
        for (int i = 0; i < groups; ++i) {
            if (background) gApp->LoadContentInBackground(kGroups[i]);
            else gApp->LoadContent(kGroups[i], true);
        }
    }
    // The drill is made once, and only by a foreground load. It is a copy owned by this board, so
    // playing DEATH here leaves the shared animation untouched. After a background load alone it
    // stays null, which is why its users test it.
    if (!background && mDrillAnim == nullptr && KELANIM_ANIMS_DRILL != nullptr) {
        mDrillAnim.reset(KELANIM_ANIMS_DRILL->Duplicate());
        boardapp::FitBoxAnimation(mDrillAnim.get());
        mDrillAnim->Play("IDLE", true);
    }
    TimeLimitBoard::LoadContent(background);
}

void DigBoard::UnloadContent() {
    TimeLimitBoard::UnloadContent();
    if (gApp == nullptr) return;
    for (const char* group : {"GamePlayQuest_Dig", "GamePlay_UI_Dig", "DM_IP5"}) gApp->UnloadContent(group, false);
}

void DigBoard::PlayMenuMusic() {
    // Nothing is played once a game over has begun, so the losing music started in _GameOver is
    // not replaced by the mode's theme.
    if (mGameOverState != 0 || gApp == nullptr || !gApp->mQv3MusicInterface) return;
    gApp->mQv3MusicInterface->PlayMusic(MUSIC_DIAMOND_MINE, true, 0, 200);
}

void DigBoard::UpdateCogsAnim() {
    // Steps the same animation as Update does, so calling both in one tick moves the drill on
    // twice.
    if (mDrillAnim != nullptr) mDrillAnim->Update();
}

// ---------------------------------------------------------------------------
// Geometry

int DigBoard::GetBoardX() { return DIG_BOARD_X; }

int DigBoard::GetBoardY() {
    DigGoal* goal = GetDigGoal();
    // The board's top moves with the goal's scroll, so a position taken from here holds only until
    // the offset changes and should be read afresh rather than stored.
    return DIG_BOARD_Y + (goal != nullptr ? goal->GetBoardScrollOffsetY() : 0);
}

int DigBoard::GetTimerYOffset() { return diglayout::TimerOffsetY() + BOARD_OFFSET_Y; }

void DigBoard::GetLightningZapOffset(int& left, int& top, int& right, int& bottom) {
    left = top = right = bottom = 0;
}

} // namespace Vilo
