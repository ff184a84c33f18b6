#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

// Holds the strings the driver answers: each stays valid until the next call
// that builds one.
class BaseDiagDriver : public IDiagDriver {
public:
    const char* GetInfoStringSafe(EInfoStringType type) override;

protected:
    // Copies text into the buffer, growing it as needed, and answers it.
    const char* Hold(const std::string& text);

    std::vector<char> mInfoBuffer;
};

// The diagnostics driver of this platform: device strings, call stacks of
// the calling thread and hardware breakpoints (a developer aid).
class iPhoneOSDiagDriver final : public BaseDiagDriver {
public:
    bool Init() override { return true; }
    void Update() override {}
    const char* GetInfoString(EInfoStringType type) override;
    void* SetHardwareBreakpoint(EHardwareBreakpointType type, void* address, int length) override;
    bool ClearHardwareBreakpoint(void* handle) override;
    int GetCallStack(void** frames, int max) override;
    bool GetTextForCallStack(void** frames, int count, std::string* texts) override;

    // The readable text of one symbol line: the demangled function when the
    // line names a mangled one, the mangled name and "()" when it does not
    // demangle, the whole line otherwise.
    static std::string SymbolText(const std::string& line);
    // The primary network interface's hardware address, "XX:XX:XX:XX:XX:XX"
    // (setting "device.macAddress"); "" when there is none.
    static std::string PrimaryMacAddress();
};

} // namespace Vilo
