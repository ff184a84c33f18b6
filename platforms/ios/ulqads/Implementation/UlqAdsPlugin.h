#pragma once

namespace ulqads {

// What the router keeps in its plugin map (the suppression rule checker).
class UlqAdsPlugin {
public:
    virtual ~UlqAdsPlugin() = default;
};

} // namespace ulqads
