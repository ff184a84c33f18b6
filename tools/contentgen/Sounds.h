#pragma once

#include <string>
#include <vector>

#include "tools/contentgen/ResourceList.h"

// Synthesised sounds, written as CAF files of 16-bit little-endian PCM at
// 44.1 kHz, mono.
namespace contentgen {

constexpr int kSampleRate = 44100;

// The samples (-1..1) of a sound resource, by its source: "effect" (a tone
// with an envelope and a little FM; "step" raises the pitch of a family),
// "noise" (filtered noise bursts), "voice" (a short three-tone figure) or
// "loop" (whole cycles of "hz" over "frames" samples, no envelope).
std::vector<float> SynthesiseSound(const Resource& res);

// Writes the samples as a CAF file; false with the library's text on failure.
bool WriteCaf(const std::string& path, const std::vector<float>& samples, std::string* error);

} // namespace contentgen
