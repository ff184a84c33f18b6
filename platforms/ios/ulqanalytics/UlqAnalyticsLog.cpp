#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"

#include "hostkit/log/Log.h"

namespace ulqanalytics {

void ulqLog(std::string_view line) { hostkit::log::Write(hostkit::log::Stream::System, line); }

} // namespace ulqanalytics
