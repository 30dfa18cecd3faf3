// Decoding a 1,000-row host list (answer 78: the kit's serialized table,
// rows checked and turned into hosts) beside reading the same cells from a
// plain byte buffer into the same hosts.
#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/Networking/MasterServerInterface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kRows = 1000;
constexpr int kCells = 13;
// One type per column: 0 where MakeTable calls SetNumber, 1 for SetString, 2 for SetBinary. The
// order is shared by MakeTable, PlainBytes and ReadPlain, so a changed column has to change in all
// of them.
const uint8_t kTypes[kCells] = {0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};

netkit::Table MakeTable()
{
    netkit::Table table;
    for (int i = 0; i < kCells; ++i)
        table.columns.push_back({"column " + std::to_string(i), kTypes[i]});
    for (int r = 0; r < kRows; ++r)
    {
        netkit::TableRow row;
        row.rowId = uint32_t(r);
        row.cells.resize(kCells);
        row.cells[0].SetNumber(r);
        // The length is passed explicitly because the zero bytes inside would end a C string
        // early.
        row.cells[1].SetBinary("\x7f\0\0\x01\x5b\xa0", 6);
        row.cells[2].SetNumber(r * 7);
        row.cells[3].SetNumber(40);
        row.cells[4].SetNumber(r & 1);
        row.cells[5].SetString("Game number " + std::to_string(r));
        row.cells[6].SetNumber(r % 16);
        row.cells[7].SetNumber(16);
        row.cells[8].SetNumber(r % 3 == 0);
        const std::string ip = std::string("192.0.2." + std::to_string(r % 250)) + std::string(16, '\0');
        const std::string two = ip.substr(0, 16) + std::string("10.0.0.1", 8) + std::string(8, '\0');
        row.cells[9].SetBinary(two.data(), 32);
        row.cells[10].SetNumber(25000 + r);
        row.cells[11].SetString("a comment of some length");
        row.cells[12].SetString(std::to_string(1000000 + r));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The same cells laid out plainly: per row the identifier, then per cell a
// present byte and an 8-byte number or a 32-bit length and the bytes.
std::vector<uint8_t> PlainBytes(const netkit::Table& table)
{
    std::vector<uint8_t> out;
    // Appends raw bytes in the machine's own byte order, which suits a buffer that ReadPlain
    // copies back in the same process.
    const auto put = [&](const void* data, size_t length)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + length);
    };
    for (const netkit::TableRow& row : table.rows)
    {
        put(&row.rowId, 4);
        for (int c = 0; c < kCells; ++c)
        {
            const netkit::TableCell& cell = row.cells[c];
            // An empty cell takes this one byte only. A number takes 9 bytes in all, and the
            // 24-character comment text takes 1 + 4 + 24 = 29.
            const uint8_t present = cell.isEmpty ? 0 : 1;
            put(&present, 1);
            if (cell.isEmpty)
                continue;
            if (kTypes[c] == netkit::kCellNumeric)
                put(&cell.number, 8);
            else
            {
                const uint32_t length = uint32_t(cell.value.size());
                put(&length, 4);
                put(cell.value.data(), length);
            }
        }
    }
    return out;
}

// Expects just what PlainBytes wrote: it trusts the stored lengths and picks the cell format by
// the same kTypes, as the buffer carries no types of its own.
void ReadPlain(const std::vector<uint8_t>& bytes, std::vector<HostData>& hosts)
{
    // Clearing keeps the vector's capacity, so the reserve allocates on the first pass only.
    hosts.clear();
    hosts.reserve(kRows);
    size_t at = 0;
    double numbers[kCells] = {};
    // Kept outside the row loop so that the strings can reuse their memory from row to row.
    std::string texts[kCells];
    while (at + 4 <= bytes.size())
    {
        // Steps over the row identifier, which no host field takes.
        at += 4;
        for (int c = 0; c < kCells; ++c)
        {
            const bool present = bytes[at++] != 0;
            if (!present)
                continue;
            if (kTypes[c] == netkit::kCellNumeric)
            {
                std::memcpy(&numbers[c], bytes.data() + at, 8);
                at += 8;
            }
            else
            {
                uint32_t length = 0;
                std::memcpy(&length, bytes.data() + at, 4);
                at += 4;
                texts[c].assign(reinterpret_cast<const char*>(bytes.data() + at), length);
                at += length;
            }
        }
        HostData& host = hosts.emplace_back();
        host.useNat = int32_t(numbers[4]);
        host.gameType = "racing";
        host.gameName = texts[5];
        host.connectedPlayers = int32_t(numbers[6]);
        host.playerLimit = int32_t(numbers[7]);
        host.passwordProtected = numbers[8] != 0.0;
        const std::string& ip = texts[9];
        // Each 16-byte slot gives one address, and a slot that starts with a zero ends the list,
        // so the 32-byte cell yields two. strnlen stops at 16, which keeps an address that fills
        // its slot from running into the next.
        for (size_t slot = 0; slot < ip.size() && ip[slot] != '\0'; slot += 16)
            host.ip.emplace_back(ip.data() + slot, strnlen(ip.data() + slot, 16));
        host.port = int32_t(numbers[10]);
        host.comment = texts[11];
        host.guid = texts[12];
    }
}

void BM_HostList_Decode(benchmark::State& state)
{
    netkit::BitStream stream;
    // The table is built and serialized once, before the loop, so only decoding is timed.
    MakeTable().Serialize(stream);
    std::vector<HostData> hosts;
    for (auto _ : state)
    {
        DecodeHostList(stream.GetData(), stream.GetNumberOfBytesUsed(), "racing", hosts, nullptr, nullptr);
        benchmark::DoNotOptimize(hosts.data());
    }
    // Dropped rows would make decoding look faster than it is. The exact count after the last pass
    // also shows that hosts do not pile up from pass to pass.
    if (hosts.size() != size_t(kRows))
        state.SkipWithError("not every row became a host");
    // Counts rows, as the plain benchmark does, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_HostList_Decode);

void BM_HostList_PlainReference(benchmark::State& state)
{
    // Laid out before the loop, from the same table that the decoding benchmark serializes.
    const std::vector<uint8_t> bytes = PlainBytes(MakeTable());
    std::vector<HostData> hosts;
    for (auto _ : state)
    {
        ReadPlain(bytes, hosts);
        benchmark::DoNotOptimize(hosts.data());
    }
    if (hosts.size() != size_t(kRows))
        state.SkipWithError("not every row became a host");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_HostList_PlainReference);
} // namespace
