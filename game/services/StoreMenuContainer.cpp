#include "game/services/StoreMenuContainer.h"

namespace Vilo {

StoreMenuContainer::StoreMenuContainer() : Qv3Widget(23, false, 17) {
    mIsSlidingMenu = false;
}

void StoreMenuContainer::Update() {
    mTargetX = mX; // the scroll area places the container
    Qv3Widget::Update();
}

void StoreMenuContainer::Show() {
    Qv3Widget::Show();
    Transition_FadeIn();
}

} // namespace Vilo
