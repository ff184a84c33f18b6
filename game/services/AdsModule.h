#pragma once

#include <string>

namespace Ostrel {

// The ads module of the services SDK. The game runs without it: Create makes
// no instance, so GetInstance answers none.
class AdsModule {
public:
    static void Create() {}
    static AdsModule* GetInstance() { return nullptr; }
    void Initialize(int, const std::string&) {}
};

} // namespace Ostrel
