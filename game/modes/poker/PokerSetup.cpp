// The Poker board's life around its rules: construction, the entry's
// configuration keys, content, the tool buttons and the super tool offer,
// the end-level dialog and the mode's fixed answers.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Image.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Points.h"
#include "game/board/Utils.h"
#include "game/menus/PokerEndLevelDialog.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "game/modes/poker/PokerLayout.h"
#include "game/modes/quest/ModeContent.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// The highest skull level: a Flush always wins and the need message names an existing hand.
constexpr int kTopSkullLevel = 5;

// A whole number of a key; false when it is not in the int range.
bool ReadNumber(const std::wstring& piece, int& out) {
    // wcstol reports overflow through errno but does not clear it on success, so an ERANGE left by
    // an earlier call would make a good number fail here.
    errno = 0;
    const long value = std::wcstol(piece.c_str(), nullptr, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE and the INT_MAX test refuses it;
    // where long has 32 bits, errno does. On refusal out keeps the caller's value. Text without
    // digits converts to 0 and counts as read, so an absent key gives 0 without a complaint.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// The slot's left edge is one kPokerCardStep per slot from the first card, and half a card is
// added on both axes. On a screen 600 high the scale is 2, so a cel 100 pixels wide adds 100 * 2 /
// 2 = 100 board units. A screen height of 0 or less gives scale 1 and avoids the division by zero.
TPoint<float> PokerCardCentre(int slot) {
    // Cel sizes in pixels become board units of a screen 1200 high.
    const float scale = boardapp::ScreenHeight() > 0 ? 1200.0f / static_cast<float>(boardapp::ScreenHeight()) : 1.0f;
    // Without the card image both sizes are 0 and the result is the card's top left corner.
    const float celW = IMAGE_CARDS_FRONT != nullptr ? static_cast<float>(IMAGE_CARDS_FRONT->GetCelWidth()) : 0;
    const float celH = IMAGE_CARDS_FRONT != nullptr ? static_cast<float>(IMAGE_CARDS_FRONT->GetCelHeight()) : 0;
    return {static_cast<float>(POKER_CARDS_X + kPokerCardStep * slot) + celW * scale / 2,
            static_cast<float>(POKER_CARDS_Y + POKER_CARDS_Y_SHIFT) + celH * scale / 2};
}

PokerBoard::PokerBoard() {
    // NewGame turns this flag into the looping hint curve. Without a profile there is no hint.
    const Profile* profile = boardapp::CurrentProfile();
    mFirstPlayHint = profile != nullptr && profile->GetLiveStats()[40] == 0;
}

PokerBoard::~PokerBoard() { ReleaseCoinSound(); }

// Puts a card back to blank with the kind the caller names. Both effects are dropped and both
// curves held at 0, so that no flip or deal of an earlier game runs on. NewGame and LoadContent
// use it for the whole hand.
void PokerBoard::ResetCard(PokerCard& card, int kind) {
    card.mColor = card.mAltColor = PokerCard::kEmpty;
    card.mKind = kind;
    card.mBonus = 0;
    card.mEffect.reset();
    card.mEffect2.reset();
    card.mFlipCurve.SetConstant(0);
    card.mDealCurve.SetConstant(0);
}

// ---------------------------------------------------------------------------
// Configuration and a new game

void PokerBoard::ReadConfiguration() {
    // The title serves just to name the entry in the log messages below.
    const std::string title = WStringToString(GetParam("Title"));
    const auto complain = [&](const std::string& key, const std::string& what) {
        hostkit::log::Write(hostkit::log::Stream::Err, "Poker entry '" + title + "', key " + key + ": " + what);
    };
    // A number beyond the int range reads as absent.
    const auto readInt = [&](const std::string& key) {
        // ReadNumber writes nothing when it refuses a number, so this 0 is what the key then reads
        // as.
        int value = 0;
        if (!ReadNumber(GetParam(key), value)) complain(key, "out of range, reads 0");
        return value;
    };
    mStartingMoney = readInt("StartingMoney");
    mGoal = readInt("Goal");
    // Both counters start from the one key; reading it at each new game also refills the hands
    // left.
    mHandsLeft = mStartingHands = readInt("Hands");
    mFlameBonus = readInt("FlameBonus");
    mStarBonus = readInt("StarBonus");
    mSuperBonus = readInt("SuperBonus");
    mSkullMax = readInt("SkullMax");
    // A SkullMax of 9 is reported and becomes 5, and -2 becomes 0.
    if (mSkullMax < 0 || mSkullMax > kTopSkullLevel) {
        complain("SkullMax", "kept to 0..5");
        mSkullMax = std::clamp(mSkullMax, 0, kTopSkullLevel);
    }
    // Each list holds one value per hand: a value that is no number (or out
    // of range, or not finite) reads as 0, a short list is padded with 0 and
    // a long one cut.
    const auto readList = [&](const std::string& key, auto& list) {
        // The generic parameter lets one lambda fill lists whatever their element type.
        list.clear();
        Utils::SplitAndConvertStr(GetParam(key), list, L',', false, -1);
        // With "10,20,30" the size is 3: the log gets a line and resize appends four zeros. After
        // this each list has exactly kHands entries and can be indexed by hand without a size
        // check.
        if (list.size() != static_cast<size_t>(kHands)) {
            complain(key, "holds " + std::to_string(list.size()) + " values, not 7");
            list.resize(kHands);
        }
    };
    readList("HandValues", mHandValues);
    readList("HandBuster", mHandBuster);
    readList("HandCountdown", mHandCountdown);
}

void PokerBoard::NewGame(bool keepBackground) {
    // Comes first because the starting money used further down is read here.
    ReadConfiguration();
    mChipSoundDelay = 0;
    mCardCount = 0;
    for (CurvedVal* curve : {&mHandCurve, &mCoinFlipCurve, &mCoinResultCurve, &mBustCurve, &mSkullBarShowCurve})
        curve->SetConstant(0);
    mSkullBarTarget = mSkullBarShown = 0;
    mSkullProgress = 0;
    for (PokerCard& card : mCards) ResetCard(card, PokerCard::kNone);
    mStarMoveId = mFlameMoveId = -1;
    mFlameCount = mStarCount = 0;
    mSkullLevel = -1;
    mCurHand = -1;
    mLightPhase = 0;
    mHandsPlayed = mSkullsAppeared = mSkullsBusted = mBestHandPoints = 0;
    mBustPending = mSkullTutorialPending = mCoinFlipping = false;
    mCoinArmed = true;
    std::fill(std::begin(mHandCounts), std::end(mHandCounts), 0);
    ReleaseCoinSound();
    // In Wrap mode the curve starts over at its end, so the first-play hint keeps cycling.
    // Otherwise the curve rests at -1, apart from the 0 at which the other curves rest.
    if (mFirstPlayHint) {
        StartCurve(mHintCurve, 340);
        mHintCurve.mMode = CurvedVal::Wrap;
    } else {
        mHintCurve.SetConstant(-1);
    }
    // The base sets up the board after the Poker state is cleared, so whatever it calls on this
    // object meets blank cards and zero counters, not those of the previous game.
    QuestBoard::NewGame(keepBackground);
    // A new game starts with the configured money, shown at once: the chips
    // only rattle for winnings. A loaded game keeps its own.
    if (!mGameLoaded) mPoints = mDispPoints = mStartingMoney;
    if (gApp != nullptr && gApp->mMetrics != nullptr)
        gApp->mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
}

void PokerBoard::Init() {
    // Set ahead of the base call so that the base initialisation already sees the main variant's
    // interface kind.
    if (IsMainVariant()) mUIKind = 1;
    QuestBoard::Init();
    // Has to follow the base call, which sets this flag to true.
    mScoreShowsTarget = false;
}

// ---------------------------------------------------------------------------
// Controls

void PokerBoard::InitUI() {
    // The base goes first, and the Poker pictures and places are then laid over the buttons that
    // exist. A button that was not made is skipped.
    QuestBoard::InitUI();
    if (mSuperToolButton != nullptr)
        mSuperToolButton->SetupCustomButton(IMAGE_BOOSTS_WILDCARD, POKERBOARD_UI_SUPERTOOL_BTN_X,
                                            POKERBOARD_UI_SUPERTOOL_BTN_Y, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
    if (mToolButton != nullptr)
        mToolButton->SetupCustomButton(IMAGE_BOOSTS_SHUFFLE, POKERBOARD_UI_TOOL_BTN_X, POKERBOARD_UI_TOOL_BTN_Y,
                                       BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void PokerBoard::RefreshUI() {
    QuestBoard::RefreshUI();
    // The menu button's shift grows with the screen. At a height of 768 it is 768 / 200 = 3 pixels
    // right and 768 * 61 / 1200 = 39 pixels down. The multiplication must come before the
    // division: in integers 61 / 1200 is 0.
    const int h = boardapp::ScreenHeight();
    if (mMenuButton != nullptr)
        mMenuButton->SetupCustomButton(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC,
                                       boardapp::ImagePixelsX(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC_ID) + h / 200,
                                       boardapp::ImagePixelsY(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC_ID) + h * 61 / 1200,
                                       -1, -1);
    // Placed again after the base refresh, with the same constants as InitUI for the two tools.
    // The hint button gets its Poker place here.
    for (auto [button, x, y] :
         {std::tuple{mHintButton, POKERBOARD_UI_BOOSTHINT_BTN_X, POKERBOARD_UI_BOOSTHINT_BTN_Y},
          std::tuple{mToolButton, POKERBOARD_UI_TOOL_BTN_X, POKERBOARD_UI_TOOL_BTN_Y},
          std::tuple{mSuperToolButton, POKERBOARD_UI_SUPERTOOL_BTN_X, POKERBOARD_UI_SUPERTOOL_BTN_Y}})
        if (button != nullptr) button->Resize(x, y, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void PokerBoard::CreateSuperToolDialog() {
    DoDialog(68, Localised(2020, L"Wild Card"), Localised(2021, L"Adds a wild card to your hand!"), 5);
}

// Unlike QuestBoard's version this asks no goal first and gives the dialog a fixed name. The
// application is checked before the dialog is created, so none is left without a place to go.
void PokerBoard::DoEndLevelDialog() {
    if (gApp == nullptr) return;
    auto* dialog = new PokerEndLevelDialog(this);
    mEndLevelDialog = dialog;
    dialog->SetQuestName(L"Poker");
    gApp->AddDialog(EndLevelDialog::kDialogId, dialog);
    if (gApp->mWidgetManager != nullptr) gApp->mWidgetManager->BringToFront(dialog);
}

// ---------------------------------------------------------------------------
// Content, music and the scene

void PokerBoard::LoadContent(bool background) {
    // The Poker group is loaded with false whatever the caller asked for, because the code below
    // works on loaded effects straight away.
    if (gApp != nullptr) {
        gApp->LoadContent("GamePlay_UI_Normal", background);
        gApp->LoadContent("GamePlayQuest_Poker", false);
        if (Board::IsTallScreen()) gApp->UnloadContent("IP5_UI", false);
    }
    mCoinSound = nullptr;
    // The flag is set on the shared effects themselves, so it holds for their other users too.
    for (PIEffect* effect : {PIEFFECT_DISCOBALL, PIEFFECT_STARBURST})
        if (effect != nullptr) effect->mEmitAfterTimeline = true;
    for (PokerCard& card : mCards) ResetCard(card, PokerCard::kNone);
    if (mPointsManager != nullptr) mPointsManager->mOverlayPriority = 2;
    // The current text is the fallback and the result is written back over it. Names take the text
    // ids 588 to 594 and descriptions, two per hand, 5022 to 5035. Loading content again passes
    // the text stored last time as the fallback.
    for (int i = 0; i < kHands; ++i) PokerHandNames[i] = Localised(588 + i, PokerHandNames[i].c_str());
    for (int i = 0; i < 2 * kHands; ++i) HandDescriptions[i] = Localised(5022 + i, HandDescriptions[i].c_str());
    QuestBoard::LoadContent(background);

    // The skull bar fits its emitters to its own picture: a definition of its
    // own, as the board's level bar reshapes the shared one every update.
    mSkullBarEffect.reset(PIEFFECT_LEVELBAR != nullptr ? PIEFFECT_LEVELBAR->DuplicateWithOwnDefinition() : nullptr);
    // Without the level bar effect there is no copy, and the board goes without a skull bar
    // effect.
    if (mSkullBarEffect != nullptr) {
        PIEffect& bar = *mSkullBarEffect;
        bar.mEmitAfterTimeline = true;
        bar.mNoAccelDraw = true;
        // Image offsets are in units of a screen 1200 high and the transform's last column is a
        // shift in pixels: an offset of 300 on a screen 800 high becomes 300 * 800 / 1200 = 200.
        const float h = static_cast<float>(boardapp::ScreenHeight());
        bar.mEffectTransform = IdentityMatrix3();
        bar.mEffectTransform.m[0][2] = ImgXOfs(IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND_ID) * h / 1200;
        bar.mEffectTransform.m[1][2] =
            (ImgYOfs(IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND_ID) + static_cast<float>(POKER_SKULL_BAR_Y_SHIFT)) * h /
            1200;
        // Without the background picture there is no size to fit to, and the copied shapes stay as
        // they are.
        if (const Image* back = IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND)
            Utils::FitEmitterShapes(bar, static_cast<float>(back->GetWidth()), static_cast<float>(back->GetHeight()));
    }
}

void PokerBoard::UnloadContent() {
    // The two groups go in the reverse of their loading order, ahead of the base class's own
    // content.
    if (gApp != nullptr) {
        if (Board::IsTallScreen()) gApp->UnloadContent("IP5_UI", false);
        gApp->UnloadContent("GamePlayQuest_Poker", false);
        gApp->UnloadContent("GamePlay_UI_Normal", false);
    }
    QuestBoard::UnloadContent();
}

void PokerBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_POKER, true, 0, 200);
}

// Poker has one backdrop: the step is ignored, and the goal is not asked as it is in
// QuestBoard::SetupBackground.
void PokerBoard::SetupBackground(int) {
    SetBackground(L"images\\1536\\backgrounds\\lantern_plants_world\\lantern_plants_world.kam");
}

} // namespace Vilo
