#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

// What the Game Center simulator keeps between runs, as one JSON document in
// the data folder (Library/GameCenter/store.json):
//   {"signedIn": bool,
//    "scores": {category: {player id: best value}},
//    "achievements": {player id: {achievement id: percent}}}
// A missing or damaged file reads as an empty store. Thread-safe.
namespace hostkit::gamecenter::detail {

std::string StorePath();

// The stored document (an object).
nlohmann::json ReadStore();

// Applies the change to the stored document and writes it back; a change
// that leaves a text that is not UTF-8 is dropped with a warning.
void ChangeStore(const std::function<void(nlohmann::json&)>& change);

} // namespace hostkit::gamecenter::detail
