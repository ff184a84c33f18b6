#pragma once

#include <string>

#include "hostkit/events/Events.h"

// Input for hostkit's views, in screen points. A touch goes to the top-most
// view that takes input under the point where it began (the system layer's,
// then the key window's) and stays with it until it ends: a button
// highlights and taps when released inside, a picker turns with a drag, a
// text field becomes the first responder, a view with a tap recogniser runs
// it; a view that draws a background (a dimmed screen, a panel, a banner)
// takes the touches over it and does nothing with them. Each call answers
// whether a hostkit view took the event; the game hears only the others.
// Main thread only.
namespace hostkit::ui::input {

// Any input event: a touch, the wheel, typed text or a key (typed, pressed
// or released). Every path that delivers input to the application offers it
// here first.
bool Route(const events::Event& event);

bool Touch(int finger, events::Phase phase, float x, float y);
// Whether a touch beginning at the point would go to a hostkit view (a
// screen, sheet or page over the game) rather than to the game.
bool TakesTouchAt(float x, float y);
// A turn of the mouse wheel over the point: positive lines scroll up.
bool Wheel(float x, float y, float lines);
// Typed text and keys go to the screen on top (ScreensOver.h: a system
// panel, a presented controller, an ad, a landing page), and nothing below
// it hears the key, its release or the text: to its field being typed in,
// else to its page view touched last, else Enter presses its default button
// and Escape its cancel button (a system panel's; else the button whose key
// equivalent it is: its Close, Cancel or Done; else the one its web page
// marks, web/Web.h) and every other key does nothing. With no screen up they
// go to the first responder when it is a field shown on screen (the game's
// own hidden field is not), else to the page view touched last.
bool Text(const std::u32string& text);
bool Key(int code, events::KeyAction action);

namespace testing {
// Forgets the touches in progress.
void Reset();
} // namespace testing

} // namespace hostkit::ui::input
