#pragma once

namespace Vilo {

class AgeGateViewController;

// The age-gate screen's facade: the one screen on show, if any.
class AgeGateView {
public:
    // Whether the screen is on show (the edit-profile dialog then keeps its
    // buttons disabled).
    static bool IsShowing() { return Controller() != nullptr; }
    // Shows the screen over the root view controller's view and lets it hear
    // the application's lifecycle. False, showing nothing, when it already
    // shows or there is no root view controller.
    static bool Present();
    // Whether somebody has asked the player's age: this screen or the
    // services' consent form has an answer stored from this start or an
    // earlier one, or the consent flow that answered asked it.
    static bool AgeAsked();
    // Presents the screen when nobody has asked the player's age. The main
    // menu asks once loading is complete and the consent flow can no longer
    // bring the age (a form answered late still may: the player is asked once).
    static bool PresentWhenAgeUnknown();
    // The screen on show, or null.
    static AgeGateViewController* Controller();
    // Takes the screen away: its view leaves and the controller is released.
    static void Close();
};

} // namespace Vilo
