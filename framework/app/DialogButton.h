#pragma once

#include "framework/app/ButtonWidget.h"

namespace Vilo {

// A button drawn from one component image as a 9-grid box; with exactly
// three cels the cels are the normal, over and pressed looks. The buttons
// of the framework's dialogs.
class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* boxImage, int id, ButtonListener* listener);

    void Draw(Graphics* g) override;

    Image* mBoxImage;
    int mPressShiftX = 1, mPressShiftY = 1;
    int mContentOffsetX = 0, mContentOffsetY = 0;
};

} // namespace Vilo
