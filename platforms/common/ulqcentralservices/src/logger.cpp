#include "platforms/common/ulqcentralservices/src/logger.h"

#include "platforms/common/ulqcentralservices/src/platform.h"

namespace ulqcentralservices {

LoggerConfig::LoggerConfig(std::shared_ptr<Platform> platform, Sink givenSink, Filter givenFilter, bool debugAll,
                           bool toastWarnings)
    : sink(std::move(givenSink)), filter(std::move(givenFilter)) {
    if (!sink) {
        const bool toasts = debugAll && toastWarnings;
        sink = [platform, toasts](int level, const std::string& tag, const std::string& message) {
            if (!platform) return;
            platform->log(level, tag, message);
            if (toasts && level == Logger::kError) platform->presentToast(message);
        };
    }
    if (!filter) filter = isLoggable;
}

bool LoggerConfig::isLoggable(int level, const std::string&) { return level >= Logger::kInfo; }

} // namespace ulqcentralservices
