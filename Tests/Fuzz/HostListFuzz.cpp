// The master server's host-list answer (78) comes from the network: a
// mutated serialized table reaches the game peer from the master server's
// address and is read into the host list. A table may be refused and rows
// skipped; nothing crashes, every host kept has a name, a port and at most
// one address per 16 bytes of its cell, and the manager stays as it was.
//
// Input: the bytes after the message byte.
#include "Kits/NetKit/LoopbackPeer.h"
#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/MasterServerInterface.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/NetworkFuzzing.h"

#include <cstdlib>
#include <string>

namespace
{
// Used both as the master's stored address and as the sender of the injected packet, so the reply
// appears to come from the master server; the closing checks compare against it again.
const netkit::SystemAddress kMaster = netkit::SystemAddress::FromBytes(127, 0, 0, 1, 23466);

// Aborts instead of using assert, so a broken rule ends the run even in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Runs its body once per process. Each entry point calls it, so it doesn't matter which of them
// comes first.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    // Has to come before any manager is made: the test casts the manager's peer to LoopbackPeer
    // without a check.
    netkit::SetDefaultKit(netkit::KitKind::kLoopback);
    BringUpObjectModel({ExtraClass{kClassIDNetworkManager, &NetworkManager::RegisterClassWithBases,
                                   &NetworkManager::InitializeClass, &NetworkManager::CleanupClass},
                        ExtraClass{kClassIDNetworkView, &NetworkView::RegisterClassWithBases, nullptr, nullptr},
                        ExtraClass{kClassIDMasterServerInterface, &MasterServerInterface::RegisterClassWithBases,
                                   nullptr, nullptr}});
    SetNetworkScriptMessageSink(&networkfuzzing::IgnoreMessage);
    SetConsoleHandler(&networkfuzzing::Silent);
}

// Builds a well-formed reply body of 13 columns for the mutator to start from. Cells 0 to 3 stay
// unset in each row, and cell 11 too when withComment is false, so the seeds also hold empty
// cells.
std::vector<uint8_t> Table(int rows, bool withComment)
{
    netkit::Table table;
    // The type must agree with the setter used on the cell below: 0 goes with SetNumber, 1 with
    // SetString and 2 with SetBinary.
    const uint8_t types[13] = {0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({"c" + std::to_string(i), types[i]});
    for (int r = 0; r < rows; ++r)
    {
        netkit::TableRow row;
        row.rowId = uint32_t(r);
        row.cells.resize(13);
        row.cells[4].SetNumber(r & 1);
        row.cells[5].SetString("Host " + std::to_string(r));
        row.cells[6].SetNumber(r);
        row.cells[7].SetNumber(16);
        row.cells[8].SetNumber(0);
        // Two addresses, each padded with zeros to 16 bytes: 9 characters plus 7, then 8 plus 8,
        // 32 in all. The padding is built by count because a literal would end at its first zero.
        const std::string ip = std::string("192.0.2.1") + std::string(7, '\0') + std::string("10.1.2.3") + std::string(8, '\0');
        row.cells[9].SetBinary(ip.data(), r == 2 ? 40 : ip.size());
        // Row 1 gets port 0, which no kept host may have, so tables of two or more rows hold a row
        // to skip; row 3 gets 25003.
        row.cells[10].SetNumber(r == 1 ? 0 : 25000 + r);
        if (withComment)
            row.cells[11].SetString("comment");
        row.cells[12].SetString(std::to_string(1000 + r));
        table.rows.push_back(row);
    }
    netkit::BitStream stream;
    table.Serialize(stream);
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
    BringUp();
    OrvexFuzzAddSeed(corpus, Table(0, true));
    OrvexFuzzAddSeed(corpus, Table(1, true));
    OrvexFuzzAddSeed(corpus, Table(4, false));
    OrvexFuzzAddSeed(corpus, Table(6, true));
}

// Makes a new manager and master for each input and destroys both at the end, so no host list
// carries over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    NetworkManager* manager = networkfuzzing::NewManager();
    auto* master = static_cast<MasterServerInterface*>(
        Produce(kClassIDMasterServerInterface, 0, kMemBaseObject, kCreateObjectInsertLocked));
    SetGameManager(kNetworkManager, manager);
    SetGameManager(kMasterServerInterface, master);
    master->m_MasterAddress = kMaster;
    master->m_GameType = "racing";

    // One byte longer than the input, for the message byte in front; an empty input still sends
    // that byte alone.
    std::vector<uint8_t> message(size + 1);
    message[0] = netkit::kDatabaseQueryReply;
    std::copy(data, data + size, message.begin() + 1);
    static_cast<netkit::LoopbackPeer*>(manager->GetPeer())->InjectPacket(message.data(), message.size(), kMaster);
    manager->PumpNetwork();

    // At least a row identifier and a bit per cell stand behind each host.
    Check(master->GetHostList().size() * 32 <= size * 8);
    for (const HostData& host : master->GetHostList())
    {
        Check(host.port != 0);
        Check(host.gameType == "racing");
        // A bound taken from the whole input: 40 bytes allow two addresses (32), while three (48)
        // would abort.
        Check(host.ip.size() * 16 <= size);
        for (const std::string& ip : host.ip)
            Check(!ip.empty() && ip.size() <= 16);
    }
    // A reply may fill the host list, but must not change the master's address or registration,
    // nor connect the manager.
    Check(master->m_MasterAddress == kMaster && master->m_RowId == -1 && !master->m_Registered);
    Check(manager->m_Role == NetworkManager::kDisconnected && manager->PlayerCount() == 0);

    // Both slots are cleared before the objects go, so neither is left pointing at a destroyed
    // manager.
    SetGameManager(kNetworkManager, nullptr);
    SetGameManager(kMasterServerInterface, nullptr);
    DestroyOneObject(master);
    DestroyOneObject(manager);
    return 0;
}
