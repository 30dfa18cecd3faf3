/*
 * Tests what the iOS layer reports about the device: model, generation, density, system version,
 * identifiers, target resolution and a few fixed answers. The model and version come from
 * process-wide settings, and the answers derived from them are cached. A change of setting is
 * therefore seen only after ResetDeviceInfoForTests, which the fixture calls before and after each
 * test. The generation is found from the model, and density and target resolution follow from the
 * generation.
 */
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include "Platform/OS/Device.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The device settings of one test, back to the defaults afterwards.
class DeviceInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetDeviceInfoForTests(); }
    // The settings go back first and the caches are dropped after them, so that nothing derived
    // from this test's values remains.
    void TearDown() override
    {
        OSDeviceSetModelIdentifier("");
        OSDeviceSetSystemVersion("");
        ResetDeviceInfoForTests();
        ResetDeviceFactsForTests();
    }
    // The reset belongs to the change: a known generation cached earlier would otherwise keep
    // answering for the old model.
    static void UseModel(const char* model)
    {
        OSDeviceSetModelIdentifier(model);
        ResetDeviceInfoForTests();
    }
};
} // namespace

TEST_F(DeviceInfoTest, GenerationByModelPrefix)
{
    // Most entries match as prefixes, so "iPhone7,20" gets the 21 of "iPhone7,2". "iPhone2,10"
    // does not get the 3 of "iPhone2,1" and falls back to 10001. Unlisted iPhone, iPad and iPod
    // models give 10001, 10002 and 10003; other names give 0.
    const std::pair<const char*, int> cases[] = {
        {"iPhone2,1", 3},  {"iPhone2,10", 10001}, {"iPhone2,2", 10001}, {"iPhone3,3", 8},  {"iPhone4,1", 11},
        {"iPhone5,2", 13}, {"iPhone5,3", 17},     {"iPhone6,2", 18},    {"iPhone7,2", 21}, {"iPhone7,20", 21},
        {"iPhone7,1", 22}, {"iPhone8,1", 25},     {"iPhone8,10", 25},   {"iPhone8,2", 26}, {"iPhone9,1", 10001},
        {"iPod4,1", 9},    {"iPod4,2", 10003},    {"iPod5,1", 14},      {"iPad2,4", 10},   {"iPad2,5", 15},
        {"iPad3,3", 12},   {"iPad3,4", 16},       {"iPad4,3", 19},      {"iPad4,4", 20},   {"iPad4,6", 20},
        {"iPad4,7", 23},   {"iPad5,1", 10002},    {"iPad5,2", 10002},   {"iPad5,3", 24},   {"iPad6,8", 27},
        {"iPad6,3", 28},   {"iPad6,11", 10002},   {"iPad6,", 10002},    {"AppleTV5,3", 0}, {"x86_64", 0},
        {"", 0},
    };
    for (const auto& [model, generation] : cases)
        EXPECT_EQ(DeviceGenerationFromModel(model), generation) << model;

    UseModel("iPhone7,2");
    EXPECT_EQ(GetDeviceModel(), "iPhone7,2");
    EXPECT_EQ(GetDeviceGeneration(), 21);
    EXPECT_EQ(GetDeviceDPI(), 326.0f);
}

TEST_F(DeviceInfoTest, AnUnknownDeviceIsLookedForOnEveryCall)
{
    UseModel("AppleTV5,3");
    // Generation 0 has no density, so the answer stays at -1 on repeated calls as well.
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_EQ(GetDeviceGeneration(), 0);
        EXPECT_EQ(GetDeviceDPI(), -1.0f);
    }
    // A known one is kept: the setting changing later does not move it.
    UseModel("iPad4,7");
    EXPECT_EQ(GetDeviceGeneration(), 23);
    // Set without a reset on purpose. A fresh lookup would give generation 26 and 401 dpi, so 23
    // and 326 show that the cached generation is used.
    OSDeviceSetModelIdentifier("iPhone8,2");
    EXPECT_EQ(GetDeviceGeneration(), 23);
    EXPECT_EQ(GetDeviceDPI(), 326.0f);
}

TEST_F(DeviceInfoTest, DensityByGeneration)
{
    // The family fallbacks have a density too: 326 for 10001 and 10003, 264 for 10002. Generations
    // without an entry, such as 0, 4 or 29, give -1 and not a guess.
    const std::pair<int, float> cases[] = {
        {3, 163.0f},     {15, 163.0f}, {8, 326.0f},  {9, 326.0f},     {28, 326.0f}, {10001, 326.0f},
        {10003, 326.0f}, {12, 264.0f}, {27, 264.0f}, {10002, 264.0f}, {10, 132.0f}, {22, 401.0f},
        {26, 401.0f},    {0, -1.0f},   {4, -1.0f},   {7, -1.0f},      {29, -1.0f},
    };
    for (const auto& [generation, dpi] : cases)
        EXPECT_EQ(DeviceDPIFromGeneration(generation), dpi) << generation;
}

TEST_F(DeviceInfoTest, SystemAndIdentifiers)
{
    // These are the answers with no model or version set, as the fixture leaves them.
    EXPECT_EQ(GetSystemName(), "iOS");
    EXPECT_EQ(GetSystemVersion(), "9.3");
    EXPECT_EQ(GetDeviceModel(), "iPhone8,1");
    OSDeviceSetSystemVersion("8.2");
    ResetDeviceInfoForTests();
    EXPECT_EQ(GetSystemVersion(), "8.2");

    TemporaryDataRoot root;
    // Both caches are dropped once the temporary root exists, so the identifier is made under that
    // root and not taken from an earlier test.
    ResetDeviceFactsForTests();
    ResetDeviceInfoForTests();
    // Starts before the first lookup, so a log line written while the identifier is made would be
    // caught.
    ConsoleCapture console;
    const std::string& identifier = GetMacAddressHashId();
    ASSERT_EQ(identifier.size(), 32u);
    EXPECT_EQ(identifier, GetDeviceIdentifier());
    EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef"), std::string::npos);
    const std::string& vendor = GetVendorIdentifier();
    // 36 characters are the 32 hex digits and four hyphens, at 8, 13, 18 and 23.
    ASSERT_EQ(vendor.size(), 36u);
    std::string digits;
    for (size_t i = 0; i < vendor.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(vendor[i], '-');
        else
            digits += char(std::tolower(static_cast<unsigned char>(vendor[i])));
    }
    // The vendor identifier is the same number in upper case with hyphens, so removing them and
    // lowering the case gives the first one back.
    EXPECT_EQ(digits, identifier);
    EXPECT_EQ(vendor.find_first_of("abcdef"), std::string::npos);
    // Found once, kept, never written to the log.
    EXPECT_EQ(&GetMacAddressHashId(), &identifier);
    EXPECT_TRUE(console.Entries().empty());
}

TEST_F(DeviceInfoTest, TargetResolutionFromTheSettingAndTheScreen)
{
    struct Case
    {
        int setting, generation, width, height;
    };
    // For a 640 x 960 screen, setting 3 scales by 0.6 on generation 8 (384 x 576) and by 0.75 on
    // generation 25 (480 x 720). Setting 4 scales by 0.8 on generation 8 and gives 0 x 0 on the
    // others tried. Settings outside 3 to 7 also give 0 x 0.
    const Case cases[] = {
        {3, 8, 384, 576}, {3, 25, 480, 720}, {4, 8, 512, 768}, {4, 25, 0, 0}, {4, 0, 0, 0},  {5, 25, 320, 480},
        {6, 8, 640, 960}, {7, 8, 768, 1024}, {0, 8, 0, 0},     {1, 8, 0, 0},  {8, 25, 0, 0}, {-1, 25, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The odd start values show that both outputs are written even when the answer is 0 x 0.
        int width = -7, height = -7;
        TargetResolutionFor(c.setting, c.generation, 640, 960, width, height);
        EXPECT_EQ(width, c.width) << c.setting << " " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " " << c.generation;
    }
    // Each product is truncated.
    int width = 0, height = 0;
    // 641 * 0.75 = 480.75 and 961 * 0.75 = 720.75, so rounding to nearest would give 481 and 721.
    TargetResolutionFor(3, 25, 641, 961, width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 720);

    SetMainDisplaySizeSource(
        [](int& w, int& h)
        {
            w = 1136;
            h = 640;
            return true;
        });
    GetMainDisplaySize(width, height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);
    // A source that fails gives 0 x 0; the 1136 x 640 from the call before must not survive in the
    // outputs.
    SetMainDisplaySizeSource([](int&, int&) { return false; });
    GetMainDisplaySize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    // The source is process-wide, so it is removed before other tests ask for the display size.
    SetMainDisplaySizeSource(nullptr);
}

TEST_F(DeviceInfoTest, FixedAnswers)
{
    const char* const* fonts = GetFallbackFontNameList();
    const char* expected[] = {"Hiragino Kaku Gothic ProN",
                              "Heiti TC",
                              "Heiti SC",
                              "AppleSDGothic Neo",
                              ".Sukhumvit Set UI",
                              "AppleGothic",
                              "Noto Sans Yi",
                              "Helvetica",
                              ".LastResort"};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_STREQ(fonts[i], expected[i]) << i;
    // The list ends with a null pointer after nine names, so a reader can walk it without a count.
    EXPECT_EQ(fonts[9], nullptr);

    // The flag starts as true and SetGyroscopeEnabledFlag turns it false. It is process-wide,
    // hence the reset afterwards.
    EXPECT_TRUE(GetGyroscopeUsedFlag());
    SetGyroscopeEnabledFlag();
    EXPECT_FALSE(GetGyroscopeUsedFlag());
    ResetGyroscopeUsedFlagForTests();

    AdsEngineInit("game", true);
    AdsEngineSetLogLevel(3);
    AdsEngineSetCampaignDataURL("https://example.org/");
    // Initialising does not make anything showable: both queries answer false, and null arguments
    // are accepted.
    EXPECT_FALSE(AdsEngineShow("zone", nullptr, nullptr));
    EXPECT_FALSE(AdsEngineCanShowAds(nullptr));
}
