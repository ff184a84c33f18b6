#pragma once

#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include <chrono>
#include <functional>
#include <thread>

// Waits in real time until pred holds, at most seconds; answers pred().
inline bool WaitFor(const std::function<bool()>& pred, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
