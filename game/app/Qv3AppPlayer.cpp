// What the player data needs of the application: the statistics log and the
// privacy-law refresh.

#include <cstdarg>
#include <ctime>

#include "game/app/Qv3App.h"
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

} // namespace Vilo
