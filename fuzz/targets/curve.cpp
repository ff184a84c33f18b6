// Curve texts, parsed and evaluated across and beyond their input range,
// stepped and realigned on a clock.
#include "framework/foundation/CurvedVal.h"
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    int counter = 1000;
    Vilo::CurvedVal value;
    value.mUpdateCounter = &counter;
    value.SetCurve(text, nullptr);
    for (float in : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f, 1e10f}) {
        value.SetInVal(in, true);
        value.GetOutVal();
        value.CheckInThreshold(in);
    }
    for (int i = 0; i < 4; ++i) {
        counter += 37;
        value.IncInVal(0.1f);
        value.GetOutVal();
        value.HasBeenTriggered();
    }
    value.GetLengthInUpdates();
    value.Intercept(nullptr, 0.05f, true);
    Vilo::CurvedVal driven(text, &value);
    driven.GetOutVal();
    return 0;
}
