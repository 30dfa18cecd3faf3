// The connection tester against a scripted tester, the ping thread's echo,
// the interface list and the checksum.
#include "Tests/Runtime/Networking/NetworkTestSupport.h"
#include "Tests/Runtime/Networking/ScriptedService.h"

#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkUtility.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

using namespace nettest;
using netkit::SystemAddress;

namespace
{
// Time as the tested code sees it through ReadWallClock. It moves only when a test changes it. As
// a static it outlives each test, so SetUp puts it back to 5000: the timeout test leaves it at
// 5061.
int64_t s_Now = 5000;
int64_t ReadWallClock()
{
    return s_Now;
}

class TesterTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        s_Now = 5000;
        // The clock source is a process-wide function pointer. TearDown sets it back to null, so
        // tests outside this fixture don't go on reading the frozen time.
        SetNetworkWallClockSource(&ReadWallClock);
    }
    void TearDown() override
    {
        SetNetworkWallClockSource(nullptr);
        NetworkTest::TearDown();
    }
};
} // namespace

TEST_F(TesterTest, TheNatTypeAnswerGivesTheStatus)
{
    struct Case
    {
        int type;
        int status;
    };
    // Answers 0 to 4 each have their own status. 5 is the first value past them and 200 a large
    // byte; both end in -2, the status that refusals and timeouts give as well.
    for (const Case& c : {Case{0, 2}, Case{1, 7}, Case{2, 8}, Case{3, 5}, Case{4, 6}, Case{5, -2}, Case{200, -2}})
    {
        ConsoleCapture console;
        ScriptedService tester;
        NetworkManager* server = NewServer();
        server->SetTester(new ConnectionTester(*server, tester.Address(), ConnectionTester::kNatTypeTest));
        server->PumpNetwork(); // accepted: the detection request goes out
        const auto requests = tester.DrainKind(netkit::kNatTypeDetectionRequest);
        ASSERT_EQ(requests.size(), 1u) << c.type;
        // The answer goes to the address the request came from, as a kind byte followed by one
        // byte with the type.
        tester.Send(requests[0].sender, {netkit::kNatTypeDetectionResult, uint8_t(c.type)});
        server->PumpNetwork(); // the tester's update reads the answer
        server->PumpNetwork();
        EXPECT_EQ(server->m_TesterStatus, c.status) << c.type;
        EXPECT_EQ(server->GetTester()->runningTest, 0);
        EXPECT_FALSE(server->GetTester()->peer->IsActive()) << "the tester's peer shuts down";
        // The capture is made anew in each round, so the count covers this answer alone: one line
        // for an unknown type, none for a known one.
        EXPECT_EQ(console.CountOf("Connection Tester returned invalid NAT type."), c.status == -2 ? 1u : 0u);
        EXPECT_TRUE(server->IsServer());
        // The tester goes while the scripted service of this round is still in scope. The next
        // round builds its own service, server and tester.
        server->SetTester(nullptr);
    }
}

TEST_F(TesterTest, ThePublicTestAsksForTheExternalPortAndHearsItBlockedOrReachable)
{
    ScriptedService tester;
    NetworkManager* server = NewServer();
    server->m_TesterAddress = tester.Address();
    server->SetTester(new ConnectionTester(*server, tester.Address(), ConnectionTester::kPublicAddressTest));
    server->PumpNetwork();
    const auto requests = tester.DrainKind(253);
    ASSERT_EQ(requests.size(), 1u);
    const uint16_t port = uint16_t(server->ExternalPort());
    // Five bytes: the kind, two zero bytes, then the port with its high byte first. Port 23466
    // (0x5BAA) would travel as 253, 0, 0, 0x5B, 0xAA.
    EXPECT_EQ(requests[0].bytes, (std::vector<uint8_t>{253, 0, 0, uint8_t(port >> 8), uint8_t(port)}));
    // The single byte 254 ends the run with status 3, the blocked case; no connection to the
    // server's port has been made.
    tester.Send(requests[0].sender, {254});
    server->PumpNetwork();
    server->PumpNetwork();
    EXPECT_EQ(server->m_TesterStatus, 3);

    // A second run where the tester reaches the server's own port.
    server->SetTester(new ConnectionTester(*server, tester.Address(), ConnectionTester::kPublicAddressTest));
    server->PumpNetwork();
    // The request of this run is thrown away unanswered, so the status 2 below can only come from
    // the incoming connection, not from a message.
    tester.Drain();
    ASSERT_TRUE(tester.Peer().Connect("127.0.0.1", port, nullptr, 0, 12, 500));
    server->PumpNetwork();
    EXPECT_EQ(server->m_TesterStatus, 2);
    EXPECT_EQ(server->GetTester()->status, 2);
    EXPECT_EQ(server->GetTester()->runningTest, 0);
    // One more pump after the end: the result must stay as it is, with no test running.
    server->PumpNetwork();
    EXPECT_EQ(server->m_TesterStatus, 2);
}

TEST_F(TesterTest, RefusalsAndSilenceEndTheTestWithMinusTwoOnce)
{
    {
        // A tester that takes nobody.
        ConsoleCapture console;
        ScriptedService full(0);
        NetworkManager* server = NewServer();
        server->SetTester(new ConnectionTester(*server, full.Address(), ConnectionTester::kNatTypeTest));
        // The refusal is noticed within this single pump, without the clock moving, so it isn't
        // mistaken for the timeout below.
        server->PumpNetwork();
        EXPECT_EQ(server->m_TesterStatus, -2);
        EXPECT_EQ(console.CountOf("The connection tester is not accepting new connections, test finished."), 1u);
        EXPECT_TRUE(server->IsServer());
    }
    // A new capture for the silent tester; the one for the refusal ended with its block, so the
    // two counts stay apart.
    ConsoleCapture console;
    ScriptedService silent;
    NetworkManager* server = NewServer();
    server->SetTester(new ConnectionTester(*server, silent.Address(), ConnectionTester::kNatTypeTest));
    server->PumpNetwork();
    // -1 means that the test is still undecided.
    EXPECT_EQ(server->m_TesterStatus, -1);
    // The limit has to be exceeded, not just reached: at 5060, 60 after the start, the status is
    // still -1, and at 5061 it turns to -2.
    s_Now += 60;
    server->PumpNetwork();
    EXPECT_EQ(server->m_TesterStatus, -1);
    s_Now += 1;
    // Later pumps find the test already ended. Without that, each of these frames would log the
    // timeout again and the count below would be 5.
    for (int frame = 0; frame < 5; ++frame)
    {
        server->PumpNetwork();
        EXPECT_EQ(server->m_TesterStatus, -2);
    }
    EXPECT_EQ(console.CountOf("Timeout during connection test"), 1u);
    EXPECT_TRUE(server->IsServer());
}

TEST_F(TesterTest, OtherKindsFromTheTesterAreSkipped)
{
    ConsoleCapture console;
    ScriptedService tester;
    NetworkManager* server = NewServer();
    server->SetTester(new ConnectionTester(*server, tester.Address(), ConnectionTester::kNatTypeTest));
    server->PumpNetwork();
    // at(0) throws when no request has arrived, which fails the test here instead of reading past
    // an empty list.
    const SystemAddress testerSide = tester.DrainKind(netkit::kNatTypeDetectionRequest).at(0).sender;
    // Both messages wait for the one pump below. The unknown kind is logged with its number, and
    // the run ends in -2 instead of a status belonging to types 0 to 4.
    tester.Send(testerSide, {150});
    tester.Send(testerSide, {netkit::kNatTypeDetectionResult}); // no type byte
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Received invalid message type 150 from connection tester"), 1u);
    EXPECT_EQ(server->m_TesterStatus, -2);
}

TEST(NetworkUtility, InternetChecksumFoldsCarriesAndVerifiesToZero)
{
    const uint8_t empty[1] = {0};
    // With length 0 nothing is summed, and the complement of 0 is 0xFFFF. The array has one
    // element because C++ has no empty arrays.
    EXPECT_EQ(InternetChecksum(empty, 0), 0xFFFF);
    const uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF};
    // 0xFFFF + 0xFFFF = 0x1FFFE. Folding the carry back in gives 0xFFFE + 1 = 0xFFFF, whose
    // complement is 0.
    EXPECT_EQ(InternetChecksum(ones, 4), 0x0000);
    uint8_t words[] = {0x01, 0x00, 0x02, 0x00};
    // The words are read in the machine's byte order: on a little-endian one they are 1 and 2, so
    // the sum is 3 and the result 0xFFFC.
    EXPECT_EQ(InternetChecksum(words, 4), uint16_t(~3u));
    const uint8_t odd[] = {0x01, 0x00, 0x05};
    // A last byte without a partner counts as a word of its own: 1 + 5 = 6.
    EXPECT_EQ(InternetChecksum(odd, 3), uint16_t(~6u));

    // An echo request with its checksum in place sums to zero.
    uint8_t echo[64];
    std::memset(echo, 0x58, sizeof(echo));
    echo[0] = 8;
    // This clears the checksum field, bytes 2 and 3, along with the rest of the header. The field
    // has to be zero while the sum is taken, or the sum would include its old content.
    std::memset(echo + 1, 0, 7);
    const uint16_t sum = InternetChecksum(echo, sizeof(echo));
    // Copied without a byte swap, since the sum was built from words in the same order. Adding the
    // complement to the other words gives 0xFFFF, which complements to 0.
    std::memcpy(echo + 2, &sum, 2);
    EXPECT_EQ(InternetChecksum(echo, sizeof(echo)), 0);
}

TEST(NetworkUtility, InternalAddressesKeepTheFirstTenUpIpv4OnesWithoutLoopback)
{
    // The list entries point into these vectors and strings, so all three get their full size here
    // and must not grow afterwards.
    std::vector<sockaddr_in> addresses(16);
    std::vector<ifaddrs> entries(16);
    std::vector<std::string> names(16);
    const auto fill = [&](int i, const char* ip, unsigned flags, int family)
    {
        std::memset(&addresses[i], 0, sizeof(sockaddr_in));
        // The address bytes are written as IPv4 whatever the family, so entry 2 differs from an
        // accepted one in its family alone.
        addresses[i].sin_family = sa_family_t(family);
        inet_pton(AF_INET, ip, &addresses[i].sin_addr);
        names[i] = "if" + std::to_string(i);
        entries[i] = ifaddrs{};
        entries[i].ifa_name = names[i].data();
        entries[i].ifa_flags = flags;
        entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses[i]);
        entries[i].ifa_next = i + 1 < 16 ? &entries[i + 1] : nullptr;
    };
    fill(0, "127.0.0.1", IFF_UP, AF_INET);
    fill(1, "10.9.9.9", 0, AF_INET);       // down
    fill(2, "10.8.8.8", IFF_UP, AF_INET6); // not IPv4
    // Twelve entries qualify, two more than the result may hold.
    for (int i = 3; i < 15; ++i)
        fill(i, ("192.0.2." + std::to_string(i)).c_str(), IFF_UP, AF_INET);
    fill(15, "198.51.100.1", IFF_UP, AF_INET);
    // An interface may have no address at all, in which case ifa_addr is null.
    entries[15].ifa_addr = nullptr;

    char buffer[kMaxInternalAddresses][kInternalAddressBytes];
    // With no zero bytes in the buffer beforehand, the string comparison below also shows that
    // each address gets its terminator.
    std::memset(buffer, 'x', sizeof(buffer));
    ASSERT_EQ(CollectInternalAddresses(entries.data(), buffer), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(buffer[i], ("192.0.2." + std::to_string(i + 3)).c_str());
    // Whatever the machine has, the real list follows the same rules.
    const int count = GetInternalAddresses(buffer);
    // Only an upper bound, as a machine may have no interface that qualifies; a count of 0 passes
    // too.
    EXPECT_LE(count, 10);
    for (int i = 0; i < count; ++i)
        EXPECT_STRNE(buffer[i], "127.0.0.1");
}

TEST(NetworkUtility, ResolvingKeepsAKnownAddressAndThePort)
{
    ConsoleCapture console;
    // An address that isn't 0 counts as resolved, so the host name is ignored; using it would turn
    // this into a loopback address.
    SystemAddress known = SystemAddress::FromBytes(192, 0, 2, 1, 80);
    ResolveAddress(known, "localhost", "not used");
    EXPECT_EQ(known, SystemAddress::FromBytes(192, 0, 2, 1, 80));
    SystemAddress local;
    local.binaryAddress = 0;
    local.port = 23466;
    ResolveAddress(local, "127.0.0.1", "no");
    EXPECT_EQ(local, SystemAddress::FromBytes(127, 0, 0, 1, 23466));
    SystemAddress none;
    none.binaryAddress = 0;
    none.port = 5;
    // A failed lookup leaves the address at 0 and logs the text given by the caller.
    ResolveAddress(none, "", "Cannot resolve the test host");
    EXPECT_EQ(none.binaryAddress, 0u);
    EXPECT_EQ(console.CountOf("Cannot resolve the test host"), 1u);
}

TEST(Ping, FailuresLeaveNoResult)
{
    struct Case
    {
        const char* ip;
        const char* log;
        bool needsSocket;
    };
    // Without the right to open the socket, the second case couldn't get as far as the connect
    // error it expects. The first fails before a socket is needed.
    const bool socketOpens = CanOpenPingSocket();
    for (const Case& c : {Case{"", "No IP present in PingTime structure.", false},
                          Case{"not an address", "Ping: Error during connect", true}})
    {
        if (c.needsSocket && !socketOpens)
            continue;
        ConsoleCapture console;
        PingRecord* record = CreatePingRecord(c.ip);
        // The record starts with one reference, which PingThreadMain gives up before it returns.
        // The count goes 1, 2, 1, and the checks below still have a record to read.
        RetainPing(record); // the test's own reference
        PingThreadMain(record);
        EXPECT_EQ(record->time, -1) << c.ip;
        // isDone marks an answer, not the end of the attempt, so it stays 0 after a failure.
        EXPECT_EQ(record->isDone, 0) << c.ip;
        EXPECT_EQ(record->refCount.load(), 1) << "the thread released its reference";
        EXPECT_EQ(console.CountOf(c.log), 1u) << c.ip;
        ReleasePing(record);
    }
}

TEST_F(TesterTest, ThePumpPingsOneQueuedAddressAtATime)
{
    if (!CanOpenPingSocket())
        GTEST_SKIP() << "this process may open no ICMP echo socket (datagram or raw)";
    NetworkManager* manager = NewManager();
    PingRecord* first = CreatePingRecord("127.0.0.1");
    PingRecord* second = CreatePingRecord("127.0.0.1");
    manager->QueuePing(first);
    manager->QueuePing(second);
    manager->PumpNetwork();
    EXPECT_EQ(manager->GetQueuedPingCount(), 1u);
    // A pump starts at most one ping, so the first has to finish before the next pump can take the
    // second from the queue.
    manager->WaitForPing();
    manager->PumpNetwork();
    EXPECT_EQ(manager->GetQueuedPingCount(), 0u);
    manager->WaitForPing();
    for (PingRecord* record : {first, second})
    {
        // The results are written on another thread, hence the lock. It is let go at the end of
        // each round, before the references are released below.
        std::lock_guard<std::mutex> guard(record->lock);
        EXPECT_EQ(record->isDone, 1);
        EXPECT_GE(record->time, 0);
        EXPECT_EQ(record->refCount.load(), 1);
    }
    ReleasePing(first);
    ReleasePing(second);
}
