/*
 * Feeds a NetworkServiceManager patterned and random reply bodies from a loopback server and
 * checks how the requests end. A schema is registered first, then a reply is routed under its own
 * path and one request made for it, before the listener is awaited. The user data is the request's
 * number, which leads a call back to the content type served, since four slots may finish out of
 * order. The random engine has a fixed seed, so runs on one standard library draw the same bodies.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "framework/online/tests/ServiceTestSupport.h"
#include "hostkit/testing/Loopback.h"
#include "hostkit/testing/Testing.h"

namespace Vilo {
namespace {

using servicetest::RecordingListener;

using NetworkServiceFuzzTest = hostkit::testing::HostTest;

// Random bytes, and random bytes behind the starts that lead each decoder in
// (JSON containers, comments, PNG and GIF signatures, a truncated PNG), as
// replies of every content type: each request ends in exactly one listener
// call of a kind its type allows.
TEST_F(NetworkServiceFuzzTest, RandomRepliesOfEveryContentTypeEndInOneCallEach) {
    ViloAppBase app;
    hostkit::testing::LoopbackServer server;
    NetworkServiceManager manager;
    ASSERT_TRUE(manager.RegisterSchemaJSON(
        "s", R"({"type": "object", "properties": {"a": {"type": "array", "items": {"type": "integer"}}}})", nullptr));
    manager.ConfigureChannel("fuzz", 4);
    RecordingListener listener(manager);

    const std::string png = servicetest::PngBytes(roots.Data(), 4, 4);
    ASSERT_FALSE(png.empty());

    const std::vector<std::string> types = {"image/png", "image/gif", "application/json", "text/plain",
                                            "text/html", "application/octet-stream", ""};
    // Seven types, seven starts and three rounds make 147 requests.
    const std::vector<std::string> starts = {"", "{", "[", "/* c */ {\"a\": [", "\x89PNG\r\n\x1a\n", "GIF89a",
                                             png.substr(0, png.size() / 2)};
    std::mt19937 random(47);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 600);
    std::vector<std::string> typeOf; // by request number
    for (const std::string& type : types)
        for (const std::string& start : starts)
            for (int round = 0; round < 3; ++round) {
                std::string body = start;
                for (int n = length(random); n > 0; --n)
                    body += static_cast<char>(byte(random));
                const std::string path = "/r" + std::to_string(typeOf.size());
                hostkit::testing::Reply reply;
                // The last round answers 500, which must keep the reply from being reported as
                // validated although the request names a schema.
                reply.status = round == 2 ? 500 : 200;
                reply.contentType = type;
                reply.body = body;
                server.Route("GET", path, reply);
                const StructuredData description =
                    servicetest::Json(R"({"channel": "fuzz", "schema": "s", "url": ")" + server.Url(path) + "\"}");
                // The type is stored before the request is made, so numbering starts at 1: path
                // /r0 has user data 1, hence the subtraction below.
                typeOf.push_back(type);
                manager.MakeRequest(&description, &listener, reinterpret_cast<const void*>(typeOf.size()));
            }
    ASSERT_TRUE(listener.WaitFor(typeOf.size()));
    // Gives a surplus call the chance to arrive before the count is compared.
    hostkit::runloop::testing::RunUntilIdle();
    ASSERT_EQ(listener.heard.size(), typeOf.size());

    std::set<const void*> answered;
    for (const servicetest::Heard& heard : listener.heard) {
        EXPECT_TRUE(answered.insert(heard.userData).second);
        const std::string& type = typeOf[reinterpret_cast<size_t>(heard.userData) - 1];
        // "failed" is in none of the sets. An image type may yield a document because an
        // undecodable image is reported as one.
        std::set<std::string> allowed = {"document", "raw", "validated"};
        if (type.rfind("image", 0) == 0)
            allowed = {"image", "document"};
        else if (type.rfind("text", 0) == 0)
            allowed = {"document", "validated"};
        EXPECT_TRUE(allowed.count(heard.kind) == 1) << type << " gave " << heard.kind;
        if (heard.kind == "validated") {
            EXPECT_EQ(heard.status, 200);
        }
    }
}

} // namespace
} // namespace Vilo
