/*
 * Lists the running game as a row in a table on the master server and fetches the rows of other
 * games by game type. Registration travels over the game's own peer, host-list queries over a
 * second peer owned here. When either finds no connection it starts one, sets its pending flag and
 * returns; HandlePacket repeats the call from the stored strings once the connection is accepted.
 * PumpMasterServer drives the periodic row updates and reads the query peer's packets. The game
 * type, the master address and the two pending flags are shared state, so the order in which they
 * are copied, cleared and set matters.
 */
#include "Runtime/Networking/MasterServerInterface.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkUtility.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using netkit::SystemAddress;

// Expands to a bare Log(...) call, which is what lets ReadHostList write self->MS_LOG(...) and get
// self->Log(...). Wrapping the expansion in parentheses or a block would break that use.
#define MS_LOG(logClass, ...) Log(NetworkManager::logClass, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
const char* const kResolveError = "Cannot resolve master server address, you must be connected to the internet "
                                  "before using it or set the address to something accessible to you.";

struct ColumnSpec
{
    const char* name;
    uint8_t type;
};
// The order is part of the format: the constructor assigns these by index, RefreshCells fills
// cells by index, and RowCell expects the same sequence in replies. A column moved here has to
// move in all of them.
constexpr ColumnSpec kColumns[kHostCellCount] = {
    {"NAT", netkit::kCellNumeric},
    {"Game name", netkit::kCellString},
    {"Connected players", netkit::kCellNumeric},
    {"Player limit", netkit::kCellNumeric},
    {"Password protected", netkit::kCellNumeric},
    {"IP address", netkit::kCellBinary},
    {"Port", netkit::kCellNumeric},
    {"Comment", netkit::kCellString},
};

// Cells of a host-list row, after the service's own four columns.
enum RowCell
{
    // Each host column sits four cells further on in a reply than in kColumns: the port is entry 6
    // there and cell 10 here.
    kRowNat = 4,
    kRowGameName = 5,
    kRowConnectedPlayers = 6,
    kRowPlayerLimit = 7,
    kRowPasswordProtected = 8,
    kRowIpAddress = 9,
    kRowPort = 10,
    kRowComment = 11,
    // Follows the eight host columns (4 + 8 = 12). It is not among the cells this code sends, yet
    // DecodeHostList requires it in each row.
    kRowGuid = 12,
    kRowCellCount = 13,
};

// Gives an address with a port but no host. RegisterHostNow and QueryHostList both run
// ResolveMasterAddress before they connect.
SystemAddress DefaultMasterAddress()
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = kDefaultMasterServerPort;
    return address;
}

// Numbers come from the network: anything outside int32 is clamped, not
// converted undefined.
int32_t ToInt32(double value)
{
    // NaN compares false with both limits, so without this test it would reach the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    // The cast drops the fraction, so 0.5 becomes 0; DecodeHostList therefore treats a port of 0.5
    // as missing.
    return int32_t(value);
}

bool IsString(const netkit::TableCell& cell)
{
    return !cell.isEmpty && cell.type == netkit::kCellString;
}

// An empty cell or one of another type counts as 0, so a host row without a player limit shows 0
// rather than failing.
double NumberOf(const netkit::TableCell& cell)
{
    return !cell.isEmpty && cell.type == netkit::kCellNumeric ? cell.number : 0.0;
}

// Looked up at each use instead of being stored, and it can be null, so callers test the result.
NetworkManager* Manager()
{
    return GetNetworkManagerPtr();
}
} // namespace

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_QueryPeer = netkit::CreatePeer();
    m_RegisterClient = new netkit::DatabaseClient();
    m_MasterAddress = DefaultMasterAddress();
    m_LastQueryTime = NetworkWallClock();
    for (int i = 0; i < kHostCellCount; ++i)
        m_Cells[i].SetColumn(kColumns[i].name, kColumns[i].type);
}

MasterServerInterface::~MasterServerInterface()
{
    // The game peer may be gone already; a peer only ever calls back a
    // plugin that is being attached or detached.
    if (m_QueryPeer != nullptr)
        netkit::DestroyPeer(m_QueryPeer);
    delete m_RegisterClient;
}

// Clearing the pointer keeps the destructor from destroying the peer a second time. QueryHostList,
// PumpMasterServer and CloseQueryPeer return early once it is null.
void MasterServerInterface::MainThreadCleanup()
{
    if (m_QueryPeer != nullptr)
        netkit::DestroyPeer(m_QueryPeer);
    m_QueryPeer = nullptr;
    Super::MainThreadCleanup();
}

void MasterServerInterface::Log(NetworkManager::LogClass logClass, const char* file, int line, const char* format,
                                ...) const
{
    // Without a manager the level is 0: kLogE0 still prints, kLogI1 and kLogI2 do not. The two
    // kLogAlways classes pass at any level.
    const NetworkManager* manager = Manager();
    const int level = manager != nullptr ? manager->m_DebugLevel : 0;
    if ((logClass == NetworkManager::kLogI1 && level < 1) || (logClass == NetworkManager::kLogI2 && level < 2) ||
        (logClass == NetworkManager::kLogE0 && level < 0))
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 1023 characters and the terminator.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const bool error = logClass == NetworkManager::kLogE0 || logClass == NetworkManager::kLogAlwaysError;
    LogMessage(text, 0, file, line, error ? kLogModeError : kLogModeLog);
}

void MasterServerInterface::SendEvent(const MessageIdentifier& message, int argument) const
{
    if (NetworkManager* manager = Manager())
        manager->SendScriptMessage(message, argument);
}

// Returns the session state to its defaults but only shuts the query peer down. The peer object
// stays, so a later QueryHostList can start it again.
void MasterServerInterface::ShutdownOnQuit()
{
    if (m_QueryPeer != nullptr)
        m_QueryPeer->Shutdown(100, 0, netkit::kLowPriority);
    m_HostList.clear();
    m_MasterAddress = DefaultMasterAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegisterPending = false;
    m_QueryPending = false;
    m_RowId = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_DedicatedServer = false;
}

void MasterServerInterface::ResolveMasterAddress()
{
    ResolveAddress(m_MasterAddress, GetNetworkServiceHosts().masterServer.c_str(), kResolveError);
}

// True means the game peer is connected and the caller may send now. False means the caller must
// stop: either a connection attempt has begun, with m_RegisterPending set so that HandlePacket
// registers again on acceptance, or nothing could be started.
bool MasterServerInterface::EnsureGameConnection()
{
    NetworkManager* manager = Manager();
    netkit::Peer* peer = manager != nullptr ? manager->GetPeer() : nullptr;
    if (peer == nullptr)
        return false;
    if (peer->IsActive() && peer->IsConnected(m_MasterAddress, false, false))
        return true;
    const std::string text = m_MasterAddress.AddressText();
    if (!peer->Connect(text.c_str(), m_MasterAddress.port, nullptr, 0, 12, 500))
    {
        MS_LOG(kLogAlwaysError, "Internal error while attempting to connect to master server\n");
        SendEvent(kOnFailedToConnectToMasterServer, -5);
        // Nothing is on its way: a pending flag here would hold every later
        // registration back.
        return false;
    }
    MS_LOG(kLogI1, "Attempting to connect to master server at %s:%d", text.c_str(), int(m_MasterAddress.port));
    m_RegisterPending = true;
    return false;
}

// Calls that come too soon are dropped silently, with no event. After a send at second 100, a call
// at 101 is ignored and one at 102 goes through; while a registration waits for its connection,
// each call is ignored.
void MasterServerInterface::RegisterHost(const char* gameType, const char* gameName, const char* comment)
{
    if (m_RegisterPending || NetworkWallClock() - m_LastUpdateTime < 2)
        return;
    RegisterHostNow(gameType, gameName, comment);
}

// Does the registration without the pause that RegisterHost applies. Each rejected argument sends
// its own event and returns before anything is stored, so an earlier registration's strings
// survive a bad call.
void MasterServerInterface::RegisterHostNow(const char* gameType, const char* gameName, const char* comment)
{
    NetworkManager* manager = Manager();
    if (gameType == nullptr || *gameType == '\0')
    {
        MS_LOG(kLogAlwaysError, "Empty game type given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName == nullptr || *gameName == '\0')
    {
        MS_LOG(kLogAlwaysError, "Empty game name given during host registration, aborting");
        SendEvent(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    if (manager == nullptr || manager->ExternalPort() == 0)
    {
        MS_LOG(kLogAlwaysError, "It's not possible to register a host until it is running.");
        SendEvent(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // The stored strings may be the arguments themselves.
    const std::string type = gameType, name = gameName, text = comment != nullptr ? comment : "";
    // Stored before the connection is checked, because HandlePacket repeats this call from the
    // members when the connection had to be opened first.
    m_GameType = type;
    m_GameName = name;
    m_Comment = text;
    ResolveMasterAddress();
    manager->GetPeer()->AttachPlugin(m_RegisterClient);
    if (!EnsureGameConnection())
        return;
    // The result is ignored on purpose here: a registration is sent even when no cell has changed,
    // as after a reconnect. SendHostUpdate, in contrast, sends only changes.
    RefreshCells();
    m_LastUpdateTime = NetworkWallClock();
    SendUpdateRow();
    if (manager->WantsLog(NetworkManager::kLogI2))
    {
        const bool nat = NumberOf(m_Cells[kCellNat].cell) != 0.0;
        MS_LOG(kLogI2,
               "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"",
               nat ? "" : "non-", m_GameName.c_str(), ToInt32(NumberOf(m_Cells[kCellConnectedPlayers].cell)),
               ToInt32(NumberOf(m_Cells[kCellPlayerLimit].cell)),
               NumberOf(m_Cells[kCellPasswordProtected].cell) != 0.0 ? "password protected" : "not password protected",
               m_Comment.c_str());
    }
    // Set on sending, not on an answer. The master server's row number arrives later and is stored
    // by HandlePacket.
    m_Registered = true;
}

// A row id of -1 means the master server has not numbered the row yet; hasRow is then false and 0
// only fills the argument. Once an identifier such as 17 has arrived, updates name that row.
bool MasterServerInterface::SendUpdateRow()
{
    const bool hasRow = m_RowId != -1;
    return m_RegisterClient->UpdateRow(m_ProtocolVersion, m_GameType.c_str(), "", 1, hasRow,
                                       hasRow ? uint32_t(m_RowId) : 0, m_Cells, kHostCellCount, m_MasterAddress,
                                       false);
}

// Builds the row from the manager's present state and compares it with the one held in m_Cells.
// Returns true only when something differed and was stored, which SendHostUpdate uses to decide
// whether to send.
bool MasterServerInterface::RefreshCells()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return false;
    char addresses[kMaxInternalAddresses][kInternalAddressBytes];
    const int count = GetInternalAddresses(addresses);
    if (count == 0)
        MS_LOG(kLogAlwaysError, "Could not retrieve internal IP address. Host registration failed.");
    // A host that is not a dedicated server counts itself as a player: 3 connected players with a
    // limit of 8 are listed as 4 of 9.
    const int extra = m_DedicatedServer ? 0 : 1;
    netkit::TableCell values[kHostCellCount];
    values[kCellNat].SetNumber(manager->UsesNat() ? 1.0 : 0.0);
    values[kCellGameName].SetString(m_GameName);
    values[kCellConnectedPlayers].SetNumber(double(manager->PlayerCount() + extra));
    values[kCellPlayerLimit].SetNumber(double(manager->MaxConnections() + extra));
    values[kCellPasswordProtected].SetNumber(manager->HasIncomingPassword() ? 1.0 : 0.0);
    // Addresses are packed as fixed-width blocks without separators, so the size is the count
    // times the block width. DecodeHostList cuts the value apart by the same width.
    values[kCellIpAddress].SetBinary(addresses, size_t(count) * kInternalAddressBytes);
    values[kCellPort].SetNumber(double(manager->ExternalPort()));
    values[kCellComment].SetString(m_Comment);
    bool changed = false;
    for (int i = 0; i < kHostCellCount; ++i)
        changed = changed || !(values[i] == m_Cells[i].cell);
    if (!changed)
        return false;
    for (int i = 0; i < kHostCellCount; ++i)
    {
        m_Cells[i].cell.Clear();
        m_Cells[i].cell = values[i];
    }
    return true;
}

// The connection is checked first, and the order matters: RefreshCells stores the new values as it
// compares them. Run without a connection, it would absorb the change, and the next update would
// find nothing to send.
void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureGameConnection() || !RefreshCells())
        return;
    m_LastUpdateTime = NetworkWallClock();
    SendUpdateRow();
    if (m_RowId == -1)
        MS_LOG(kLogI1, "Sent new host update to master server");
    else
        MS_LOG(kLogI1, "Sent host update to master server with identifier %d", m_RowId);
    m_Registered = true;
}

// The removal names the row by game type and row number, so it goes out before those are cleared
// and before the plugin that sends it is detached.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = Manager(); manager != nullptr && manager->GetPeer() != nullptr)
    {
        netkit::Peer* peer = manager->GetPeer();
        if (peer->IsConnected(m_MasterAddress, false, false) && m_RegisterClient->IsAttached())
            m_RegisterClient->RemoveRow(m_GameType.c_str(), "", uint32_t(m_RowId), m_MasterAddress, false);
        if (manager->IsServer())
            peer->DetachPlugin(m_RegisterClient);
    }
    m_RowId = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

// Only stops the peer and takes the plugin off. QueryHostList starts the peer and attaches the
// plugin again when it finds the peer inactive.
void MasterServerInterface::CloseQueryPeer()
{
    if (m_QueryPeer == nullptr)
        return;
    m_QueryPeer->Shutdown(200, 0, netkit::kLowPriority);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
}

void MasterServerInterface::QueryHostList(const char* gameType)
{
    // Recorded before the early returns, so even a call that is refused puts off the idle shutdown
    // in PumpMasterServer.
    m_LastQueryTime = NetworkWallClock();
    if (m_QueryPending || m_QueryPeer == nullptr)
        return;
    if (gameType == nullptr || *gameType == '\0')
    {
        MS_LOG(kLogAlwaysError, "Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // The argument may point into m_GameType itself, so it is copied before the member is
    // assigned.
    const std::string type = gameType;
    m_GameType = type;
    ResolveMasterAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterAddress, false, false))
    {
        // On an open connection the query leaves at once; the reply reaches HandlePacket as
        // kDatabaseQueryReply.
        m_QueryClient.QueryTable(m_ProtocolVersion, m_GameType.c_str(), "", m_MasterAddress, false);
        return;
    }
    // A peer still connecting from an earlier query keeps its socket.
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(1, 30, 0))
    {
        SendEvent(kOnFailedToConnectToMasterServer, -2);
        return;
    }
    m_QueryPeer->AttachPlugin(&m_QueryClient);
    const std::string text = m_MasterAddress.AddressText();
    if (!m_QueryPeer->Connect(text.c_str(), m_MasterAddress.port, nullptr, 0, 12, 500))
    {
        // The peer is started for a single connection. When that one is taken the failure is only
        // logged; otherwise scripts also get the event with -3, as distinct from -2 for a peer
        // that did not start.
        if (m_QueryPeer->GetConnectionCount() >= 1)
            MS_LOG(kLogAlwaysError, "Internal error while connecting to master server. Too many connected peers.");
        else
        {
            MS_LOG(kLogAlwaysError, "Internal error while attempting to connect to master server.");
            SendEvent(kOnFailedToConnectToMasterServer, -3);
        }
        return;
    }
    // Marks the query as waiting: HandlePacket calls this method again on acceptance, and calls
    // made until then return early.
    m_QueryPending = true;
}

void MasterServerInterface::PumpMasterServer()
{
    if (m_QueryPeer == nullptr)
        return;
    const int64_t now = NetworkWallClock();
    // An update rate below 1 turns periodic updates off. With a rate of 10 and a send at second
    // 100, the first check is due at 111. If no cell has changed then, the send time does not
    // move, so the check repeats on each pump until something differs.
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_RegisterPending)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // Closes an idle query peer: with the last query at second 50 and no registration active or
    // waiting, this applies from second 71.
    if (!m_Registered && !m_RegisterPending && now - m_LastQueryTime > 20)
        m_QueryPeer->Shutdown(50, 0, netkit::kLowPriority);
    for (netkit::Packet* packet = m_QueryPeer->Receive(); packet != nullptr; packet = m_QueryPeer->Receive())
    {
        // The handler reads the packet's bytes in place, so the packet is given back only
        // afterwards.
        HandlePacket(*packet);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

// The first byte selects the message and the body starts at the second. The check for an empty
// packet must come first, because the cases below compute length - 1, which would wrap around for
// a length of 0.
void MasterServerInterface::HandlePacket(netkit::Packet& packet)
{
    if (packet.length == 0 || packet.data == nullptr)
        return;
    const uint8_t kind = packet.data[0];
    const std::string sender = packet.sender.ToString();
    NetworkManager* manager = Manager();
    const auto dropShort = [&]
    { MS_LOG(kLogE0, "Dropped a malformed message %d of %u bytes from %s", kind, packet.length, sender.c_str()); };
    switch (kind)
    {
    case netkit::kConnectionAccepted:
    {
        MS_LOG(kLogI1, "Connected to master server at %s", sender.c_str());
        netkit::Peer* game = manager != nullptr ? manager->GetPeer() : nullptr;
        // Each peer's acceptance resumes what waited for that peer.
        if (m_RegisterPending && game != nullptr && game->IsConnected(m_MasterAddress, false, false))
        {
            // Cleared before the call, since RegisterHostNow may set it again when it has to open
            // another connection; clearing it afterwards would wipe that out.
            m_RegisterPending = false;
            const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
            // The connection this registration waited for: the 2-second
            // pause between script calls would drop it after a redirect.
            RegisterHostNow(type.c_str(), name.c_str(), comment.c_str());
        }
        if (m_QueryPending && m_QueryPeer->IsConnected(m_MasterAddress, false, false))
        {
            // Must be cleared first: QueryHostList returns at once while a query is pending, so
            // the waiting query would never be sent.
            m_QueryPending = false;
            const std::string type = m_GameType;
            QueryHostList(type.c_str());
        }
        break;
    }
    case netkit::kConnectionAttemptFailed:
        MS_LOG(kLogAlwaysError, "Failed to connect to master server at %s", sender.c_str());
        SendEvent(kOnFailedToConnectToMasterServer, netkit::kConnectionAttemptFailed);
        m_RegisterPending = false;
        m_Registered = false;
        break;
    case netkit::kAlreadyConnected:
        MS_LOG(kLogE0, "Already connected to the master server, the server probably hasn't cleaned up because of an "
                       "abrupt disconnection.");
        SendEvent(kOnFailedToConnectToMasterServer, netkit::kAlreadyConnected);
        m_QueryPending = false;
        break;
    case netkit::kDisconnectionNotification:
        MS_LOG(kLogI1, "Disconnected from master server");
        SendEvent(kOnDisconnectedFromMasterServer, netkit::kDisconnectionNotification);
        m_QueryPending = false;
        break;
    case netkit::kConnectionLost:
        if (manager != nullptr && manager->IsServer())
        {
            MS_LOG(kLogI1, "Lost connection to master server, reconnecting and resending host info");
            // With both flags cleared, SendHostUpdate opens a new connection and sets the pending
            // flag. The acceptance then runs RegisterHostNow, which sends the whole row even
            // though no cell changed.
            m_RegisterPending = false;
            m_Registered = false;
            SendHostUpdate();
        }
        else
        {
            MS_LOG(kLogAlwaysError, "Connection with master server lost");
            SendEvent(kOnDisconnectedFromMasterServer, netkit::kConnectionLost);
            m_QueryPending = false;
        }
        break;
    case netkit::kConnectionBanned:
        MS_LOG(kLogAlwaysError, "Temporarily banned from the master server");
        SendEvent(kOnFailedToConnectToMasterServer, netkit::kConnectionBanned);
        break;
    case netkit::kDatabaseQueryReply:
        MS_LOG(kLogI1, "Incoming host list query response from master server.");
        // The list is filled before the event is sent, so a script that reacts to the event finds
        // the new hosts.
        ReadHostList(packet.data + 1, packet.length - 1);
        SendEvent(kOnMasterServerEvent, kHostListReceived);
        break;
    case netkit::kDatabaseUnknownTable:
        MS_LOG(kLogAlwaysError, "Unkown game type");
        break;
    case netkit::kDatabaseIncorrectPassword:
        MS_LOG(kLogAlwaysError, "Incorrect master server password");
        break;
    case MS_ROW_IDENTIFIER:
    {
        netkit::BitStream in(packet.data + 1, packet.length - 1);
        int32_t row = 0;
        if (!in.Read(row))
            return dropShort();
        MS_LOG(kLogI1, "Received identifier %u from master server", uint32_t(row));
        SendEvent(kOnMasterServerEvent, kRegistrationSucceeded);
        // Kept for SendUpdateRow and UnregisterHost, which use it to name the row.
        m_RowId = row;
        break;
    }
    case MS_REDIRECT:
        HandleRedirect(packet);
        break;
    case MS_TEXT_MESSAGE:
    {
        netkit::BitStream in(packet.data + 1, packet.length - 1);
        int32_t length = 0;
        // The declared length is checked against what really arrived before the string is
        // allocated: a length of 5 needs 40 unread bits. Widening to 64 bits keeps the
        // multiplication from overflowing. A length of zero or less passes and prints nothing.
        if (!in.Read(length) || (length > 0 && uint64_t(length) * 8 > in.GetNumberOfUnreadBits()))
            return dropShort();
        if (length > 0)
        {
            std::string text(size_t(length), '\0');
            in.ReadBytes(text.data(), text.size());
            MS_LOG(kLogAlwaysMessage, "Message from master server: %s", text.c_str());
        }
        break;
    }
    default:
        MS_LOG(kLogE0, "Unknown message from master server (%s) %d", sender.c_str(), kind);
        break;
    }
}

void MasterServerInterface::ReadHostList(const uint8_t* data, size_t length)
{
    // The lambda captures nothing and gets the object through the user argument. The text goes
    // through "%s", so a percent sign in it is not taken for a format.
    const auto logError = [](void* self, const char* text)
    { static_cast<MasterServerInterface*>(self)->MS_LOG(kLogAlwaysError, "%s", text); };
    DecodeHostList(data, length, m_GameType, m_HostList, logError, this);
}

// Replaces hosts with the rows that can be used. It returns false only when the table as a whole
// cannot be read, and the list is then empty; a bad row is reported and skipped while the result
// stays true, so the list may be shorter than the table.
bool DecodeHostList(const uint8_t* data, size_t length, const std::string& gameType, std::vector<HostData>& hosts,
                    HostListErrorSink errors, void* user)
{
    hosts.clear();
    char text[128];
    const auto report = [&](const char* message)
    {
        if (errors != nullptr)
            errors(user, message);
    };
    netkit::Table table;
    if (!table.Deserialize(data, length))
    {
        report("Received malformed data in the host list from the master server\n");
        return false;
    }
    hosts.reserve(table.rows.size());
    for (netkit::TableRow& row : table.rows)
    {
        std::vector<netkit::TableCell>& cells = row.cells;
        // The cell count is tested first because the later conditions index into the row. Name,
        // guid, address and a port other than 0 are required; the remaining columns fall back to
        // 0, false or an empty comment.
        if (cells.size() < kRowCellCount || !IsString(cells[kRowGameName]) || !IsString(cells[kRowGuid]) ||
            cells[kRowIpAddress].isEmpty || cells[kRowIpAddress].type != netkit::kCellBinary ||
            cells[kRowIpAddress].value.empty() || ToInt32(NumberOf(cells[kRowPort])) == 0)
        {
            report("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData& host = hosts.emplace_back();
        host.useNat = ToInt32(NumberOf(cells[kRowNat]));
        host.gameType = gameType;
        // The strings are moved out of the table, which is local and not used again.
        host.gameName = std::move(cells[kRowGameName].value);
        host.connectedPlayers = ToInt32(NumberOf(cells[kRowConnectedPlayers]));
        host.playerLimit = ToInt32(NumberOf(cells[kRowPlayerLimit]));
        host.passwordProtected = NumberOf(cells[kRowPasswordProtected]) != 0.0;
        const std::string& ip = cells[kRowIpAddress].value;
        // A value that is not a whole number of blocks cannot be cut reliably. The host stays in
        // the list, but without addresses.
        if (ip.size() % kInternalAddressBytes != 0)
        {
            std::snprintf(text, sizeof(text), "Malformed data inside IP information packet. Size was %f",
                          double(ip.size()));
            report(text);
        }
        else
        {
            // Takes one address per block and stops at the first block that starts with a zero
            // byte. strnlen bounds the read for a block that is filled to its end without a
            // terminator.
            for (size_t at = 0; at < ip.size() && ip[at] != '\0'; at += kInternalAddressBytes)
                host.ip.emplace_back(ip.data() + at, strnlen(ip.data() + at, kInternalAddressBytes));
        }
        host.port = ToInt32(NumberOf(cells[kRowPort]));
        if (IsString(cells[kRowComment]))
            host.comment = std::move(cells[kRowComment].value);
        host.guid = std::move(cells[kRowGuid].value);
    }
    return true;
}

// Switches to another master server and facilitator. Both addresses are read before anything
// changes, so a truncated message leaves the present connection and state as they were.
void MasterServerInterface::HandleRedirect(netkit::Packet& packet)
{
    netkit::BitStream in(packet.data + 1, packet.length - 1);
    SystemAddress master, facilitator;
    if (!ReadComplementedAddress(in, master) || !ReadComplementedAddress(in, facilitator))
    {
        MS_LOG(kLogE0, "Dropped a malformed message %d of %u bytes from %s", int(MS_REDIRECT), packet.length,
               packet.sender.ToString().c_str());
        return;
    }
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    manager->ChangeFacilitator(facilitator);
    manager->SetOldMasterServerAddress(m_MasterAddress);
    // The old address is kept because the member is overwritten next, while CloseConnection below
    // still has to name the connection being left.
    const SystemAddress old = m_MasterAddress;
    m_MasterAddress = master;
    m_RegisterPending = false;
    m_Registered = false;
    if (manager->IsServer())
    {
        manager->GetPeer()->CloseConnection(old, true, 0, netkit::kLowPriority);
        MS_LOG(kLogI1, "Redirecting master server host updates to %s", master.ToString().c_str());
        MS_LOG(kLogI1, "Changing facilitator location to %s", facilitator.ToString().c_str());
        // The new master server is not connected yet, so this normally just starts the connection;
        // the registration follows when HandlePacket sees it accepted.
        SendHostUpdate();
        return;
    }
    MS_LOG(kLogI1, "Redirecting master server host list queries to %s", master.ToString().c_str());
    MS_LOG(kLogI1, "Changing facilitator location to %s", facilitator.ToString().c_str());
    // The query peer is stopped to drop the old server, and the plugin is detached because
    // QueryHostList attaches it again. The pending flag has to be cleared too, or the repeated
    // query would return at once.
    m_QueryPeer->Shutdown(200, 0, netkit::kLowPriority);
    m_QueryPeer->DetachPlugin(&m_QueryClient);
    m_QueryPending = false;
    const std::string type = m_GameType;
    QueryHostList(type.c_str());
}

// Returns null when no such manager exists or the object is of another class. The class check is
// what makes the static_cast valid.
MasterServerInterface* GetMasterServerInterfacePtr()
{
    GameManager* manager = GetGameManagerIfExists(kMasterServerInterface);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDMasterServerInterface)
               ? static_cast<MasterServerInterface*>(manager)
               : nullptr;
}
