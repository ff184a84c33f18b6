#pragma once

namespace Vilo {

// Reports of a button-like control, each with the control's id first.
class ButtonListener {
public:
    virtual void ButtonPress(int) {}
    virtual void ButtonPress(int id, int) { ButtonPress(id); }
    virtual void ButtonDepress(int) {}
    virtual void ButtonDownTick(int) {}
    virtual void ButtonMouseEnter(int) {}
    virtual void ButtonMouseLeave(int) {}
    virtual void ButtonMouseMove(int, int, int) {}

protected:
    ~ButtonListener() = default;
};

} // namespace Vilo
