#pragma once

#include "hostkit/ui/Controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The screens the system itself shows over the application, as views on the
// system layer (Render.h): the screen dimmed, and a panel with a title, a
// message, text fields where asked and buttons. An alert's panel sits in the
// middle of the screen, its buttons side by side when there are two, one
// under the other otherwise; a sheet's panel stands on the bottom edge with
// its buttons one under the other and the cancel button last, set apart.
// The dimmed screen takes every touch, and the panel on top takes every key:
// Enter presses its default button, Escape its cancel button, and no key
// reaches what lies below. Main thread only.
namespace hostkit::ui {

class SystemPanel : public Control {
public:
    enum class Style { Alert, Sheet };
    struct Content {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        int cancelIndex = -1;                 // the button drawn bold (and, on a sheet, last)
        std::vector<std::string> fields;      // placeholders of the text fields, in order
        std::vector<bool> secureFields;       // which fields show bullets
    };

    // Shown on the system layer at once; onButton hears the index of the
    // pressed button, after the panel has left the screen.
    SystemPanel(Style style, Content content, std::function<void(int)> onButton);
    ~SystemPanel() override;

    Control& Panel() { return mPanel; }
    Label& TitleLabel() { return mTitle; }
    Label& MessageLabel() { return mMessage; }
    size_t ButtonCount() const { return mButtons.size(); }
    // By the content's index.
    Button& ButtonAt(size_t index) { return *mButtons[index]; }
    size_t FieldCount() const { return mFields.size(); }
    StyledTextField& FieldAt(size_t index) { return *mFields[index]; }
    void SetOnButton(std::function<void(int)> onButton) { mOnButton = std::move(onButton); }
    // As a tap on the button would: the panel leaves the screen, then
    // onButton runs. Once only; an index out of range does nothing.
    void Press(int index);
    // The button Escape presses: the cancel button; -1 when there is none.
    int CancelIndex() const;
    // The button Enter presses: the only one, else the first that is not the
    // cancel button; -1 where there is no cancel button to set it apart
    // (a question whose answers weigh alike has no default).
    int DefaultIndex() const;

    // The panel shown on top of the system layer, or null.
    static SystemPanel* TopShown();

private:
    void Layout(Style style);

    Control mPanel;
    Label mTitle;
    Label mMessage;
    std::vector<std::unique_ptr<StyledTextField>> mFields;
    std::vector<std::unique_ptr<Button>> mButtons;
    std::vector<std::unique_ptr<Control>> mSeparators;
    Content mContent;
    std::function<void(int)> mOnButton;
};

} // namespace hostkit::ui
