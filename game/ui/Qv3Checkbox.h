#pragma once

#include "framework/app/Checkbox.h"

namespace Vilo {

// The game's check box: a square of QV3CHECKBOX_SIZE centred on its
// position, the game's box and tick images, a tick sound on every release.
class Qv3Checkbox : public Checkbox {
public:
    Qv3Checkbox(int id, CheckboxListener* listener, int uncheckedImageId, int checkedImageId);

    using Widget::MouseDown;
    using Widget::MouseUp;
    using Widget::Resize;

    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void SetDisabled(bool disabled) override;
    // Every release flips the state and tells the listener.
    void MouseUp(int x, int y, int button, int clickCount) override;
    virtual void LinkUpAssets();

    int mUncheckedImageId, mCheckedImageId;
    bool mGreyed = false;
    bool mClipToParent = false;
    bool mGreyWhenDisabled;
};

} // namespace Vilo
