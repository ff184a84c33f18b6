#pragma once

#include <string>

// Facts of the device the application runs on. Each is a host setting, with
// defaults that describe an iPad; only the raw kernel text comes from uname.
namespace hostkit::device {

// "device.machine": the hardware model code ("iPad7,5").
std::string Machine();
// "device.systemVersion": the operating-system version ("12.4").
std::string SystemVersion();
// "device.osVersionString": the process's version text; default
// "Version <SystemVersion()>".
std::string OSVersionString();
// "screen.idiom": 0 phone, 1 pad (the default).
int Idiom();
// The kernel's own release text (uname), "" when unknown.
std::string KernelRelease();

} // namespace hostkit::device
