#pragma once

#include <string>
#include <vector>

// The game's streamed music and the Zen ambiences, composed and synthesised
// at 44.1 kHz, mono, and written as Ogg Vorbis (the file names keep the
// ".caf" the game asks for: the decoder reads a file by its contents).
namespace contentgen {

// A track of the music table by its name ("MainMenu", "Classic", ...): a loop
// of whole bars, at least 60 s long (the main menu's a piece of several parts
// over two minutes long), whose end runs on into its start (notes, echoes and
// filters wrap round), at -20 dBFS RMS. A name ending "_lose" or "_end" is a
// short closing phrase that ends in silence instead.
std::vector<float> ComposeTrack(const std::string& name);
// A Zen ambience by its name ("Ocean Surf", "Crickets", ...): a 60 s loop of
// shaped noise and calls that joins seamlessly.
std::vector<float> ComposeAmbience(const std::string& name);

// The RMS level of samples in dB against full scale.
double RmsDbfs(const std::vector<float>& samples);

// Writes the samples as Ogg Vorbis; the same samples give the same bytes.
// False with the reason on failure.
bool WriteVorbis(const std::string& path, const std::vector<float>& samples, std::string* error);

} // namespace contentgen
