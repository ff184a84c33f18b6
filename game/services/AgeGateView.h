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
    // Presents the screen when nobody has asked the player's age: neither
    // this screen nor the services' consent form has an answer stored from
    // this start or an earlier one, and the consent flow asked none (its age
    // gate did not apply, or the services are off). The main menu asks once loading
    // is complete and no consent form is open (a form answered late may
    // still bring the age: the player is asked once).
    static bool PresentWhenAgeUnknown();
    // The screen on show, or null.
    static AgeGateViewController* Controller();
    // Takes the screen away: its view leaves and the controller is released.
    static void Close();
};

} // namespace Vilo
