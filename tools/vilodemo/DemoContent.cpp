/*
 * Builds a small content folder from nothing but arithmetic and literals. WriteDemoContent makes
 * the two subfolders first, then passes text or encoded samples to the Write overloads, whose
 * results decide its own.
 */
#include "tools/vilodemo/DemoContent.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "hostkit/audio/Audio.h"
#include "hostkit/fs/Fs.h"

namespace vilodemo {

namespace {

// A path that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false. An existing file is replaced.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Write(const std::string& path, const std::string& text) { return Write(path, std::vector<uint8_t>(text.begin(), text.end())); }

// Two seconds of a soft chord that loops without a click: every partial
// completes whole periods.
std::vector<int16_t> Loop() {
    // Over two seconds the 220, 330 and 440 Hz partials run 440, 660 and 880 periods; changing the
    // length or a pitch must keep these whole.
    constexpr int kRate = 44100, kFrames = 2 * kRate;
    std::vector<int16_t> stereo(2 * kFrames);
    for (int k = 0; k < kFrames; ++k) {
        const double t = double(k) / kRate;
        // The amplitudes sum to 0.20, so peaks stay within about 6553 and the cast to 16 bits
        // cannot overflow.
        const double v = 0.10 * std::sin(2 * M_PI * 220 * t) + 0.06 * std::sin(2 * M_PI * 330 * t) +
                         0.04 * std::sin(2 * M_PI * 440 * t);
        stereo[2 * k] = stereo[2 * k + 1] = static_cast<int16_t>(v * 32767);
    }
    return stereo;
}

} // namespace

bool WriteDemoContent(const std::string& folder) {
    hostkit::fs::MakeFolders(folder + "/sounds");
    hostkit::fs::MakeFolders(folder + "/music");
    const std::vector<int16_t> click(kClickFrames, static_cast<int16_t>(kClickAmplitude));
    // The chain stops at the first failure, leaving the later files unwritten.
    return Write(folder + "/Info.json",
                 std::string(R"({"CFBundleName": "vilodemo", "CFBundleVersion": "1",)"
                             R"( "UIInterfaceOrientation": "UIInterfaceOrientationLandscapeRight"})")) &&
           Write(folder + "/Info.plist", std::string()) &&
           Write(folder + "/sounds/click.caf", hostkit::audio::EncodeCafPcm16(44100, 1, click)) &&
           Write(folder + "/music/loop.caf", hostkit::audio::EncodeCafPcm16(44100, 2, Loop()));
}

} // namespace vilodemo
