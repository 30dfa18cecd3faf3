// Packets come from peers: every handled kind (hello, welcome, state,
// connection notices, remote calls, timestamped wrappers), mutated, reaches
// a server and a client that have completed their handshake. A packet may
// be refused; nothing crashes and the player tables stay consistent.
//
// Input: records of a header byte (bit 7: to the client, else the server;
// bit 6: from the connected peer, else from a stranger), a length byte and
// that many bytes.
#include "Kits/NetKit/LoopbackPeer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/NetworkFuzzing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <set>

namespace
{
using networkfuzzing::BringUp;
using networkfuzzing::NewManager;

// Builds a server and a client afresh for each input, lets them finish their handshake over
// loopback peers, then injects the input's records one by one as received packets. After each
// record both player tables must still satisfy CheckTable. Seeds are packets framed by Record in
// the very format the target parses, so the two must change together.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Holds for both roles: no two players share an index or an address. A server's players also have
// indices from 1 to the last one assigned, and each holds an init slot that is marked as taken and
// shared with no other player.
void CheckTable(const NetworkManager& manager)
{
    std::set<int> indices, slots;
    std::set<std::pair<uint32_t, uint16_t>> addresses;
    for (const NetworkPlayerRecord& record : manager.GetPlayers())
    {
        // insert reports false in second when the value was there already, which makes a duplicate
        // abort.
        Check(indices.insert(record.index).second);
        Check(addresses.insert({record.address.binaryAddress, record.address.port}).second);
        if (manager.IsServer())
        {
            Check(record.index >= 1 && record.index <= manager.m_LastAssignedPlayerIndex);
            Check(record.initSlot >= 0 && size_t(record.initSlot) < manager.m_InitSlots.size());
            Check(manager.m_InitSlots[size_t(record.initSlot)]);
            Check(slots.insert(record.initSlot).second);
        }
    }
    // A manager that is not a server knows at most one other player, the server it is connected
    // to.
    if (!manager.IsServer())
        Check(manager.GetPlayers().size() <= 1);
}

// The length is stored in a single byte, so the packet must not exceed 255 bytes.
std::vector<uint8_t> Record(bool toClient, bool fromPeer, const std::vector<uint8_t>& bytes)
{
    // Sized once and filled by index: g++ 12 misreads an insert after a
    // two-byte header as writing past it.
    std::vector<uint8_t> record(2 + bytes.size());
    // To the client from its peer gives 0xC0; to the server from a stranger gives 0.
    record[0] = uint8_t((toClient ? 0x80 : 0) | (fromPeer ? 0x40 : 0));
    record[1] = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + 2);
    return record;
}

std::vector<uint8_t> Bytes(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Called from all three entry points, so none relies on another having run; BringUp must
    // therefore stand being repeated.
    BringUp();
    netkit::BitStream hello;
    hello.Write(uint8_t(MSG_CLIENT_HELLO));
    hello.Write(int32_t(1));
    netkit::BitStream welcome;
    welcome.Write(uint8_t(MSG_SERVER_WELCOME));
    // The loop variable is int32_t on purpose: Write takes the width from the type, so the message
    // is one byte plus seven times four, 29 in all.
    for (int32_t value : {1, 0, 2, 50, 2, 4, 5})
        welcome.Write(value);
    netkit::BitStream state;
    state.Write(uint8_t(netkit::kTimestamp));
    state.Write(uint64_t(1234));
    state.Write(uint8_t(MSG_STATE_UPDATE));
    // The two fields take 2 + 14 = 16 bits, so the float after them starts on a byte boundary
    // again.
    state.WriteBits(0x1, 2);
    state.WriteBits(7, 14);
    state.Write(1.5f);
    netkit::BitStream call;
    netkit::WriteRemoteCall(call, "__RPCReceiveViewIDBatch", &hello, nullptr);
    // Ends right after the time, so the wrapper holds no message at all.
    netkit::BitStream stamped;
    stamped.Write(uint8_t(netkit::kTimestamp));
    stamped.Write(uint64_t(99));

    // Records carry their own length, so joining them gives one valid long session, added as the
    // last seed.
    std::vector<uint8_t> all;
    const auto add = [&](std::vector<uint8_t> input)
    {
        OrvexFuzzAddSeed(corpus, input);
        all.insert(all.end(), input.begin(), input.end());
    };
    add(Record(false, false, Bytes(hello)));
    add(Record(false, true, Bytes(hello)));
    add(Record(true, true, Bytes(welcome)));
    add(Record(true, false, Bytes(welcome)));
    add(Record(false, true, Bytes(state)));
    add(Record(true, true, Bytes(call)));
    add(Record(false, true, Bytes(stamped)));
    // Notices of a single byte, sent to each side in the name of its connected peer.
    for (uint8_t kind : {uint8_t(netkit::kDisconnectionNotification), uint8_t(netkit::kConnectionLost),
                         uint8_t(netkit::kConnectionAccepted), uint8_t(netkit::kNewIncomingConnection),
                         uint8_t(netkit::kConnectionAttemptFailed), uint8_t(MSG_STATE_INITIAL)})
    {
        add(Record(false, true, {kind}));
        add(Record(true, true, {kind}));
    }
    OrvexFuzzAddSeed(corpus, all);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    NetworkManager* server = NewManager();
    NetworkManager* client = NewManager();
    // The server gets port 0 and the client asks for the port actually in use. The || keeps the
    // order: ExternalPort is read only after the server has started.
    if (server->InitializeServer(8, 0) != 0 || client->ConnectToServer("127.0.0.1", server->ExternalPort(), "") != 0)
        std::abort();
    // The handshake needs packets in both directions, so the two are pumped in turn; the check
    // below fails if three turns no longer suffice.
    for (int turn = 0; turn < 3; ++turn)
    {
        server->PumpNetwork();
        client->PumpNetwork();
    }
    Check(client->IsClient() && server->PlayerCount() == 1);
    // Copied before any packet is injected, since a disconnection notice may remove the record.
    // Later records can then still pose as the former peer.
    const netkit::SystemAddress clientAddress = server->GetPlayers()[0].address;
    const netkit::SystemAddress serverAddress = client->GetPlayers()[0].address;
    const netkit::SystemAddress stranger = netkit::SystemAddress::FromBytes(10, 1, 2, 3, 4567);

    size_t at = 0;
    while (at + 2 <= size)
    {
        const uint8_t header = data[at];
        // A length beyond the input is cut to what is left: with 5 bytes in all and a length byte
        // of 200, the packet is 3 bytes long. A lone last byte is ignored by the loop.
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        const bool toClient = (header & 0x80) != 0;
        const bool fromPeer = (header & 0x40) != 0;
        NetworkManager* target = toClient ? client : server;
        const netkit::SystemAddress sender = fromPeer ? (toClient ? serverAddress : clientAddress) : stranger;
        static_cast<netkit::LoopbackPeer*>(target->GetPeer())->InjectPacket(bytes, length, sender);
        target->PumpNetwork();
        // The server is pumped once more so that it handles what the client may have sent in
        // answer.
        server->PumpNetwork();
        CheckTable(*server);
        CheckTable(*client);
    }
    // Both go after every input, so a failure can be repeated from that input alone.
    DestroyOneObject(client);
    DestroyOneObject(server);
    return 0;
}
