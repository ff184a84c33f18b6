#pragma once

#include "hostkit/ima/Ima.h"

#include <optional>
#include <string>
#include <vector>

// What the simulated SDK does with a request, chosen by its tag URL. The
// setting "sim.ima.timelines" holds an array of
//   {"match": text in the tag URL, "fill": bool, "latencyMs": number,
//    "errorCode": number, "errorMessage": text, "duration": seconds,
//    "progressSeconds": seconds, "steps": [{"at": seconds, "event": type} or
//    {"at": seconds, "error": {"type", "code", "message"}}]}
// where every member but "match" may be left out (the defaults below).
// Members of the wrong type count as left out.
namespace hostkit::ima {

struct Step {
    double at = 0;     // media time, seconds
    int event = 0;     // an event type, when error is empty
    std::optional<Error> error;
};

struct Timeline {
    bool fill = true;           // false: the load fails with the error below
    double latencyMs = 100;
    Error loadError{kLoadError, 1009, "The VAST response document is empty."};
    double duration = 15;       // seconds of video
    double progressSeconds = 1; // between progress reports
    // Extra events and errors at their media times. A playback error ends
    // playback, followed by the all-ads-completed event, unless its code is
    // 1205 (a warning the SDK lets pass). A pause event pauses playback (the
    // SDK's own pause) until the manager is resumed.
    std::vector<Step> steps;
};

// The first configured timeline matching the tag URL, else the default.
Timeline TimelineFor(const std::string& tagUrl);

} // namespace hostkit::ima
