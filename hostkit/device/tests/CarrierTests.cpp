/*
 * Checks Carrier() first without its setting and then with an incomplete one.
 */
#include "hostkit/device/Carrier.h"

#include "hostkit/settings/SettingsJson.h"
#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hostkit::device {
namespace {

class CarrierTest : public hostkit::testing::HostTest {};

TEST_F(CarrierTest, FromSettingsWithMissingMembers) {
    EXPECT_FALSE(Carrier());
    // mnc is a number and radioTech is left out, so a wrong type and a missing member are both
    // covered.
    settings::Override("device.carrier", {{"mcc", "310"}, {"name", "Verizon"}, {"mnc", 12}});
    std::optional<CarrierInfo> c = Carrier();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->mcc, "310");
    EXPECT_EQ(c->name, "Verizon");
    EXPECT_FALSE(c->mnc); // not a text
    EXPECT_FALSE(c->radioTech);
}

} // namespace
} // namespace hostkit::device
