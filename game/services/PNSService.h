#pragma once

namespace Vilo {

class PNSServiceImpl;

// Remote (push) notifications for the game: a facade over the one
// PNSServiceImpl of the process, which hears the platform's push calls
// through the application delegate. All on the main thread.
class PNSService {
public:
    // Creates the service object unless it exists.
    static void Init();
    // Asks the service object to register for remote notifications; nothing
    // before Init.
    static void Register();
    // Releases the service object.
    static void Cleanup();
    // The service object, null before Init and after Cleanup.
    static PNSServiceImpl* Get();
};

} // namespace Vilo
