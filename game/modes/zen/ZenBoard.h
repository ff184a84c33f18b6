#pragma once

#include <string>
#include <vector>

#include "game/board/Board.h"

namespace Vilo {

class Profile;
class Qv3Button;
class SoundInstance;

// The board of the Zen mode (game mode 1): endless, relaxed play with
// slower falls, swaps and matches. Instead of ending, a random cell becomes
// a hypercube. Around play: affirmations (a mantra line or subliminal
// flashes), breathing with its sounds and light band, an ambient loop that
// lowers the music, and binaural tones, as the player's profile chooses.
class ZenBoard : public Board {
public:
    static constexpr int kGameMode = 1;
    static constexpr int kOptionsButtonId = 5;
    // The tutorial that points the player at the options button.
    static constexpr int kOptionsTutorial = 11;
    // Master-volume channels of the ambience and of the breath sounds.
    static constexpr int kAmbientChannel = 2;
    static constexpr int kBreathChannel = 4;

    ZenBoard();
    ~ZenBoard() override;

    // The binaural sequence files shipped in the "binaural" folder; a player
    // who never chose one starts with the first.
    static const std::vector<std::string>& BinauralFiles();

    void Update() override;
    void Draw(Graphics* g) override;
    void PlayMenuMusic() override;
    // The options button (id 5) opens the Zen options panel over the game.
    void ButtonDepress(int id) override;
    void InitUI() override;
    void RefreshUI() override;
    // Once shown, a player new to Zen gets the Zen information dialog (44).
    void ShowCompleted() override;
    void DrawOverlay(Graphics* g, int priority) override;
    void DrawScoreWidget(Graphics* g) override;
    void DrawMenuWidget(Graphics* g) override;
    void UnloadContent() override;
    void LoadContent(bool background) override;
    void UseTool() override {}
    void UseSuperTool() override {}
    void CreateToolDialog() override {}
    void CreateSuperToolDialog() override {}
    std::wstring GetSavedGameName(bool preReplay) override { return SavedGameName(preReplay); }
    static std::wstring SavedGameName(bool preReplay);
    // The score of the game written is the Records' "Current Zen Score".
    void SavedGameWritten(const Serialiser& game) override;
    // The player's "Current Zen Score" becomes the score of the game a start
    // of Zen resumes, read from its file; kept when there is none. The file
    // is written before the profile, so a process killed between the two
    // leaves a profile that is behind the game, which a start sets right.
    static void TakeSavedScore(Profile& profile);
    // The board's new game; the metrics note when it started.
    void NewGame(bool keepBackground) override;
    bool AllowNoMoreMoves() override { return false; }
    bool AllowSpeedBonus() override { return false; }
    bool AllowPowerups() override { return true; }
    bool WantsLevelBasedBackground() override { return true; }
    bool WantAnnihilatorReplacement() override { return true; }
    bool SupportsReplays() override { return false; }
    bool WantsCalmEffects() override { return true; }
    int GetMinComplementLevel() override { return 1; }
    float GetGravityFactor() override { return mSpeedCurve.GetOutVal() * 0.9f; }
    float GetSwapSpeed() override { return mSpeedCurve.GetOutVal() * 0.9f; }
    float GetMatchSpeed() override { return mSpeedCurve.GetOutVal() * 0.75f; }
    float GetModePointMultiplier() override { return 1.0f; }
    float GetRankPointMultiplier() override { return 0.4f; }
    int GetHyperspaceTransType() override { return 1; }
    // 2500 + 750 x level up to level 29, 25000 from level 30.
    int GetLevelPoints() override;
    void HyperspaceEvent(HYPERSPACEEVENT event) override;
    // Never ends: a random cell becomes a hypercube.
    void GameOver(bool announce) override;
    float GetBoardAlpha() override { return mBoardAlpha.GetOutVal(); }
    void SwapSucceeded(SwapData* swap) override;
    void ExplodeAt(int x, int y) override;

    // Affirmations: the file named in the profile, from the locale folder's
    // "affirmations" folder (only the name's file part is used).
    void LoadAffirmations();
    void FireAffirmation();
    // The ambience (ZenAmbience.cpp): the track the profile chose (or a
    // random one for "*"), loaded while the board is on screen, its loop,
    // and the silencing of the Zen channels while the application is muted.
    void LoadAmbientSound();
    // The ambience's fade-in, the first step of every update.
    void UpdateAmbienceFade();
    // The music slider moved while the ambience lowers the music: the new
    // volume becomes the one the music takes while an ambience plays.
    void MusicVolumeChanged();
    // Starts the profile's binaural sequence, or stops the tones when they
    // are off (only the name's file part, from the "binaural" folder).
    void StartupSBA();
    void PlayZenNoise();
    void StopZenNoise();
    void MuteZenSounds();
    void UnmuteZenSounds();
    // Lets go of the ambient sound and ends the music override.
    void ReleaseAmbience();
    // The breath step of one update: the curve and, at its turns, the sounds.
    void UpdateBreathing();
    // The mantra timer and line of one update.
    void UpdateMantra();
    // The light band over the board that rises and falls with the breath.
    void DrawBreathBand(Graphics* g);
    // The subliminal flash: the affirmation flying from the last match to
    // the board's centre, growing and fading along the flash curves.
    void DrawFlash(Graphics* g);
    // The mantra line under the level bar: it fades in and out with the
    // mantra cycle and moves with the bar in the level transition.
    void DrawMantra(Graphics* g);
    // Points a new player at the options button once the game has settled in.
    void UpdateOptionsTooltip();

    Qv3Button* mOptionsButton = nullptr; // child widget
    int mLastAmbientIdx = -1;
    int mAmbientSoundId = -1;
    SoundInstance* mAmbientInstance = nullptr;
    SoundInstance* mBreathInstance = nullptr;
    CurvedVal mAmbienceFade;
    CurvedVal mBreathCurve;
    float mMantraTimer = 0;
    std::wstring mCurrentMantra;
    int mAffirmationIdx = -1;
    std::vector<std::wstring> mAffirmations;
    std::vector<std::wstring> mAffirmations2;
    int mFlashOriginX = 0, mFlashOriginY = 0;
    CurvedVal mFlashPos, mFlashScale, mFlashAlpha;
    CurvedVal mSpeedCurve;
    bool mMusicOverride = false;
    double mSavedMusicVolume = 0;
    int mZenUpdateCount = 0; // updates run with the content loaded

private:
    // The list the flashes use: the second when it has lines, else the first.
    const std::vector<std::wstring>& FlashList() const { return mAffirmations2.empty() ? mAffirmations : mAffirmations2; }
};

} // namespace Vilo
