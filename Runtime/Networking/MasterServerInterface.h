#pragma once
// The master-server client (global manager of slot 14): a server publishes
// itself as one row of the table named after its game type, over the game
// peer so that the service sees its public address; any peer downloads the
// rows of one game type over a query peer of its own.
#include "Kits/NetKit/NetPeer.h"
#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kClassIDMasterServerInterface = 155;
constexpr uint16_t kDefaultMasterServerPort = 23466;

// One published host.
struct HostData
{
    int32_t useNat = 0;
    std::string gameType;
    std::string gameName;
    int32_t connectedPlayers = 0;
    int32_t playerLimit = 0;
    std::vector<std::string> ip;
    int32_t port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

// The service's own answers, beside the kit's 78 to 80.
enum MasterServerMessageID : uint8_t
{
    MS_ROW_IDENTIFIER = 200,
    MS_REDIRECT = 201,
    MS_TEXT_MESSAGE = 202,
};

// The row's columns in the order the cells are kept.
enum HostCell
{
    kCellNat,
    kCellGameName,
    kCellConnectedPlayers,
    kCellPlayerLimit,
    kCellPasswordProtected,
    kCellIpAddress,
    kCellPort,
    kCellComment,
    kHostCellCount,
};

class MasterServerInterface : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(MasterServerInterface, GlobalGameManager, kClassIDMasterServerInterface)
public:
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    void MainThreadCleanup() override;
    // The player loop's per-frame call, after the network manager's.
    void NetworkUpdate() override { PumpMasterServer(); }
    void PumpMasterServer();
    void ShutdownOnQuit();

    void RegisterHost(const char* gameType, const char* gameName, const char* comment);
    void SendHostUpdate();
    void UnregisterHost();
    void CloseQueryPeer();
    void QueryHostList(const char* gameType);
    void HandlePacket(netkit::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    netkit::Peer* GetQueryPeer() const { return m_QueryPeer; }
    // Reads the serialized table after the message byte into the host
    // list; the rows that lack what a host needs are skipped (logged).
    void ReadHostList(const uint8_t* data, size_t length);

    netkit::Peer* m_QueryPeer = nullptr;
    netkit::DatabaseClient m_QueryClient;
    netkit::DatabaseClient* m_RegisterClient = nullptr;
    bool m_RegisterPending = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int32_t m_RowId = -1;
    bool m_Registered = false;
    int64_t m_LastUpdateTime = 0;
    netkit::SystemAddress m_MasterAddress;
    uint8_t m_ProtocolVersion[3] = {2, 0, 0};
    int32_t m_UpdateRate = 10;
    netkit::CellUpdate m_Cells[kHostCellCount];
    bool m_DedicatedServer = false;
    int64_t m_LastQueryTime = 0;

private:
    void Log(NetworkManager::LogClass logClass, const char* file, int line, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));
    void SendEvent(const MessageIdentifier& message, int argument) const;
    void RegisterHostNow(const char* gameType, const char* gameName, const char* comment);
    void ResolveMasterAddress();
    bool EnsureGameConnection();
    bool RefreshCells();
    bool SendUpdateRow();
    void HandleRedirect(netkit::Packet& packet);
};

// The rows of a serialized host-list table that make a host, in order;
// each refused table or row and each malformed address cell is reported
// to the sink. False when the bytes are no table.
using HostListErrorSink = void (*)(void* user, const char* text);
bool DecodeHostList(const uint8_t* data, size_t length, const std::string& gameType, std::vector<HostData>& hosts,
                    HostListErrorSink errors, void* user);

// The manager of slot 14; null when absent.
MasterServerInterface* GetMasterServerInterfacePtr();
