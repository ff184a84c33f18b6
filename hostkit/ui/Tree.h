#pragma once

#include "hostkit/ui/Ui.h"
#include "hostkit/value/Value.h"

// The view hierarchy as a value, for tests to read what is on screen: each
// view a dictionary {"class", "name", "frame" [x, y, w, h], "alpha",
// "hidden", "userInteraction", "children"}, with what its kind shows:
// a label's "text"; an image view's "image" (its file's path, empty without
// one); a button's "title" (of its current state) and "enabled";
// a busy indicator's "animating"; a picker's "selected" rows per component.
// Main thread only.
namespace hostkit::ui {

Value Tree(const View& root);
// The key window's hierarchy.
Value Tree();

} // namespace hostkit::ui
