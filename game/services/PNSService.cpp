/*
 * Keeps the push service object in a function-local static and forwards to it, leaving a record
 * entry for Init, Register and Cleanup even when they change nothing.
 */
#include "game/services/PNSService.h"

#include <memory>

#include "game/services/PNSServiceImpl.h"
#include "hostkit/record/Record.h"

namespace Vilo {

namespace {

std::unique_ptr<PNSServiceImpl>& Service() {
    static std::unique_ptr<PNSServiceImpl> service;
    return service;
}

} // namespace

void PNSService::Init() {
    hostkit::record::Add("services", "PNSService.Init");
    if (!Service()) Service() = std::make_unique<PNSServiceImpl>();
}

void PNSService::Register() {
    hostkit::record::Add("services", "PNSService.Register");
    if (Service()) Service()->registerForRemoteNotifications();
}

void PNSService::Cleanup() {
    hostkit::record::Add("services", "PNSService.Cleanup");
    // The destructor leaves the application delegate; a later Init makes a new object that may
    // register again.
    Service().reset();
}

PNSServiceImpl* PNSService::Get() { return Service().get(); }

} // namespace Vilo
