/*
 * Shows a check box of fixed size, flips its state on release and reports the new state to its
 * listener. Drawing works from the checked and greyed flags: the box first, then the tick laid
 * over it at its authored offset. Disabling sets the greyed flag where that look is switched on.
 */
#include "game/ui/Qv3Checkbox.h"

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

Qv3Checkbox::Qv3Checkbox(int id, CheckboxListener* listener, int uncheckedImageId, int checkedImageId)
    : Checkbox(GetImageById(uncheckedImageId), GetImageById(checkedImageId), id, listener),
      mUncheckedImageId(uncheckedImageId), mCheckedImageId(checkedImageId), mGreyWhenDisabled(BOOL_IPHONE_TRUE != 0) {}

void Qv3Checkbox::LinkUpAssets() {
    mOffImage = IMAGE_DIALOG_CHECKBOX;
    mOnImage = IMAGE_DIALOG_CHECKBOX_CHECKED;
}

void Qv3Checkbox::Resize(int x, int y, int, int) {
    // The position passed in is the box's centre and the requested size is ignored: if
    // QV3CHECKBOX_SIZE were 40, then (100, 100) would put the corner at (80, 80).
    Checkbox::Resize(x - QV3CHECKBOX_SIZE / 2, y - QV3CHECKBOX_SIZE / 2, QV3CHECKBOX_SIZE, QV3CHECKBOX_SIZE);
}

void Qv3Checkbox::SetDisabled(bool disabled) {
    Checkbox::SetDisabled(disabled);
    if (mGreyWhenDisabled) mGreyed = disabled;
}

void Qv3Checkbox::MouseUp(int x, int y, int button, int clickCount) {
    Widget::MouseUp(x, y, button, clickCount);
    // Flipped before the listener is called, so it receives the new state.
    mChecked = !mChecked;
    if (mListener != nullptr) mListener->CheckboxChecked(mId, mChecked);
    if (gApp != nullptr) gApp->PlaySample(SOUND_TICK, 0, 1.0, 0);
    MarkDirty();
}

void Qv3Checkbox::Draw(Graphics* g) {
    if (!mClipToParent) g->ClearClipRect();
    Image* box = mGreyed ? IMAGE_DIALOG_CHECKBOX_UNSELECTED : IMAGE_DIALOG_CHECKBOX;
    // Falls back to the ordinary box when the greyed picture is not loaded.
    if (box == nullptr) box = IMAGE_DIALOG_CHECKBOX;
    if (box == nullptr) return;
    const int bx = mWidth / 2 - box->GetCelWidth() / 2, by = mHeight / 2 - box->GetCelHeight() / 2;
    g->DrawImage(box, bx, by);
    if (!mChecked || !RES_PRESENT(IMAGE_DIALOG_CHECKBOX_CHECKED)) return;
    const int tx = Qv3Widget::ArtOffsetX(IMAGE_DIALOG_CHECKBOX_CHECKED_ID, IMAGE_DIALOG_CHECKBOX_ID);
    const int ty = Qv3Widget::ArtOffsetY(IMAGE_DIALOG_CHECKBOX_CHECKED_ID, IMAGE_DIALOG_CHECKBOX_ID);
    // Keeps the grey colour and colourising from reaching whatever is drawn next.
    g->PushState();
    if (mGreyed) {
        g->SetColorizeImages(true);
        g->SetColor(Qv3Widget::GreyedOutColor);
    }
    g->DrawImage(IMAGE_DIALOG_CHECKBOX_CHECKED, bx + tx, by + ty);
    g->PopState();
}

} // namespace Vilo
