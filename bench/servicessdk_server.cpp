// The services SDK's server modules against references in the same run: a
// cached tag lookup (a stored tag with a 200 KB payload resolved and checked,
// then the local answer of a 20 KB tag) against reading the same files with
// nlohmann's parser and OpenSSL's MD5; the handling of a 100 KB signed reply
// envelope against nlohmann's parser plus OpenSSL's HMAC of the body.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platforms/common/ulqcentralservices/src/network_service.h"
#include "platforms/common/ulqcentralservices/src/platform/ios/platform_ios.h"
#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"

using namespace ulqcentralservices;

namespace {

// Writes two lowercase digits per byte, high half first, so 0x4F becomes "4f" and the result is
// twice count characters long. The fixture's payload names and the signature header are in this
// form.
std::string Hex(const unsigned char* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::string OpenSSLMd5(const std::string& bytes) {
    // Large enough for any EVP digest; length comes back as 16 for MD5, giving 32 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return Hex(digest, length);
}

std::string OpenSSLHmac(const std::string& key, const std::string& body) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(body.data()), body.size(),
         digest, &length);
    return Hex(digest, length);
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes exactly as stored, which the digest comparison depends on. A
    // file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A JSON object of about the given size in bytes.
Json Filler(size_t bytes) {
    Json object = Json::object();
    // The estimate starts at 2 for the outer braces and adds 12 per entry for the key, quotes,
    // colon and comma. A request for 2 bytes or fewer gives an empty object.
    for (size_t i = 0, size = 2; size < bytes; ++i) {
        Json item = {{"name", "value " + std::to_string(i)}, {"n", i}, {"on", i % 2 == 0}};
        // Measured before the move below, which takes the item's contents away.
        size += dumpJSON(item).size() + 12;
        object["key" + std::to_string(i)] = std::move(item);
    }
    return object;
}

// The data folder with a 20 KB tag "Small" and a tag "Big" whose payload is
// a 200 KB file, made once.
struct Fixture {
    Fixture() {
        // Has to come first, because Write goes through the platform.
        platform = createPlatformIOS([] { return nullptr; });
        const std::string payload(200 * 1024, 'p');
        // The payload is stored under its own MD5, so a reader can check the content against the
        // file name.
        hash = OpenSSLMd5(payload);
        Write("payloads/" + hash, payload);
        // The descriptors are embedded in the tag as a JSON string, not as a nested object, so
        // reading them takes a second parse.
        const Json descriptors = {{"file", {{"hash", hash}, {"url", "http://127.0.0.1/p"}}}};
        Write("tags/Big", dumpJSON(Json{{"resources", {{"set", "{}"}, {"payloads", dumpJSON(descriptors)}}}}));
        Write("tags/Small", dumpJSON(Json{{"resources", {{"set", dumpJSON(Filler(20 * 1024))}}}}));
    }
    void Write(const std::string& name, const std::string& text) {
        platform->writePrivateData(name, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    }
    std::shared_ptr<Platform> platform;
    std::string hash;
};

Fixture& Shared() {
    // Built on the first call and then shared, so both lookup benchmarks read the same files. They
    // call this before their loops, which keeps the file writing out of the timings.
    static Fixture fixture;
    return fixture;
}

// Overlaps the Small tag in key0 only. When the tag is merged over it, key0's name becomes "value
// 0" while extra survives from the default.
const std::string kDefault = R"({"key0": {"name": "default"}, "extra": 1})";

void BM_CachedLookup_Ours(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        GetTagOutput big, small;
        // An empty result counts as success here; anything else marks the benchmark as failed.
        if (!io_readTagData(&big, *fixture.platform, "Big", true).empty()) state.SkipWithError("not cached");
        io_getTagLocally(&small, *fixture.platform, "Small", kDefault, "");
        benchmark::DoNotOptimize(big.payloads.data());
        benchmark::DoNotOptimize(small.set.data());
    }
}

void BM_CachedLookup_NlohmannOpenSSL(benchmark::State& state) {
    Fixture& fixture = Shared();
    const std::string big = fixture.platform->privateFilePath("tags/Big");
    const std::string small = fixture.platform->privateFilePath("tags/Small");
    for (auto _ : state) {
        const Json document = Json::parse(ReadFile(big));
        const Json payloads = Json::parse(document["resources"]["payloads"].get<std::string>());
        for (const auto& [name, descriptor] : payloads.items()) {
            const std::string hash = descriptor["hash"].get<std::string>();
            if (OpenSSLMd5(ReadFile(fixture.platform->privateFilePath("payloads/" + hash))) != hash)
                state.SkipWithError("digest");
        }
        const Json tag = Json::parse(ReadFile(small));
        Json merged = Json::parse(kDefault);
        // The tag is the patch and the defaults are the base, so the tag wins where both have a
        // key.
        merged.merge_patch(Json::parse(tag["resources"]["set"].get<std::string>()));
        std::string text = merged.dump();
        benchmark::DoNotOptimize(text.data());
    }
}

// A 100 KB envelope signed as the servers sign.
struct SignedReply {
    SignedReply() {
        body = dumpJSON(Json{{"status", {{"code", 2000}}}, {"data", Filler(100 * 1024)}});
        // The HMAC key is key followed by salt. Both are set by their member initialisers before
        // this body runs, and body must be complete before it is signed.
        headers["X-Integrity-Code"] = OpenSSLHmac(key + salt, body);
    }
    std::string key = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    std::string salt = "bench-salt-0123456789-abcde";
    std::string body;
    Platform::Headers headers;
};

void BM_SignedReply_Ours(benchmark::State& state) {
    static const SignedReply reply;
    // The reply is static, so building and signing it happens once, outside the timing.
    for (auto _ : state) {
        CommonResponse response;
        NetworkError error;
        parseEnvelopeReply(200, reply.body, reply.headers, reply.key, reply.salt, response, error);
        if (error.isError()) state.SkipWithError("refused");
        benchmark::DoNotOptimize(response.data);
    }
}

void BM_SignedReply_NlohmannOpenSSL(benchmark::State& state) {
    static const SignedReply reply;
    for (auto _ : state) {
        Json parsed = Json::parse(reply.body);
        // The signature is checked over the raw text, since dumping the parsed document again
        // could produce different bytes.
        if (OpenSSLHmac(reply.key + reply.salt, reply.body) != reply.headers.at("X-Integrity-Code"))
            state.SkipWithError("refused");
        // Moved out, so the large data tree is not copied within the measured work.
        Json data = std::move(parsed["data"]);
        benchmark::DoNotOptimize(data);
    }
}

} // namespace

BENCHMARK(BM_CachedLookup_Ours);
BENCHMARK(BM_CachedLookup_NlohmannOpenSSL);
BENCHMARK(BM_SignedReply_Ours);
BENCHMARK(BM_SignedReply_NlohmannOpenSSL);
