// Preferences asked to keep keys and texts from outside, of any bytes: a key
// and a text that are UTF-8 are kept and read back from the file; any other
// is refused, and the value held before stays, in memory and in the file.
//   byte 0: the value's kind: 0 a text, 1 a document holding the text as a
//           name and as a string, 2 a truth value (only the key from outside);
//   byte 1: the key's length; then the key, then the text.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzKit.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"

namespace {

namespace prefs = hostkit::prefs;

// Whether JSON can hold the bytes as a text, as the JSON library sees it.
bool JsonText(const std::string& bytes) {
    try {
        (void)nlohmann::json(bytes).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::TheHost();
    hostkit::log::Capture(true); // the refusals' warnings
    const std::string path = hostkit::fs::DataDir() + "/Library/Preferences/fuzz.json";
    hostkit::fs::Remove(path);
    prefs::testing::Forget();
    prefs::Domain* domain = prefs::Open("fuzz");
    if (!domain->Set("held", int32_t{1})) __builtin_trap();
    const auto before = hostkit::fs::ReadFile(path);

    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string key = rest.substr(0, data[1] % (rest.size() + 1));
    const std::string text = rest.substr(key.size());
    const uint8_t kind = data[0] % 3;
    const prefs::Value value = kind == 0   ? prefs::Value(text)
                               : kind == 1 ? prefs::Value(prefs::Object{nlohmann::json{{text, {1, text}}}})
                                           : prefs::Value(true);
    const bool storable = JsonText(key) && (kind == 2 || JsonText(text));

    if (domain->Set(key, value) != storable) __builtin_trap();
    prefs::testing::Forget();
    domain = prefs::Open("fuzz");
    if (storable) {
        if (domain->Get(key) != value) __builtin_trap();
    } else if (hostkit::fs::ReadFile(path) != before || domain->Get("held") != prefs::Value(int32_t{1})) {
        __builtin_trap();
    }
    hostkit::log::Take();
    return 0;
}
