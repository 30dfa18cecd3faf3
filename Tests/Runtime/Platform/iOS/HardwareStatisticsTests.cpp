#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Runtime/Platform/iOS/SystemQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
HardwareStatisticsFields SampleFields()
{
    HardwareStatisticsFields f;
    f.uuid = "0123456789abcdef0123456789abcdef";
    f.model = "iPhone8,1";
    f.os = "iOS 9.3";
    f.cpu = "x86_64";
    f.gfxName = "PowerVR SGX 543";
    f.gfxVendor = "Imagination Technologies";
    f.gfxDriver = "IMGSGX543-97";
    f.gfxVersion = CleanGraphicsVersion("OpenGL ES 2.0 IMGSGX543-97", f.gfxDriver);
    f.cpuCount = 2;
    f.ramMB = 512;
    f.vramMB = 256;
    f.screen = "640 x 1136";
    f.flags = HardwareStatisticsFlags(0, true, false);
    f.appId = "com.example.game";
    f.engineVersion = "5.3.0";
    f.build = "1.0";
    return f;
}

std::string Md5Hex(const std::string& text)
{
    uint8_t digest[16];
    ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
    std::string hex;
    for (uint8_t b : digest)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}
} // namespace

TEST(HardwareStatisticsTest, EscapingAndVersionCleanUp)
{
    EXPECT_EQ(UrlEscapeFormValue("640 x 1136"), "640+x+1136");
    EXPECT_EQ(UrlEscapeFormValue("a/b@c&d;e:f<g>h=i?j\"k'l\\m!n#o%p+q"),
              "a%2fb%40c%26d%3be%3af%3cg%3eh%3di%3fj%22k%27l%5cm%21n%23o%25p%2bq");
    EXPECT_EQ(UrlEscapeFormValue(std::string("\x01\x7f\xff~", 4)), "%01%7f%ff~");
    EXPECT_EQ(UrlEscapeFormValue("Az09-_.()*$,"), "Az09-_.()*$,");

    struct Case
    {
        const char* version;
        const char* driver;
        const char* cleaned;
    };
    const std::vector<Case> cases = {
        {"OpenGL ES 2.0 IMGSGX543-97", "IMGSGX543-97", "OpenGL ES 2.0"},
        {"OpenGL ES 3.0 X mid X", "X", "OpenGL ES 3.0 mid X"}, // first occurrence only
        {"AB rest", "AB", "AB rest"},                           // at position 0
        {"xAB rest", "AB", "xAB rest"},                         // at position 1
        {"short", "much longer than it", "short"},
        {"OpenGL ES 2.0", "", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0", "absent", "OpenGL ES 2.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanGraphicsVersion(c.version, c.driver), c.cleaned) << c.version << " / " << c.driver;
}

TEST(HardwareStatisticsTest, FormBodyDigestAndFlags)
{
    HardwareStatisticsFields f = SampleFields();
    const std::string digest = HardwareStatisticsDigest(f);
    EXPECT_EQ(digest, Md5Hex("orvex-device-report-salt-01-" + f.uuid + "iOS 9.3x86_64PowerVR SGX 543"
                             "Imagination TechnologiesOpenGL ES 2.0"));
    EXPECT_EQ(digest.size(), 32u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);

    EXPECT_EQ(HardwareStatisticsFlags(0, false, false), 0x40000840);
    EXPECT_EQ(HardwareStatisticsFlags(0xFF, true, true), 0x4300084F);

    const std::string body = BuildHardwareStatisticsForm(f);
    EXPECT_EQ(body, "os=iOS+9.3&cpu=x86_64&gfxname=PowerVR+SGX+543&gfxvendor=Imagination+Technologies"
                    "&gfxversion=OpenGL+ES+2.0&gfxdriver=IMGSGX543-97&cpucount=2&ram=512&vram=256"
                    "&screen=640+x+1136&platform=8&flags=" +
                        std::to_string(0x41000840) + "&hash=" + digest +
                        "&appId=com.example.game&uuid=" + f.uuid + "&model=iPhone8,1&orvex=5.3.0&build=1.0");
    f.projectId = "proj-1";
    EXPECT_EQ(BuildHardwareStatisticsForm(f), body + "&projectId=proj-1");
}

TEST(HardwareStatisticsTest, HostSettingMakesTheUrl)
{
    EXPECT_EQ(HardwareStatisticsUrl(""), "");
    EXPECT_EQ(HardwareStatisticsUrl("stats.example.com"), "https://stats.example.com/HWStats.cgi");
    EXPECT_EQ(HardwareStatisticsUrl("http://127.0.0.1:8080/"), "http://127.0.0.1:8080/HWStats.cgi");
    SetHardwareStatisticsHost("h:1");
    EXPECT_EQ(GetHardwareStatisticsHost(), "h:1");
    SetHardwareStatisticsHost("");
}
