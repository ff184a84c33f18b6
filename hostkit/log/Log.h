#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's printed lines (popup texts, system log lines, error texts).
// Out goes to standard output, Err and System to standard error; tests
// capture them instead.
namespace hostkit::log {

enum class Stream { Out, Err, System };

struct Line {
    Stream stream;
    std::string text;
    bool operator==(const Line&) const = default;
};

// How much a line matters to the one who runs the program. Lines below the
// threshold are not printed: Warning unless the environment's QV3_LOG_LEVEL
// names another ("debug", "info", "warning", "error").
enum class Level { Debug, Info, Warning, Error };

void Write(Stream stream, std::string_view line, Level level = Level::Warning);
void SetLevel(Level threshold);
Level Threshold();

// While capturing, lines of every level are kept in memory and not printed.
void Capture(bool on);
// The captured lines, oldest first; the store is emptied.
std::vector<Line> Take();

} // namespace hostkit::log
