// The plugins' requests as the far end reads them, and the table of the
// database answer, over the loopback kit.
#include "Kits/NetKit/LoopbackPeer.h"
#include "Kits/NetKit/NetPlugins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace netkit;

namespace
{
struct Pair
{
    LoopbackPeer service;
    LoopbackPeer client;
    SystemAddress serviceAddress;

    Pair()
    {
        service.Startup(4, 30, 0);
        service.SetMaximumIncomingConnections(4);
        client.Startup(1, 30, 0);
        serviceAddress = service.GetInternalID(0);
        client.Connect("127.0.0.1", serviceAddress.port, nullptr, 0, 12, 500);
        Drain(client);
        Drain(service);
    }
    // Every packet's bytes, the kit's connection events left out.
    static std::vector<std::vector<uint8_t>> Drain(Peer& peer)
    {
        std::vector<std::vector<uint8_t>> out;
        while (Packet* packet = peer.Receive())
        {
            if (packet->data[0] > kNewIncomingConnection)
                out.emplace_back(packet->data, packet->data + packet->length);
            peer.DeallocatePacket(packet);
        }
        return out;
    }
};

Table SampleTable()
{
    Table table;
    table.columns = {{"count", kCellNumeric}, {"name", kCellString}, {"blob", kCellBinary}};
    TableRow row;
    row.rowId = 7;
    row.cells.resize(3);
    row.cells[0].SetNumber(-2.5);
    row.cells[1].SetString("first");
    const uint8_t blob[] = {0, 1, 2, 0, 255};
    row.cells[2].SetBinary(blob, sizeof(blob));
    table.rows.push_back(row);
    TableRow sparse;
    sparse.rowId = 9;
    sparse.cells.resize(3);
    sparse.cells[1].SetString("");
    table.rows.push_back(sparse);
    return table;
}
} // namespace

TEST(NetPlugins, TablesSurviveTheWireAndEveryCutIsRefused)
{
    const Table table = SampleTable();
    BitStream out;
    table.Serialize(out);
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed());
    Table back;
    ASSERT_TRUE(back.Deserialize(in));
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[2].name, "blob");
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(back.rows[0].rowId, 7u);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(back.rows[0].cells[c] == table.rows[0].cells[c]) << c;
    EXPECT_TRUE(back.rows[1].cells[0].isEmpty);
    EXPECT_FALSE(back.rows[1].cells[1].isEmpty);
    EXPECT_EQ(back.rows[1].cells[1].value, "");

    // Every shorter prefix is no table, and leaves none behind.
    const size_t bytes = out.GetNumberOfBytesUsed();
    for (size_t cut = 0; cut + 1 < bytes; ++cut)
    {
        BitStream shortened(out.GetData(), cut);
        Table partial;
        EXPECT_FALSE(partial.Deserialize(shortened)) << cut;
        EXPECT_TRUE(partial.rows.empty() && partial.columns.empty()) << cut;
    }
}

TEST(NetPlugins, CountsBeyondThePacketAreRefusedBeforeAnythingIsReserved)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"four billion rows", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a cell longer than the packet", {0, 1, 0, 1, 'b', 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"an unknown column type", {0, 1, 0, 1, 'x', 9, 0, 0, 0, 0}},
        {"a present flag that is no flag", {0, 1, 0, 1, 'n', 0, 0, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        BitStream in(c.bytes.data(), c.bytes.size());
        Table table;
        EXPECT_FALSE(table.Deserialize(in)) << c.what;
    }
}

TEST(NetPlugins, DatabaseRequestsCarryTheVersionBytesWhereTheyBelong)
{
    Pair pair;
    DatabaseClient client;
    const uint8_t version[3] = {2, 0, 0};
    EXPECT_FALSE(client.QueryTable(version, "t", "", pair.serviceAddress, false)); // not attached yet
    pair.client.AttachPlugin(&client);

    CellUpdate cells[2];
    const std::string longName(80, 'n');
    cells[0].SetColumn(longName.c_str(), kCellString);
    cells[0].cell.SetString("Castle");
    cells[1].SetColumn("Port", kCellNumeric);
    cells[1].cell.SetNumber(25000);
    ASSERT_TRUE(client.QueryTable(version, "racing", "pw", pair.serviceAddress, false));
    ASSERT_TRUE(client.UpdateRow(version, "racing", "", 1, true, 42, cells, 2, pair.serviceAddress, false));
    ASSERT_TRUE(client.RemoveRow("racing", "", 42, pair.serviceAddress, false));

    const auto received = Pair::Drain(pair.service);
    ASSERT_EQ(received.size(), 3u);
    DatabaseRequest query, update, remove;
    ASSERT_TRUE(query.Read(received[0].data(), received[0].size()));
    ASSERT_TRUE(update.Read(received[1].data(), received[1].size()));
    ASSERT_TRUE(remove.Read(received[2].data(), received[2].size()));
    EXPECT_EQ(received[0][0], kDatabaseQuery);
    EXPECT_EQ(std::vector<uint8_t>(received[0].begin() + 1, received[0].begin() + 4), (std::vector<uint8_t>{2, 0, 0}));
    EXPECT_EQ(query.table, "racing");
    EXPECT_EQ(query.password, "pw");
    EXPECT_EQ(update.kind, kDatabaseUpdateRow);
    EXPECT_EQ(update.version[0], 2);
    EXPECT_TRUE(update.hasRowId);
    EXPECT_EQ(update.rowId, 42u);
    ASSERT_EQ(update.cells.size(), 2u);
    EXPECT_EQ(std::string(update.cells[0].columnName), std::string(63, 'n'));
    EXPECT_EQ(update.cells[0].cell.value, "Castle");
    EXPECT_EQ(update.cells[1].cell.number, 25000.0);
    // The remove request has no version: its table name follows the kind.
    EXPECT_EQ(remove.kind, kDatabaseRemoveRow);
    EXPECT_EQ(remove.rowId, 42u);
    EXPECT_EQ(received[2][1], 0);
    EXPECT_EQ(received[2][2], 6);

    for (const auto& bytes : received)
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            DatabaseRequest partial;
            EXPECT_FALSE(partial.Read(bytes.data(), cut)) << int(bytes[0]) << " cut at " << cut;
        }
}

TEST(NetPlugins, NatRequestsGoToTheNamedServerOnlyWhileAttached)
{
    Pair pair;
    NatPunchthroughClient nat;
    NatTypeDetectionClient detector;
    PeerId target;
    target.value = 0x0102030405060708ull;
    EXPECT_FALSE(nat.OpenNat(target, pair.serviceAddress));
    EXPECT_FALSE(detector.DetectNatType(pair.serviceAddress));
    pair.client.AttachPlugin(&nat);
    pair.client.AttachPlugin(&detector);
    EXPECT_TRUE(nat.OpenNat(target, pair.serviceAddress));
    EXPECT_TRUE(detector.DetectNatType(pair.serviceAddress));
    pair.client.DetachPlugin(&nat);
    EXPECT_FALSE(nat.OpenNat(target, pair.serviceAddress));

    const auto received = Pair::Drain(pair.service);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (std::vector<uint8_t>{kNatOpenRequest, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(received[1], (std::vector<uint8_t>{kNatTypeDetectionRequest}));
}
