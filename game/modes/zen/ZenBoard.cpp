// The Zen board's rules and its affirmations, breathing and drawing.
#include "game/modes/zen/ZenBoard.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "framework/app/ResourceManager.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/EncodingParser.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"
#include "game/app/InterfaceSlots.h"
#include "game/app/Qv3App.h"
#include "game/board/BinauralManager.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/board/Utils.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/modes/quest/ModeContent.h"
#include "game/modes/quest/ModeIds.h"
#include "game/modes/quest/ModeScores.h"
#include "game/modes/zen/ZenAffirmations.h"
#include "game/player/Badge.h"
#include "game/player/Profile.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"
#include "game/ui/Tooltip.h"
#include "game/ui/ZenInfoDialog.h"

namespace Vilo {

namespace {

int ScreenH() { return boardapp::ScreenHeight(); }

// The mantra line's baseline below the level bar's centre line.
constexpr int kMantraTextOffsetY = 3;
// The interface slot of the Zen options panel.
// The Zen introduction's tutorial and dialog.
constexpr int kZenInfoTutorial = 23;
constexpr int kZenInfoDialog = 44;
// The options tooltip's width in pixels of the 768-high art.
constexpr int kTooltipWidth = 200;
// Its arrow points down (the box stands above what it explains).
constexpr int kTooltipArrowDown = 1;
// The updates a game runs before the options tooltip may show.
constexpr int kTooltipDelay = 150;
// The profile's statistic that holds the Zen score.
constexpr int kZenScoreStat = 2;

// An image at its authored offset, moved left by the slide offset.
void DrawAtOffset(Graphics* g, Image* image, int imageId, int slideX) {
    if (image != nullptr) g->DrawImage(image, boardapp::ImagePixelsX(imageId) - slideX, boardapp::ImagePixelsY(imageId));
}

// Hides and disables the button, so it neither shows nor answers. Null is accepted because the
// tool buttons may not have been made.
void HideButton(Qv3Button* button) {
    if (button == nullptr) return;
    button->SetVisible(false);
    button->SetDisabled(true);
}

} // namespace

ZenBoard::ZenBoard() {
    mParams["Title"] = L"Zen";
    // A constant 1 means normal speed. ExplodeAt later replaces it with the slow-down curve.
    mSpeedCurve.SetConstant(1);
    if (Profile* profile = boardapp::CurrentProfile()) {
        // A player who never chose a file starts with the first one offered.
        if (!BinauralFiles().empty() && profile->mBinauralFile.empty()) profile->mBinauralFile = BinauralFiles().front();
        if (gApp != nullptr && !gApp->mAffirmationFiles.empty() && profile->mAffirmationFile.empty())
            profile->mAffirmationFile = ViloStringToString(gApp->mAffirmationFiles.front());
        // The loads come after the defaults above, so a player with no chosen file gets the first
        // one offered already in this game.
        if (profile->mAffirmationsOn) LoadAffirmations();
        if (profile->mBinauralOn) StartupSBA();
    }
    boardapp::StartTableCurve(mAmbienceFade, 364);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& ZenBoard::BinauralFiles() {
    static const std::vector<std::string> files = {"Deep Relaxation.txt", "Focus.txt", "Meditation.txt"};
    return files;
}

// Loading an empty name ends the binaural track. The noise is stopped before the release because
// the release sets the instance to null, and it also gives the music back the volume it had before
// an ambience lowered it.
ZenBoard::~ZenBoard() {
    if (gApp != nullptr && gApp->mBinauralManager != nullptr) gApp->mBinauralManager->Load("");
    StopZenNoise();
    ReleaseAmbience();
}

void ZenBoard::NewGame(bool keepBackground) {
    Board::NewGame(keepBackground);
    RecordGameStart();
}

std::wstring ZenBoard::SavedGameName(bool preReplay) { return ToWString(preReplay ? kSaveZenPreReplay : kSaveZen); }

void ZenBoard::SavedGameWritten(const Serialiser& game) {
    // The score stored is the one of the game a start resumes, taken as the
    // file was written: the state before the latest move when the board was
    // busy, the game a replay started from while it runs. Between saves the
    // profile keeps it, whenever it is written.
    int points = 0;
    Profile* profile = boardapp::CurrentProfile();
    // If the points can't be read from the save, the profile keeps the score it had.
    if (profile != nullptr && ReadSavedPoints(game, points)) profile->SetSavedStat(kZenScoreStat, points);
}

// Takes the score straight from the save file without building a board. It picks the normal or the
// pre-replay save by the same rule a start uses, and leaves the profile's score alone if the file
// or its points can't be read.
void ZenBoard::TakeSavedScore(Profile& profile) {
    Serialiser game;
    int points = 0;
    const std::string path = SavedGamePath(profile, SavedGameName(ResumesPreReplay(profile, kGameMode)));
    if (ReadSavedGameFile(path, game) && ReadSavedPoints(game, points)) profile.SetSavedStat(kZenScoreStat, points);
}

void ZenBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_ZEN, true, 0, 200);
}

void ZenBoard::LoadContent(bool background) {
    LoadGamePlayUI();
    Board::LoadContent(background);
}

void ZenBoard::UnloadContent() {
    UnloadGamePlayUI();
    Board::UnloadContent();
}

// ---------------------------------------------------------------------------
// The buttons: the menu and the Zen options; Zen has no tools.

void ZenBoard::InitUI() {
    Board::InitUI();
    // InitUI can run more than once on a board, and the check keeps the first button instead of
    // making another.
    if (mOptionsButton == nullptr) {
        mOptionsButton = MakeButton(kOptionsButtonId);
        mOptionsButton->SetLabel(Localised(3700, L"ZEN EFFECTS"));
    }
    HideButton(mToolButton);
    HideButton(mSuperToolButton);
}

void ZenBoard::RefreshUI() {
    Board::RefreshUI();
    if (mMenuButton == nullptr) {
        mMenuButton = MakeButton(1);
        mMenuButton->mTextOffsetY = static_cast<float>(BOARD_UI_MENU_BTN_TEXT_OFFSET_Y);
        mMenuButton->SetLabel(Localised(3568, L"MENU"));
    }
    // Both buttons take their place from the authored offset of their image. One whose image is
    // not loaded keeps its present look and position until a later refresh.
    for (auto [button, image, id] : {std::tuple{mMenuButton, IMAGE_INGAMEUI_MENU_BUTTON_ZEN, IMAGE_INGAMEUI_MENU_BUTTON_ZEN_ID},
                                     std::tuple{mOptionsButton, IMAGE_INGAMEUI_ZEN_OPTIONS_BUTTON,
                                                IMAGE_INGAMEUI_ZEN_OPTIONS_BUTTON_ID}})
        if (button != nullptr && image != nullptr)
            button->SetupCustomButton(image, boardapp::ImagePixelsX(id), boardapp::ImagePixelsY(id), -1, -1);
    HideButton(mToolButton);
    HideButton(mSuperToolButton);
}

void ZenBoard::ShowCompleted() {
    Board::ShowCompleted();
    // A dialog that is already open is left alone, so repeated calls don't stack introductions.
    // The tutorial is not marked as cleared here.
    if (gApp == nullptr || HasClearedTutorial(kZenInfoTutorial) || gApp->GetDialog(kZenInfoDialog) != nullptr) return;
    gApp->AddDialog(new ZenInfoDialog());
}

void ZenBoard::ButtonDepress(int id) {
    // Pressing any button counts as having found the controls, so the options tooltip is no longer
    // offered.
    SetTutorialCleared(kOptionsTutorial, true);
    if (id != kOptionsButtonId) {
        Board::ButtonDepress(id);
        return;
    }
    // The slot may be empty or hold another widget. The cast then gives null and the press does
    // nothing further.
    auto* menu = gApp != nullptr ? dynamic_cast<ZenOptionsMenu*>(gApp->mInterfaceWidgets[kZenOptionsSlot]) : nullptr;
    if (menu == nullptr) return;
    menu->Expand();
    menu->Transition_SlideThenFadeIn();
}

// The formula itself reaches 2500 + 750 * 30 = 25000 at level 30, so the cap joins it without a
// jump.
int ZenBoard::GetLevelPoints() { return mLevel >= 30 ? 25000 : 2500 + 750 * mLevel; }

// Replaces the base rule without calling it, so a board with no moves plays on: a random cell's
// piece becomes a hypercube, and an empty cell changes nothing. The mask with 7 gives 0 to 7. The
// order of the two draws is part of a seeded game's course.
void ZenBoard::GameOver(bool) {
    const int row = static_cast<int>(mRand.Next() & 7);
    const int col = static_cast<int>(mRand.Next() & 7);
    if (Piece* piece = mGrid[row][col]) Hypercubeify(piece, true);
}

void ZenBoard::ExplodeAt(int x, int y) {
    Board::ExplodeAt(x, y);
    // Each explosion starts the slow-down from its beginning, even when an earlier one is still
    // running.
    boardapp::StartTableCurve(mSpeedCurve, 371);
    if (mSpeedCurve.mCurveType == 0) mSpeedCurve.SetConstant(1); // no slow-down curve: normal speed
}

void ZenBoard::HyperspaceEvent(HYPERSPACEEVENT event) {
    Board::HyperspaceEvent(event);
    Profile* profile = boardapp::CurrentProfile();
    if (event == HYPERSPACEEVENT_NEXT_LEVEL) {
        // An endless game awards its badges between levels and plays on.
        CalcBadges();
        if (mBadgeManager == nullptr) mBadgeManager = std::make_unique<BadgeManager>(this);
        mBadgeManager->SyncBadges();
        mGameOver = false;
        // The pending flag is set when the sync above has left badges to announce, so a level
        // without new ones goes straight on.
        if (profile != nullptr && !profile->mUnannouncedBadges.empty()) {
            mBadgesPending = true;
            if (gApp != nullptr && gApp->mGameCenterIsAvailable) gApp->SyncGameCenterAchievements();
        }
    } else if (event == HYPERSPACEEVENT_FINISHED && profile != nullptr) {
        // Dividing by the multiplier turns the board's points back into the scale the brackets
        // use: 30000 / 0.4 = 75000.
        const int bracket = Profile::GetRankPointsBracket(static_cast<int>(static_cast<float>(mRankPoints) / GetRankPointMultiplier()));
        // The rank is worked out as if this game's points were already added. The profile's own
        // points stay unchanged here, and a different rank just sets the pending flag.
        const int rank = static_cast<int>(profile->GetRankAtPoints(profile->mRankPoints + bracket));
        if (rank != profile->mRank) mRankUpPending = true;
        // A random ambience changes with every level.
        if (profile->mAmbientSoundFile == "*") {
            LoadAmbientSound();
            PlayZenNoise();
        }
    }
}

void ZenBoard::SwapSucceeded(SwapData* swap) {
    Board::SwapSucceeded(swap);
    if (swap != nullptr && swap->mPiece1 != nullptr) {
        // The pieces that share the swapped piece's move credit belong to this move, and the flash
        // starts from the average of their centres. Two pieces at x 100 and 200 give an origin of
        // 150.
        const int credit = swap->mPiece1->mMoveCreditId;
        long long sumX = 0, sumY = 0;
        int count = 0;
        for (auto& row : mGrid)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mMoveCreditId == credit) {
                    sumX += static_cast<long long>(piece->CX());
                    sumY += static_cast<long long>(piece->CY());
                    ++count;
                }
        // With no such piece left on the grid, the flash keeps the origin of an earlier move.
        if (count > 0) {
            mFlashOriginX = static_cast<int>(sumX / count);
            mFlashOriginY = static_cast<int>(sumY / count);
        }
    }
    // A swap counts while the timer is held between 0.75 and 0.76. Firing moves it to 0.7601, just
    // outside, so the next swap can't fire again in the same cycle. This also runs for a null
    // swap.
    if (mMantraTimer >= 0.75f && mMantraTimer < 0.76f) FireAffirmation();
}

// ---------------------------------------------------------------------------
// Affirmations

void ZenBoard::LoadAffirmations() {
    // The lists are emptied before anything can fail, so a missing profile, name or file leaves
    // them empty and not with old lines. The index of -1 makes the next step start at entry 0. The
    // line now on show is kept until another replaces it.
    mAffirmationIdx = -1;
    mAffirmations.clear();
    mAffirmations2.clear();
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr) return;
    // Only the file part of the profile's name: nothing outside the folder is read.
    const std::string name = GetFileName(profile->mAffirmationFile);
    if (name.empty()) return;
    const std::string locale =
        gApp != nullptr && gApp->mResourceManager != nullptr ? gApp->mResourceManager->GetLocaleFolder(true) : "";
    EncodingParser file;
    if (!file.OpenFile(locale + "affirmations\\" + name)) return;
    ReadAffirmations(file, mAffirmations, mAffirmations2);
}

void ZenBoard::FireAffirmation() {
    // The timer moves on before the checks below, so it is released in the line mode and with an
    // empty list too. Otherwise UpdateMantra would go on holding it at the swap point.
    mMantraTimer = 0.7601f;
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || !profile->mSubliminalAffirmations) return;
    const std::vector<std::wstring>& list = FlashList();
    if (list.empty()) return;
    // An index beyond this list also goes back to 0. That can happen because the mantra lines
    // advance the same index through a list of another length.
    mAffirmationIdx = mAffirmationIdx + 1 < static_cast<int>(list.size()) ? mAffirmationIdx + 1 : 0;
    boardapp::StartTableCurve(mFlashPos, 368);
    // The scaling works on the increment the curve was started with, so it has to come after the
    // start. Visibility 0 runs at 1.25 times that pace and visibility 1 at 0.25 times, so a more
    // visible flash also lasts longer.
    mFlashPos.mInIncrement *= 1.25f - profile->mAffirmationVisibility;
    boardapp::StartTableCurve(mFlashScale, 369);
    boardapp::StartTableCurve(mFlashAlpha, 370);
    mFlashScale.mDriver = &mFlashPos;
    mFlashAlpha.mDriver = &mFlashPos;
    // Visibility 1 gives x = 0 and a factor of 2.5, and 0.5 gives x = -1.5 and a factor of 1.
    // Below about a third, x falls under -2 and the factor stays at 0.5.
    const float x = -3 * (1 - profile->mAffirmationVisibility);
    mFlashAlpha.mOutMax *= x < -2 ? 0.5f : x + 2.5f;
}

// Runs the timer that both affirmation modes share. It climbs to 0.75, waits there for a swap,
// then goes on past 1, where the next line is chosen and it starts from 0. It stands still while
// the board is not fully opaque.
void ZenBoard::UpdateMantra() {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || !profile->mAffirmationsOn || GetBoardAlpha() != 1.0f) return;
    // At a height of 1200 this is 0.001 an update, so a subliminal cycle takes about 750 updates
    // to reach the swap point. Steps must stay smaller than the 0.01 width of the waiting range,
    // or the timer could jump over it.
    const float unit = static_cast<float>(ScreenH()) * 0.001f / 1200;
    if (mMantraTimer < 0.75f || mMantraTimer >= 0.76f)
        mMantraTimer += profile->mSubliminalAffirmations
                            ? unit
                            : profile->mAffirmationSpeed * unit + static_cast<float>(ScreenH()) * 0.00005f / 1200;
    if (mMantraTimer > 1 && !mAffirmations.empty()) {
        // The remainder brings the shared index into this list even when the flashes left it
        // higher: index 4 with 3 lines gives 5 % 3 = 2. The emptiness test above keeps the divisor
        // from being 0.
        mAffirmationIdx = (std::max(mAffirmationIdx, -1) + 1) % static_cast<int>(mAffirmations.size());
        mCurrentMantra = mAffirmations[static_cast<size_t>(mAffirmationIdx)];
        mMantraTimer = 0;
        if (!profile->mSubliminalAffirmations) boardapp::PlaySound(SOUND_ZEN_MANTRA1, 0, 0.3, 0);
    }
}

// ---------------------------------------------------------------------------
// Breathing

void ZenBoard::UpdateBreathing() {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || !profile->mBreathModulation || mAppLostFocus) return;
    // The curve is started on the first call and again each time it reaches its end, which makes
    // the breathing endless.
    if (mBreathCurve.mCurveType == 0 || mBreathCurve.GetInVal() >= mBreathCurve.mInMax) boardapp::StartTableCurve(mBreathCurve, 367);
    // The pace is set on every update, after a possible restart, so a changed speed takes effect
    // in the middle of a breath. Speed 0 gives 0.00057 a step and speed 1 gives 0.00157.
    mBreathCurve.mInIncrement = profile->mBreathSpeed * 0.001f + 0.00057f;
    const float before = mBreathCurve.GetOutVal();
    mBreathCurve.IncInVal(mBreathCurve.mInIncrement);
    const float after = mBreathCurve.GetOutVal();
    // The curve has already moved by now, so the breath band keeps its rhythm while the sound is
    // muted.
    if (gApp == nullptr || gApp->IsMuted() || gApp->mSoundManager == nullptr) return;
    int sound = -1;
    // Comparing the values on both sides of the step plays a sound once per crossing: a rise from
    // 0.008 to 0.012 starts the breath in, and the next step, with both values above 0.01, is
    // silent.
    if (before < 0.01f && after >= 0.01f) sound = SOUND_BREATH_IN;
    else if (before > 0.99f && after <= 0.99f) sound = SOUND_BREATH_OUT;
    if (sound < 0) return;
    SoundInstance* instance = gApp->mSoundManager->GetSoundInstance(static_cast<unsigned>(sound));
    if (instance == nullptr) return;
    mBreathInstance = instance;
    // The sound goes to the breathing channel, whose volume is set apart from the ambience and is
    // turned to 0 when the Zen sounds are muted.
    instance->SetMasterVolumeIdx(kBreathChannel);
    // The pitch rises with the breathing speed. At a height of 1200, speed 0 gives -6 and speed
    // 0.5 gives 0.5 * 20 - 6 = 4.
    instance->AdjustPitch(profile->mBreathSpeed * (static_cast<float>(ScreenH()) * 20 / 1200) - 6);
    instance->Play(false, true);
}

// ---------------------------------------------------------------------------
// The update and the drawing

void ZenBoard::Update() {
    if (!mContentLoaded) return;
    UpdateAmbienceFade();
    Board::Update();
    UpdateBreathing();
    UpdateMantra();
    boardapp::AdvanceCurve(mFlashPos); // the flash's scale and alpha follow it
    boardapp::AdvanceCurve(mSpeedCurve);
    // A player who has selected a piece or made a move no longer needs the hint. This comes before
    // UpdateOptionsTooltip so that the tooltip is already ruled out in the same update.
    if (GetSelectedPiece() != nullptr || mMoveCounter > 0) SetTutorialCleared(kOptionsTutorial, true);
    ++mZenUpdateCount;
    UpdateOptionsTooltip();
    UpdateFinished(true);
}

void ZenBoard::UpdateOptionsTooltip() {
    if (gApp == nullptr || gApp->mTooltipManager == nullptr || !WantsTutorial(kOptionsTutorial)) return;
    // Both values must be exactly 1, so the tooltip waits until the board has finished appearing,
    // as well as for the 150 updates.
    if (mCurve.GetOutVal() != 1 || GetAlpha() != 1 || mZenUpdateCount < kTooltipDelay) return;
    if (gApp->mInterfaceState != 21 || gApp->GetDialogCount() > 0) return;
    if (mOptionsButton == nullptr) return;
    // The arrow points at the middle of the top of the button that opens the options.
    const TPoint<int> button = mOptionsButton->GetAbsPos();
    const int h = boardapp::ScreenHeight();
    gApp->mTooltipManager->RequestTooltip(this, Localised(513, L"Zen Options"),
                                          Localised(514, L"Customize your Zen experience here!"),
                                          TPoint<int>(button.x + mOptionsButton->mWidth / 2, button.y),
                                          kTooltipWidth * h / 768, kTooltipArrowDown, BOARD_UI_ZEN_TOOLTIP_TIME, nullptr,
                                          nullptr, 0, 0);
    // The hint is marked as cleared at once, because this method runs on every update and would
    // otherwise request the tooltip again and again.
    SetTutorialCleared(kOptionsTutorial, true);
}

// The order sets the layers: the breath band and the flash lie over the base drawing but under the
// game elements, and the mantra line comes last, on top of them all.
void ZenBoard::Draw(Graphics* g) {
    if (!mContentLoaded) return;
    Board::Draw(g);
    DrawBreathBand(g);
    DrawFlash(g);
    Board::DrawGameElements(g);
    DrawMantra(g);
}

void ZenBoard::DrawFlash(Graphics* g) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || !profile->mSubliminalAffirmations || !profile->mAffirmationsOn || FONT_SUBHEADER == nullptr)
        return;
    const float alpha = mFlashAlpha.GetOutVal();
    const std::vector<std::wstring>& list = FlashList();
    // The index is checked against this list because the mantra lines share it and the list may
    // have been reloaded since the flash began.
    if (alpha == 0 || mAffirmationIdx < 0 || mAffirmationIdx >= static_cast<int>(list.size())) return;
    const std::wstring& text = list[static_cast<size_t>(mAffirmationIdx)];
    const int width = FONT_SUBHEADER->StringWidth(text);
    if (width <= 0) return;
    const int h = ScreenH();
    const float p = mFlashPos.GetOutVal();
    // The position slides from the origin at p = 0 to the board's centre at p = 1. At a height of
    // 1200 with origin 400, centre 800 and p = 0.25, x is 200 + 300 = 500.
    const int x = static_cast<int>(p * static_cast<float>(GetBoardCenterX() * h / 1200)) +
                  static_cast<int>((1 - p) * static_cast<float>(mFlashOriginX * h / 1200));
    const int y = static_cast<int>(p * static_cast<float>(GetBoardCenterY() * h / 1200)) +
                  static_cast<int>((1 - p) * static_cast<float>(mFlashOriginY * h / 1200));
    // Dividing by the text's width gives long and short lines the same width on screen, a quarter
    // of the screen's height times the scale curve. A text 150 wide at a height of 1200 gets 300 /
    // 150 = 2 times the curve.
    const float scale = mFlashScale.GetOutVal() * static_cast<float>(h / 4) / static_cast<float>(width);
    g->PushState();
    g->SetFont(FONT_SUBHEADER);
    // The factor of 40 keeps the flash faint: a curve value of 2.5 on a fully visible board gives
    // 100 of 255.
    const int layerAlpha = std::clamp(static_cast<int>(alpha * 40 * GetAlpha()), 0, 255);
    if (auto* layered = dynamic_cast<ImageFont*>(FONT_SUBHEADER)) {
        Utils::SetFontLayerColor(layered, 0, Color(255, 255, 255, 0));
        Utils::SetFontLayerColor(layered, 1, Color(255, 255, 255, layerAlpha));
    }
    g->SetColor(Color(255, 255, 255, layerAlpha));
    g->SetScale(scale, scale, static_cast<float>(x), static_cast<float>(y));
    WriteScaledString(g, text, x, y + FONT_SUBHEADER->GetAscent() / 2, 0, 0);
    g->SetScale(1, 1, 0, 0);
    g->PopState();
}

void ZenBoard::DrawOverlay(Graphics* g, int priority) {
    Board::DrawOverlay(g, priority);
    if (Profile* profile = boardapp::CurrentProfile(); profile != nullptr && profile->mBreathModulation &&
                                                       profile->mBreathIndicator)
        g->SetColorizeImages(true);
}

// Draws the Zen frame in place of the base widget, which is not called.
void ZenBoard::DrawScoreWidget(Graphics* g) {
    DrawAtOffset(g, IMAGE_INGAMEUI_SCORE_WIDGET_ZEN, IMAGE_INGAMEUI_SCORE_WIDGET_ZEN_ID, mScoreWidgetOffsetX);
}

void ZenBoard::DrawMenuWidget(Graphics* g) {
    DrawAtOffset(g, IMAGE_INGAMEUI_ZEN_FRAME, IMAGE_INGAMEUI_ZEN_FRAME_ID, mMenuWidgetOffsetX);
}

void ZenBoard::DrawBreathBand(Graphics* g) {
    Profile* profile = boardapp::CurrentProfile();
    // There is no band while the hyperspace transition object exists.
    if (profile == nullptr || !profile->mBreathModulation || !profile->mBreathIndicator || mHyperspace != nullptr) return;
    const float b = mBreathCurve.GetOutVal();
    const int h = ScreenH();
    // The band is brighter the fuller the breath: its alpha goes from 24 at b = 0 to 64 at b = 1
    // before the fades are applied.
    const int alpha = static_cast<int>((b * 40 + 24) * GetBoardAlpha() * GetAlpha());
    // The band grows upwards from the board's lower edge. At a height of 1200, b = 0.5 covers 512
    // of the board's 1024 pixels.
    const int bandHeight = static_cast<int>(std::floor(b * 1024 * static_cast<float>(h) / 1200));
    const int bottom = (GetBoardY() + 1024) * h / 1200;
    // Over the board, moving with the field's slide.
    const float slide = boardapp::CurveOr(mTransitionSlideCurve, 0);
    const int shift = slide != 0 ? static_cast<int>(slide * mTransitionSlideDistance) : 0;
    g->SetColor(Color(255, 255, 255, std::clamp(alpha, 0, 255)));
    g->FillRect(GetBoardX() * h / 1200 + shift, bottom - bandHeight, 1024 * h / 1200, bandHeight);
    // The part of the alpha the board gives up as it fades goes to a band across the whole screen.
    // With b = 1 and a board alpha of 0.25, the board's band has 16 and the screen's 48, so the
    // breathing stays visible without the board.
    const int screenAlpha = static_cast<int>((b * 40 + 24) * (1 - GetBoardAlpha()) * GetAlpha());
    if (screenAlpha > 0 && gApp != nullptr) {
        const int screenBand = static_cast<int>(std::floor(b * static_cast<float>(h)));
        g->SetColor(Color(255, 255, 255, std::clamp(screenAlpha, 0, 255)));
        g->FillRect(0, h - screenBand, gApp->mWidth, screenBand);
    }
}

void ZenBoard::DrawMantra(Graphics* g) {
    Profile* profile = boardapp::CurrentProfile();
    if (profile == nullptr || !profile->mAffirmationsOn || profile->mSubliminalAffirmations || FONT_DIALOG == nullptr)
        return;
    const float t = mMantraTimer;
    // It fades with the level transition as the frame opens.
    const float opening = boardapp::CurveOr(mBoardOpenCurve, 0);
    // The line fades in until t is about 0.14 and is fully shown at the start of the swap wait,
    // where 7 * (0.9 - 0.75) = 1.05 is capped to 1. It is gone at 0.9, before the next line is
    // chosen past 1.
    const float c = std::min({7 * t, 7 * (0.9f - t), 1.0f}) * GetBoardAlpha() * (1 - opening);
    // Beyond 0.9 the second term is negative, so this test also covers the end of the cycle, and
    // the time before a first line has been chosen.
    if (c <= 0 || mCurrentMantra.empty()) return;
    // Centred under the level bar, moving with it in the transition and the HUD's slide.
    const TRect<int> bar = GetLevelBarRect();
    const float slide = boardapp::CurveOr(mTransitionSlideCurve, 0);
    g->SetFont(FONT_DIALOG);
    if (auto* layered = dynamic_cast<ImageFont*>(FONT_DIALOG)) Utils::SetFontLayerColor(layered, 0, Color::White);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(255 * c), 0, 255)));
    // The slide is in units of a 1200-high screen and needs scaling, while the frame offset is
    // added as it is.
    const int x = bar.x + bar.width / 2 + mFrameOffsetX +
                  static_cast<int>(std::floor(slide * static_cast<float>(ScreenH()) / 1200));
    // Centres the font's height on the bar and then goes down to the baseline. A bar at y 100 with
    // height 40 and a font of height 20 and ascent 15 give 100 + 20 - 10 + 15 + 3 = 128. The split
    // is subtracted, so the line rises with the opening frame.
    const int y = bar.y + bar.height / 2 - FONT_DIALOG->GetHeight() / 2 + FONT_DIALOG->GetAscent() +
                  kMantraTextOffsetY - mFrameSplitY;
    g->WriteString(mCurrentMantra, x, y, 0, 0);
}

} // namespace Vilo
