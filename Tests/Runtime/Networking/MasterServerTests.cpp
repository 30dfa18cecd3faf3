// Registration, host updates, host-list queries and redirects against a
// scripted master server that answers as each case needs.
#include "Tests/Runtime/Networking/NetworkTestSupport.h"
#include "Tests/Runtime/Networking/ScriptedService.h"

#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkUtility.h"

#include <cstring>

using namespace nettest;
using netkit::SystemAddress;

namespace
{
// The wall clock handed to the networking code, in seconds. Tests move it by hand, so a period
// such as the ten seconds between host updates passes without waiting, and SetUp puts it back to
// 10000 because it outlives a single test.
int64_t s_Now = 10000;
int64_t ReadWallClock()
{
    return s_Now;
}

std::vector<uint8_t> RowIdentifier(int32_t row)
{
    netkit::BitStream stream;
    stream.Write(uint8_t(MS_ROW_IDENTIFIER));
    stream.Write(row);
    return BytesOf(stream);
}

// Writes an address the way redirects carry it: each of the four address bytes inverted, so 127
// goes out as 128, and the port left as it is. The bytes are copied from memory and written one by
// one, which keeps the order they have in binaryAddress.
void WriteComplemented(netkit::BitStream& stream, const SystemAddress& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    stream.WriteBytes(bytes, 4);
    stream.Write(address.port);
}

// A host-list row as the service sends it: its own four columns, the eight
// of the host, the peer's identifier.
struct Row
{
    std::string name = "Castle";
    // The explicit length matters: built from the bare literal, the string would end at the first
    // zero. Nine characters and seven zeros fill one 16-byte address slot.
    std::string ip = std::string("192.0.2.5\0\0\0\0\0\0\0", 16);
    double port = 25000;
    bool withComment = true;
    bool guidIsText = true;
};

std::vector<uint8_t> HostList(const std::vector<Row>& rows)
{
    netkit::Table table;
    // names, types, the loop bound, the resize below and the fixed cell indices all describe the
    // same thirteen columns, so a column added or moved has to change in each of them. Columns 4
    // to 11 match the order in which a registration sends its eight cells.
    const char* names[13] = {"id", "address", "peer", "ping", "NAT", "Game name", "Connected players", "Player limit",
                             "Password protected", "IP address", "Port", "Comment", "guid"};
    const uint8_t types[13] = {0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({names[i], types[i]});
    uint32_t id = 1;
    for (const Row& row : rows)
    {
        netkit::TableRow out;
        out.rowId = id++;
        out.cells.resize(13);
        out.cells[0].SetNumber(out.rowId);
        out.cells[4].SetNumber(1);
        out.cells[5].SetString(row.name);
        out.cells[6].SetNumber(3);
        out.cells[7].SetNumber(8);
        out.cells[8].SetNumber(1);
        out.cells[9].SetBinary(row.ip.data(), row.ip.size());
        out.cells[10].SetNumber(row.port);
        if (row.withComment)
            out.cells[11].SetString("come in");
        if (row.guidIsText)
            out.cells[12].SetString("4242");
        table.rows.push_back(out);
    }
    netkit::BitStream stream;
    stream.Write(uint8_t(netkit::kDatabaseQueryReply));
    table.Serialize(stream);
    return BytesOf(stream);
}

// Each test calls Bring first, which sets m_Game and fills both manager slots. After that a test
// alternates: a pump sends or takes in messages on the client side, DrainKind collects what
// reached the service, and a reply given to Send is taken in by a later pump.
class MasterServerTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        s_Now = 10000;
        SetNetworkWallClockSource(&ReadWallClock);
    }
    void TearDown() override
    {
        SetGameManager(kNetworkManager, nullptr);
        SetGameManager(kMasterServerInterface, nullptr);
        SetNetworkWallClockSource(nullptr);
        NetworkTest::TearDown();
    }

    // The game's manager (a server unless told otherwise) and the master
    // client in their slots, pointed at the scripted service.
    MasterServerInterface& Bring(ScriptedService& service, bool server = true)
    {
        // With server false the manager is not running: registration is refused, while host-list
        // queries still work over the master client's own peer.
        m_Game = server ? NewServer() : NewManager();
        SetGameManager(kNetworkManager, m_Game);
        auto* master = static_cast<MasterServerInterface*>(
            Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        SetGameManager(kMasterServerInterface, master);
        master->m_MasterAddress = service.Address();
        return *master;
    }
    // One registration through to its row identifier.
    SystemAddress Register(ScriptedService& service, MasterServerInterface& master, const char* name = "Castle")
    {
        // The first pump takes the connection through and delivers the row update; the second
        // takes in the row identifier. The sender returned is the game peer's address as the
        // service sees it, which a test needs to send more over the same connection.
        master.RegisterHost("racing", name, "come in");
        m_Game->PumpNetwork();
        const auto updates = service.DrainKind(netkit::kDatabaseUpdateRow);
        EXPECT_EQ(updates.size(), 1u);
        // ASSERT_ macros cannot be used in a function that returns a value, so the count is
        // checked with EXPECT_ and the empty case leaves by hand before updates[0] is read.
        if (updates.empty())
            return SystemAddress();
        service.Send(updates[0].sender, RowIdentifier(9));
        m_Game->PumpNetwork();
        return updates[0].sender;
    }
    static netkit::DatabaseRequest Read(const ServiceMessage& message)
    {
        netkit::DatabaseRequest request;
        EXPECT_TRUE(request.Read(message.bytes.data(), message.bytes.size()));
        return request;
    }
    static const netkit::CellUpdate* Cell(const netkit::DatabaseRequest& request, const char* column)
    {
        // Finds a cell by column name rather than position, and gives nullptr when the request has
        // no such column. The pointer leads into request.cells, so the request must outlive its
        // use.
        for (const netkit::CellUpdate& cell : request.cells)
            if (std::strcmp(cell.columnName, column) == 0)
                return &cell;
        return nullptr;
    }

    NetworkManager* m_Game = nullptr;
};
} // namespace

TEST_F(MasterServerTest, ARegistrationWaitsForTheConnectionAndSendsOneRowUpdate)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service);
    master.RegisterHost("racing", "Castle", "come in");
    master.RegisterHost("racing", "Castle", "come in"); // pending: no second one
    EXPECT_TRUE(master.m_RegisterPending);
    EXPECT_FALSE(master.m_Registered);
    // RegisterHost has so far just begun the connection. This pump takes in the acceptance, which
    // sends the pending update and sets m_Registered.
    m_Game->PumpNetwork();
    const auto updates = service.DrainKind(netkit::kDatabaseUpdateRow);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(master.m_Registered);
    const netkit::DatabaseRequest request = Read(updates[0]);
    EXPECT_EQ(request.table, "racing");
    EXPECT_EQ(request.version[0], 2);
    EXPECT_EQ(request.version[1], 0);
    EXPECT_EQ(request.updateMode, 1);
    // A first registration has no row number to give; the service assigns it in its reply, and
    // later updates then carry it.
    EXPECT_FALSE(request.hasRowId);
    ASSERT_EQ(request.cells.size(), 8u);
    const char* columns[8] = {"NAT", "Game name", "Connected players", "Player limit", "Password protected",
                              "IP address", "Port", "Comment"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(request.cells[i].columnName, columns[i]);
    EXPECT_EQ(Cell(request, "Game name")->cell.value, "Castle");
    EXPECT_EQ(Cell(request, "Connected players")->cell.number, 1.0); // the server counts itself
    EXPECT_EQ(Cell(request, "Player limit")->cell.number, 9.0);
    EXPECT_EQ(Cell(request, "Port")->cell.number, double(m_Game->ExternalPort()));
    // Addresses go out in 16-byte slots, so any number of them gives a multiple of 16, such as 32
    // for two.
    EXPECT_EQ(Cell(request, "IP address")->cell.value.size() % 16, 0u);

    // Within 2 seconds of it nothing more goes out.
    s_Now += 1;
    master.RegisterHost("racing", "Castle", "come in");
    EXPECT_TRUE(service.DrainKind(netkit::kDatabaseUpdateRow).empty());

    service.Send(updates[0].sender, RowIdentifier(9));
    m_Game->PumpNetwork();
    EXPECT_EQ(master.m_RowId, 9);
    EXPECT_TRUE(Has("OnMasterServerEvent 3"));
}

TEST_F(MasterServerTest, RegistrationRefusalsNameTheirReason)
{
    struct Case
    {
        const char* type;
        const char* name;
        bool running;
        const char* log;
        const char* event;
    };
    // Each refusal has its own log line and event number. In the third case the type and name are
    // fine and the refusal comes from the manager not running.
    const Case cases[] = {
        {"", "Castle", true, "Empty game type given during host registration, aborting", "OnMasterServerEvent 0"},
        {"racing", "", true, "Empty game name given during host registration, aborting", "OnMasterServerEvent 1"},
        {"racing", "Castle", false, "It's not possible to register a host until it is running.",
         "OnMasterServerEvent 2"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        ScriptedService service;
        MasterServerInterface& master = Bring(service, c.running);
        Messages().clear();
        master.RegisterHost(c.type, c.name, "");
        m_Game->PumpNetwork();
        EXPECT_EQ(console.CountOf(c.log), 1u) << c.log;
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.event}));
        EXPECT_FALSE(master.m_Registered);
        EXPECT_TRUE(service.DrainKind(netkit::kDatabaseUpdateRow).empty());
    }
}

TEST_F(MasterServerTest, PeriodicUpdatesGoOutOnlyWhenACellChanged)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service);
    Register(service, master);
    // The update was sent at 10000; at 10011 more than ten seconds have passed, so a check is due,
    // but no cell differs from what the service was sent.
    s_Now += 11;
    master.PumpMasterServer();
    EXPECT_TRUE(service.DrainKind(netkit::kDatabaseUpdateRow).empty()) << "nothing changed";

    // A check that found nothing to send does not restart the period.
    ASSERT_TRUE(JoinedClient(*m_Game)->IsClient());
    // Still 10011. The joined client raises the player count from 1 to 2, and since the check is
    // still due the update goes out at once and starts a new period.
    master.PumpMasterServer();
    auto updates = service.DrainKind(netkit::kDatabaseUpdateRow);
    ASSERT_EQ(updates.size(), 1u);
    netkit::DatabaseRequest request = Read(updates[0]);
    EXPECT_TRUE(request.hasRowId);
    EXPECT_EQ(request.rowId, 9u);
    EXPECT_EQ(Cell(request, "Connected players")->cell.number, 2.0);

    ASSERT_TRUE(JoinedClient(*m_Game)->IsClient());
    // 10021 is exactly ten seconds after the last update and sends nothing; 10022 is past it and
    // does. The period has to be exceeded, not just reached.
    s_Now += 10;
    master.PumpMasterServer();
    EXPECT_TRUE(service.DrainKind(netkit::kDatabaseUpdateRow).empty()) << "not yet due";
    s_Now += 1;
    master.PumpMasterServer();
    updates = service.DrainKind(netkit::kDatabaseUpdateRow);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Cell(Read(updates[0]), "Connected players")->cell.number, 3.0);
}

TEST_F(MasterServerTest, AOneCharacterGameNameIsRegisteredButNeverUpdated)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service);
    Register(service, master, "X");
    EXPECT_TRUE(master.m_Registered);
    // The joined client changes the player count and thirty seconds exceed the period, so with a
    // longer name this pump would send an update, as in the test above.
    JoinedClient(*m_Game);
    s_Now += 30;
    master.PumpMasterServer();
    EXPECT_TRUE(service.DrainKind(netkit::kDatabaseUpdateRow).empty());
}

TEST_F(MasterServerTest, DisconnectRemovesTheRowWithoutVersionBytes)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service);
    Register(service, master);
    // The test disconnects just the game manager; the removal of the row and the reset of the
    // master client's state follow from that. Row 9 from Register is what the removal names.
    m_Game->Disconnect(0, true);
    const auto removals = service.DrainKind(netkit::kDatabaseRemoveRow);
    ASSERT_EQ(removals.size(), 1u);
    const netkit::DatabaseRequest request = Read(removals[0]);
    EXPECT_EQ(request.table, "racing");
    EXPECT_EQ(request.rowId, 9u);
    EXPECT_EQ(removals[0].bytes[1], 0); // the table name's length, no version
    EXPECT_EQ(master.m_RowId, -1);
    EXPECT_TRUE(master.m_GameType.empty());
    EXPECT_FALSE(master.m_Registered);
}

TEST_F(MasterServerTest, AHostListQueryReadsTheRowsThatMakeAHost)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service, false);
    // The address comes from the host-name setting.
    GetNetworkServiceHosts().masterServer = "127.0.0.1";
    // A zero address makes the query resolve the configured host name. The port is left alone, so
    // the result can equal the service's full address.
    master.m_MasterAddress.binaryAddress = 0;
    master.QueryHostList("racing");
    EXPECT_TRUE(master.m_QueryPending);
    master.PumpMasterServer();
    const auto queries = service.DrainKind(netkit::kDatabaseQuery);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(master.m_MasterAddress, service.Address());
    const netkit::DatabaseRequest request = Read(queries[0]);
    EXPECT_EQ(request.table, "racing");
    EXPECT_EQ(std::vector<uint8_t>(request.version, request.version + 3), (std::vector<uint8_t>{2, 0, 0}));

    Row good;
    // Two slots, 32 bytes. The literal is split after the zeros because \0 followed directly by 10
    // would be read as one octal escape.
    good.ip = std::string("192.0.2.5\0\0\0\0\0\0\0" "10.0.0.2\0\0\0\0\0\0\0\0", 32);
    Row portZero;
    portZero.port = 0;
    Row fortyBytes;
    // Forty is two slots and eight bytes, so the cell cannot be cut into slots: the addresses are
    // dropped but the host stays.
    fortyBytes.ip = std::string(40, '1');
    Row bare;
    bare.withComment = false;
    // Three slots with the middle one empty; reading stops there, so the third address does not
    // appear in the host.
    bare.ip = std::string("192.0.2.9\0\0\0\0\0\0\0", 16) + std::string(16, '\0') + std::string("192.0.2.10") + std::string(6, '\0');
    Row noGuid;
    noGuid.guidIsText = false;
    Row hugePort;
    // Converting a double beyond the range of int is undefined in C++, which is why the reader has
    // to clamp it.
    hugePort.port = 1e300;

    ConsoleCapture console;
    Messages().clear();
    service.Send(queries[0].sender, HostList({good, portZero, fortyBytes, bare, noGuid, hugePort}));
    master.PumpMasterServer();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnMasterServerEvent 4"}));
    EXPECT_EQ(console.CountOf("Received malformed data in the host list from the master server"), 2u);
    EXPECT_EQ(console.CountOf("Malformed data inside IP information packet. Size was 40.000000"), 1u);
    const std::vector<HostData>& hosts = master.GetHostList();
    // Six rows less the two dropped, port zero and missing guid, leave four in their order: good,
    // fortyBytes, bare, hugePort. The two malformed-data lines above belong to the dropped rows.
    ASSERT_EQ(hosts.size(), 4u);
    EXPECT_EQ(hosts[0].gameType, "racing");
    EXPECT_EQ(hosts[0].gameName, "Castle");
    EXPECT_EQ(hosts[0].ip, (std::vector<std::string>{"192.0.2.5", "10.0.0.2"}));
    EXPECT_EQ(hosts[0].port, 25000);
    EXPECT_EQ(hosts[0].useNat, 1);
    EXPECT_EQ(hosts[0].connectedPlayers, 3);
    EXPECT_EQ(hosts[0].playerLimit, 8);
    EXPECT_TRUE(hosts[0].passwordProtected);
    EXPECT_EQ(hosts[0].comment, "come in");
    EXPECT_EQ(hosts[0].guid, "4242");
    EXPECT_TRUE(hosts[1].ip.empty()); // the forty-byte cell
    EXPECT_EQ(hosts[2].ip, (std::vector<std::string>{"192.0.2.9"})); // up to the first empty slot
    EXPECT_EQ(hosts[2].comment, "");
    EXPECT_EQ(hosts[3].port, INT32_MAX); // clamped, not converted out of range

    // A reply that is no table empties the list and still tells scripts.
    Messages().clear();
    service.Send(queries[0].sender, {netkit::kDatabaseQueryReply, 0, 5, 1});
    master.PumpMasterServer();
    EXPECT_TRUE(master.GetHostList().empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnMasterServerEvent 4"}));
    // The host names are shared by the whole process, so the defaults are put back for the tests
    // after this one.
    GetNetworkServiceHosts() = NetworkServiceHosts();
}

TEST_F(MasterServerTest, ARedirectRestartsTheQueryAtTheNewAddress)
{
    ScriptedService first, second;
    MasterServerInterface& master = Bring(first, false);
    master.QueryHostList("racing");
    master.PumpMasterServer();
    const auto queries = first.DrainKind(netkit::kDatabaseQuery);
    ASSERT_EQ(queries.size(), 1u);

    const SystemAddress facilitator = SystemAddress::FromBytes(127, 0, 0, 1, 50123);
    netkit::BitStream redirect;
    redirect.Write(uint8_t(MS_REDIRECT));
    // The new master server comes first and the facilitator second; both are inverted addresses
    // followed by a plain port, six bytes each.
    WriteComplemented(redirect, second.Address());
    WriteComplemented(redirect, facilitator);
    first.Send(queries[0].sender, redirect);
    master.PumpMasterServer(); // the redirect
    master.PumpMasterServer(); // the new connection's acceptance
    EXPECT_EQ(master.m_MasterAddress, second.Address());
    EXPECT_EQ(m_Game->m_FacilitatorAddress, facilitator);
    EXPECT_EQ(m_Game->m_OldMasterServerAddress, first.Address());
    const auto again = second.DrainKind(netkit::kDatabaseQuery);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(Read(again[0]).table, "racing");
}

TEST_F(MasterServerTest, AServerRedirectedMovesItsRegistration)
{
    ScriptedService first, second;
    MasterServerInterface& master = Bring(first);
    const SystemAddress serverSide = Register(first, master);
    netkit::BitStream redirect;
    redirect.Write(uint8_t(MS_REDIRECT));
    WriteComplemented(redirect, second.Address());
    WriteComplemented(redirect, SystemAddress::FromBytes(127, 0, 0, 1, 50123));
    first.Send(serverSide, redirect);
    // One pump covers the whole move: the old connection closes, the new one is made and the
    // registration goes out again.
    m_Game->PumpNetwork();
    EXPECT_FALSE(m_Game->GetPeer()->IsConnected(first.Address(), true, true));
    const auto updates = second.DrainKind(netkit::kDatabaseUpdateRow);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(Read(updates[0]).cells.size(), 8u);
    EXPECT_TRUE(m_Game->IsServer());
}

TEST_F(MasterServerTest, EveryOtherAnswerIsLoggedOrReportedAndShortOnesDropped)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* log;
        const char* message; // "" for none
    };
    // A text message (202) carries a four-byte length, high byte first, then the text. 0, 0, 0, 3
    // with three letters is logged in full; 0, 0, 0x10, 0 claims 4096 characters with one behind
    // it and is dropped as malformed; a length of zero, or one starting with 0x80, which is
    // negative as a signed integer, logs nothing. The 200 and 201 cases end early, and the checks
    // of the row identifier and master address below show that nothing of them is taken over.
    const std::vector<Case> cases = {
        {{15}, "Failed to connect to master server at", "OnFailedToConnectToMasterServer 15"},
        {{16}, "Already connected to the master server", "OnFailedToConnectToMasterServer 16"},
        {{19}, "Disconnected from master server", "OnDisconnectedFromMasterServer 19"},
        {{20}, "Connection with master server lost", "OnDisconnectedFromMasterServer 20"},
        {{22}, "Temporarily banned from the master server", "OnFailedToConnectToMasterServer 22"},
        {{79}, "Unkown game type", ""},
        {{80}, "Incorrect master server password", ""},
        {{202, 0, 0, 0, 3, 'a', 'b', 'c'}, "Message from master server: abc", ""},
        {{202, 0, 0, 0, 0}, "", ""},
        {{202, 0, 0, 0x10, 0, 'a'}, "Dropped a malformed message 202", ""},
        {{202, 0x80, 0, 0, 0, 'a'}, "", ""},
        {{200, 0, 0}, "Dropped a malformed message 200", ""},
        {{201, 1, 2, 3, 4, 5, 6, 7}, "Dropped a malformed message 201", ""},
        {{150}, "Unknown message from master server (", ""},
    };
    ScriptedService service;
    MasterServerInterface& master = Bring(service, false);
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        Messages().clear();
        Inject(*m_Game, c.bytes, service.Address());
        m_Game->PumpNetwork();
        if (*c.log)
            EXPECT_EQ(console.CountOf(c.log), 1u) << c.log;
        else
            EXPECT_EQ(console.Text().find("master server"), std::string::npos) << int(c.bytes[0]);
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << int(c.bytes[0]);
        EXPECT_EQ(master.m_RowId, -1);
        EXPECT_EQ(master.m_MasterAddress, service.Address());
        EXPECT_EQ(m_Game->m_Role, int(NetworkManager::kDisconnected));
    }
}

TEST_F(MasterServerTest, AnEmptyGameTypeAbortsTheQuery)
{
    ConsoleCapture console;
    ScriptedService service;
    MasterServerInterface& master = Bring(service, false);
    master.QueryHostList("");
    EXPECT_EQ(console.CountOf("Empty game type given in QueryHostList(), aborting query."), 1u);
    EXPECT_FALSE(master.m_QueryPending);
    EXPECT_FALSE(master.GetQueryPeer()->IsActive());
}

TEST_F(MasterServerTest, AnIdleQueryPeerClosesAfterTwentySeconds)
{
    ScriptedService service;
    MasterServerInterface& master = Bring(service, false);
    master.QueryHostList("racing");
    master.PumpMasterServer();
    // The query began at 10000: at 10020 the peer is still open, at 10021 it closes. The service
    // sends no reply in between that could keep it open.
    s_Now += 20;
    master.PumpMasterServer();
    EXPECT_TRUE(master.GetQueryPeer()->IsActive());
    s_Now += 1;
    master.PumpMasterServer();
    EXPECT_FALSE(master.GetQueryPeer()->IsActive());
}

TEST_F(MasterServerTest, AConnectionThatCannotStartLeavesNothingPending)
{
    ConsoleCapture console;
    ScriptedService service;
    MasterServerInterface& master = Bring(service, false); // the game peer never started
    // RegisterHost refuses a manager that is not running, so the registered state is set by hand
    // to get SendHostUpdate as far as the connection attempt.
    master.m_Registered = true;
    master.m_GameName = "Castle";
    master.SendHostUpdate();
    EXPECT_EQ(console.CountOf("Internal error while attempting to connect to master server"), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnFailedToConnectToMasterServer -5"}));
    // A later registration is not held back by a connection that never began.
    EXPECT_FALSE(master.m_RegisterPending);
    EXPECT_TRUE(service.Drain().empty());
}

TEST_F(MasterServerTest, AQueryRunsOverEnetOnLoopback)
{
    netkit::SetDefaultKit(netkit::KitKind::kEnet);
    ScriptedService service(4, netkit::KitKind::kEnet);
    MasterServerInterface& master = Bring(service, false);
    master.QueryHostList("racing");
    // ENet works over real sockets and real time, so this limit uses the real clock, not s_Now. It
    // is one ten-second budget shared by both loops. s_Now stands still meanwhile, so the idle
    // close of the query peer cannot occur.
    const uint64_t until = netkit::GetTimeMilliseconds() + 10000;
    std::vector<ServiceMessage> queries;
    while (queries.empty() && netkit::GetTimeMilliseconds() < until)
    {
        master.PumpMasterServer();
        queries = service.DrainKind(netkit::kDatabaseQuery);
    }
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(Read(queries[0]).table, "racing");
    service.Send(queries[0].sender, HostList({Row()}));
    while (master.GetHostList().empty() && netkit::GetTimeMilliseconds() < until)
    {
        master.PumpMasterServer();
        // Drained for its effect, not its result: the service's peer must get its turn for the
        // reply to go out, as ENet moves packets when a host is serviced.
        service.Drain();
    }
    ASSERT_EQ(master.GetHostList().size(), 1u);
    EXPECT_EQ(master.GetHostList()[0].ip, (std::vector<std::string>{"192.0.2.5"}));
    EXPECT_TRUE(Has("OnMasterServerEvent 4"));
}
