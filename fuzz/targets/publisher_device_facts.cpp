// The host settings' screen and device facts, read from any settings text as
// hostkit and the publisher SDK read them: each is a value a device can have
// (its default when the setting holds another), and no number is converted
// outside its type's range (the sanitizer's check).
#include <cstdint>
#include <string>

#include "fuzz/FuzzKit.h"
#include "hostkit/device/Device.h"
#include "hostkit/log/Log.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/ui/Ui.h"
#include "sdk/publisher/iOS/Base/TarvelDeviceInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Host& host = fuzz::TheHost();
    hostkit::log::Capture(true); // the warnings of values out of range
    host.Write("host/settings.json", data, size);
    hostkit::settings::testing::Reload();

    const hostkit::ui::Rect bounds = hostkit::ui::Screen::Main().Bounds();
    const float scale = hostkit::ui::Screen::Main().Scale();
    if (!(bounds.w >= 1 && bounds.w <= 16384 && bounds.h >= 1 && bounds.h <= 16384)) __builtin_trap();
    if (!(scale >= 0.5f && scale <= 16)) __builtin_trap();
    if (TarvelDeviceInfo::screenWidthPoints() != int(bounds.w) ||
        TarvelDeviceInfo::screenHeightPoints() != int(bounds.h))
        __builtin_trap();
    const int cores = hostkit::device::Cores();
    if (cores < 1 || cores > 1024) __builtin_trap();
    if (TarvelDeviceInfo::cpuCoreCount() < 1 || TarvelDeviceInfo::cpuCoreCount() > 1024) __builtin_trap();
    if (hostkit::device::MemoryBytes() == 0 || TarvelDeviceInfo::physicalMemory() != hostkit::device::MemoryBytes())
        __builtin_trap();
    (void)TarvelDeviceInfo::cpuFrequency();
    (void)hostkit::device::Idiom();
    (void)hostkit::device::FoundationVersion();
    (void)hostkit::device::DefaultGpu();
    (void)TarvelDeviceInfo::systemVersion();
    (void)TarvelDeviceInfo::machine();
    hostkit::log::Take();
    return 0;
}
