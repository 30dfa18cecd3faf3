/*
 * Runs one connection test from start to verdict over a peer that is separate from the game's. The
 * constructor starts that peer and dials the tester, and repeated Update calls read the replies
 * until one of them decides the result. An accepted connection leads to StartTest, whose request
 * is answered by a packet or, for a reachable port, through ReportReachable. Finish ends a test
 * that got a verdict, and status keeps the number for later Update calls.
 */
#include "Runtime/Networking/ConnectionTester.h"

#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkUtility.h"

#define NET_LOG(logClass, ...) m_Manager.NetLog(NetworkManager::logClass, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
// Both are message kinds carried in the first byte: StartTest sends 253, and Update takes 254 as
// the verdict that the port is blocked.
constexpr uint8_t kTesterRequest = 253;
constexpr uint8_t kTesterPortBlocked = 254;
constexpr int64_t kTestTimeoutSeconds = 60;
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, const netkit::SystemAddress& address, int test)
    : runningTest(test), testerAddress(address), m_Manager(manager)
{
    peer = netkit::CreatePeer();
    natClient = new netkit::NatPunchthroughClient();
    natTypeDetector = new netkit::NatTypeDetectionClient();
    peer->AttachPlugin(natTypeDetector);
    ResolveAddress(testerAddress, GetNetworkServiceHosts().tester.c_str(),
                   "Cannot resolve connection tester address, you must be connected to the internet before "
                   "performing this or set the address to something accessible to you.");
    startTime = NetworkWallClock();
    const std::string text = testerAddress.AddressText();
    if (!peer->Startup(1, 30, 0) || !peer->Connect(text.c_str(), testerAddress.port, nullptr, 0, 12, 500))
    {
        // With no test running, Update returns before it reads packets, so a failed start keeps
        // reporting kError.
        NET_LOG(kLogAlwaysError, "Failed to connect to connection tester at %s", testerAddress.ToString().c_str());
        status = kError;
        runningTest = kNoTest;
    }
}

ConnectionTester::~ConnectionTester()
{
    // The plugin comes off the peer before it is deleted; otherwise the peer would still hold a
    // dangling pointer while it is destroyed.
    peer->DetachPlugin(natTypeDetector);
    delete natTypeDetector;
    netkit::DestroyPeer(peer);
    delete natClient;
}

void ConnectionTester::Finish(int result)
{
    status = result;
    runningTest = kNoTest;
    peer->Shutdown(200, 0, netkit::kLowPriority);
}

void ConnectionTester::ReportReachable()
{
    Finish(kPublicReachable);
}

int ConnectionTester::Update()
{
    // The comparison is strict: a test begun at second 100 still runs at 160 and ends at 161. It
    // stands before the receive loop, so a reply that is queued by then is not read.
    if (runningTest != kNoTest && NetworkWallClock() - startTime > kTestTimeoutSeconds)
    {
        NET_LOG(kLogAlwaysMessage, "Timeout during connection test");
        runningTest = kNoTest;
        // Kept, so the next frames do not fall back to "undetermined".
        status = kError;
        return kError;
    }
    if (!peer->IsActive() || runningTest == kNoTest)
        return status;
    for (netkit::Packet* packet = peer->Receive(); packet != nullptr; packet = peer->Receive())
    {
        const uint8_t kind = packet->length > 0 ? packet->data[0] : 0;
        const std::string sender = packet->sender.ToString();
        int result = 0;
        bool hasResult = true;
        switch (kind)
        {
        case netkit::kConnectionAccepted:
            hasResult = false;
            StartTest();
            break;
        case netkit::kAlreadyConnected:
            hasResult = false;
            NET_LOG(kLogI1, "Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case netkit::kConnectionAttemptFailed:
            NET_LOG(kLogI1, "Failed to connect to connection tester at %s", sender.c_str());
            result = kError;
            break;
        case netkit::kNoFreeIncomingConnections:
            NET_LOG(kLogE0, "The connection tester is not accepting new connections, test finished.");
            result = kError;
            break;
        case netkit::kDisconnectionNotification:
            NET_LOG(kLogI1, "Disconnected from connection tester.");
            result = kError;
            break;
        case netkit::kConnectionLost:
            NET_LOG(kLogE0, "Lost connection to connection tester.");
            result = kError;
            break;
        case netkit::kConnectionBanned:
            NET_LOG(kLogI1, "The connection tester has banned this connection.");
            result = kError;
            break;
        case netkit::kNatTypeDetectionResult:
        {
            // The type byte is the peer's to send; a packet without it is no answer.
            static const int kByType[] = {kPublicReachable, kFullConeNat, kAddressRestrictedNat, kPortRestrictedNat,
                                          kSymmetricNat};
            // A packet of one byte gives -1, which fails the range check and ends as kError.
            // Otherwise the byte indexes kByType: 3 yields kPortRestrictedNat, status 5.
            const int type = packet->length >= 2 ? packet->data[1] : -1;
            if (type >= 0 && type < 5)
                result = kByType[type];
            else
            {
                NET_LOG(kLogE0, "Connection Tester returned invalid NAT type.");
                result = kError;
            }
            break;
        }
        case kTesterPortBlocked:
            result = kPublicPortBlocked;
            break;
        default:
            hasResult = false;
            NET_LOG(kLogI1, "Received invalid message type %d from connection tester at %s", kind, sender.c_str());
            break;
        }
        // The packet is returned before Finish shuts its peer down. The break after Finish leaves
        // later packets unread, so the first verdict stands.
        peer->DeallocatePacket(packet);
        if (hasResult)
        {
            Finish(result);
            break;
        }
    }
    return status;
}

// Update calls this once the tester connection is up. Any runningTest other than kNatTypeTest
// takes the port branch, which sends the byte 253 followed by the manager's external port as an
// int32.
void ConnectionTester::StartTest()
{
    if (runningTest == kNatTypeTest)
    {
        NET_LOG(kLogI1, "Starting NAT connection test.");
        natTypeDetector->DetectNatType(testerAddress);
        return;
    }
    netkit::BitStream request;
    request.Write(kTesterRequest);
    request.Write(int32_t(m_Manager.ExternalPort()));
    peer->Send(request, netkit::kHighPriority, netkit::kReliable, 0, testerAddress, false);
    NET_LOG(kLogI1, "Connection Tester requesting test on external IP and port %d", m_Manager.ExternalPort());
}
