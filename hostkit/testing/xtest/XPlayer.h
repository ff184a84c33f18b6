#pragma once

#include <string>

struct _XDisplay; // X11's Display

// A player at the keyboard and the mouse of an X display: input sent to the
// X server through its test extension (XTest), so that it reaches the
// window as a real keyboard's and mouse's does, through the window's own
// client library and toolkit. The player keeps an X connection of its own,
// used from one thread. X11's headers stay in XPlayer.cpp.
namespace hostkit::testing {

class XPlayer {
public:
    // Opens a connection to the display (":N"); Connected() says whether it could.
    explicit XPlayer(const std::string& display);
    ~XPlayer();
    XPlayer(const XPlayer&) = delete;
    XPlayer& operator=(const XPlayer&) = delete;

    bool Connected() const { return mDisplay != nullptr; }

    // Takes the top-level window mapped on the display at the size as the
    // one played in; false when there is none.
    bool FindWindow(int width, int height);
    // Gives the window the keyboard's input focus and raises it, as a window
    // manager does when a window is clicked; the display runs none, and
    // keys would otherwise go wherever the pointer happens to be.
    bool Focus();

    // The pointer moved to a point of the window (its coordinates turned
    // into the screen's), the left button pressed there and released.
    void MoveTo(int x, int y);
    void ButtonDown();
    void ButtonUp();
    // A key by its X keysym name ("Return", "KP_Enter", "Escape",
    // "BackSpace", "a" ...), pressed and released, or only pressed or
    // released. False when the keyboard has no key for it.
    bool Key(const std::string& keysym);
    bool KeyDown(const std::string& keysym);
    bool KeyUp(const std::string& keysym);
    // Text typed character by character, each on its own key, with Shift
    // held where the character is on the key's second level. False (and
    // nothing more typed) at a character the keyboard has no key for.
    bool Type(const std::string& text);

private:
    bool SendKey(unsigned long keysym, bool down);
    void Sync();

    _XDisplay* mDisplay = nullptr;
    unsigned long mWindow = 0;
};

} // namespace hostkit::testing
