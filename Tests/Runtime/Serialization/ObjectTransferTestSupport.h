#pragma once
// Engine objects through the transfer kinds: a test class with a routine of
// its own, the fixture that registers it, byte builders in either byte
// order and type-tree listings.
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace transfertest
{
using namespace objecttest;

struct Wrapped
{
    PPtr<Object> m_Target;
    static const char* GetTypeString() { return "Wrapped"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Target); }
};

// An asset with references of every shape; its routine is defined and
// instantiated in ObjectTransferTests.cpp.
class TestHolder : public NamedObject
{
    ORVEX_OBJECT_CLASS(TestHolder, NamedObject, 314)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float m_Speed = 0;
    PPtr<Object> m_Strong;              // MetaStrongReference
    PPtr<TestAsset> m_Weak;             // no flags
    Wrapped m_Wrapped;                  // MetaStrongReference on the structure only
    dynamic_array<PPtr<Object>> m_List; // MetaStrongReference on the array
};

class ObjectTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<TestHolder>());
        StartObjectEngine(classes);
    }
    void TearDown() override
    {
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
    }
};

// Answers from a table (other IDs stay) and writes down what it was asked.
class TableRemapper : public GenerateIDFunctor
{
public:
    int TranslateID(int instanceID, TransferMetaFlags metaFlags) override
    {
        calls.emplace_back(instanceID, metaFlags);
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::map<int, int> table;
    std::vector<std::pair<int, uint32_t>> calls;
};

// Stream bytes built by hand, little- or big-endian; text is padded to 4
// from the start of the bytes, as the stream kinds align.
class ByteBuilder
{
public:
    explicit ByteBuilder(bool bigEndian = false) : m_BigEndian(bigEndian) {}

    ByteBuilder& Value(uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            const int shift = 8 * (m_BigEndian ? size - 1 - i : i);
            bytes.push_back(uint8_t(value >> shift));
        }
        return *this;
    }
    ByteBuilder& U8(uint8_t value) { return Value(value, 1); }
    ByteBuilder& U16(uint16_t value) { return Value(value, 2); }
    ByteBuilder& U32(uint32_t value) { return Value(value, 4); }
    ByteBuilder& F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    ByteBuilder& Reference(int32_t fileID, int64_t pathID = 0)
    {
        return U32(uint32_t(fileID)).Value(uint64_t(pathID), 8);
    }
    ByteBuilder& Text(const char* text)
    {
        const size_t length = std::strlen(text);
        U32(uint32_t(length));
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(uint8_t(text[i]));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }

    Bytes bytes;

private:
    bool m_BigEndian;
};

inline Bytes WriteEntry(Object& object, uint32_t options = 0)
{
    return WriteWith([&](StreamWriteTransfer& transfer) { object.VirtualTransfer(transfer); }, options);
}

// The end position, or size_t(-1) when the read failed.
template <class Reader = StreamReadTransfer> size_t ReadEntry(Object& object, Bytes& bytes, uint32_t options = 0)
{
    return ReadWith<Reader>(
        bytes, [&](Reader& transfer) { object.VirtualTransfer(transfer); }, options);
}

// The two stream readers, for tests that read one object's bytes in either
// byte order.
struct ByteOrderCase
{
    const char* name;
    bool bigEndian;
    size_t (*read)(Object&, Bytes&, uint32_t);
};
inline const ByteOrderCase kByteOrderCases[] = {
    {"native", false, &ReadEntry<StreamReadTransfer>},
    {"swapped", true, &ReadEntry<SwappedStreamReadTransfer>},
};

// One line per node: depth, name, type, byte size, meta flags, version and
// the array marker.
inline std::vector<std::string> ListTree(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const TypeTreeNode& record = *node.GetNode();
        char line[160];
        std::snprintf(line, sizeof(line), "%d %s %s %d 0x%x v%d%s", int(record.m_Depth), node.Name(), node.Type(),
                      int(record.m_ByteSize), unsigned(record.m_MetaFlag), int(record.m_Version),
                      record.m_IsArray != 0 ? " array" : "");
        lines.push_back(line);
    }
    return lines;
}

inline std::vector<std::string> TreeOf(Object& object, uint32_t options = 0)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, options);
    return ListTree(tree);
}
} // namespace transfertest
