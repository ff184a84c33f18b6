#pragma once

#include <string>
#include <utility>
#include <vector>

// Curve texts and the configuration and table files of the game.
namespace contentgen {

// A curve in the framework's curve notation (version 'b', no flags): output
// range, input increment per update and input end, then the points (x and y
// in 0..1, x rising from 0), joined by straight segments.
std::string EncodeCurve(float outMin, float outMax, float increment, float inMax,
                        const std::vector<std::pair<float, float>>& points);

// Replaces each "@curve(outMin,outMax,increment,inMax|x:y x:y ...)" of a
// configuration source by the double-quoted curve text; false with the line
// named when a spec is malformed.
bool ExpandCurves(const std::string& source, std::string* out, std::string* error);

// The start-critical checks of the shipped data, over the staged files:
// secret.cfg's four modes in order with their "Challenge", speed.cfg's entry,
// Poker's hands, Diamond Mine's time limit and starting mine, ranks, 24 badge and badge-score lines with the thresholds
// their badges need, every curve value decodable, and a byte-order mark on
// every non-ASCII text the game reads without forcing UTF-8. Returns the
// problems found, each naming its file.
std::vector<std::string> CheckData(const std::string& stage);

} // namespace contentgen
