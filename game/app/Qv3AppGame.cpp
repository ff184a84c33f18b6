// Starting games: the mode starters, the resume offer, setting a game up
// with its help the first time, the interstitial timers, and the end of a
// game with its continue offer.

#include "framework/app/WidgetManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BinauralManager.h"
#include "game/board/Board.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/EndGameMenu.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/classic/ClassicBoard.h"
#include "game/modes/diamondmine/DigBoard.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/lightning/SpeedBoard.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/quest/TimeLimitBoard.h"
#include "game/modes/zen/ZenBoard.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/services/AdMobController.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/pellin/PellinManager.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

namespace {

// The board of a configuration entry's "Challenge" value (upper-cased), or
// null when it names none. Modes whose own board is not part of the game yet
// run on the board core.
std::unique_ptr<Board> NewChallengeBoard(const std::wstring& challenge) {
    // The comparison is exact, so the caller has to pass the name in capitals, as DoNewConfigGame
    // does through Upper. Butterflies is accepted in two spellings.
    if (challenge == L"INFERNO") return std::make_unique<InfernoBoard>();
    if (challenge == L"BUTTERFLIES" || challenge == L"BUTTERFLY") return std::make_unique<ButterflyBoard>();
    if (challenge == L"TIME LIMIT") return std::make_unique<TimeLimitBoard>();
    if (challenge == L"NO LOSE") return std::make_unique<NoLoseBoard>();
    if (challenge == L"POKER") return std::make_unique<PokerBoard>();
    if (challenge == L"DIG") return std::make_unique<DigBoard>();
    return nullptr;
}

} // namespace

void RewardAdShown(bool) {
    // This is a free function, so it reaches the ad controller through gApp and does nothing when
    // either is absent.
    if (gApp != nullptr && gApp->mAdController != nullptr) gApp->mAdController->ResumeSSRewardedVideo(true);
}

void Qv3App::SendMusicEvents(const ViloString& track) {
    if (mCustomMusicInterface == nullptr) return;
    // The fade is queued ahead of the new track, so the old music is told to leave before the next
    // one is told to start.
    mCustomMusicInterface->QueueEvent(L"FadeOut", L"", false);
    mCustomMusicInterface->QueueEvent(L"Play", track, false);
}

void Qv3App::RemoveBoard() {
    if (mBoard == nullptr) return;
    // The board leaves its parent before it is deleted; otherwise the widget tree would keep a
    // pointer to freed memory.
    if (mBoard->mParent != nullptr) mBoard->mParent->RemoveWidget(mBoard);
    delete mBoard;
    mBoard = nullptr;
    // No mode has the number -1, so AwardBonusTime cannot mistake a removed board for a current
    // one.
    mBoardGameMode = -1;
}

// Takes over the board and keeps it as a raw pointer until RemoveBoard deletes it. The starters
// call RemoveBoard first, because overwriting mBoard here would leak the previous board. mGameMode
// must already hold the new mode, since it is copied as the board's own.
void Qv3App::SetUpBoard(std::unique_ptr<Board> board, const std::map<std::string, std::wstring>* params) {
    mBoard = board.release();
    mBoardGameMode = mGameMode;
    mBoard->Resize(0, 0, mWidth, mHeight);
    // Size and parameters are in place before Init, so that Init can rely on both.
    if (params != nullptr) mBoard->mParams = *params;
    mBoard->Init();
}

// The file a configuration was read from, for messages.
std::string Qv3App::ConfigFileName(const QuestDataParser* config) const {
    // The parser is recognised by its address. The null test keeps a missing parser from matching
    // a secret or speed configuration that is itself unset.
    if (config != nullptr && config == mSecretConfig.get()) return "properties\\secret.cfg";
    if (config != nullptr && config == mSpeedConfig.get()) return "properties\\speed.cfg";
    return "properties\\quest.cfg";
}

const QuestData* Qv3App::ConfigEntry(const QuestDataParser* config, int entry) {
    // The returned pointer leads into the parser's vector and holds only while that vector is
    // unchanged. With four entries, 0 to 3 are valid; 4, -1 or a missing parser brings the message
    // and null.
    if (config != nullptr && entry >= 0 && entry < static_cast<int>(config->mQuestDataVector.size()))
        return &config->mQuestDataVector[static_cast<size_t>(entry)];
    Popup("The configuration file " + ConfigFileName(config) + " has no entry " + std::to_string(entry));
    return nullptr;
}

void Qv3App::DoNewGame(int gameMode) {
    // Set before any starter runs, because SetUpBoard, StartSetupGame and the ad timer all read
    // it.
    mGameMode = gameMode;
    switch (gameMode) {
    case 0: DoNewClassicGame(); break;
    case 1: DoNewZenGame(); break;
    // The entry numbers follow the order of the secret configuration and not that of the modes:
    // modes 2, 3, 5 and 6 use entries 3, 1, 2 and 0. Reordering that file would start the wrong
    // games.
    case 2: DoNewConfigGame(3, mSecretConfig.get(), true); break;
    case 3: DoNewConfigGame(1, mSecretConfig.get(), true); break;
    case 4: DoNewSpeedGame(0); break;
    case 5: DoNewConfigGame(2, mSecretConfig.get(), true); break;
    case 6: DoNewConfigGame(0, mSecretConfig.get(), true); break;
    default: break;
    }
}

void Qv3App::DoNewClassicGame() {
    RemoveBoard();
    SetUpBoard(std::make_unique<ClassicBoard>(), nullptr);
    // The board has to exist before the check, since it is the board that knows about its saved
    // game. When the resume dialog opens, setup is left to the player's answer.
    if (!DoSavedGameCheck()) StartSetupGame(true);
}

void Qv3App::DoNewZenGame() {
    // Zen uses no configuration entry, so no quest index applies.
    mCurrentQuestIndex = -1;
    RemoveBoard();
    SendMusicEvents(L"Zen");
    if (mBinauralManager == nullptr) mBinauralManager = std::make_unique<BinauralManager>();
    SetUpBoard(std::make_unique<ZenBoard>(), nullptr);
    // Zen goes straight to setup without the resume question, and StartSetupGame in turn spares
    // its saved game.
    StartSetupGame(true);
}

void Qv3App::DoNewSpeedGame(int entry) {
    const QuestData* data = ConfigEntry(mSpeedConfig.get(), entry);
    // The entry is checked before RemoveBoard, so a bad one leaves the present board standing.
    if (data == nullptr) return;
    mCurrentQuestIndex = entry;
    RemoveBoard();
    SetUpBoard(std::make_unique<SpeedBoard>(), &data->mParams);
    if (!DoSavedGameCheck()) StartSetupGame(true);
}

void Qv3App::DoNewConfigGame(int entry, QuestDataParser* config, bool mainMode) {
    const QuestData* data = ConfigEntry(config, entry);
    if (data == nullptr) return;
    auto found = data->mParams.find("Challenge");
    // An entry without a "Challenge" value gives an empty name, which matches no board and ends in
    // the message below.
    const std::wstring challenge = Upper(found != data->mParams.end() ? found->second : L"");
    // The new board is made while the old one still stands, so an unknown name returns without
    // having removed anything.
    std::unique_ptr<Board> board = NewChallengeBoard(challenge);
    if (board == nullptr) {
        Popup("The entry " + std::to_string(entry) + " of the configuration file " + ConfigFileName(config) +
              " names no game board");
        return;
    }
    mCurrentQuestIndex = entry;
    RetireSecretMenu();
    RemoveBoard();
    // The Inferno art is loaded before SetUpBoard runs the board's Init.
    if (challenge == L"INFERNO") LoadContent("GamePlayQuest_Inferno", false);
    if (auto* quest = dynamic_cast<QuestBoard*>(board.get())) {
        // Main modes get ids shifted by 1000, so entry 2 is 1002 as a main mode and 2 as a quest,
        // and the two stay distinct. The id is set before SetUpBoard, so it is known by the time
        // Init runs.
        quest->mQuestId = mainMode ? entry + 1000 : entry;
        quest->mIsPerpetual = mainMode;
    }
    SetUpBoard(std::move(board), &data->mParams);
    if (!DoSavedGameCheck()) StartSetupGame(true);
}

// A true result means that the dialog is open and the caller must not start the game itself.
bool Qv3App::DoSavedGameCheck() {
    if (mBoard == nullptr || !mBoard->HasSavedGame()) return false;
    Qv3Dialog* dialog = DoDialog(20, true, Localised(3643, L"RESUME GAME?"),
                                 Localised(3184, L"Resume a saved game or start a new one? Your saved game will be lost "
                                                 L"if you start a new one."),
                                 L"", 2, 3, 3);
    // PlaySample and PlayVoice return at once while this is set, so building and focusing the
    // dialog makes no sound. Any new early return further down would have to clear it again.
    mSoundsSuppressed = true;
    auto* resume = dynamic_cast<Qv3Button*>(dialog->mFirstButton);
    auto* fresh = dynamic_cast<Qv3Button*>(dialog->mSecondButton);
    if (resume != nullptr) {
        resume->SetLabel(Localised(3185, L"RESUME GAME"));
        resume->SetType(5);
    }
    if (fresh != nullptr) {
        fresh->SetLabel(Localised(3186, L"NEW GAME"));
        fresh->SetType(3);
        fresh->SetDisabled(false);
    }
    auto* cancel = new Qv3Button(1002, dialog, 4, false);
    cancel->SetLabel(Localised(3187, L"CANCEL"));
    dialog->AddButton(cancel);
    dialog->SetButtonPosition(resume, 2);
    dialog->SetButtonPosition(cancel, 0);
    // The width is fixed before SizeToContent, which fits the dialog to its content with all three
    // buttons present.
    dialog->mWidth = RESUME_DIALOG_WIDTH;
    dialog->SizeToContent();
    if (dialog->mCloseButton != nullptr) dialog->mCloseButton->mId = 1002; // closing answers CANCEL
    mWidgetManager->SetFocus(dialog);
    mSoundsSuppressed = false;
    return true;
}

void Qv3App::StartSetupGame(bool newGame) {
    // The board's own steps are skipped when it has gone meanwhile.
    if (mAdController != nullptr) {
        // A player who bought the ad removal has ads disabled before the interstitial and banner
        // are asked for.
        if (gAppNoAdPurchased) mAdController->DisableAd(true);
        mAdController->ShowInterstitial("GameStart_IronSource", "GameOver_IronSource", nullptr);
        mAdController->ShowBanner(-1);
    }
    if (newGame) {
        // A new game begins with fresh continue rounds and a new metrics session, while a resumed
        // one loads its stored metrics.
        mContinueRounds = 0;
        if (mMetrics != nullptr)
            mMetrics->GetGameModeSessionId(mGameMode, static_cast<int64_t>(hostkit::clock::WallSeconds()));
    } else if (mMetrics != nullptr) {
        mMetrics->LoadMetrics();
    }
    // Comes after the metrics are loaded, so that the start time is now for a resumed game too.
    if (mMetrics != nullptr) mMetrics->mGameStartTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
    mGameOver = false;
    StartAdTimer();
    if (newGame) {
        if (mRewardedVideoController != nullptr) mRewardedVideoController->ResetContinues();
        // Choosing a new game gives up the old save. A resumed game keeps its save, and so does
        // Zen, whose starter never asks about one.
        if (mGameMode != ZenBoard::kGameMode && mBoard != nullptr) mBoard->DeleteSavedGame();
    }
    if (mBoard != nullptr) SendMusicEvents(UTF8StringToViloString(mBoard->GetMusicName()));

    const int tutorial = GetTutorialFlagsForMode(mGameMode);
    bool showHelp = !HasClearedTutorial(tutorial);
    if (mGameMode == DigBoard::kGameMode && showHelp) mDigTutorialPending = true;
    auto* help = dynamic_cast<HelpDialog*>(mInterfaceWidgets[kHelpDialogSlot]);
    // With uncleared help the method stops at the help screen: the board is neither added to the
    // widget tree nor started, and mGameSetUp is not set here. If the dialog does not exist, play
    // starts directly.
    if (showHelp && help != nullptr) {
        help->SetMode(tutorial, true);
        help->SetHelpDialogState(0);
        GoToInterfaceState(18, false);
        help->Transition_SlideThenFadeIn();
        help->AllowSlideIn(true, nullptr);
    } else {
        mShowBackgroundSlot = false;
        if (mBoard != nullptr) {
            mWidgetManager->AddWidget(mBoard);
            mWidgetManager->SetFocus(mBoard);
        }
        GoToInterfaceState(21, false);
        ++mGamesThisRun;
        // Counts repeats, not games: three starts of the same mode in a row give 0, 1 and 2 if
        // another mode came before. It must be worked out before mLastStartedMode is overwritten.
        mSameModeStreak = mLastStartedMode == mGameMode ? mSameModeStreak + 1 : 0;
        mLastStartedMode = mGameMode;
        if (mBoard != nullptr) {
            mBoard->NewGame(false);
            if (auto* zen = dynamic_cast<ZenBoard*>(mBoard); zen != nullptr && mGameMode == ZenBoard::kGameMode) {
                zen->LoadAffirmations();
                zen->LoadAmbientSound();
                zen->PlayZenNoise();
            }
            // The outgoing menu drops its link to a slide dialog before the board takes its place
            // as the current sliding menu.
            if (Qv3Widget::mCurrentSlidingMenu != nullptr) Qv3Widget::mCurrentSlidingMenu->mSlideDialog = nullptr;
            Qv3Widget::mCurrentSlidingMenu = mBoard;
            // Nothing else lets the board's show curve run: without this it
            // would stay in its showing state, disabled to touches.
            mBoard->AllowSlideIn(true, nullptr);
        }
        // From here on LostFocus saves and pauses the game, and GotFocus may unpause it.
        mGameSetUp = true;
    }
    ClearUpdateBacklog(false);
}

void Qv3App::StartAdTimer() {
    struct TimerOfMode {
        int behaviorIndex; // -1: the mode asks for no interstitial interval
        int defaultSeconds;
        int timerId;
    };
    // Rows are indexed by game mode, so their order must follow the mode numbers; mode 2, for
    // example, reads behaviour index 5 and uses timer 3.
    static const TimerOfMode kTimers[] = {{0, 180, 0}, {1, 240, 1}, {5, 180, 3}, {2, 120, 4},
                                          {3, 120, 2}, {-1, -1, 6}, {4, 120, 5}};
    const TimerOfMode timer = mGameMode >= 0 && mGameMode < 7 ? kTimers[mGameMode] : TimerOfMode{-1, -1, 6};
    int interval = mBehaviorControl->GetNoMonInterval(mInstallTime, false);
    // A positive interval from GetNoMonInterval wins, then a positive one set for the mode, then
    // the default. If both are 0 in mode 1, timer 1 starts with 240 seconds. Mode 5 has no
    // interval of its own, so it ends at -1 unless the first source gives one.
    if (interval <= 0) {
        const int modeInterval = timer.behaviorIndex >= 0 ? mBehaviorControl->GetInterstitialInterval(timer.behaviorIndex) : -1;
        interval = modeInterval > 0 ? modeInterval : timer.defaultSeconds;
    }
    if (mAdController != nullptr) mAdController->StartTimer(timer.timerId, interval);
}

int Qv3App::GetTutorialFlagsForMode(int gameMode) {
    // Indexed by game mode, so mode 3 gives tutorial 17. A mode outside 0 to 6 gives 0, the same
    // value as mode 1.
    static const int kTutorials[] = {21, 0, 22, 17, 10, 20, 18};
    return gameMode >= 0 && gameMode < 7 ? kTutorials[gameMode] : 0;
}

bool Qv3App::HasClearedTutorial(int tutorial) {
    // Bit 19 marks every tutorial as cleared.
    return mProfile != nullptr && (mProfile->HasClearedTutorial(tutorial) || mProfile->HasClearedTutorial(19));
}

void Qv3App::DoHelpDialog(int helpMode, int helpState) {
    auto* help = dynamic_cast<HelpDialog*>(mInterfaceWidgets[kHelpDialogSlot]);
    if (help == nullptr) return;
    help->SetMode(helpMode, true);
    help->SetHelpDialogState(helpState);
    GoToInterfaceState(18, false);
    // Only state 0 begins the slide-in here, with the same two calls in the same order as in
    // StartSetupGame.
    if (helpState == 0) {
        help->Transition_SlideThenFadeIn();
        help->AllowSlideIn(true, nullptr);
    }
}

void Qv3App::DoEndGameMenu(int gameMode) {
    // The continue offer comes first and needs continues left, an eligible player and an ad source
    // that is ready. Zen never gets it.
    if (mGameMode != ZenBoard::kGameMode && mRewardedVideoController != nullptr && mAdController != nullptr &&
        mRewardedVideoController->ContinuesAvailable() && mAdController->IsEligibleForContinue() &&
        (mRewardedVideoController->IsRVAdAvailable() || PellinManager::Ready())) {
        DoDigBoardGameOverIAPDialog(0);
        // Leaves before the score is submitted, because a game that may still go on has no final
        // score.
        return;
    }
    if (mBoard != nullptr) mBoard->SubmitHighscore();
    auto* menu = dynamic_cast<EndGameMenu*>(mInterfaceWidgets[kEndGameMenuSlot]);
    // The menu learns its mode before the state change shows it, and takes its figures from the
    // board after the score was submitted.
    if (menu != nullptr) menu->SetMode(gameMode);
    GoToInterfaceState(3, false);
    if (menu != nullptr) menu->GetStatsFromBoard(mBoard);
}

Qv3Dialog* Qv3App::DoDigBoardGameOverIAPDialog(int) {
    struct OfferText {
        int id;
        const wchar_t* text;
    };
    const int seconds = AdMobController::kContinueRewardSeconds;
    // Owners of the ad removal are asked simply whether to continue; the others are offered an ad
    // in exchange. The same flag picks the first button's label further down.
    const bool owned = gAppNoAdPurchased;
    OfferText text;
    Image* picture = nullptr;
    switch (mGameMode) {
    case 0:
    case 6:
        text = owned ? OfferText{5087, L"Shuffle the board and keep playing?"}
                     : OfferText{5085, L"View an ad to shuffle the board and keep playing."};
        picture = IMAGE_DM_BONUS_BTN_SHUFFLE;
        break;
    case 5:
        text = owned ? OfferText{5087, L"Shuffle the board and keep playing?"}
                     : OfferText{2047, L"View an ad and continue fighting the Ice Storm!"};
        picture = IMAGE_DM_BONUS_BTN_SHUFFLE;
        break;
    case 3:
        text = owned ? OfferText{5086, L"Rescue the butterfly and keep playing?"}
                     : OfferText{5084, L"View an ad to rescue the butterfly and keep playing."};
        picture = IMAGE_DM_BONUS_BTN_BUTTERFLY;
        break;
    default:
        // Serves the timed modes 2 and 4, and any mode not listed above, which then gets no
        // picture.
        text = owned ? OfferText{5068, L"Keep playing for %d extra seconds?"}
                     : OfferText{5069, L"View an ad and earn %d extra seconds on the game timer."};
        if (mGameMode == 2 || mGameMode == 4) picture = IMAGE_DM_BONUS_BTN_TIME_30;
        break;
    }
    const ViloString lines =
        text.id == 5068 || text.id == 5069 ? StrFormat(LocalisedFormat(text.id, text.text).c_str(), seconds)
                                           : Localised(text.id, text.text);
    Qv3Dialog* dialog = DoDialog(53, true, Localised(5066, L"CONTINUE?"), lines, L"", 2, 3, 4);
    auto* first = dynamic_cast<Qv3Button*>(dialog->mFirstButton);
    if (first != nullptr) first->SetLabel(owned ? Localised(5067, L"CONTINUE") : Localised(5073, L"WATCH AN AD"));
    if (auto* second = dynamic_cast<Qv3Button*>(dialog->mSecondButton))
        second->SetLabel(Localised(5074, L"NO THANKS"));
    if (picture != nullptr) {
        dialog->SetDecorImages({picture}, -0.25f);
    }
    dialog->SetButtonPosition(first, 1);
    mContinueOffered = true;
    return dialog;
}

void Qv3App::AwardBonusTime(int seconds) {
    // A continue that arrives for a board that is gone, or was made for
    // another mode, is dropped.
    if (mBoard == nullptr || mBoardGameMode != mGameMode) return;
    // Each mode continues in its own way, and only modes 2 and 4 make use of the seconds. The
    // casts guard the calls that exist on one board type alone.
    switch (mGameMode) {
    case 0: mBoard->Scramble(3); break;
    case 2:
        if (auto* dig = dynamic_cast<DigBoard*>(mBoard)) dig->DoTimeBonus(false, seconds, false);
        break;
    case 3: mBoard->ManualExplosion(); break;
    case 4:
        if (auto* lightning = dynamic_cast<SpeedBoard*>(mBoard)) lightning->AddBonusTime(seconds);
        break;
    case 5:
        if (auto* iceStorm = dynamic_cast<InfernoBoard*>(mBoard)) iceStorm->ContinueGameScramble();
        break;
    case 6:
        if (auto* poker = dynamic_cast<PokerBoard*>(mBoard)) poker->ContinueGameScramble();
        break;
    default: break;
    }
}

void Qv3App::GoBackToGame() {
    // Unpauses the board before returning to state 21, the state of play.
    if (mBoard != nullptr) mBoard->Unpause();
    GoToInterfaceState(21, false);
}

} // namespace Vilo
