#include "Game/Services/Platform/DeviceUtilities.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/Device.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Dravik::DeviceUtilities;
using Dravik::MarketingSdkBinding;

float EngineDpi()
{
    return 326.0f;
}

class DeviceUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        MarketingSdkBinding::ResetForTests();
        zelkor_add_internal_call("OrvexEngine.Screen::get_dpi", reinterpret_cast<const void*>(&EngineDpi));
    }
    void TearDown() override
    {
        MarketingSdkBinding::ResetForTests();
        OSDeviceSetModelIdentifier("");
    }
    TemporaryDataRoot root;
};

TEST_F(DeviceUtilitiesTest, TheModelNumberIsTheWholeNumberAfterTheFirstComma)
{
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("iPhone7,2")), 2);
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("iPad4,4")), 4);
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("12")), 12);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(ZSTR("iPhone")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(ZSTR("iPhone7,x")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(nullptr), zelkor::Thrown<System::ArgumentNullException>);
}

TEST_F(DeviceUtilitiesTest, GenerationFifteenHasItsOwnDensityAndTheModelDecidesTheTablet)
{
    fakescene::Get().generation = 15;
    EXPECT_EQ(DeviceUtilities::GetScreenDpi(), 167.0f);
    fakescene::Get().generation = 18;
    EXPECT_EQ(DeviceUtilities::GetScreenDpi(), 326.0f);
    OSDeviceSetModelIdentifier("iPad4,4");
    EXPECT_TRUE(DeviceUtilities::IsPad());
    EXPECT_EQ(DeviceUtilities::GetMachine()->ToUtf8(), "iPad4,4");
    OSDeviceSetModelIdentifier("iPhone7,2");
    EXPECT_FALSE(DeviceUtilities::IsPad());
}

TEST_F(DeviceUtilitiesTest, StartingTwiceStartsTheClientTwiceAndMakesOneReceiver)
{
    marketing::TakeJournal();
    MarketingSdkBinding::MarketingSdkStart();
    MarketingSdkBinding::MarketingSdkStart();
    EXPECT_TRUE(MarketingSdkBinding::MarketingSdkIsEnabled());
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 1);
    size_t starts = 0;
    for (const std::string& entry : marketing::TakeJournal())
        starts += entry.find("Start") != std::string::npos ? 1 : 0;
    EXPECT_EQ(starts, 2u);
    MarketingSdkBinding::MarketingSdkStop();
    EXPECT_FALSE(MarketingSdkBinding::MarketingSdkIsEnabled());
}

} // namespace
