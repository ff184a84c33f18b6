#include "hostkit/ima/Timeline.h"

#include "hostkit/settings/SettingsJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace hostkit::ima {
namespace {

double Number(const nlohmann::json& object, const char* key, double fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Text(const nlohmann::json& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::optional<Step> ReadStep(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    Step step;
    step.at = Number(entry, "at", 0);
    if (const auto error = entry.find("error"); error != entry.end() && error->is_object()) {
        step.error = Error{static_cast<int>(Number(*error, "type", kPlayError)),
                           static_cast<int>(Number(*error, "code", 0)), Text(*error, "message", "")};
        return step;
    }
    step.event = static_cast<int>(Number(entry, "event", 0));
    if (step.event == 0) return std::nullopt;
    return step;
}

Timeline Read(const nlohmann::json& entry) {
    Timeline timeline;
    if (const auto fill = entry.find("fill"); fill != entry.end() && fill->is_boolean())
        timeline.fill = fill->get<bool>();
    timeline.latencyMs = std::max(0.0, Number(entry, "latencyMs", timeline.latencyMs));
    timeline.loadError.code = static_cast<int>(Number(entry, "errorCode", timeline.loadError.code));
    timeline.loadError.message = Text(entry, "errorMessage", timeline.loadError.message);
    timeline.duration = std::max(0.0, Number(entry, "duration", timeline.duration));
    const double progress = Number(entry, "progressSeconds", timeline.progressSeconds);
    if (progress > 0) timeline.progressSeconds = progress;
    if (const auto steps = entry.find("steps"); steps != entry.end() && steps->is_array())
        for (const auto& s : *steps)
            if (auto step = ReadStep(s)) timeline.steps.push_back(*step);
    return timeline;
}

} // namespace

Timeline TimelineFor(const std::string& tagUrl) {
    const auto configured = settings::Find("sim.ima.timelines");
    if (!configured || !configured->is_array()) return {};
    for (const auto& entry : *configured) {
        if (!entry.is_object()) continue;
        const auto match = entry.find("match");
        if (match != entry.end() && match->is_string() && tagUrl.find(match->get<std::string>()) != std::string::npos)
            return Read(entry);
    }
    return {};
}

} // namespace hostkit::ima
