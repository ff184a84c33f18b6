#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Facts of the device the application runs on. Each is a host setting, with
// defaults that describe an iPad; only the raw kernel text and the memory in
// use come from the host system.
namespace hostkit::device {

// "device.machine": the hardware model code ("iPad7,5").
std::string Machine();
// "device.systemVersion": the operating-system version ("17.0", on which
// every version-gated path of the application runs).
std::string SystemVersion();
// "device.osVersionString": the process's version text; default
// "Version <SystemVersion()>".
std::string OSVersionString();
// "screen.idiom": 0 phone, 1 pad (the default).
int Idiom();
// The kernel's own release text (uname), "" when unknown.
std::string KernelRelease();

// "device.model": the generic model name ("iPad").
std::string ModelName();
// "device.foundationVersion": the platform library's version number (1953.1).
double FoundationVersion();
// Whether SystemVersion() is at least major.minor (numeric comparison).
bool SystemVersionAtLeast(int major, int minor = 0);
// "device.memory": physical memory in bytes (2 GiB).
uint64_t MemoryBytes();
// "device.arch": the processor architecture's name ("arm64").
std::string CpuArch();
// "device.cores": processors (6).
int Cores();
// "device.gpu" {"name", "astc"}: the default GPU device; nothing when the
// setting is null (a device without one). Default: an Apple GPU with ASTC.
struct Gpu {
    std::string name;
    bool supportsAstc = false; // the iOS GPU family 2 feature set
};
std::optional<Gpu> DefaultGpu();
// The identifier for vendor: "device.idfv" when set, else an upper-case UUID
// made once and kept in <data>/Library/idfv. Nothing when it cannot be made.
std::optional<std::string> IdentifierForVendor();
// Memory the process uses now: its resident size in bytes (the platform's
// compressed size is 0 here); 0 when it cannot be read.
uint64_t ResidentBytes();

} // namespace hostkit::device
