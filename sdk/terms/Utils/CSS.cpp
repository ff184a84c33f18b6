/*
 * Writes a colour as CSS text, chosen by its space and number of components; a component after the
 * colour values is ignored.
 */
#include "Utils/CSS.h"

#include <cstdint>

namespace terms {

namespace {
// The cast drops the fraction: 0.5 gives 127.5 and so 127.
std::string Channel(double c) { return std::to_string(static_cast<int32_t>(c * 255.0)); }
} // namespace

std::optional<std::string> cssRGBString(const Colour& colour) {
    const std::vector<double>& c = colour.components;
    if (colour.space == Colour::Space::RGB && c.size() >= 3)
        return "rgb(" + Channel(c[0]) + "," + Channel(c[1]) + "," + Channel(c[2]) + ")";
    if (colour.space == Colour::Space::Monochrome && c.size() == 2)
        return "rgb(" + Channel(c[0]) + "," + Channel(c[0]) + "," + Channel(c[0]) + ")";
    return std::nullopt;
}

} // namespace terms
