#pragma once
// The kit's three plugins: the NAT punch-through client (answers 69, 71,
// 73, 74 come from the facilitator), the NAT-type detection client (answer
// 108, the type in byte 1) and the lightweight-database client (query 75,
// update row 76, remove row 77; answers 78 with a serialized table, 79 and
// 80). Each sends its requests over the peer it is attached to; the answers
// arrive as ordinary packets. The request readers serve the other end.
#include "Kits/NetKit/NetPeer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace netkit
{
// Request kinds of the plugins (the answers are in NetKitTypes.h).
enum PluginRequestKind : uint8_t
{
    kNatOpenRequest = 68,
    kDatabaseQuery = 75,
    kDatabaseUpdateRow = 76,
    kDatabaseRemoveRow = 77,
    kNatTypeDetectionRequest = 107,
};

class NatPunchthroughClient : public Plugin
{
public:
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    // Asks the facilitator to open a path to target: [68, 64-bit target].
    bool OpenNat(PeerId target, const SystemAddress& facilitator);

private:
    Peer* m_Peer = nullptr;
};

class NatTypeDetectionClient : public Plugin
{
public:
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    // [107]; the server answers 108 with the type in byte 1.
    bool DetectNatType(const SystemAddress& server);

private:
    Peer* m_Peer = nullptr;
};

enum CellType : uint8_t
{
    kCellNumeric = 0,
    kCellString = 1,
    kCellBinary = 2,
};

// One cell of a table: empty, a number, or text or bytes (in value).
struct TableCell
{
    bool isEmpty = true;
    uint8_t type = kCellNumeric;
    double number = 0.0;
    std::string value;

    void Clear()
    {
        isEmpty = true;
        number = 0.0;
        value.clear();
    }
    void SetNumber(double n)
    {
        isEmpty = false;
        type = kCellNumeric;
        number = n;
    }
    void SetString(const std::string& text)
    {
        isEmpty = false;
        type = kCellString;
        value = text;
    }
    void SetBinary(const void* data, size_t length)
    {
        isEmpty = false;
        type = kCellBinary;
        value.assign(static_cast<const char*>(data), length);
    }
    friend bool operator==(const TableCell& a, const TableCell& b)
    {
        return a.isEmpty == b.isEmpty && (a.isEmpty || (a.type == b.type && a.number == b.number && a.value == b.value));
    }
};

struct TableColumn
{
    std::string name;
    uint8_t type = kCellNumeric;
};

struct TableRow
{
    uint32_t rowId = 0;
    std::vector<TableCell> cells;
};

// A table as answer 78 carries it: the columns, then rows of one cell per
// column.
struct Table
{
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;

    void Serialize(BitStream& out) const;
    // False (and the table emptied) when the bytes are not a whole table;
    // every count and length is checked against what is left.
    bool Deserialize(BitStream& in);
    // The same over bytes; used tells how many the table took.
    bool Deserialize(const uint8_t* data, size_t length, size_t* used = nullptr);
};

// The update-row request's cell: the column (at most 63 characters kept),
// its type and the value.
struct CellUpdate
{
    char columnName[64] = {};
    uint8_t columnType = kCellNumeric;
    TableCell cell;

    void SetColumn(const char* name, uint8_t type);
};

// A request as the service reads it.
struct DatabaseRequest
{
    uint8_t kind = 0;
    uint8_t version[3] = {0, 0, 0};
    std::string table;
    std::string password;
    // Update row.
    uint8_t updateMode = 0;
    bool hasRowId = false;
    uint32_t rowId = 0;
    std::vector<CellUpdate> cells;

    // False for anything that is not a whole request of kinds 75 to 77.
    bool Read(const uint8_t* data, size_t length);
};

class DatabaseClient : public Plugin
{
public:
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }
    Peer* GetPeer() const { return m_Peer; }

    // All columns, no filters, all rows.
    bool QueryTable(const uint8_t version[3], const char* table, const char* password, const SystemAddress& target,
                    bool broadcast);
    bool UpdateRow(const uint8_t version[3], const char* table, const char* password, uint8_t updateMode,
                   bool hasRowId, uint32_t rowId, const CellUpdate* cells, int cellCount, const SystemAddress& target,
                   bool broadcast);
    bool RemoveRow(const char* table, const char* password, uint32_t rowId, const SystemAddress& target,
                   bool broadcast);

private:
    Peer* m_Peer = nullptr;
};
} // namespace netkit
