#pragma once

#include "framework/app/EditWidget.h"

namespace Vilo {

// The game's edit listener: the framework's, told also when the field gains and loses focus.
class Qv3EditListener : public EditListener {
public:
    virtual void EditWidgetGotFocus(int) {}
    virtual void EditWidgetLostFocus(int) {}

protected:
    ~Qv3EditListener() = default;
};

// The game's text field: FONT_SUBHEADER, white text on the game's text box,
// always EDITWIDGET_HEIGHT high; touching it takes the keyboard focus.
class Qv3EditWidget : public EditWidget {
public:
    Qv3EditWidget(int id, Qv3EditListener* listener);

    using EditWidget::MouseDown;
    using EditWidget::Resize;

    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    // The framework's keys; Escape then goes on to the parent (a dialog).
    void KeyDown(KeyCode key) override;
    void GotFocus() override;
    void LostFocus() override;

    Qv3EditListener* mQv3Listener;
};

} // namespace Vilo
