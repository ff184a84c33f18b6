#include "game/services/PNSService.h"

#include "hostkit/record/Record.h"

namespace Vilo {

void PNSService::Init() {
    sInitialized = true;
    hostkit::record::Add("services", "PNSService.Init");
}

void PNSService::Register() {
    sRegistered = true;
    hostkit::record::Add("services", "PNSService.Register");
}

void PNSService::Cleanup() {
    sInitialized = sRegistered = false;
    hostkit::record::Add("services", "PNSService.Cleanup");
}

} // namespace Vilo
