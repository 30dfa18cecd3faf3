/*
 * Feeds argument lists to ParseShellOptions and checks that the two network flags either fill
 * their fields or make the parse fail.
 */
#include "Classes/ShellOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
bool Parse(std::vector<const char*> arguments, ShellOptions& options)
{
    // The parser expects the program name first, as in main; the vector is a copy, so the caller's
    // list stays unchanged.
    arguments.insert(arguments.begin(), "orvex_player");
    return ParseShellOptions(int(arguments.size()), arguments.data(), options);
}
} // namespace

TEST(NetworkOptions, ServerAndClientFlags)
{
    ShellOptions server;
    ASSERT_TRUE(Parse({"--net-server", "0"}, server));
    // Port 0 is a valid value, and a server that was not asked for reads -1.
    EXPECT_EQ(server.netServerPort, 0);
    EXPECT_TRUE(server.netConnectHost.empty());

    ShellOptions client;
    ASSERT_TRUE(Parse({"--net-connect", "127.0.0.1:25000"}, client));
    EXPECT_EQ(client.netServerPort, -1);
    EXPECT_EQ(client.netConnectHost, "127.0.0.1");
    EXPECT_EQ(client.netConnectPort, 25000);

    // The server takes 0 to 65535, while a connection refuses port 0, a host name and trailing
    // characters. The last entry has two valid flags that exclude each other.
    for (const std::vector<const char*>& bad : std::vector<std::vector<const char*>>{
             {"--net-server"},
             {"--net-server", "65536"},
             {"--net-server", "-1"},
             {"--net-server", "+5"},
             {"--net-connect", "127.0.0.1"},
             {"--net-connect", "127.0.0.1:0"},
             {"--net-connect", "127.0.0.1:70000"},
             {"--net-connect", "localhost:25000"},
             {"--net-connect", "127.0.0.1:25000 "},
             {"--net-connect", ":25000"},
             {"--net-server", "0", "--net-connect", "127.0.0.1:25000"},
         })
    {
        ShellOptions options;
        EXPECT_FALSE(Parse(bad, options)) << bad.back();
    }
}
