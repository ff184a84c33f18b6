// The metrics queue file "MC": the input is the file; what reads back is
// turned into the upload's text, as a send does.
#include <fstream>

#include "framework/foundation/Common.h"
#include "framework/foundation/JsonWriter.h"
#include "framework/online/MetricsManager.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TheHost();
    static Vilo::MetricsManager metrics;
    std::ofstream(Vilo::GetAppDataFolder() + "MC", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    metrics.Restore();
    std::string text;
    const Vilo::JsonWriter writer;
    for (const auto& report : metrics.mReports) writer.Append(text, report->mData.Root());
    metrics.GetThrottleValue("T", 0);
    return 0;
}
