#pragma once

#include <cstdint>
#include <functional>

#include "hostkit/ui/Controls.h"
#include "hostkit/ui/Ui.h"

// Drawing hostkit's views over the game's picture: every shown view in
// z-order (a view over its superview, later siblings over earlier ones),
// with what its kind shows. The drawing is cairo's, text is laid out by
// pango; neither shows in this header. Views that cannot be drawn (a zero
// or negative frame, an image that does not decode) are skipped with a log
// line; the rest is drawn. Main thread only.
namespace hostkit::ui {

// Pixels to draw on: RGBA bytes, not premultiplied, rows from the top down,
// width * 4 bytes a row.
struct Canvas {
    uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
};

// Draws the view and the views under it, the view's frame origin taken as
// the canvas's top left; a point is pixelsPerPoint pixels.
void Draw(const View& view, Canvas canvas, float pixelsPerPoint);

// What the screen shows over the game: the key window's views, then the
// system layer's, scaled from the interface's points (InterfaceBounds) to
// the canvas. Answers
// false, leaving the canvas alone, when no view draws anything.
bool DrawScreen(Canvas canvas);

// Whether DrawScreen would draw anything now.
bool ScreenDraws();
// Whether what the last DrawScreen drew changes with the clock alone: a
// spinning indicator, a blinking caret.
bool ScreenMovesWithClock();

// Runs hook whenever a view is put straight on the key window or the
// system layer (a screen presented, a system panel shown); one hook, the
// last one set.
void OnScreenAdded(std::function<void()> hook);

// The screen's bounds as the interface stands: wider than high in the
// landscape orientations (StatusBar::Orientation), whichever way the
// settings give the screen's points.
Rect InterfaceBounds();

// Where the view is on the screen: its frame moved by its superviews'
// origins (and their translations), in the interface's points.
Rect FrameOnScreen(const View& view);

// The layer the system's own screens (alerts, action sheets, the purchase
// sheet) live on: it fills the screen, is drawn over the key window and
// takes touches before it.
View& SystemLayer();

// Where the field's clear button is, in the field's own points: at its
// right end while the button shows and there is text to clear; empty
// otherwise.
Rect ClearButtonFrame(const TextField& field);

// Where the label's text is drawn, in the label's own points: the laid-out
// lines' ink box.
Rect TextInkRect(const Label& label);

} // namespace hostkit::ui
