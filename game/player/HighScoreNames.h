#pragma once

namespace Vilo {

// The 75 display names of generated high-score entries.
inline constexpr int kDefaultHighScoreNames = 75;
extern const wchar_t* const gDefaultHighScoreNames[kDefaultHighScoreNames];
// The picture of each default name: names 0 to 10 have fixed pictures, the
// others are drawn once per run, the first time this is asked.
const int* DefaultHighScorePictures();

} // namespace Vilo
