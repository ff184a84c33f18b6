// What the player data needs of the application: the statistics log, the
// privacy-law refresh, the mode headings and the high-score file.

#include <cstdarg>
#include <ctime>
#include <iterator>

#include "game/app/Qv3App.h"
#include "game/player/HighScoreMgr.h"
#include "game/player/Profile.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

void Qv3App::LogStatString(const ViloString& text) {
    const std::time_t now = static_cast<std::time_t>(hostkit::clock::WallSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    mStatLog.WriteLine(StrFormat("%02d/%02d/%02d@%02d:%02d ", local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
                                 local.tm_hour, local.tm_min) +
                       ToString(text));
}

void Qv3App::LogStatString(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring text = vformat(format, args);
    va_end(args);
    LogStatString(text);
}

void Qv3App::nativeUpdateCCPAData(bool changed) {
    if (changed) AppEnteredForeground();
}

namespace {

struct ModeText {
    int id;
    const wchar_t* text;
};

// The headings of GameMode 0 to 6, and the high-score table keys in the order they are compared.
constexpr ModeText kModeHeadings[] = {{3644, L"CLASSIC"},   {3645, L"ZEN"},       {3646, L"DIAMOND MINE"},
                                      {3648, L"BUTTERFLIES"}, {3647, L"LIGHTNING"}, {3650, L"ICESTORM"},
                                      {3649, L"POKER"}};
constexpr ModeText kModeHints[] = {
    {3554, L"Score as many points as possible until there are no more moves."},
    {3556, L"Relax body and mind in this endless mode."},
    {3555, L"Score as many points as you can before the time runs out."},
    {3558, L"Score as many points as you can before a Butterfly Gem reaches the top."},
    {3751, L"Match Time Raze to earn extra time in this fast-paced High Score mode."},
    {3555, L"Score as many points as you can before the time runs out."},
    {3206, L"Play the poker mode"}};
constexpr ModeText kTableIds[] = {{3208, L"CLASSIC"},   {3209, L"ZEN"},   {3210, L"DIAMOND MINE"},
                                  {3211, L"LIGHTNING"}, {3212, L"BUTTERFLIES"}, {3213, L"POKER"},
                                  {3214, L"ICESTORM"}};

} // namespace

ViloString Qv3App::GetModeHeading(int gameMode) {
    if (gameMode < 0 || gameMode >= static_cast<int>(std::size(kModeHeadings))) return ViloString();
    return Localised(kModeHeadings[gameMode].id, kModeHeadings[gameMode].text);
}

ViloString Qv3App::GetModeHint(int gameMode) {
    if (gameMode < 0 || gameMode >= static_cast<int>(std::size(kModeHints))) return ViloString();
    return Localised(kModeHints[gameMode].id, kModeHints[gameMode].text);
}

ViloString Qv3App::GetHighScoreTableId(const ViloString& heading) {
    for (const ModeText& key : kTableIds)
        if (Localised(key.id, key.text) == heading) return key.text;
    return heading;
}

int Qv3App::ModeHeadingToGameMode(const ViloString& heading) {
    for (int mode = 0; mode < static_cast<int>(std::size(kModeHeadings)); ++mode)
        if (GetModeHeading(mode) == heading) return mode;
    return 7;
}

void Qv3App::SaveHighscores(bool force) {
    if (mHighScoreMgr == nullptr || !(force || mHighScoreMgr->mChanged)) return;
    mHighScoreMgr->Save(Profile::DataPath("users\\hiscores.dat"));
}

} // namespace Vilo
