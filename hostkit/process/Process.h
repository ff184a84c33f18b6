#pragma once

#include <functional>

// Ending the process on purpose. Both calls go through one hook, so tests can
// see that a component asked to end the process without the test ending;
// without a hook the process really ends (death tests check that).
namespace hostkit::process {

enum class Kind {
    Exit,      // orderly: exit handlers run, streams are flushed
    Terminate, // at once: streams are flushed, no exit handlers run
};

// Ends the process with the status. With a hook set, the hook is called
// instead and the call returns: the caller must return as well.
void Exit(int status);
void Terminate(int status);

namespace testing {
// Replaces the hook; an empty function removes it (the calls end the process).
void SetHook(std::function<void(Kind kind, int status)> hook);
} // namespace testing

} // namespace hostkit::process
