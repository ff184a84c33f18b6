#pragma once

#include <sys/types.h>

#include <string>

namespace hostkit::testing {

// A virtual X server of the test's own (Xvfb) on the display number it chose
// itself (-displayfd), so that servers started together never share one;
// ended with the object. The test can stop it (SIGSTOP) to stand for a
// server that no longer answers.
class VirtualDisplay {
public:
    // screen: Xvfb's screen 0, as "1024x768x24".
    explicit VirtualDisplay(const std::string& screen = "1024x768x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether the machine has Xvfb to start (said on stdout when it has not).
    static bool Available();
    // ":N", or empty when the server did not start.
    const std::string& DisplayName() const { return mDisplay; }
    void Stop() const;

private:
    pid_t mPid = -1;
    std::string mDisplay;
};

} // namespace hostkit::testing
