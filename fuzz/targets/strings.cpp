// The localised string table: a property file loaded by the application with
// its locale fallback, whose numbered strings fill the table.
#include "fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Host& host = fuzz::TheHost();
    const std::string name = host.Write("properties/strings.xml", data, size);
    Vilo::ViloAppBase app;
    app.LoadProperties(name, false, false, true);
    for (int id : {0, 1, 2002, 2003}) app.mLocalisedStrings.GetString(id, L"default");
    return 0;
}
