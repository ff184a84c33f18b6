/*
 * Fetches a window's pixels from the X server and returns them as an RGBA frame. The SDL window is
 * first resolved to its X11 handles, then its state, size and place are checked, and only then is
 * the image read and converted. A failed step gives an empty frame.
 */
#include "hostkit/gl/XServer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace hostkit::gl::detail {

namespace {

// The X11 side of an SDL window; false when it has none.
bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL checks this version before it fills the struct, so it must be set ahead of the query.
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

testing::Frame ReadXWindow(SDL_Window* window, int width, int height) {
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return {};
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    int x = 0, y = 0;
    ::Window child;
    // The attributes come first because the later tests read them. A 48 wide window at x 600 on a
    // 640 wide screen would end at 648, so it gives an empty frame.
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || attributes.map_state != IsViewable ||
        attributes.width != width || attributes.height != height ||
        !XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child) || x < 0 ||
        y < 0 || x + attributes.width > WidthOfScreen(attributes.screen) ||
        y + attributes.height > HeightOfScreen(attributes.screen))
        return {};
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return {};
    testing::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(size_t(width) * size_t(height) * 4);
    // Mask 0xFF0000 has 16 trailing zeros, so pixel 0x123456 gives 0x12; a zero mask gives 0.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        return uint8_t(mask ? (pixel & mask) >> std::countr_zero(mask) : 0);
    };
    uint8_t* p = frame.rgba.data();
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column, p += 4) {
            const unsigned long pixel = XGetPixel(image, column, row);
            p[0] = channel(pixel, image->red_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->blue_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return frame;
}

} // namespace hostkit::gl::detail
