#pragma once

namespace Vilo {

// Remote notifications: registration and its teardown.
class PNSService {
public:
    static void Init() { sInitialized = true; }
    static void Register() { sRegistered = true; }
    static void Cleanup() { sInitialized = sRegistered = false; }
    static inline bool sInitialized = false;
    static inline bool sRegistered = false;
};

} // namespace Vilo
