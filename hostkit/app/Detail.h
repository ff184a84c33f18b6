#pragma once

#include "hostkit/app/App.h"
#include "hostkit/runloop/RunLoop.h"

#include <memory>

// Pieces of the application host shared between its sources.
namespace hostkit::app::detail {

// Hands a mapped SDL record to the application.
void Dispatch(const SdlRecord& record);
// The windowed event source.
std::unique_ptr<runloop::Source> MakeSdlSource();

} // namespace hostkit::app::detail
