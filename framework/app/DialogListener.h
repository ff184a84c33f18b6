#pragma once

namespace Vilo {

// Reports of a dialog's buttons: the dialog's id, then the button's.
class DialogListener {
public:
    virtual void DialogButtonPress(int, int) {}
    virtual void DialogButtonDepress(int, int) {}

protected:
    ~DialogListener() = default;
};

} // namespace Vilo
