#pragma once

#include <cstdint>
#include <string>

namespace Vilo {

class Board;

// A finished or abandoned game's outcome; no report sends it.
enum GameStatus { GAME_STATUS_NONE, GAME_STATUS_COMPLETED, GAME_STATUS_ABANDONED };

// The game's analytics events, built on the application's metrics manager
// while the player allows usage sharing. Owns the session ids that tie the
// events of one app session and of one game together.
class Qv3Metrics {
public:
    static constexpr const char* METRICS_VERSION = "1.0";
    static constexpr int kNumModes = 7;

    Qv3Metrics();

    // A session id: Base64 of the eight little-endian bytes of a wall-clock time in seconds.
    static std::string EncodeSessionId(int64_t time);
    // A new session id, or a new session id of a mode (modes 0-6).
    void GetGameModeSessionId(int64_t time);
    void GetGameModeSessionId(int mode, int64_t time);

    void ReportSessionStart(bool);
    void ReportAdServed(const std::string& sessionId, const std::string& adType, int count);
    void ReportUIBehavior(const std::string& source, const std::string& subtype, const std::string& subtype2);
    void ReportEComm(const std::string& skuType, float dollarAmount, bool restored, const std::string& country);
    void ReportGamePlay(const std::string& sessionId, const std::string& gameMode, bool completed, int level,
                        int64_t gameLength, int score, int totalXP, int objectiveCount);
    // Sends "GamePlay" for the game of the board when the mode is the current one.
    void CalculateGameModeMetrics(int mode, GameStatus status, Board* board);
    void PostGameModeMetrics(int, bool, bool) {}
    void ReportBoostAdWatch(int mode);
    void ReportBoostUsed(int mode, bool super);
    void PostBadgeMetrics(int badgeId, int level);
    void PostClickedTovrinMetrics(int, bool) {}
    // Reads the mode session ids from the player's "metrics.dat"; false when it cannot be read.
    bool LoadMetrics();

    std::string mSessionId;
    std::string mModeSessionIds[kNumModes];
    // Wall-clock seconds at which the current game began.
    int64_t mGameStartTime = 0;
};

} // namespace Vilo
