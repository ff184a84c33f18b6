#pragma once

namespace Vilo {

// The platform's store-review prompt.
class RateMyApp {
public:
    static void Show();
};

} // namespace Vilo
