// The converting read over a stored type tree and data that both come from
// outside: input = selector byte, blob-form tree, the object's data. Any
// bytes read into the current layout without crashing, looping or growing
// beyond the data.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

namespace
{
// Returns 0 and prints nothing, so the log lines that malformed input can cause do not flood the
// output of many thousand runs.
int Silent(int, const char*, va_list)
{
    return 0;
}

struct Key
{
    std::string name;
    float time = 0;
    short weight = 0;
    static const char* GetTypeString() { return "Key"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(time);
        TRANSFER(weight);
        // The record begins with a string of any length and ends with a short, so it can stop at
        // an odd offset; padding here puts the next array element back on a boundary. Writer, tree
        // and reader all run this one method, so they agree on where the padding falls.
        transfer.Align();
    }
};

// A current layout of every shape.
struct Current
{
    int m_Count = 0;
    bool m_Flag = false;
    double m_Precise = 0;
    std::string m_Name;
    std::vector<int> m_Numbers;
    std::vector<Key> m_Keys;
    std::map<std::string, unsigned int> m_Table;
    std::vector<std::vector<unsigned char>> m_Nested;
    uint32_t m_BlobSize = 0;
    static const char* GetTypeString() { return "Current"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Older sets no version, so its stored tree differs from this layout in version as well as
        // in fields.
        transfer.SetVersion(3);
        TRANSFER(m_Count);
        TRANSFER(m_Flag);
        transfer.Align();
        TRANSFER(m_Precise);
        TRANSFER(m_Name);
        TRANSFER(m_Numbers);
        TRANSFER(m_Keys);
        TRANSFER(m_Table);
        TRANSFER(m_Nested);
        // The size has to be transferred before the bytes: on a read it comes from the stored
        // data, and the vector below must have that length before it is filled. Both steps use the
        // same m_BlobSize. The seeds leave it at 0, so their blob is empty.
        transfer.TransferTypelessData(m_BlobSize, "m_Blob");
        std::vector<uint8_t> blob(m_BlobSize);
        transfer.TransferTypelessDataBytes(m_BlobSize, blob.data());
    }
};

// An older layout: other types, other order, one field gone.
struct Older
{
    short m_Count = 0;
    std::vector<Key> m_Keys;
    unsigned char m_Flag = 0;
    float m_Precise = 0;
    std::vector<long> m_Numbers;
    std::string m_Name;
    // Gives the same type name as Current on purpose: the stored root then passes for an earlier
    // form of the type being read, and the differences are met field by field, such as short to
    // int for m_Count and float to double for m_Precise.
    static const char* GetTypeString() { return "Current"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Count);
        TRANSFER(m_Keys);
        TRANSFER(m_Flag);
        transfer.Align();
        TRANSFER(m_Precise);
        TRANSFER(m_Numbers);
        TRANSFER(m_Name);
    }
};

// Builds one input in the order the target takes it apart: selector byte, tree blob, object data.
// The object is transferred twice under the same root name, once to describe its fields and once
// to write them, so tree and data match.
template <class Stored> std::vector<uint8_t> Seed(Stored& stored, bool swap)
{
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(stored, "Base");
    dynamic_array<uint8_t> data;
    {
        MemoryCacheWriter sink(data);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(stored, "Base");
        // Pushes out what the cached writer still holds; until then the data array may lack its
        // last bytes, and both the swap and the copy below need it whole.
        write.GetCachedWriter().CompleteWriting();
    }
    // Swapping needs the tree, since the bytes alone do not tell where a field starts or how wide
    // it is. Only the data is swapped: the tree blob is written in native order for both
    // selectors, as the target reads it.
    if (swap)
        SwapStreamDataBytes(tree, data.data(), data.size());
    dynamic_array<uint8_t, 1> bytes;
    bytes.push_back(swap ? 1 : 0);
    WriteTypeTreeBlob(tree, bytes, false);
    std::vector<uint8_t> input(bytes.begin(), bytes.end());
    input.insert(input.end(), data.begin(), data.end());
    return input;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Has to come before the first read, because Older's fields reach Current's types only through
    // registered converters.
    RegisterBasicTypeConverters();
    SetConsoleHandler(&Silent);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Current current;
    current.m_Count = 3;
    current.m_Name = "current";
    current.m_Numbers = {1, 2, 3};
    current.m_Keys = {Key{"a", 0.5f, 2}, Key{"bb", 1, -1}};
    current.m_Table = {{"x", 1}, {"yy", 2}};
    // Inner lists of 2, 0 and 1 bytes cover an empty element between filled ones.
    current.m_Nested = {{1, 2}, {}, {3}};
    Older older;
    // A negative short shows whether widening keeps the sign: 0xFFFC must become the int -4, not
    // 65532.
    older.m_Count = -4;
    older.m_Keys = {Key{"old", 2, 3}};
    older.m_Numbers = {7, 8};
    older.m_Name = "older";
    for (bool swap : {false, true})
    {
        OrvexFuzzAddSeed(corpus, Seed(current, swap));
        OrvexFuzzAddSeed(corpus, Seed(older, swap));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Only the lowest bit counts, so selectors 0 and 2 both read native order while 1 and 3 swap.
    const uint32_t options = (data[0] & 1) != 0 ? uint32_t(OptionSwapBytes) : 0u;
    const uint8_t* cursor = data + 1;
    TypeTree tree;
    // The reader moves the cursor past the tree, and what follows it is the object's data. A
    // refused tree ends the run, as there is no layout to read by.
    if (!ReadTypeTreeBlob(tree, cursor, data + size, false))
        return 0;
    dynamic_array<uint8_t> bytes;
    bytes.assign(cursor, data + size);
    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer transfer(options);
    // The transfer gets the stored root and the data range before reading starts; the cached
    // reader below is given the same range, 0 to the array's size, which may be empty when the
    // tree used up the input.
    transfer.SetupRead(tree.Root(), 0, bytes.size(), options, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    Current read;
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    return 0;
}
