#pragma once

#include <string>

namespace vilodemo {

// Writes the demo's content into folder: its Info.json (and the empty
// Info.plist beside it), the button's click and the looping music, both
// synthesised as CAF PCM16. False when a file cannot be written.
bool WriteDemoContent(const std::string& folder);

// The click: a flat tone of this amplitude for this many frames at 44.1 kHz.
constexpr int kClickAmplitude = 8192;
constexpr int kClickFrames = 2205;

} // namespace vilodemo
