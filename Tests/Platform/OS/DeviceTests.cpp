#include "Platform/OS/Device.h"

#include <gtest/gtest.h>

TEST(Device, SettingsWithDefaultsThatAnEmptyTextRestores)
{
    EXPECT_EQ(OSDeviceSystemName(), "iOS");
    OSDeviceSetSystemVersion("7.1");
    OSDeviceSetModelIdentifier("iPad4,7");
    EXPECT_EQ(OSDeviceSystemVersion(), "7.1");
    EXPECT_EQ(OSDeviceModelIdentifier(), "iPad4,7");
    OSDeviceSetSystemVersion("");
    OSDeviceSetModelIdentifier("");
    EXPECT_EQ(OSDeviceSystemVersion(), "9.3");
    EXPECT_EQ(OSDeviceModelIdentifier(), "iPhone8,1");
}
