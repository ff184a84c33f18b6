/*
 * Advances the fade once per update, mirrors the amount into the fade colour's alpha as 0 to 255,
 * then runs the base widget's update.
 */
#include "game/ui/Qv3WidgetBase.h"

namespace Vilo {

const Color Qv3WidgetBase::GreyedOutColor(150, 150, 150, 255);

void Qv3WidgetBase::Update() {
    if (mFadeSpeed != 0) {
        mFadeAmount += mFadeSpeed;
        if (mFadeAmount < 0) {
            mFadeAmount = 0;
            mFadeSpeed = 0;
        } else if (mFadeAmount > 1) {
            mFadeAmount = 1;
            mFadeSpeed = 0;
        }
        mFadeColor.mAlpha = static_cast<int>(255 * mFadeAmount);
    }
    Widget::Update();
}

} // namespace Vilo
