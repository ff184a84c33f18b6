#include "sdk/publisher/iOS/Base/TarvelHttpRequest.h"
#include "sdk/publisher/iOS/Base/TarvelHttpResponse.h"
#include "sdk/publisher/iOS/Base/tests/TarvelTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TarvelHttpRequestTest : public SdkTest {};

TEST_F(TarvelHttpRequestTest, DefaultsAndThePlatformRequest) {
    auto request = TarvelHttpRequest::requestWithURL("http://127.0.0.1/a");
    EXPECT_EQ(request->url(), "http://127.0.0.1/a");
    EXPECT_EQ(request->method(), TARVEL_HTTP_GET);
    EXPECT_EQ(request->timeout(), 30);
    EXPECT_EQ(request->systemRequest().idleTimeoutMs, 30000u);
    EXPECT_TRUE(request->systemRequest().reloadIgnoringCache);
    EXPECT_TRUE(request->data().empty());
    EXPECT_FALSE(request->runInBackground());
    EXPECT_FALSE(request->targetFilePath());
    request->setTimeout(5);
    EXPECT_EQ(request->timeout(), 5);
    EXPECT_EQ(request->systemRequest().idleTimeoutMs, 5000u);
    request->setHeaders({{"A", "1"}, {"B", "2"}});
    request->setHeaders({{"C", "3"}});
    EXPECT_EQ(request->headers(), (std::map<std::string, std::string>{{"C", "3"}}));
    request->setData("body");
    EXPECT_EQ(request->data(), "body");
    EXPECT_TRUE(TarvelHttpRequest().url().empty());
}

TEST_F(TarvelHttpRequestTest, MethodCodes) {
    TarvelHttpRequest request("http://127.0.0.1/");
    const char* words[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};
    for (int code = 0; code < 5; ++code) {
        request.setMethod(code);
        EXPECT_EQ(request.systemRequest().method, words[code]);
        EXPECT_EQ(request.method(), code);
    }
    Lines();
    request.setMethod(7);
    EXPECT_EQ(request.systemRequest().method, "DELETE");
    EXPECT_TRUE(Contains(Lines(), "Unknown HTTPMethod enum 7"));
    request.systemRequest().method = "PATCH";
    EXPECT_EQ(request.method(), TARVEL_HTTP_GET);
    EXPECT_TRUE(Contains(Lines(), "Unknown HTTP method PATCH"));
}

TEST_F(TarvelHttpRequestTest, ResponseReadsThePlatformResponse) {
    TarvelHttpResponseImpl response;
    EXPECT_EQ(response.statusCode(), 0);
    EXPECT_TRUE(response.headers().empty());
    EXPECT_TRUE(response.url().empty());
    EXPECT_FALSE(response.isCompleted());
    hostkit::net::Response platform;
    platform.status = 206;
    platform.headers = {{"ETag", "x"}, {"ETag", "y"}};
    platform.expectedLength = -1;
    platform.finalUrl = "http://127.0.0.1/b";
    response.setSystemResponse(platform);
    EXPECT_EQ(response.statusCode(), 206);
    EXPECT_EQ(response.headers().at("ETag"), "x");
    EXPECT_EQ(response.expectedContentLength(), -1);
    EXPECT_EQ(response.url(), "http://127.0.0.1/b");
}

} // namespace
