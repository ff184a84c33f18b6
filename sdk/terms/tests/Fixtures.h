#pragma once

#include "hostkit/testing/Testing.h"

#include <nlohmann/json.hpp>

#include <string>

// Resource bundles of the terms screens, made in code below the content root.
namespace terms::fixtures {

// The bytes of a PNG file's signature and header chunk for a picture of
// that size (all the image stand-in reads).
std::string Png(int width, int height);

// The English strings of "AgeVerification.bundle".
nlohmann::json Strings();

// A screen layout with the outlets and actions of the age screen; without
// a slider when asked.
nlohmann::json ScreenLayout(bool withSlider = true);

// "AgeVerification.bundle" with the three screen layouts, "HealthAdvisory",
// the five pictures and the English strings (those given replace the
// defaults; a null value removes a key).
void WriteAgeVerificationBundle(const hostkit::testing::TempRoots& roots,
                                const nlohmann::json& strings = nlohmann::json::object(), bool images = true);

// "AgeVerificationOverride.bundle" with the given English strings.
void WriteOverrideBundle(const hostkit::testing::TempRoots& roots, const nlohmann::json& strings);

} // namespace terms::fixtures
