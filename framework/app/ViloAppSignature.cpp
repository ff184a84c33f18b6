// The properties signature test of the framework application: a ".sig" file
// beside a properties file holds, as hexadecimal text, an RSA signature of
// the MD5 digest of the signature code and the file's non-white-space bytes.
//
// The key is tamper evidence for shipped files, not a security boundary. Its
// public half comes from the host settings ("properties.signature_modulus",
// "properties.signature_exponent", hexadecimal) with the shipped key as the
// default, so that no key is fixed in the program; the private half never
// ships.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/app/ViloApp.h"
#include "framework/foundation/BigInt.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/MD5.h"
#include "framework/platform/ios/IFileDriver.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

namespace {

// Eight digits of the signature code, then marker text, as in the build marker.
#define VILO_SIGNATURE_CODE_TEXT "27182818" \
                                 "VILO-SIGNATURE-CODE-MARKER: the code of signed properties files. -------"
static_assert(sizeof(VILO_SIGNATURE_CODE_TEXT) == 81, "the marker fills all 80 characters");
const char kSignatureCodeMarker[81] = VILO_SIGNATURE_CODE_TEXT;
#undef VILO_SIGNATURE_CODE_TEXT

const char kDefaultModulus[] = "C35875690AC94AD1A1542283"; // 96 bits
const char kDefaultExponent[] = "11";
constexpr size_t kSignatureChars = 24;
constexpr int kDigestBits = 94;

bool IsSignatureSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first characters of the signature file, opened with the standard file
// functions: relative to the working folder, else in the load-data folder
// where the file layer finds the properties themselves. Never through the
// resource streams or the pak layer.
bool ReadSignatureText(const std::string& path, std::string* text)
{
    std::vector<std::string> candidates = {path};
    if (gFileDriver != nullptr)
        candidates = {gFileDriver->FixPath(path), gFileDriver->FixPath(gFileDriver->GetLoadDataPath() + path)};
    for (const std::string& candidate : candidates) {
        std::FILE* file = std::fopen(candidate.c_str(), "rb");
        if (file == nullptr)
            continue;
        char chars[kSignatureChars];
        const size_t read = std::fread(chars, 1, sizeof(chars), file);
        std::fclose(file);
        text->assign(chars, read);
        return true;
    }
    return false;
}

} // namespace

uint32_t GetSignatureCode()
{
    return static_cast<uint32_t>(std::strtoul(std::string(kSignatureCodeMarker, 8).c_str(), nullptr, 10));
}

BigInt HashData(const unsigned char* message, size_t length, int bits)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, message, static_cast<unsigned>(length));
    unsigned char digest[16];
    MD5Final(digest, &context);
    std::string hex;
    for (unsigned char byte : digest)
        hex += StrFormat("%02X", byte);
    BigInt value(hex);
    for (int i = 0; i < (bits + 3) / 4 - 32; ++i)
        value = (value << 4) + BigInt(i % 16);
    const int excess = value.NumBits() - bits;
    if (excess > 0)
        value >>= excess;
    return value;
}

bool ViloApp::CheckSignature(const Buffer& buffer, const std::string& path)
{
    std::string signature;
    if (!ReadSignatureText(path + ".sig", &signature))
        return false;

    const uint32_t code = GetSignatureCode();
    std::vector<unsigned char> message = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                          static_cast<unsigned char>(code >> 16),
                                          static_cast<unsigned char>(code >> 24)};
    const unsigned char* data = buffer.GetDataPtr();
    for (int i = 0; i < buffer.GetDataLen(); ++i)
        if (!IsSignatureSpace(data[i]))
            message.push_back(data[i]);

    const BigInt modulus(hostkit::settings::Get("properties.signature_modulus", kDefaultModulus));
    const BigInt exponent(hostkit::settings::Get("properties.signature_exponent", kDefaultExponent));
    return BigInt(signature).ModPow(exponent, modulus) == HashData(message.data(), message.size(), kDigestBits);
}

} // namespace Vilo
