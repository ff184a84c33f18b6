/*
 * Fills in what Classic adds to the shared Board: its music, content, saved-game names, closing
 * announcement and high score. Updating and drawing run the base step first and then Classic's
 * own. At the end the announcement, the exit to the menu and the score submission are separate
 * hooks, none of which calls another.
 */
#include "game/modes/classic/ClassicBoard.h"

#include "game/app/Qv3App.h"
#include "game/board/Announcement.h"
#include "game/board/BoardApp.h"
#include "game/modes/quest/ModeContent.h"
#include "game/modes/quest/ModeIds.h"
#include "game/modes/quest/ModeScores.h"
#include "game/player/Qv3MusicInterface.h"

namespace Vilo {

ClassicBoard::ClassicBoard() { mParams["Title"] = L"Classic"; }

void ClassicBoard::Update() {
    Board::Update();
    UpdateFinished(true);
}

void ClassicBoard::Draw(Graphics* g) {
    Board::Draw(g);
    Board::DrawGameElements(g);
}

void ClassicBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_CLASSIC, true, 0, 200);
}

void ClassicBoard::LoadContent(bool background) {
    LoadGamePlayUI();
    Board::LoadContent(background);
}

void ClassicBoard::UnloadContent() {
    // Unloads in the reverse order of LoadContent, which loads the play UI before the base
    // content.
    UnloadGamePlayUI();
    Board::UnloadContent();
}

std::wstring ClassicBoard::GetSavedGameName(bool preReplay) {
    return ToWString(preReplay ? kSaveClassicPreReplay : kSaveClassic);
}

void ClassicBoard::GameOverAnnounce() {
    auto* announcement = new Announcement(this, Localised(164, L"NO MORE\nMOVES"));
    announcement->mX = 1000;
    announcement->mY = 650;
    boardapp::PlaySound(SOUND_VOICE_NOMOREMOVES);
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_CLASSIC_LOSE, false, -1, -1);
}

void ClassicBoard::GameOverExit() {
    if (gApp != nullptr) gApp->DoEndGameMenu(kGameMode);
}

void ClassicBoard::SubmitHighscore() {
    const std::wstring heading = Qv3App::GetModeHeading(kGameMode);
    // The default scores are generated first, under the same heading that the player's points are
    // then submitted to.
    GenerateDefaultScores(heading, 50000, 10000);
    SubmitModeScore(heading, mPoints);
}

} // namespace Vilo
