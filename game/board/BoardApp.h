#pragma once

// What the board asks of the running application, each answer safe while no
// application (or no profile) exists.

#include "framework/foundation/CurvedVal.h"
#include "game/app/Qv3App.h"

namespace Vilo {

class PreCalculatedCurvedValManager;
class Profile;

namespace boardapp {

// Whether the application's dialog with this id is open.
bool IsDialogOpen(int id);
// Plays a sound resource; a sound that is not loaded (id below 0) is skipped.
void PlaySound(int soundId, int pan = 0, double volume = 1.0, double pitch = 0);
// The application's screen height in pixels; 0 without an application.
int ScreenHeight();
// The current player's profile, or null.
Profile* CurrentProfile();
// Copies the curve table's entry into the curve and restarts it at its
// input minimum; the curve becomes an empty one when the table lacks it.
void StartTableCurve(CurvedVal& curve, int index);
// Whether a curve still advances: it has a curve whose input has not reached its end.
bool IsCurveRunning(const CurvedVal& curve);
// Advances a curve by its own increment scaled by the factor; false once it has ended.
bool AdvanceCurve(CurvedVal& curve, float factor = 1);

} // namespace boardapp
} // namespace Vilo
