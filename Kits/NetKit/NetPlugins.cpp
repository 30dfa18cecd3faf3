/*
 * Builds the outgoing requests of the NAT and database plugins and turns received bytes back into
 * tables and requests. Each client method writes a kind byte and its fields into a BitStream and
 * passes it to SendReliable. A cell has one wire layout, written by WriteCell and read by two
 * ReadCell overloads: one over a BitStream for requests, one over a ByteReader for tables. The
 * order of fields on the writing side is the contract for the reading side, so both must change
 * together. A table that fails to parse is left empty, while a failed request keeps the fields
 * read so far.
 */
#include "Kits/NetKit/NetPlugins.h"

#include <cstring>

namespace netkit
{
namespace
{
// Names, tables and passwords longer than this are refused on read.
constexpr int kMaximumName = 256;

// The client calls end here, so they return false when their plugin is detached (null peer) or its
// peer is not active.
bool SendReliable(Peer* peer, const BitStream& stream, const SystemAddress& target, bool broadcast)
{
    return peer != nullptr && peer->IsActive() && peer->Send(stream, kHighPriority, kReliableOrdered, 0, target, broadcast);
}

void WriteCell(BitStream& out, uint8_t type, const TableCell& cell)
{
    // Whole bytes throughout, so a reader never shifts bits.
    out.Write(uint8_t(cell.isEmpty ? 0 : 1));
    // An empty cell is the single byte 0, and the readers stop after it too.
    if (cell.isEmpty)
        return;
    // The type passed in picks the layout, not cell.type: a text cell under a numeric column sends
    // its number field.
    if (type == kCellNumeric)
        out.Write(cell.number);
    else
    {
        out.Write(uint32_t(cell.value.size()));
        out.WriteBytes(cell.value.data(), cell.value.size());
    }
}

bool ReadCell(BitStream& in, uint8_t type, TableCell& cell)
{
    // A reused cell must not keep its old value when the incoming one is empty.
    cell = TableCell();
    cell.type = type;
    uint8_t present = 0;
    if (!in.Read(present) || present > 1)
        return false;
    if (present == 0)
        return true;
    cell.isEmpty = false;
    if (type == kCellNumeric)
        return in.Read(cell.number);
    uint32_t length = 0;
    // The length is compared with what is left before the resize, so a short packet that claims a
    // huge value fails without allocating it.
    if (!in.Read(length) || size_t(length) * 8 > in.GetNumberOfUnreadBits())
        return false;
    cell.value.resize(length);
    return in.ReadBytes(cell.value.data(), length);
}

// A cursor over whole bytes; every read checks what is left.
struct ByteReader
{
    const uint8_t* data;
    size_t length;
    // Moves forward only after a check against Left(), so it never passes length and the
    // subtraction there cannot wrap.
    size_t at = 0;

    size_t Left() const { return length - at; }
    bool U8(uint8_t& value)
    {
        if (Left() < 1)
            return false;
        value = data[at++];
        return true;
    }
    bool U16(uint16_t& value)
    {
        if (Left() < 2)
            return false;
        // High byte first: 0x01 0x02 gives 258.
        value = uint16_t((data[at] << 8) | data[at + 1]);
        at += 2;
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (Left() < 4)
            return false;
        value = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
                uint32_t(data[at + 3]);
        at += 4;
        return true;
    }
    bool F64(double& value)
    {
        if (Left() < 8)
            return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | data[at + i];
        at += 8;
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&value, &bits, 8);
        return true;
    }
    bool Text(std::string& value, size_t count)
    {
        // Comparing count with the remainder, rather than adding it to the position, keeps a huge
        // count from overflowing.
        if (Left() < count)
            return false;
        value.assign(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return true;
    }
};

// Does not reset the cell as the BitStream overload does, so it needs a fresh one;
// Table::Deserialize passes cells that resize has just made.
bool ReadCell(ByteReader& in, uint8_t type, TableCell& cell)
{
    cell.type = type;
    uint8_t present = 0;
    if (!in.U8(present) || present > 1)
        return false;
    cell.isEmpty = present == 0;
    if (cell.isEmpty)
        return true;
    if (type == kCellNumeric)
        return in.F64(cell.number);
    uint32_t length = 0;
    return in.U32(length) && in.Text(cell.value, length);
}
} // namespace

bool NatPunchthroughClient::OpenNat(PeerId target, const SystemAddress& facilitator)
{
    BitStream stream;
    stream.Write(uint8_t(kNatOpenRequest));
    stream.Write(target.value);
    return SendReliable(m_Peer, stream, facilitator, false);
}

bool NatTypeDetectionClient::DetectNatType(const SystemAddress& server)
{
    BitStream stream;
    stream.Write(uint8_t(kNatTypeDetectionRequest));
    return SendReliable(m_Peer, stream, server, false);
}

void Table::Serialize(BitStream& out) const
{
    out.Write(uint16_t(columns.size()));
    for (const TableColumn& column : columns)
    {
        out.WriteCompressedString(column.name, kMaximumName);
        out.Write(column.type);
    }
    out.Write(uint32_t(rows.size()));
    for (const TableRow& row : rows)
    {
        // A row shorter than the column list is padded with empty cells and surplus cells are left
        // out, because the reader expects exactly one cell per column.
        out.Write(row.rowId);
        for (size_t c = 0; c < columns.size(); ++c)
            WriteCell(out, columns[c].type, c < row.cells.size() ? row.cells[c] : TableCell());
    }
}

bool Table::Deserialize(BitStream& in)
{
    if ((in.GetReadOffset() & 7) != 0)
    {
        // Off a byte boundary: read through a copy that starts on one.
        const size_t bytes = in.GetNumberOfUnreadBits() / 8;
        std::vector<uint8_t> copy(bytes);
        const size_t start = in.GetReadOffset();
        in.ReadBytes(copy.data(), bytes);
        size_t used = 0;
        const bool ok = Deserialize(copy.data(), bytes, &used);
        // ReadBytes moved the cursor over the whole copy. It goes back to the start and then past
        // the bytes the table took, or stays at the start on failure, just as on the aligned path.
        in.ResetReadPointer();
        in.IgnoreBits(start + (ok ? used * 8 : 0));
        return ok;
    }
    const size_t offset = in.GetReadOffset() / 8;
    size_t used = 0;
    const bool ok = Deserialize(in.GetData() + offset, in.GetNumberOfBytesUsed() - offset, &used);
    if (ok)
        in.IgnoreBits(used * 8);
    return ok;
}

bool Table::Deserialize(const uint8_t* data, size_t length, size_t* used)
{
    columns.clear();
    rows.clear();
    ByteReader in{data, length};
    const auto fail = [this]
    {
        columns.clear();
        rows.clear();
        return false;
    };
    uint16_t columnCount = 0;
    if (!in.U16(columnCount))
        return false;
    columns.reserve(columnCount);
    for (uint16_t c = 0; c < columnCount; ++c)
    {
        TableColumn column;
        uint16_t nameLength = 0;
        // The limit itself is refused, so the longest accepted name has 255 bytes.
        if (!in.U16(nameLength) || nameLength >= kMaximumName || !in.Text(column.name, nameLength) ||
            !in.U8(column.type) || column.type > kCellBinary)
            return fail();
        columns.push_back(std::move(column));
    }
    uint32_t rowCount = 0;
    // A row takes at least its identifier and a byte per cell: a count
    // beyond what is left is a lie, whatever it asks to reserve.
    if (!in.U32(rowCount) || uint64_t(rowCount) * (4 + columnCount) > in.Left())
        return fail();
    // With two columns a row needs at least 6 bytes, so 100 rows with 500 bytes left were refused
    // above. The product there is 64-bit and cannot wrap.
    rows.resize(rowCount);
    for (TableRow& row : rows)
    {
        if (!in.U32(row.rowId))
            return fail();
        row.cells.resize(columnCount);
        for (uint16_t c = 0; c < columnCount; ++c)
            if (!ReadCell(in, columns[c].type, row.cells[c]))
                return fail();
    }
    if (used != nullptr)
        *used = in.at;
    return true;
}

void CellUpdate::SetColumn(const char* name, uint8_t type)
{
    // strncpy adds no terminator when the name fills its limit; the zeroed last byte provides it.
    std::memset(columnName, 0, sizeof(columnName));
    if (name != nullptr)
        std::strncpy(columnName, name, sizeof(columnName) - 1);
    columnType = type;
    cell.type = type;
}

bool DatabaseClient::QueryTable(const uint8_t version[3], const char* table, const char* password,
                                const SystemAddress& target, bool broadcast)
{
    BitStream stream;
    stream.Write(uint8_t(kDatabaseQuery));
    stream.WriteBytes(version, 3);
    stream.WriteCompressedString(table != nullptr ? table : "", kMaximumName);
    stream.WriteCompressedString(password != nullptr ? password : "", kMaximumName);
    return SendReliable(m_Peer, stream, target, broadcast);
}

bool DatabaseClient::UpdateRow(const uint8_t version[3], const char* table, const char* password, uint8_t updateMode,
                               bool hasRowId, uint32_t rowId, const CellUpdate* cells, int cellCount,
                               const SystemAddress& target, bool broadcast)
{
    // The count travels as one byte, so 256 would arrive as 0.
    if (cellCount < 0 || cellCount > 255 || (cellCount > 0 && cells == nullptr))
        return false;
    BitStream stream;
    stream.Write(uint8_t(kDatabaseUpdateRow));
    stream.WriteBytes(version, 3);
    stream.WriteCompressedString(table != nullptr ? table : "", kMaximumName);
    stream.WriteCompressedString(password != nullptr ? password : "", kMaximumName);
    stream.Write(updateMode);
    stream.Write(hasRowId);
    // The id is on the wire only when the flag is set; DatabaseRequest::Read skips it under the
    // same condition.
    if (hasRowId)
        stream.Write(rowId);
    stream.Write(uint8_t(cellCount));
    for (int i = 0; i < cellCount; ++i)
    {
        stream.WriteCompressedString(cells[i].columnName, kMaximumName);
        stream.Write(cells[i].columnType);
        WriteCell(stream, cells[i].columnType, cells[i].cell);
    }
    return SendReliable(m_Peer, stream, target, broadcast);
}

bool DatabaseClient::RemoveRow(const char* table, const char* password, uint32_t rowId, const SystemAddress& target,
                               bool broadcast)
{
    BitStream stream;
    stream.Write(uint8_t(kDatabaseRemoveRow));
    stream.WriteCompressedString(table != nullptr ? table : "", kMaximumName);
    stream.WriteCompressedString(password != nullptr ? password : "", kMaximumName);
    stream.Write(rowId);
    return SendReliable(m_Peer, stream, target, broadcast);
}

bool DatabaseRequest::Read(const uint8_t* data, size_t length)
{
    *this = DatabaseRequest();
    BitStream in(data, length);
    // The three kinds are consecutive numbers, so a range check covers them.
    if (!in.Read(kind) || kind < kDatabaseQuery || kind > kDatabaseRemoveRow)
        return false;
    // A remove request carries no version, so its table name follows the kind directly.
    if (kind != kDatabaseRemoveRow && !in.ReadBytes(version, 3))
        return false;
    if (!in.ReadCompressedString(table, kMaximumName) || !in.ReadCompressedString(password, kMaximumName))
        return false;
    if (kind == kDatabaseQuery)
        return true;
    if (kind == kDatabaseRemoveRow)
    {
        hasRowId = true;
        return in.Read(rowId);
    }
    uint8_t count = 0;
    if (!in.Read(updateMode) || !in.Read(hasRowId) || (hasRowId && !in.Read(rowId)) || !in.Read(count))
        return false;
    cells.resize(count);
    for (CellUpdate& update : cells)
    {
        std::string name;
        uint8_t type = 0;
        if (!in.ReadCompressedString(name, kMaximumName) || !in.Read(type) || type > kCellBinary)
            return false;
        // The read accepts longer names than SetColumn keeps, so a name of 100 characters is cut
        // to 63 here. ReadCell then resets the cell and sets its type again.
        update.SetColumn(name.c_str(), type);
        if (!ReadCell(in, type, update.cell))
            return false;
    }
    return true;
}
} // namespace netkit
