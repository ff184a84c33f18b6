#pragma once

// What tests of a whole game set up around it, without the JSON library in
// their headers: a content folder linked from a built one with one switch of
// a JSON file turned, and the screen's size.

#include <string>
#include <vector>

namespace hostkit::testing {

// Links every file of `from` into `folder` and writes `file` (a JSON object
// at the content's top) as a copy with the boolean at the path of keys set
// to `value`; the built file is left as it is. False when the links cannot be
// made or the file is not a JSON object.
bool LinkContentWithSwitch(const std::string& from, const std::string& folder, const std::string& file,
                           const std::vector<std::string>& keys, bool value);

// The screen in points and its pixels per point, for the next launch.
void UseScreen(int width, int height, double scale);

} // namespace hostkit::testing
