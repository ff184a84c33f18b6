#pragma once

#include "framework/app/Widget.h"
#include "framework/foundation/Color.h"

namespace Vilo {

// A widget with a self-running fade amount between 0 (transparent) and 1:
// each update moves the amount by the fade speed and stops at either end.
class Qv3WidgetBase : public Widget {
public:
    static const Color GreyedOutColor;

    Qv3WidgetBase() = default;

    void Update() override;

    // Set the fade speed, sign included.
    virtual void Fade(float speed) { mFadeSpeed = speed; }
    virtual void FadeIn(float speed) { mFadeSpeed = speed; }
    // Fades out by |speed| per update when speed is positive, else by speed as given.
    virtual void FadeOut(float speed) { mFadeSpeed = speed > 0 ? -speed : speed; }
    // Fetches images and fonts; runs after loading and on every interface-state change.
    virtual void LinkUpAssets() {}

    float mFadeSpeed = 0;
    Color mFadeColor = Color(255, 255, 255, 255);
    float mFadeAmount = 1.0f;
    bool mClipContents = true;
    bool mGreyedOut = false;
};

} // namespace Vilo
