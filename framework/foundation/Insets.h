#pragma once

namespace Vilo {

// The distances kept free inside a rectangle on each side.
class Insets {
public:
    int left;
    int top;
    int right;
    int bottom;

    Insets() : left(0), top(0), right(0), bottom(0) {}
    Insets(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) {}
};

} // namespace Vilo
