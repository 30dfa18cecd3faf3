// The streamed-resource record in every transfer kind, and its equality.
#include "Runtime/FilesThreadsJobs/FileSystems/StreamedResource.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using transfertest::ByteBuilder;
using transfertest::ListTree;

// Both numbers need more than 32 bits, and their halves differ, so cutting off or swapping a half
// changes the value.
StreamedResource Sample()
{
    StreamedResource resource;
    resource.m_Source = "sharedassets0.resource";
    resource.m_Offset = 0x123456789AULL; // past 4 GiB: the high half matters
    resource.m_Size = 0x100000002ULL;
    return resource;
}

// Spells out the expected bytes by hand, independent of the transfer code under test: the text,
// then the two 8-byte numbers, in the record's field order.
Bytes StoredBytes(const StreamedResource& resource, bool bigEndian)
{
    ByteBuilder builder(bigEndian);
    builder.Text(resource.m_Source.c_str()).Value(resource.m_Offset, 8).Value(resource.m_Size, 8);
    return builder.bytes;
}

// The old layout of the record: 32-bit offset, no size.
struct OldStreamedResource
{
    std::string m_Source;
    uint32_t m_Offset = 0;
    // The same type name as the current record, so the converting read sees one type whose fields
    // have changed.
    static const char* GetTypeString() { return "StreamedResource"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        // Pads after the text so that the offset starts on an aligned position, whatever the
        // length of the string.
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
    }
};
} // namespace

TEST(StreamedResource, TypeTreeNamesStringAndTwoUInt64)
{
    StreamedResource resource = Sample();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &resource, sizeof(resource));
    transfer.Transfer(resource, "m_Resource");
    // The string's node carries the alignment (0x4000) that follows it.
    EXPECT_EQ(ListTree(tree), (std::vector<std::string>{
                                  "0 m_Resource StreamedResource -1 0x8000 v1",
                                  "1 m_Source string -1 0xc000 v1",
                                  "2 Array Array -1 0x4000 v1 array",
                                  "3 size int 4 0x0 v1",
                                  "3 data char 1 0x0 v1",
                                  "1 m_Offset UInt64 8 0x0 v1",
                                  "1 m_Size UInt64 8 0x0 v1",
                              }));
}

TEST(StreamedResource, StreamFormsInBothByteOrders)
{
    StreamedResource resource = Sample();
    resource.m_Source = "abcde"; // 5 bytes: three bytes of padding follow
    Bytes written = WriteObject(resource);
    EXPECT_EQ(HexOf(written), HexOf(StoredBytes(resource, false)));
    // Four bytes of length, five characters with three of padding, and two 8-byte numbers: 28 in
    // all.
    EXPECT_EQ(written.size(), 4u + 8u + 16u);

    StreamedResource native;
    // ReadObject returns the bytes it consumed, so this also checks that the padding was skipped.
    EXPECT_EQ(ReadObject(native, written), written.size());
    EXPECT_EQ(native, resource);

    Bytes big = StoredBytes(resource, true);
    StreamedResource swapped;
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma between the template parameters.
    EXPECT_EQ((ReadObject<StreamedResource, SwappedStreamReadTransfer>(swapped, big)), big.size());
    EXPECT_EQ(swapped, resource);
}

TEST(StreamedResource, ConvertingReadWidensAndKeepsAbsentFields)
{
    OldStreamedResource old;
    old.m_Source = "old.resource";
    // The top bit is set, so widening by way of a signed type would give 0xFFFFFFFFFFFFFFF0 and
    // fail below.
    old.m_Offset = 0xFFFFFFF0u;
    StreamedResource current;
    // The old layout has no size, so this value must still be there after the read.
    current.m_Size = 77;
    RegisterBasicTypeConverters();
    convertingtest::ConvertValue(old, current);
    // Registration is global, so it is undone before it can affect other tests. The second
    // conversion below runs without converters, which is enough when the stored types match.
    ClearBasicTypeConverters();
    EXPECT_EQ(current.m_Source, "old.resource");
    EXPECT_EQ(current.m_Offset, 0xFFFFFFF0ULL);
    EXPECT_EQ(current.m_Size, 77u);

    StreamedResource stored = Sample(), read;
    convertingtest::ConvertValue(stored, read);
    EXPECT_EQ(read, stored);
}

TEST(StreamedResource, EqualityComparesEveryFieldInFull)
{
    const StreamedResource base = Sample();
    struct Case
    {
        const char* what;
        // A plain function pointer suffices, as lambdas without captures convert to it.
        void (*change)(StreamedResource&);
        bool equal;
    };
    // Each change flips one bit or adds one character. Bits 32 and 40 lie in the high halves, so a
    // comparison cut to 32 bits would miss them. The unchanged row catches an operator that always
    // says unequal.
    const Case cases[] = {
        {"same", [](StreamedResource&) {}, true},
        {"source", [](StreamedResource& r) { r.m_Source += "x"; }, false},
        {"offset high half", [](StreamedResource& r) { r.m_Offset ^= 1ULL << 32; }, false},
        {"offset low half", [](StreamedResource& r) { r.m_Offset ^= 1; }, false},
        {"size high half", [](StreamedResource& r) { r.m_Size ^= 1ULL << 40; }, false},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each row, so that changes do not pile up.
        StreamedResource other = base;
        c.change(other);
        EXPECT_EQ(other == base, c.equal) << c.what;
        EXPECT_EQ(other != base, !c.equal) << c.what;
    }
    // Evaluated by the compiler, so a record that starts to report references stops the build, not
    // just this test.
    static_assert(!SerializeTraits<StreamedResource>::kMightContainReferences);
}
