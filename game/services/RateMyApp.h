#pragma once

namespace Vilo {

// The system's request for a rating of the app.
class RateMyApp {
public:
    // Before system version 14 the plain request; from 14 on the request in
    // the scene of the root view controller's window. A root view that is in
    // no window gives no scene, so nothing is asked.
    static void Show();
};

} // namespace Vilo
