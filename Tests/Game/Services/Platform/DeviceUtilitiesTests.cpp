/*
 * Exercises the model number, density, tablet and OS version helpers, and the start and stop of
 * the marketing binding, on top of the fake scene. The fixture empties the scene and the binding
 * and then registers its own density call. Each test steers the code through the shared fakescene
 * state or the OS model identifier. Results are read back as return values, thrown script
 * exceptions, the count of game objects made and the marketing journal.
 */
#include "Game/Services/Platform/DeviceInfoBinding.h"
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
        // The fake scene registers no density call, so GetScreenDpi would have nothing to ask for
        // generations other than 15.
        zelkor_add_internal_call("OrvexEngine.Screen::get_dpi", reinterpret_cast<const void*>(&EngineDpi));
    }
    void TearDown() override
    {
        MarketingSdkBinding::ResetForTests();
        // SetUp does not touch the model identifier, so it is cleared here to keep one test's
        // device out of the next.
        OSDeviceSetModelIdentifier("");
    }
    TemporaryDataRoot root;
};

TEST_F(DeviceUtilitiesTest, TheModelNumberIsTheWholeNumberAfterTheFirstComma)
{
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("iPhone7,2")), 2);
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("iPad4,4")), 4);
    // Without a comma the whole text is parsed, so "12" gives 12 and "iPhone" throws.
    EXPECT_EQ(DeviceUtilities::GetModelNumber(ZSTR("12")), 12);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(ZSTR("iPhone")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(ZSTR("iPhone7,x")), zelkor::Thrown<System::FormatException>);
    EXPECT_THROW(DeviceUtilities::GetModelNumber(nullptr), zelkor::Thrown<System::ArgumentNullException>);
}

TEST_F(DeviceUtilitiesTest, GenerationFifteenHasItsOwnDensityAndTheModelDecidesTheTablet)
{
    fakescene::Get().generation = 15;
    // Generation 15 gets a fixed 167 although the engine call would answer 326; generation 18
    // takes the engine's value.
    EXPECT_EQ(DeviceUtilities::GetScreenDpi(), 167.0f);
    fakescene::Get().generation = 18;
    EXPECT_EQ(DeviceUtilities::GetScreenDpi(), 326.0f);
    // The generation stays 18 from here on, so the change of IsPad between the two identifiers
    // comes from the model text alone.
    OSDeviceSetModelIdentifier("iPad4,4");
    EXPECT_TRUE(DeviceUtilities::IsPad());
    EXPECT_EQ(DeviceUtilities::GetMachine()->ToUtf8(), "iPad4,4");
    OSDeviceSetModelIdentifier("iPhone7,2");
    EXPECT_FALSE(DeviceUtilities::IsPad());
}

TEST_F(DeviceUtilitiesTest, StartingTwiceStartsTheClientTwiceAndMakesOneReceiver)
{
    // Drops earlier entries so that the count below covers these two starts.
    marketing::TakeJournal();
    MarketingSdkBinding::MarketingSdkStart();
    MarketingSdkBinding::MarketingSdkStart();
    EXPECT_TRUE(MarketingSdkBinding::MarketingSdkIsEnabled());
    // The second start finds the receiver already made, yet it is still passed on to the client.
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 1);
    size_t starts = 0;
    for (const std::string& entry : marketing::TakeJournal())
        starts += entry.find("Start") != std::string::npos ? 1 : 0;
    EXPECT_EQ(starts, 2u);
    MarketingSdkBinding::MarketingSdkStop();
    EXPECT_FALSE(MarketingSdkBinding::MarketingSdkIsEnabled());
}

} // namespace

namespace
{

TEST_F(DeviceUtilitiesTest, TheOsVersionPartsComeFromTheLastWordOfTheOsText)
{
    // Each part is parsed by itself and becomes 0 if it fails: "x.2" gives 0, 2, 0 and "9.x" keeps
    // its 9, both with a false result. Missing parts are 0 without being an error, and a fourth
    // part is ignored.
    const struct
    {
        const char* os;
        int32_t major, minor, patch;
        bool ok;
    } cases[] = {
        {"iPhone OS 8.1.3", 8, 1, 3, true}, {"iPhone OS 9", 9, 0, 0, true},         {"iPhone OS 9.x", 9, 0, 0, false},
        {"iOS9.3", 0, 0, 0, false},         {"iPhone OS 10.2.1.7", 10, 2, 1, true}, {"iPhone OS x.2", 0, 2, 0, false},
        {"iPhone OS ", 0, 0, 0, false},
    };
    Dravik::DeviceInfoBinding* device = zelkor::New<Dravik::DeviceInfoBinding>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.os);
        fakescene::Get().operatingSystem = c.os;
        // Starting from -1 shows that all three outputs are written even on failure, as with
        // "iOS9.3", which has no space and gives zeros.
        int32_t major = -1, minor = -1, patch = -1;
        EXPECT_EQ(device->TryGetOsVersionParts(major, minor, patch), c.ok);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(patch, c.patch);
    }
}

} // namespace
