#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ulqcentralservices {

// The standard Base64 alphabet of RFC 4648 with "=" as fill: the coder of the
// stored birth month.
class Base64 {
public:
    static size_t EncodedLength(size_t length) { return 4 * ((length + 2) / 3); }
    // Three quarters of the text's length, less the trailing "=".
    static size_t DecodedLength(const std::string& text);
    static std::string Encode(const std::string& bytes);
    // Reads up to the first "=" or the end; true when the bytes written are
    // DecodedLength(text). Characters outside the alphabet count as zero.
    static bool Decode(const std::string& text, std::string& out);
};

} // namespace ulqcentralservices
