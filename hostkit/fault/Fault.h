#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Failure injection: tests arm a named point, and the service that owns the
// point asks Hit() each time it passes it.
namespace hostkit::fault {

struct Spec {
    int code = EIO;            // errno reported by the failing operation
    int skip = 0;              // passes let through before the first failure
    int times = 1;             // failures to inject; kForever never stops
    int64_t partialBytes = -1; // bytes moved before failing (reads, writes); -1 none
    // The failure ends the process with SIGKILL, as a kill from outside at
    // that point would: Hit kills at once when partialBytes is -1; an owner
    // that moves partial bytes first calls KillIfAsked after moving them.
    bool kill = false;
};

inline constexpr int kForever = -1;

// Arms a point; re-arming replaces the earlier spec.
void Arm(std::string_view point, Spec spec = {});
void Disarm(std::string_view point);
void DisarmAll();

// Called by the owner of a point on each pass: the armed Spec when this pass must
// fail, nothing otherwise.
std::optional<Spec> Hit(std::string_view point);

// Ends the process with SIGKILL when the armed fault says "kill".
void KillIfAsked(const Spec& spec);

// How many failures a point has injected since it was armed.
int Fired(std::string_view point);

} // namespace hostkit::fault
