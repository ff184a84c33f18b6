#include "framework/platform/ios/bridges/iPhoneOSDiagDriver.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "framework/foundation/CritSect.h"
#include "framework/platform/ios/bridges/ViloDevice.h"
#include "hostkit/device/Device.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

// One hardware breakpoint request: what to watch on which thread, and the
// slot and kernel event that carry it.
struct HWBRK {
    void* mAddress = nullptr;
    pid_t mThread = 0;
    EHardwareBreakpointType mType = HWBP_EXECUTE;
    int mLength = 0;
    Condition mDone;
    int mSlot = -1;
    bool mClear = false;
    bool mSuccess = false;
    int mEvent = -1; // the perf event that programs the debug register
};

namespace {

constexpr int kSlotsPerKind = 4;
constexpr int kMaxFrames = 63;

// The slots in use, per thread and kind (breakpoints, watchpoints).
std::mutex gSlotLock;
std::map<std::pair<pid_t, bool>, HWBRK*[kSlotsPerKind]> gSlots;

void Program(HWBRK& request) {
    if (request.mClear) {
        if (request.mEvent >= 0) close(request.mEvent);
        request.mSuccess = true;
        return;
    }
    perf_event_attr attr{};
    attr.type = PERF_TYPE_BREAKPOINT;
    attr.size = sizeof attr;
    attr.bp_addr = reinterpret_cast<uintptr_t>(request.mAddress);
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    if (request.mType == HWBP_EXECUTE) {
        attr.bp_type = HW_BREAKPOINT_X;
        attr.bp_len = sizeof(long);
    } else {
        attr.bp_type = request.mType == HWBP_WRITE ? HW_BREAKPOINT_W : HW_BREAKPOINT_RW;
        attr.bp_len = static_cast<uint64_t>(request.mLength);
    }
    request.mEvent = static_cast<int>(syscall(SYS_perf_event_open, &attr, request.mThread, -1, -1, 0));
    request.mSuccess = request.mEvent >= 0;
}

// Has a second thread program or clear the request and waits for it.
void HandOver(HWBRK& request) {
    std::thread worker([&request] {
        Program(request);
        request.mDone.Notify();
    });
    request.mDone.Wait(~0u);
    worker.join();
}

} // namespace

IDiagDriver* IDiagDriver::CreateDiagDriver() { return new iPhoneOSDiagDriver; }

const char* BaseDiagDriver::Hold(const std::string& text) {
    if (mInfoBuffer.size() < text.size() + 1) mInfoBuffer.resize(text.size() + 1);
    std::memcpy(mInfoBuffer.data(), text.c_str(), text.size() + 1);
    return mInfoBuffer.data();
}

const char* BaseDiagDriver::GetInfoStringSafe(EInfoStringType type) {
    const char* text = GetInfoString(type);
    return text != nullptr ? text : Hold("");
}

const char* iPhoneOSDiagDriver::GetInfoString(EInfoStringType type) {
    switch (type) {
    case INFO_OS_VERSION:
        return Hold(NSProcessInfoOperatingSystemVersionString());
    case INFO_MACHINE: {
        const std::string machine = hostkit::device::Machine();
        return machine.empty() ? nullptr : Hold(machine);
    }
    case INFO_DEVICE_ID: {
        std::string id = GetIdentifierForVendor();
        if (id.empty()) id = PrimaryMacAddress();
        return id.empty() ? nullptr : Hold(id);
    }
    }
    return nullptr;
}

std::string iPhoneOSDiagDriver::PrimaryMacAddress() {
    // The routing table's link-level address of the primary interface is a
    // host setting here: six bytes written "XX:XX:XX:XX:XX:XX".
    const std::string address = hostkit::settings::Get("device.macAddress", "");
    unsigned bytes[6];
    char end = 0;
    if (address.empty() || std::sscanf(address.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2],
                                       &bytes[3], &bytes[4], &bytes[5], &end) != 6) {
        std::printf("Error: if_nametoindex error\n");
        return "";
    }
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

void* iPhoneOSDiagDriver::SetHardwareBreakpoint(EHardwareBreakpointType type, void* address, int length) {
    if (type != HWBP_EXECUTE && length != 1 && length != 2 && length != 4 && length != 8) return nullptr;
    auto request = std::make_unique<HWBRK>();
    request->mAddress = address;
    request->mThread = static_cast<pid_t>(syscall(SYS_gettid));
    request->mType = type;
    request->mLength = length;
    std::lock_guard<std::mutex> hold(gSlotLock);
    HWBRK** slots = gSlots[{request->mThread, type != HWBP_EXECUTE}];
    HWBRK** free = std::find(slots, slots + kSlotsPerKind, nullptr);
    if (free == slots + kSlotsPerKind) return nullptr;
    request->mSlot = static_cast<int>(free - slots);
    HandOver(*request);
    if (!request->mSuccess) return nullptr;
    *free = request.get();
    return request.release();
}

bool iPhoneOSDiagDriver::ClearHardwareBreakpoint(void* handle) {
    if (handle == nullptr) return false;
    std::unique_ptr<HWBRK> request(static_cast<HWBRK*>(handle));
    request->mClear = true;
    std::lock_guard<std::mutex> hold(gSlotLock);
    HandOver(*request);
    gSlots[{request->mThread, request->mType != HWBP_EXECUTE}][request->mSlot] = nullptr;
    return true;
}

int iPhoneOSDiagDriver::GetCallStack(void** frames, int max) {
    void* captured[kMaxFrames];
    const int size = backtrace(captured, std::clamp(max + 1, 0, kMaxFrames));
    int count = 0;
    for (int i = 1; i < size; ++i) {
        if (captured[i] == nullptr) continue;
        // A return address points past its call; the call itself starts a
        // few bytes before it.
        if (frames != nullptr) frames[count] = static_cast<char*>(captured[i]) - 5;
        ++count;
    }
    return count;
}

std::string iPhoneOSDiagDriver::SymbolText(const std::string& line) {
    // The platform's lines read "... _Zname + offset"; glibc's read
    // "file(_Zname+0xoffset) [address]".
    size_t start = line.rfind(" _Z");
    size_t end = line.rfind(" + ");
    if (start == std::string::npos || end == std::string::npos) {
        start = line.rfind("(_Z");
        end = line.rfind('+');
    }
    if (start == std::string::npos || end == std::string::npos || end <= start + 1) return line;
    const std::string mangled = line.substr(start + 1, end - start - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                     &std::free);
    if (status == 0 && name != nullptr) return std::string(name.get()).substr(0, 2047);
    return (mangled + "()").substr(0, 2047);
}

bool iPhoneOSDiagDriver::GetTextForCallStack(void** frames, int count, std::string* texts) {
    if (count <= 0) return true;
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (symbols == nullptr) return false;
    for (int i = 0; i < count; ++i) texts[i] = SymbolText(symbols.get()[i]);
    return true;
}

} // namespace Vilo
