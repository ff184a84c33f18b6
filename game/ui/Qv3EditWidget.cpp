/*
 * Gives the framework's text field the game's font, colours and box image, and reports focus
 * changes to mQv3Listener, which may be null. Editing itself stays with EditWidget: the handlers
 * call the base version and add their own part before or after it.
 */
#include "game/ui/Qv3EditWidget.h"

#include <algorithm>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

Qv3EditWidget::Qv3EditWidget(int id, Qv3EditListener* listener) : EditWidget(id, listener), mQv3Listener(listener) {
    if (FONT_SUBHEADER != nullptr) SetFont(FONT_SUBHEADER);
    // Colours 0 and 1 are fully transparent, so what the base draws with them does not cover the
    // box image that Draw puts down first.
    SetColor(0, Color(0, 0, 0, 0));
    SetColor(1, Color(0, 0, 0, 0));
    SetColor(2, Color::White);
    SetColor(3, Color::White);
    SetColor(4, Color(100, 100, 100));
    mSelectionOffsetX = -5;
    SetText(L"", true);
    mTextX = EDITWIDGET_BOX_PADDING_X;
    mClipInsetX = EDITWIDGET_CURSOR_OFFSET;
}

void Qv3EditWidget::Resize(int x, int y, int width, int) { EditWidget::Resize(x, y, width, EDITWIDGET_HEIGHT); }

void Qv3EditWidget::MouseDown(int x, int y, int button, int clickCount) {
    if (mManager != nullptr) mManager->SetFocus(this);
    // Called directly as well as through the manager, so the listener hears of each press, even
    // with no manager; it must accept being told repeatedly.
    GotFocus();
    EditWidget::MouseDown(x, y, button, clickCount);
}

void Qv3EditWidget::KeyDown(KeyCode key) {
    constexpr KeyCode kEscapeKey = 27;
    EditWidget::KeyDown(key);
    // Escape is not the field's: the dialog around it answers it.
    if (key == kEscapeKey)
        if (auto* parent = dynamic_cast<Widget*>(mParent)) parent->KeyDown(key);
}

void Qv3EditWidget::GotFocus() {
    EditWidget::GotFocus();
    if (mQv3Listener != nullptr) mQv3Listener->EditWidgetGotFocus(mId);
}

void Qv3EditWidget::LostFocus() {
    EditWidget::LostFocus();
    if (mQv3Listener != nullptr) mQv3Listener->EditWidgetLostFocus(mId);
}

void Qv3EditWidget::Draw(Graphics* g) {
    const int offset = EDITWIDGET_BACKGROUND_OFFSET;
    g->PushState();
    const TRect<int> clip = g->mClipRect;
    // The box reaches past both sides of the field by the offset, so the clip is widened to match,
    // and PopState restores it before the text is drawn.
    g->mClipRect = TRect<int>(clip.x - offset, clip.y, clip.width + 2 * offset, clip.height);
    if (RES_PRESENT(IMAGE_DIALOG_TEXTBOX))
        g->DrawImageBox(TRect<int>(-offset, 0, mWidth + 2 * offset, mHeight), IMAGE_DIALOG_TEXTBOX);
    g->PopState();
    ImageFont* font = dynamic_cast<ImageFont*>(mFont);
    Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_TRANSPARENT);
    Utils::SetFontLayerColor(font, 1, Qv3Widget::COLOR_DIALOG_WHITE);
    EditWidget::Draw(g);
}

} // namespace Vilo
