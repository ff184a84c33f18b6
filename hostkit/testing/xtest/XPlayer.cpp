/*
 * Sends pointer and key events to an X server over a connection of its own. FindWindow picks the
 * window that Focus and MoveTo work on, so it comes first; buttons and keys go to the display and
 * land wherever the pointer and the focus are. Each event is followed by a round trip to the
 * server, which keeps them in order.
 */
#include "hostkit/testing/xtest/XPlayer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace hostkit::testing {

XPlayer::XPlayer(const std::string& display) : mDisplay(XOpenDisplay(display.c_str())) {}

XPlayer::~XPlayer() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
}

// Looks only at the root's direct children. mWindow is cleared first, so after a failed search
// Focus and MoveTo do nothing instead of using an earlier window.
bool XPlayer::FindWindow(int width, int height) {
    if (mDisplay == nullptr) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    mWindow = 0;
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count)) return false;
    // XQueryTree lists children from the bottom of the stack up, so of several windows that match,
    // the lowest is taken.
    for (unsigned int i = 0; i < count && mWindow == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height)
            mWindow = children[i];
    }
    if (children != nullptr) XFree(children);
    return mWindow != 0;
}

bool XPlayer::Focus() {
    // A window is set only through an open connection, so this test covers a null mDisplay too.
    if (mWindow == 0) return false;
    XRaiseWindow(mDisplay, mWindow);
    XSetInputFocus(mDisplay, mWindow, RevertToPointerRoot, CurrentTime);
    Sync();
    Window focus = 0;
    int revert = 0;
    // XSetInputFocus does not report whether the focus moved, so the server is asked who holds it.
    XGetInputFocus(mDisplay, &focus, &revert);
    return focus == mWindow;
}

void XPlayer::MoveTo(int x, int y) {
    if (mWindow == 0) return;
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates: for a borderless window at (100, 50), the
    // point (10, 20) becomes (110, 70).
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
    Sync();
}

void XPlayer::ButtonDown() {
    if (mDisplay == nullptr) return;
    XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
    Sync();
}

void XPlayer::ButtonUp() {
    if (mDisplay == nullptr) return;
    XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
    Sync();
}

bool XPlayer::Key(const std::string& keysym) { return KeyDown(keysym) && KeyUp(keysym); }

// An unknown name gives NoSymbol, which SendKey answers with false.
bool XPlayer::KeyDown(const std::string& keysym) { return SendKey(XStringToKeysym(keysym.c_str()), true); }

bool XPlayer::KeyUp(const std::string& keysym) { return SendKey(XStringToKeysym(keysym.c_str()), false); }

bool XPlayer::Type(const std::string& text) {
    for (const char c : text) {
        // The printable characters of ASCII are keysyms of the same code.
        const KeySym keysym = static_cast<unsigned char>(c);
        const KeyCode code = mDisplay != nullptr ? XKeysymToKeycode(mDisplay, keysym) : 0;
        if (code == 0) return false;
        // Level 0 is what the key gives without Shift. 'A' shares its key with 'a', so level 0
        // gives 'a', which differs, and Shift is held.
        const bool shifted = XkbKeycodeToKeysym(mDisplay, code, 0, 0) != keysym;
        if (shifted && !SendKey(XK_Shift_L, true)) return false;
        const bool typed = SendKey(keysym, true) && SendKey(keysym, false);
        // Released before the result is looked at, so a failed character does not leave Shift down
        // for later keys.
        if (shifted) SendKey(XK_Shift_L, false);
        if (!typed) return false;
    }
    return true;
}

bool XPlayer::SendKey(unsigned long keysym, bool down) {
    const KeyCode code = mDisplay != nullptr && keysym != NoSymbol ? XKeysymToKeycode(mDisplay, keysym) : 0;
    if (code == 0) return false;
    XTestFakeKeyEvent(mDisplay, code, down ? True : False, CurrentTime);
    Sync();
    return true;
}

// Each event is on the server before the next is sent.
void XPlayer::Sync() {
    XFlush(mDisplay);
    XSync(mDisplay, False);
}

} // namespace hostkit::testing
