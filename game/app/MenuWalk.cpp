#include "game/app/MenuWalk.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <tuple>

#include <nlohmann/json.hpp>

#include "framework/app/Dialog.h"
#include "framework/foundation/Common.h"
#include "game/app/BoardReading.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Piece.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/PauseMenu.h"
#include "game/ui/CrystalBall.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/services/AgeGateView.h"
#include "game/services/AgeGateViewController.h"
#include "game/services/StoreMenu.h"
#include "game/services/Wendrel.h"
#include "game/ui/Qv3Dialog.h"
#include "hostkit/events/Events.h"
#include "hostkit/gamecenter/Screens.h"
#include "hostkit/host/Mode.h"
#include "hostkit/store/PurchaseSheet.h"
#include "hostkit/ui/Alert.h"
#include "hostkit/ui/OptionList.h"
#include "hostkit/ui/Prompt.h"
#include "hostkit/ui/Render.h"
#include "hostkit/ui/SystemPanel.h"
#include "hostkit/web/Web.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/UlqConsentUI.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"

namespace Vilo {

namespace {

// The interface states and panel slots the walk passes through.
constexpr int kMainMenuState = 1, kEndGameState = 3, kBadgeState = 4, kNewPlayerState = 9, kPauseState = 16,
              kHelpState = 18, kStoreState = 19, kInGameState = 21;
// The dialogs that offer to play on past the end (the continue, a scramble
// when no move is left, a time bonus when the time is up): the walk, out to
// reach the end, declines them.
constexpr int kGoOnOffers[] = {53, 70, 73};
constexpr int kClassicGame = 0, kZenGame = 1, kButterfliesGame = 3, kLightningGame = 4, kIceStormGame = 5;
// Update steps the walk leaves after each click and after each drag (the
// next drag waits for the board to come to rest besides), and between the
// events of a click or a drag.
constexpr int kAfterClick = 60, kAfterDrag = 10, kBetweenEvents = 3;
// Update steps without an action after which the walk says what it sees.
constexpr int kLongWait = 1000;
// Steps after a click by which its screen has come (a click's own screen comes within a few).
constexpr int kClickAnswered = 300;
// Swaps of the walk through the menus, of a Zen game before it is left, and
// of an Ice Storm or Lightning game before the walk lets the ice rise or the
// clock run out.
constexpr int kMenuWalkSwaps = 3, kZenSwaps = 10, kSwapsBeforeWaiting = 10;
// The age the walk gives at the age gate, turned to by drags of a few rows
// each (a drag stays on the screen).
constexpr int kWalkAge = 30, kRowsADrag = 6;

} // namespace

MenuWalk::MenuWalk(Qv3App* app) : MenuWalk(app, kClassicGame, kMenuWalkSwaps) {
    mVisitStore = true;
    mAwaitHint = true;
}

MenuWalk::MenuWalk(Qv3App* app, int gameMode) : MenuWalk(app, gameMode, gameMode == kZenGame ? kZenSwaps : 0) {}

MenuWalk::MenuWalk(Qv3App* app, int gameMode, int swapsBeforeMenu)
    : mApp(app), mGameMode(gameMode), mSwapsBeforeMenu(swapsBeforeMenu) {}

const std::vector<std::string>& MenuWalk::ModeNames() {
    static const std::vector<std::string> names = {"classic",   "zen",      "diamondmine", "butterflies",
                                                   "lightning", "icestorm", "poker"};
    return names;
}

int MenuWalk::GameModeNamed(const std::string& name) {
    const auto& names = ModeNames();
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

bool MenuWalk::Settled(Qv3Widget* panel) {
    return panel != nullptr && panel->ButtonsEnabled() && !panel->IsTransitioning();
}

bool MenuWalk::ModeButtonsSettled() {
    auto* menu = dynamic_cast<MainMenu*>(mApp->mMainMenu);
    return mApp->mInterfaceState == kMainMenuState && mApp->GetDialogCount() == 0 && menu != nullptr &&
           menu->mScrollContainer != nullptr && menu->mScrollContainer->mEntranceDelay < 0 &&
           Settled(menu->mScrollContainer) && Settled(mApp->mInterfaceWidgets[kOptionsStripSlot]);
}

void MenuWalk::Say(const std::string& line) {
    std::printf("qv3: walk: %s (step %d)\n", line.c_str(), mSteps);
    std::fflush(stdout);
}

bool MenuWalk::Step() {
    ++mSteps;
    if (mApp->mInterfaceState != mSeenState) {
        mSeenState = mApp->mInterfaceState;
        Say("interface state " + Qv3App::InterfaceStateName(mSeenState));
    }
    CountRest();
    if (!mPending.empty()) {
        mIdleSteps = 0;
        if (--mPending.front().delay <= 0) {
            Emit(mPending.front());
            mPending.erase(mPending.begin());
        }
        return false;
    }
    if (mWait > 0) {
        --mWait;
        return false;
    }
    if (++mIdleSteps % kLongWait == 0) SayWhatIsSeen();
    if (AnswerConsentForm() || AnswerPlatformScreen()) return false;
    const int state = mApp->mInterfaceState;
    switch (mStage) {
    case Stage::NewPlayer:
        // A player saved before: the main menu comes straight away.
        if (ModeButtonsSettled()) {
            mStage = Stage::StartMode;
        } else if (state == kNewPlayerState && mApp->mEditProfileDialog != nullptr &&
                   Settled(mApp->mEditProfileDialog)) {
            Click(mApp->mEditProfileDialog->mSaveButton, "the new player's save button");
            mStage = Stage::StartMode;
        }
        break;
    case Stage::StartMode:
        if (ModeButtonsSettled()) {
            Click(ModeBall(), "the " + ModeNames()[mGameMode] + " ball");
            mStage = Stage::Playing;
        }
        break;
    case Stage::Playing: Play(); break;
    case Stage::PauseMidFall:
    case Stage::ResumeMidFall:
    case Stage::WholeAfterResume: PauseMidFall(); break;
    case Stage::PauseMenu:
        // A dialog that came up with the click took it: answered, then the menu button again.
        if (state != kPauseState && mApp->GetDialogCount() != 0) mStage = Stage::Playing;
        if (state == kPauseState) {
            auto* pause = dynamic_cast<PauseMenu*>(mApp->mInterfaceWidgets[kPauseMenuSlot]);
            if (Settled(pause)) {
                Say("the game is left through the pause menu" + Played());
                Click(pause->mMainMenuButton, "the pause menu's MAIN MENU");
                mStage = Stage::BackOnMainMenu;
            }
        }
        break;
    case Stage::BackOnMainMenu:
        if (ModeButtonsSettled() && mVisitStore) {
            mVisitStore = false;
            mStage = Stage::OpenStore;
        } else if (ModeButtonsSettled()) {
            Say("done");
            mStage = Stage::Done;
        }
        break;
    case Stage::OpenStore:
    case Stage::BoostPacks:
    case Stage::BuyPack:
    case Stage::PurchaseSheet:
    case Stage::StoreAlert:
    case Stage::LeaveStore: VisitStore(); break;
    case Stage::EndGameMenu:
        if (Settled(mApp->mInterfaceWidgets[kEndGameMenuSlot])) {
            Say("the end-game menu is shown");
            Say("done");
            mStage = Stage::Done;
        }
        break;
    case Stage::Done: break;
    }
    return mStage == Stage::Done;
}

std::string MenuWalk::Played() {
    const int moves = mApp->mBoard != nullptr ? mApp->mBoard->mMoveCounter : 0;
    // The board numbers each move it takes and each match it makes from one sequence.
    return " after " + std::to_string(mSwaps) + " drags, the board's moves and matches numbered to " +
           std::to_string(moves);
}

void MenuWalk::SayWhatIsSeen() {
    std::string seen = "nothing to do for " + std::to_string(mIdleSteps) + " steps: screen " +
                       std::to_string(mApp->mInterfaceState) + ", " + std::to_string(mApp->GetDialogCount()) +
                       " dialogs";
    if (Board* board = mApp->mBoard) {
        seen += std::string(", the board ") + (Settled(board) ? "settled" : "not settled") + ", " +
                (board->IsBoardStill() ? "still" : "moving") + ", " + (board->CanPlay() ? "playable" : "not playable") +
                ", " + (board->FindMove(nullptr, 0, true, true, false, nullptr, false) ? "with" : "without") +
                " a move, game-over state " + std::to_string(board->mGameOverState) + ", level " +
                std::to_string(board->mLevel) + (board->mLevelUpPending ? ", level-up pending" : "") +
                (board->mHyperspace != nullptr ? ", level transition running" : "") +
                (board->mFallTicks != 0 ? ", gems falling" : "") + (board->HasSet(nullptr) ? ", a match standing" : "");
        int moving = 0;
        for (const auto& row : board->mGrid)
            for (Piece* piece : row) moving += piece != nullptr && !board->IsPieceStill(piece);
        seen += ", " + std::to_string(moving) + " gems moving";
    }
    Say(seen);
}

bool MenuWalk::AnswerConsentForm() {
    auto platform =
        std::dynamic_pointer_cast<ulqcentralservices::IOSPlatform>(wendrel::Wendrel::getInstance().platform());
    const auto form = platform ? platform->consentUI()->view() : nullptr;
    if (!form || !form->controller() || !form->controller()->presented()) return false;
    hostkit::web::WebView& page = form->webView();
    if (!page.ShowsPage()) return true; // a click would meet the loading panel
    const hostkit::ui::Rect shown = hostkit::ui::FrameOnScreen(page.View());
    FormControl& next = *mFormControl;
    if (hostkit::ui::OptionList* list = page.OpenOptions()) {
        int last = list->FirstShown();
        while (list->RowFrame(last + 1)) ++last;
        const hostkit::ui::Rect row = *list->RowFrame(last);
        const hostkit::ui::Rect at = hostkit::ui::FrameOnScreen(*list);
        ClickAtPoint(at.x + row.x + row.w / 2, at.y + row.y + row.h / 2,
                     "the list's " + list->Options()[size_t(last)].label);
        return true;
    }
    if (next.at) {
        ClickAtPoint(shown.x + next.at->first, shown.y + next.at->second, "the consent form's " + next.what);
        next.at.reset();
        return true;
    }
    if (next.asked) return true;
    next.asked = true;
    static const char* const kNextControl =
        "(function(){var page = document.querySelector('.page.shown'); if (!page) return null;"
        "var year = document.getElementById('year'), target = page.querySelector('button.main');"
        "if (page.id === 'age_gate' && Number(year.value) > new Date().getFullYear() - 25) target = year;"
        "var r = target.getBoundingClientRect(), heading = Array.from(page.querySelectorAll('h1'))"
        ".filter(function(e) { return e.offsetParent !== null; })[0];"
        "return [r.left + r.width / 2, r.top + r.height / 2, page.id + ' ' + (target.id || target.textContent) +"
        "(heading ? ' under \\'' + heading.textContent.trim() + '\\'' : '')];})()";
    page.EvaluateScript(kNextControl, [weak = std::weak_ptr<FormControl>(mFormControl)](const std::string& result,
                                                                                          const std::string&) {
        const auto control = weak.lock();
        if (!control) return;
        control->asked = false;
        const auto parsed = nlohmann::json::parse(result, nullptr, false);
        if (parsed.is_array() && parsed.size() == 3 && parsed[0].is_number() && parsed[1].is_number()) {
            control->at = {parsed[0].get<float>(), parsed[1].get<float>()};
            control->what = parsed[2].is_string() ? parsed[2].get<std::string>() : "";
        }
    });
    return true;
}

bool MenuWalk::AnswerPlatformScreen() {
    // The system's question whether the game may track: allowed, as the
    // walk's grown-up player who takes the ads answers it.
    for (hostkit::ui::SystemPanel* prompt : hostkit::ui::ShownPrompts())
        if (const hostkit::ui::View* allow = FindButton(*prompt, "Allow")) {
            Say("the system asks: " + prompt->TitleLabel().text);
            Click(*allow, "the tracking question's Allow");
            return true;
        }
    if (AgeGateViewController* gate = AgeGateView::Controller()) {
        // Shown and not yet answered: the wheel turned to the walk's age by
        // drags, then OK.
        if (gate->view()->alpha < 1 || gate->picker() == nullptr || gate->okButton == nullptr) return false;
        const int age = gate->picker()->SelectedRow(0) % AgeGateViewController::kAgeEntries;
        if (age < kWalkAge) {
            const int rows = std::min(kWalkAge - age, kRowsADrag);
            Say("drag the age wheel on by " + std::to_string(rows) + " rows");
            DragUp(*gate->mask, rows * AgeGateViewController::kRowHeight);
        } else {
            Say("the age gate is answered with " + std::to_string(age));
            Click(*gate->okButton, "the age gate's OK");
        }
        return true;
    }
    hostkit::gamecenter::GameCenterViewController* screen = hostkit::gamecenter::sim::ShownScreen();
    if (screen == nullptr || screen->GetKind() != hostkit::gamecenter::GameCenterViewController::Kind::SignIn)
        return false;
    if (const hostkit::ui::View* signIn = FindButton(*screen->view(), "Sign In")) {
        Click(*signIn, "Game Center's Sign In");
        return true;
    }
    return false;
}

const hostkit::ui::View* MenuWalk::FindButton(const hostkit::ui::View& view, const std::string& title) {
    if (const auto* button = dynamic_cast<const hostkit::ui::Button*>(&view))
        if (button->Title(hostkit::ui::ControlState::Normal) == title) return button;
    for (const hostkit::ui::View* child : view.Children())
        if (const hostkit::ui::View* found = FindButton(*child, title)) return found;
    return nullptr;
}

void MenuWalk::AnswerDialog() {
    auto* dialog = dynamic_cast<Qv3Dialog*>(mApp->mDialogList.back());
    if (dialog == nullptr || !DialogOpen(*dialog)) return;
    const bool goOn = std::find(std::begin(kGoOnOffers), std::end(kGoOnOffers), dialog->mId) != std::end(kGoOnOffers);
    // Named with its heading: the tutorial's tips, one dialog id, can follow each other.
    const std::string named = "dialog " + std::to_string(dialog->mId) + " \"" +
                              (dialog->mHeaderLabel != nullptr ? WStringToString(dialog->mHeaderLabel->GetText()) : "") +
                              "\"";
    if (goOn && dialog->mSecondButton != nullptr) {
        Click(dialog->mSecondButton, "the second button of " + named);
    } else {
        Click(dialog->mFirstButton != nullptr ? static_cast<Widget*>(dialog->mFirstButton) : dialog->mCloseButton,
              "the first button of " + named);
    }
}

bool MenuWalk::DialogOpen(Qv3Dialog& dialog) {
    CurvedVal& zoom = dialog.mScaleCurve;
    return dialog.mSlideInDone && !dialog.mKilled && !dialog.IsMouseLocked() &&
           (zoom.mCurveType == 0 || zoom.GetInVal() == zoom.mInMax);
}

Widget* MenuWalk::ModeBall() {
    for (CrystalBall* ball : static_cast<MainMenu*>(mApp->mMainMenu)->mScrollContainer->mButtons)
        if (MainMenuScrollContainer::GameModeForButton(ball->mId) == mGameMode) return ball;
    return nullptr;
}

void MenuWalk::Play() {
    const int state = mApp->mInterfaceState;
    Board* board = mApp->mBoard;
    const bool lastDragPlayed = mSwapsBeforeMenu > 0 && mSwaps >= mSwapsBeforeMenu;
    if (state == kEndGameState) {
        // The time is up as the clock shows it: a limit, and no time left on it.
        const bool timeUp = board != nullptr && board->GetTimeLimit() > 0 && board->GetTicksLeft() == 0;
        Say(std::string(timeUp ? "the time is up" : "the game is over") + Played());
        mStage = Stage::EndGameMenu;
    } else if (state == kHelpState) {
        auto* help = dynamic_cast<HelpDialog*>(mApp->mInterfaceWidgets[kHelpDialogSlot]);
        if (Settled(help)) Click(help->mCloseButton, "the help's close button");
    } else if (mApp->GetDialogCount() != 0) {
        AnswerDialog();
    } else if (state == kBadgeState) {
        auto* badges = dynamic_cast<BadgeMenu*>(mApp->mInterfaceWidgets[kBadgeMenuSlot]);
        // The award ceremony is watched to its end: CONTINUE takes a click
        // once the last badge has landed.
        if (Settled(badges) && !badges->mContinueButton->mDisabled) Click(badges->mContinueButton, "the badges' CONTINUE");
    } else if (state == kInGameState && board != nullptr && Settled(board)) {
        // Ice Storm's matches push its ice back down and Lightning's win
        // time: after a few the walk lets the ice rise or the clock run out.
        const bool wait =
            (mGameMode == kIceStormGame || mGameMode == kLightningGame) && mSwaps >= kSwapsBeforeWaiting;
        if (!lastDragPlayed && !wait && DragAMove()) {
            ++mSwaps;
            if (!mPausedMidFall) mStage = Stage::PauseMidFall;
        } else if (lastDragPlayed && board->IsBoardStill()) {
            if (mAwaitHint) {
                if (!HintShown(*board)) return;
                Say("the hint shows after " + std::to_string(mRestSteps) + " steps at rest");
                mAwaitHint = false;
            }
            Click(board->mMenuButton, "the board's menu button");
            mStage = Stage::PauseMenu;
        }
    }
}

void MenuWalk::PauseMidFall() {
    Board* board = mApp->mBoard;
    const int state = mApp->mInterfaceState;
    if (board == nullptr || (state != kInGameState && state != kPauseState) ||
        (mApp->GetDialogCount() != 0 && mStage != Stage::ResumeMidFall)) {
        // The game ended, or a dialog came up: the game's own steps answer it,
        // and the pause is taken again in a later fall.
        mStage = Stage::Playing;
        return;
    }
    switch (mStage) {
    case Stage::PauseMidFall:
        if (board->mFallTicks > 0) {
            Click(board->mMenuButton, "the board's menu button while gems fall");
            mStage = Stage::ResumeMidFall;
        } else if (board->IsBoardStill()) {
            mStage = Stage::Playing; // the move's fall is over: the next one is paused
        }
        break;
    case Stage::ResumeMidFall:
        if (mApp->GetDialogCount() != 0) {
            AnswerDialog();
        } else if (state == kInGameState && mIdleSteps >= kClickAnswered) {
            // The click opened nothing (something over the button took it):
            // the button is clicked again, in this fall or the next.
            Say("the pause menu did not open; its button is clicked again");
            mStage = Stage::PauseMidFall;
        } else if (auto* pause = dynamic_cast<PauseMenu*>(mApp->mInterfaceWidgets[kPauseMenuSlot]);
                   state == kPauseState && Settled(pause)) {
            Click(pause->mResumeButton, "the pause menu's RESUME");
            mStage = Stage::WholeAfterResume;
        }
        break;
    default:
        // Still, or long enough for the fall to have ended: every cell holds its piece.
        if (state == kInGameState && (board->IsBoardStill() || mIdleSteps >= kLongWait)) {
            const std::string notWhole = board->CellsNotWhole();
            Say(notWhole.empty() ? "the board is whole after the pause in the middle of a fall"
                                 : "the board is not whole after the pause in the middle of a fall: " + notWhole);
            mPausedMidFall = true;
            mStage = Stage::Playing;
        }
        break;
    }
}

// Counted in every step, also while the walk waits after a click (the board's
// hint clock runs on while the walk waits out a dialog it has just answered),
// up to the step in which the hint shows.
void MenuWalk::CountRest() {
    Board* board = mApp->mBoard;
    const bool lastDragPlayed = mSwapsBeforeMenu > 0 && mSwaps >= mSwapsBeforeMenu;
    // The board's hint clock starts again with the swap a drag makes: the
    // steps before the drag's last event has gone out are not rest.
    if (mPending.empty()) mDragInFlight = false;
    if (!mAwaitHint || mHintCounted || !lastDragPlayed || mDragInFlight || board == nullptr) return;
    if (board->IsBoardStill() && board->CanPlay()) ++mRestSteps;
    mHintCounted = HintShown(*board);
}

bool MenuWalk::HintShown(Board& board) {
    for (const auto& row : board.mGrid)
        for (Piece* piece : row)
            if (piece != nullptr && piece->mAnimCurveA.GetOutVal() > 0) return true;
    return false;
}

void MenuWalk::VisitStore() {
    auto* store = dynamic_cast<StoreMenu*>(mApp->mInterfaceWidgets[kStoreSlot]);
    const bool storeSettled = mApp->mInterfaceState == kStoreState && mApp->GetDialogCount() == 0 && Settled(store);
    switch (mStage) {
    case Stage::OpenStore:
        if (auto* strip = dynamic_cast<MainMenuOptions*>(mApp->mInterfaceWidgets[kOptionsStripSlot])) {
            Click(strip->mStoreButton, "the main menu's store button");
            mStage = Stage::BoostPacks;
        }
        break;
    case Stage::BoostPacks:
        if (storeSettled) {
            Click(store->mBoostPacksTab, "the store's Boost Packs tab");
            mStage = Stage::BuyPack;
        }
        break;
    case Stage::BuyPack:
        if (storeSettled && !store->mPackPages[0].empty()) {
            Click(store->mPackPages[0][0].button, "the store's first pack");
            mStage = Stage::PurchaseSheet;
        }
        break;
    case Stage::PurchaseSheet:
        for (hostkit::ui::SystemPanel* sheet : hostkit::ui::ActionSheets())
            if (sheet->TitleLabel().text == hostkit::store::kPurchaseSheetTitle && sheet->ButtonCount() == 2) {
                std::string asked = sheet->MessageLabel().text;
                std::replace(asked.begin(), asked.end(), '\n', ' ');
                Say("the purchase sheet asks: " + asked);
                Click(sheet->ButtonAt(1), "the purchase sheet's Buy");
                mStage = Stage::StoreAlert;
            }
        break;
    case Stage::StoreAlert:
        if (const std::vector<hostkit::ui::AlertView*> alerts = hostkit::ui::AlertView::Showing(); !alerts.empty()) {
            Say("the store's alert says: " + alerts.front()->title);
            Click(alerts.front()->Panel()->ButtonAt(0), "the alert's first button");
            mStage = Stage::LeaveStore;
        }
        break;
    case Stage::LeaveStore:
        if (storeSettled && hostkit::ui::AlertView::Showing().empty()) {
            Click(store->mTopButton, "the store's close button");
            mStage = Stage::BackOnMainMenu;
        }
        break;
    default: break;
    }
}

void MenuWalk::Click(Widget* widget, const std::string& what) {
    if (widget == nullptr) return;
    const TPoint<int> at = widget->GetAbsPos();
    ClickAt(at.x + widget->mWidth / 2, at.y + widget->mHeight / 2, what);
}

void MenuWalk::Click(const hostkit::ui::View& view, const std::string& what) {
    const hostkit::ui::Rect r = hostkit::ui::FrameOnScreen(view);
    ClickAtPoint(r.x + r.w / 2, r.y + r.h / 2, what);
}

void MenuWalk::ClickAtPoint(float x, float y, const std::string& what) {
    // The platform's views are in points, the game's mouse in pixels of the screen.
    const float scale = boardapp::ScreenHeight() / hostkit::ui::InterfaceBounds().h;
    ClickAt(static_cast<int>(x * scale), static_cast<int>(y * scale), what);
}

void MenuWalk::DragUp(const hostkit::ui::View& view, float points) {
    const hostkit::ui::Rect r = hostkit::ui::FrameOnScreen(view);
    const float scale = boardapp::ScreenHeight() / hostkit::ui::InterfaceBounds().h;
    const int x = static_cast<int>((r.x + r.w / 2) * scale);
    const int y = static_cast<int>((r.y + r.h - 8) * scale);
    const int dy = static_cast<int>(points * scale);
    mPending.push_back({1, 0, x, y});
    for (int i = 1; i <= 4; ++i) mPending.push_back({kBetweenEvents, 1, x, y - dy * i / 4});
    mPending.push_back({kBetweenEvents, 2, x, y - dy});
    mWait = kAfterClick;
}

void MenuWalk::ClickAt(int x, int y, const std::string& what) {
    Say("click " + what);
    mPending.push_back({1, 0, x, y});
    mPending.push_back({kBetweenEvents, 2, x, y});
    mWait = kAfterClick;
}

bool MenuWalk::DragAMove() {
    Board* board = mApp->mBoard;
    if (!board->IsBoardStill() || !board->CanPlay() || !board->mSwapData.empty()) return false;
    int move[4];
    if (!ChooseMove(move)) return false;
    Say("drag the gem at column " + std::to_string(move[0]) + ", row " + std::to_string(move[1]) + " to column " +
        std::to_string(move[2]) + ", row " + std::to_string(move[3]));
    const int height = boardapp::ScreenHeight();
    auto pixels = [&](int units) { return units * height / 1200; };
    const int x = pixels(board->GetBoardX() + move[0] * Board::kCell + Board::kCell / 2);
    const int y = pixels(board->GetBoardY() + move[1] * Board::kCell + Board::kCell / 2);
    const int step = pixels(Board::kCell);
    const int dx = (move[2] - move[0]) * step, dy = (move[3] - move[1]) * step;
    mPending.push_back({1, 0, x, y});
    for (int i = 1; i <= 4; ++i) mPending.push_back({kBetweenEvents, 1, x + dx * i / 4, y + dy * i / 4});
    mPending.push_back({kBetweenEvents, 2, x + dx, y + dy});
    mDragInFlight = true;
    mWait = kAfterDrag;
    return true;
}

bool MenuWalk::ChooseMove(int* move) {
    Board* board = mApp->mBoard;
    std::vector<BoardReading::Move> moves;
    for (int found[4]; board->FindMove(found, static_cast<int>(moves.size()), true, true, false, nullptr, false);)
        moves.push_back({found[0], found[1], found[2], found[3]});
    if (moves.empty()) return false;
    // The gems as a player reads them, and the cells to leave alone.
    BoardReading::Grid grid;
    for (int row = 0; row < Board::kSize; ++row)
        for (int col = 0; col < Board::kSize; ++col) {
            const Piece* piece = board->mGrid[row][col];
            grid[row][col] = piece != nullptr && !piece->IsFlagSet(Piece::HYPERCUBE) ? piece->mColor : -1;
        }
    const std::vector<bool> toLeave = CellsToLeave();
    // The lower the better: a move that clears a cell to leave last; in Classic
    // the most gems cleared on the first level (the next level comes soon,
    // and with it the end when no move is left), then the fewest moves left
    // and the fewest gems cleared (the points bring more levels, each with a
    // new board); elsewhere the fewest gems cleared (the fewest points for
    // time bonuses, winning poker hands and levels, the least ice pushed).
    auto rank = [&](const BoardReading::Move& candidate) {
        const BoardReading::Outcome outcome = BoardReading::Play(grid, candidate);
        const bool clearsOneToLeave =
            std::any_of(outcome.cleared.begin(), outcome.cleared.end(), [&](int cell) { return toLeave[cell]; });
        int cleared = static_cast<int>(outcome.cleared.size());
        int movesLeft = 0;
        if (mGameMode == kClassicGame && board->mLevel == 0) cleared = -cleared;
        else if (mGameMode == kClassicGame) movesLeft = static_cast<int>(BoardReading::Moves(outcome.grid).size());
        return std::tuple(clearsOneToLeave, movesLeft, cleared);
    };
    const auto best = std::min_element(moves.begin(), moves.end(),
                                       [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    move[0] = best->col;
    move[1] = best->row;
    move[2] = best->toCol;
    move[3] = best->toRow;
    return true;
}

std::vector<bool> MenuWalk::CellsToLeave() {
    Board* board = mApp->mBoard;
    const int flags = mGameMode == kButterfliesGame ? Piece::BUTTERFLY
                      : mGameMode == kLightningGame  ? Piece::TIME_GEM
                                                     : 0;
    std::vector<bool> cells(Board::kSize * Board::kSize);
    for (int row = 0; row < Board::kSize; ++row)
        for (int col = 0; col < Board::kSize; ++col) {
            const Piece* piece = board->mGrid[row][col];
            cells[row * Board::kSize + col] = piece != nullptr && piece->IsFlagSet(flags);
        }
    return cells;
}

void MenuWalk::Emit(const MouseEvent& event) {
    if (hostkit::host::Headless()) {
        static const char* const kPhases[] = {"began", "moved", "ended"};
        hostkit::events::Play(nlohmann::json::array(
            {{{"t", 0u}, {"touch", {{"id", 0}, {"phase", kPhases[event.phase]}, {"x", event.x}, {"y", event.y}}}}}));
        return;
    }
    // In a window the events go into SDL's queue, as the mouse's own do.
    SDL_Event e{};
    if (event.phase == 1) {
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = event.x;
        e.motion.y = event.y;
    } else {
        e.type = event.phase == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = event.phase == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = event.x;
        e.button.y = event.y;
    }
    SDL_PushEvent(&e);
}

} // namespace Vilo
