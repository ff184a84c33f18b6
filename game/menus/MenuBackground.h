#pragma once

#include "framework/foundation/Color.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Image;

// The backdrop behind every menu screen (interface slot 0): the backdrop
// picture scaled to the display, twinkling water highlights, drifting clouds
// that follow the main menu's page scrolling, an overlay and two foreground
// pictures. Clouds and highlights move only while it is fully shown outside
// the loading state.
class MenuBackground : public Qv3Widget {
public:
    static constexpr int kClouds = 50;
    static constexpr int kHighlights = 500;

    struct Cloud {
        float mX = 0, mY = 0;
        float mSpeed = 0; // 0 to 0.999
        Color mColor = Color(255, 255, 255, 0);
    };
    struct Highlight {
        float mX = 0, mY = 0;
        float mScale = 0; // 0 to 0.999
        bool mFadingOut = false;
        float mAlpha = 0; // below 0: updates still to wait
    };

    MenuBackground();

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g, int priority) override;
    void Show() override;
    void Hide() override;
    bool NeedsShowTransition() override { return mFromLoading; }
    void InterfaceStateChanged(InterfaceState state) override;
    void PlayMenuMusic() override {}
    int GetShowCurve() override;

    // Draws the backdrop (or the right foreground picture, at its offsets)
    // scaled up to a display wider than the art and centred on it.
    void DrawiPad11SpecificBG(Graphics* g, Image* image);

    bool mFromLoading = false;
    Cloud mClouds[kClouds];
    Highlight mHighlights[kHighlights];

private:
    // Whether the backdrop is drawn in the present state: not while loading
    // or while the help panel is in its state 1, nor once a game of a mode
    // other than Diamond Mine has started.
    bool DrawsBackdrop() const;
    void DrawForeground(Graphics* g);
};

} // namespace Vilo
