#pragma once
// Classifies the local network with a peer of its own: the tester either
// reaches the manager's public port (status 2), reports the port blocked
// (3), or answers a NAT-type request (5 to 8). -2 is an error or a test
// without result, -1 not known yet.
#include "Kits/NetKit/NetPeer.h"
#include "Kits/NetKit/NetPlugins.h"

#include <cstdint>

class NetworkManager;

class ConnectionTester
{
public:
    enum Status
    {
        kError = -2,
        kUndetermined = -1,
        kPublicReachable = 2,
        kPublicPortBlocked = 3,
        kPortRestrictedNat = 5,
        kSymmetricNat = 6,
        kFullConeNat = 7,
        kAddressRestrictedNat = 8,
    };
    enum Test
    {
        kNoTest = 0,
        kNatTypeTest = 1,
        kPublicAddressTest = 2,
    };

    // Starts its peer and connects to the tester; the test begins when the
    // connection is accepted.
    ConnectionTester(NetworkManager& manager, const netkit::SystemAddress& testerAddress, int test);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int Update();
    void StartTest();
    // The tester reached the manager's own peer.
    void ReportReachable();

    int status = kUndetermined;
    int runningTest = kNoTest;
    netkit::Peer* peer = nullptr;
    netkit::NatPunchthroughClient* natClient = nullptr;
    netkit::NatTypeDetectionClient* natTypeDetector = nullptr;
    netkit::SystemAddress testerAddress;
    int64_t startTime = 0;

private:
    void Finish(int result);

    NetworkManager& m_Manager;
};
