#include "Kits/NetKit/NetKitTypes.h"

#include <gtest/gtest.h>

using netkit::PeerId;
using netkit::SystemAddress;

TEST(NetKitValues, SystemAddressTextAndEquality)
{
    SystemAddress address;
    EXPECT_TRUE(address.IsUnassigned());
    EXPECT_EQ(address.ToString(), "255.255.255.255:65535");
    ASSERT_TRUE(SystemAddress::FromText("192.168.1.20", 25000, address));
    EXPECT_EQ(address.ToString(), "192.168.1.20:25000");
    EXPECT_EQ(address.AddressText(), "192.168.1.20");
    // Network order in memory: the first byte is the first number.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&address.binaryAddress)[0], 192);

    SystemAddress same = SystemAddress::FromBytes(192, 168, 1, 20, 25000);
    same.systemIndex = 7;
    EXPECT_EQ(address, same);
    same.port = 25001;
    EXPECT_NE(address, same);

    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "host", "256.1.1.1", "1.2.3.4 "})
    {
        SystemAddress parsed = SystemAddress::FromBytes(1, 2, 3, 4, 5);
        EXPECT_FALSE(SystemAddress::FromText(bad, 1, parsed)) << bad;
        EXPECT_TRUE(parsed.IsUnassigned()) << bad;
    }
}

TEST(NetKitValues, PeerIdentifiersAndClock)
{
    const PeerId a = netkit::GeneratePeerId();
    const PeerId b = netkit::GeneratePeerId();
    EXPECT_FALSE(a.IsUnassigned());
    EXPECT_NE(a, b);
    PeerId parsed;
    ASSERT_TRUE(PeerId::FromString(a.ToString().c_str(), parsed));
    EXPECT_EQ(parsed, a);
    EXPECT_FALSE(PeerId::FromString("12x", parsed));
    EXPECT_FALSE(PeerId::FromString("-1", parsed));
    EXPECT_FALSE(PeerId::FromString("99999999999999999999999", parsed));

    const uint64_t first = netkit::GetTimeMilliseconds();
    EXPECT_GE(netkit::GetTimeMilliseconds(), first);
    EXPECT_EQ(netkit::LookupHostAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(netkit::LookupHostAddress(""), "");
}
