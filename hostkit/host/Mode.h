#pragma once

// How the host runs: windowed (a display, real time) or headless (no window,
// virtual time, scripted input).
namespace hostkit::host {

// Headless when QV3_HEADLESS=1, when the setting "host.mode" is "headless",
// or when neither DISPLAY nor WAYLAND_DISPLAY is set. A "host.mode" of
// "windowed" asks for a window where a display exists.
bool Headless();

} // namespace hostkit::host
