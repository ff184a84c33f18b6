#pragma once

namespace Vilo {

// Remote notifications: registration and its teardown, recorded for the
// host ("services"); no notification service is reached yet.
class PNSService {
public:
    static void Init();
    static void Register();
    static void Cleanup();
    static inline bool sInitialized = false;
    static inline bool sRegistered = false;
};

} // namespace Vilo
