#include "Kits/NetKit/NetPlugins.h"

#include <cstring>

namespace netkit
{
namespace
{
// Names, tables and passwords longer than this are refused on read.
constexpr int kMaximumName = 256;

bool SendReliable(Peer* peer, const BitStream& stream, const SystemAddress& target, bool broadcast)
{
    return peer != nullptr && peer->IsActive() && peer->Send(stream, kHighPriority, kReliableOrdered, 0, target, broadcast);
}

void WriteCell(BitStream& out, uint8_t type, const TableCell& cell)
{
    out.Write(!cell.isEmpty);
    if (cell.isEmpty)
        return;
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
    cell = TableCell();
    cell.type = type;
    bool present = false;
    if (!in.Read(present))
        return false;
    if (!present)
        return true;
    cell.isEmpty = false;
    if (type == kCellNumeric)
        return in.Read(cell.number);
    uint32_t length = 0;
    if (!in.Read(length) || size_t(length) * 8 > in.GetNumberOfUnreadBits())
        return false;
    cell.value.resize(length);
    return in.ReadBytes(cell.value.data(), length);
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
        out.Write(row.rowId);
        for (size_t c = 0; c < columns.size(); ++c)
            WriteCell(out, columns[c].type, c < row.cells.size() ? row.cells[c] : TableCell());
    }
}

bool Table::Deserialize(BitStream& in)
{
    columns.clear();
    rows.clear();
    uint16_t columnCount = 0;
    if (!in.Read(columnCount))
        return false;
    columns.reserve(columnCount);
    for (uint16_t c = 0; c < columnCount; ++c)
    {
        TableColumn column;
        if (!in.ReadCompressedString(column.name, kMaximumName) || !in.Read(column.type) || column.type > kCellBinary)
        {
            columns.clear();
            return false;
        }
        columns.push_back(std::move(column));
    }
    uint32_t rowCount = 0;
    // A row takes at least its identifier and one bit per cell: a count
    // beyond what is left is a lie, whatever it asks to reserve.
    if (!in.Read(rowCount) || uint64_t(rowCount) * (32 + columnCount) > in.GetNumberOfUnreadBits())
    {
        columns.clear();
        return false;
    }
    rows.reserve(rowCount);
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        TableRow row;
        bool ok = in.Read(row.rowId);
        row.cells.resize(columnCount);
        for (uint16_t c = 0; ok && c < columnCount; ++c)
            ok = ReadCell(in, columns[c].type, row.cells[c]);
        if (!ok)
        {
            columns.clear();
            rows.clear();
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

void CellUpdate::SetColumn(const char* name, uint8_t type)
{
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
    if (cellCount < 0 || cellCount > 255 || (cellCount > 0 && cells == nullptr))
        return false;
    BitStream stream;
    stream.Write(uint8_t(kDatabaseUpdateRow));
    stream.WriteBytes(version, 3);
    stream.WriteCompressedString(table != nullptr ? table : "", kMaximumName);
    stream.WriteCompressedString(password != nullptr ? password : "", kMaximumName);
    stream.Write(updateMode);
    stream.Write(hasRowId);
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
    if (!in.Read(kind) || kind < kDatabaseQuery || kind > kDatabaseRemoveRow)
        return false;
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
        update.SetColumn(name.c_str(), type);
        if (!ReadCell(in, type, update.cell))
            return false;
    }
    return true;
}
} // namespace netkit
