#pragma once

#include <optional>
#include <string>
#include <vector>

namespace terms {

// A colour as the user-interface kit gives it: components in its colour
// space (red, green, blue, alpha; grey, alpha; or a pattern with none).
struct Colour {
    enum class Space { RGB, Monochrome, Pattern };
    Space space = Space::RGB;
    std::vector<double> components;

    static Colour Rgb(double r, double g, double b, double a = 1.0) { return {Space::RGB, {r, g, b, a}}; }
    static Colour Grey(double white, double a = 1.0) { return {Space::Monochrome, {white, a}}; }
};

// "rgb(r,g,b)" with each component × 255 cut toward zero (not clamped); a
// grey colour gives its grey three times; none for any other colour.
std::optional<std::string> cssRGBString(const Colour& colour);

} // namespace terms
