// Server replies of the services SDK: the envelope form with its integrity
// check and the plain JSON form, for a success and an error status.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platforms/common/ulqcentralservices/src/network_service.h"

using namespace ulqcentralservices;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const Platform::Headers headers = {{"x-integrity-code", std::string(64, 'a')}};
    for (const int status : {200, 404, 408, -1}) {
        for (const std::string key : {"", "0F8FAD5B-D9CB-469F-A165-70867728950E"}) {
            CommonResponse response;
            NetworkError error;
            parseEnvelopeReply(status, body, headers, key, "fuzz-salt-0123456789-abcdef", response, error);
            // Only a 2xx envelope saying 2000 is a success, and then with its
            // integrity checked (no input signs with this header).
            if (!error.isError() && (status != 200 || !key.empty())) __builtin_trap();
            if (error.isError() && !response.data.is_null()) __builtin_trap();
        }
        CommonResponse response;
        NetworkError error;
        parseSimpleReply(status, body, response, error);
        if (!error.isError() && status != 200) __builtin_trap();
    }
    return 0;
}
