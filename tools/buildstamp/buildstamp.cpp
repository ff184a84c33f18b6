// buildstamp <executable> <build number> <date>: writes the build number as
// eight decimal digits and the date, ended by a NUL, over the build marker
// of a linked executable (framework/app/BuildMarker.h). The executable must
// hold the marker as compiled exactly once; anything else is an error, and
// the file is left as it was.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/app/BuildMarker.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "buildstamp: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: buildstamp <executable> <build number> <date>");
    const std::string path = argv[1], date = argv[3];
    char* end = nullptr;
    const long number = std::strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || number < 1 || number > 99999999)
        return Fail(std::string("the build number must be 1 to 99999999, not ") + argv[2]);
    const std::string text = VILO_BUILD_MARKER_TEXT;
    if (date.empty() || date.size() >= text.size()) return Fail("the date must be 1 to " + std::to_string(text.size() - 1) + " characters: " + date);

    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail("cannot read " + path);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string marker = VILO_BUILD_MARKER_DIGITS + text;
    const size_t at = bytes.find(marker);
    if (at == std::string::npos) return Fail(path + " holds no build marker as compiled");
    if (bytes.find(marker, at + 1) != std::string::npos) return Fail(path + " holds the build marker twice");

    char digits[9];
    std::snprintf(digits, sizeof digits, "%08ld", number);
    const std::string stamp = std::string(digits) + date + '\0';
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(at));
    out.write(stamp.data(), static_cast<std::streamsize>(stamp.size()));
    out.close();
    if (!out) return Fail("cannot write " + path);
    return 0;
}
