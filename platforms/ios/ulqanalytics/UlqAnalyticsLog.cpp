#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

#include "hostkit/log/Log.h"

namespace ulqanalytics {

void ulqLog(std::string_view line, UlqLogLevel level) {
    hostkit::log::Write(hostkit::log::Stream::System, line,
                        level == UlqLogLevel::Info ? hostkit::log::Level::Info : hostkit::log::Level::Warning);
}

} // namespace ulqanalytics
