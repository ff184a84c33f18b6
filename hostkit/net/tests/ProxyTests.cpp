#include "hostkit/net/Net.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hostkit::net {
namespace {

class ProxyTest : public hostkit::testing::HostTest {};

TEST_F(ProxyTest, SystemProxyComesFromTheSettings) {
    EXPECT_FALSE(SystemProxy());
    settings::Override("net.proxy.port", 8080);
    EXPECT_FALSE(SystemProxy()); // a port without a host is no proxy
    settings::Override("net.proxy.host", std::string("proxy.local"));
    ASSERT_TRUE(SystemProxy());
    EXPECT_EQ(SystemProxy()->host, "proxy.local");
    EXPECT_EQ(SystemProxy()->port, 8080);
    settings::Override("net.proxy.port", 0);
    EXPECT_FALSE(SystemProxy()->port);
}

} // namespace
} // namespace hostkit::net
