/*
 * Runs the stream writer and the native and byte-swapping readers over small hand-made buffers and
 * checks the exact bytes, the values and the end positions. Most tests hand a routine or an object
 * to the helpers that write to or read from memory; a read gives back its end position, or
 * size_t(-1) if it failed. Tests that need a block list, a memory label or a resource image drive
 * the cached reader themselves: InitRead, the transfers, then EndRead. Many targets are filled
 * with stale values first, so that a read which does nothing cannot pass.
 */
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/Serialization/Transfer/ResourceImage.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// Failed reads are expected to log this text. The data comes from memory, so 'MemoryStream' stands
// where a file name would.
const char* const kCorrupted =
    "The file 'MemoryStream' is corrupted! Remove it and launch orvex again!\n[Position out of bounds!]";

// The label makes the stored size differ from element to element, so an array of these has to be
// read one element after another.
struct Element
{
    float weight = 0;
    EngineString label;
    TestReference target;
    static const char* GetTypeString() { return "Element"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(weight);
        TRANSFER(label);
        TRANSFER(target);
    }
    bool operator==(const Element& other) const
    {
        // Floats are compared exactly, which holds because a round trip must not change a bit. Of
        // the reference only the instance ID counts.
        return weight == other.weight && label == other.label && target.instanceID == other.target.instanceID;
    }
};

// Gathers scalars of several widths, strings, arrays and a map in one routine, so that a wrong
// length in one field shifts the ones after it. The initial values differ from those of MakeMixed,
// so a skipped scalar shows.
struct Mixed
{
    bool m_Enabled = false;
    uint16_t m_Tag = 0;
    int m_Count = 0;
    float m_Speed = 0;
    double m_Precise = 0;
    int64_t m_Big = 0;
    std::string m_Name;
    dynamic_array<int> m_Values;
    std::vector<Element> m_Elements;
    std::map<int, std::string> m_Lookup;
    static const char* GetTypeString() { return "Mixed"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Enabled);
        // The bool ends at 1 and this pads to 4. The tag then ends at 6 and the next Align pads to
        // 8, where m_Count starts.
        transfer.Align();
        TRANSFER(m_Tag);
        transfer.Align();
        TRANSFER(m_Count);
        TRANSFER(m_Speed);
        TRANSFER(m_Precise);
        TRANSFER(m_Big);
        TRANSFER(m_Name);
        TRANSFER(m_Values);
        TRANSFER(m_Elements);
        TRANSFER(m_Lookup);
    }
};

struct Nothing
{
    static const char* GetTypeString() { return "Nothing"; }
    // The parameter is unnamed because nothing is transferred; the type still has a name for the
    // tree's root.
    template <class TransferFunction> void Transfer(TransferFunction&) {}
};

Mixed MakeMixed()
{
    Mixed mixed;
    mixed.m_Enabled = true;
    mixed.m_Tag = 0xBEEF;
    mixed.m_Count = -7;
    mixed.m_Speed = 2.5f;
    // One third has no finite binary form, so a double that passed through a float on the way
    // would no longer compare equal.
    mixed.m_Precise = -1.0 / 3.0;
    // The magnitude needs more than 32 bits, so losing the upper half would show, and the minus
    // sign checks that the sign survives too.
    mixed.m_Big = -0x123456789ALL;
    mixed.m_Name = "runner";
    // The 300 values take 1200 bytes and so span several 256-byte blocks. They run from -100 to
    // 797, which gives negative and positive elements.
    for (int i = 0; i < 300; ++i)
        mixed.m_Values.push_back(i * 3 - 100);
    mixed.m_Elements.push_back(Element{1.5f, "first", {-12}});
    // An empty label and a null reference between two filled elements show whether the empty case
    // leaves the position right for the next one.
    mixed.m_Elements.push_back(Element{0, "", {0}});
    mixed.m_Elements.push_back(Element{-3, "a longer label crossing", {44}});
    // The map iterates by key, so -1 comes before 3 whatever the order of this list.
    mixed.m_Lookup = {{3, "three"}, {-1, "minus one"}};
    return mixed;
}

// Compares field by field so that a failure names the field.
void ExpectSame(const Mixed& a, const Mixed& b)
{
    EXPECT_EQ(a.m_Enabled, b.m_Enabled);
    EXPECT_EQ(a.m_Tag, b.m_Tag);
    EXPECT_EQ(a.m_Count, b.m_Count);
    EXPECT_EQ(a.m_Speed, b.m_Speed);
    EXPECT_EQ(a.m_Precise, b.m_Precise);
    EXPECT_EQ(a.m_Big, b.m_Big);
    EXPECT_EQ(a.m_Name, b.m_Name);
    // The assertion leaves this function when the sizes differ, which keeps the loop below from
    // indexing past the end of b. The calling test goes on.
    ASSERT_EQ(a.m_Values.size(), b.m_Values.size());
    for (uint32_t i = 0; i < a.m_Values.size(); ++i)
        EXPECT_EQ(a.m_Values[i], b.m_Values[i]);
    EXPECT_EQ(a.m_Elements, b.m_Elements);
    EXPECT_EQ(a.m_Lookup, b.m_Lookup);
}
} // namespace

// Each case pairs a routine with the hex text of the bytes it must give. The texts are
// little-endian and include the padding, so they fix the stored format and not merely agreement
// between writer and reader.
TEST(StreamTransfer, FieldLayoutsInTheStream)
{
    struct Case
    {
        const char* what;
        std::function<void(StreamWriteTransfer&)> routine;
        const char* bytes;
    };
    const Case cases[] = {
        {"bool then Align",
         [](StreamWriteTransfer& t)
         {
             bool value = true;
             t.Transfer(value, "m_Value");
             t.Align();
         },
         "01 00 00 00"},
        {"three bools then one Align",
         [](StreamWriteTransfer& t)
         {
             // The bools lie next to each other, one byte each; only the single Align at the end
             // rounds 3 up to 4.
             bool a = true, b = false, c = true;
             t.Transfer(a, "a");
             t.Transfer(b, "b");
             t.Transfer(c, "c");
             t.Align();
         },
         "01 00 01 00"},
        {"empty string",
         [](StreamWriteTransfer& t)
         {
             // The count alone ends at 4, already a multiple of four, so Align adds nothing.
             std::string text;
             t.Transfer(text, "m_Text");
             t.Align();
         },
         "00 00 00 00"},
        {"abc",
         [](StreamWriteTransfer& t)
         {
             // No Align is called here, yet the expected bytes end in a zero: the string transfer
             // pads by itself, from 4 + 3 = 7 to 8.
             std::string text = "abc";
             t.Transfer(text, "m_Text");
         },
         "03 00 00 00 61 62 63 00"},
        {"five characters",
         [](StreamWriteTransfer& t)
         {
             // The string has already padded 4 + 5 = 9 to 12, so the explicit Align must not add
             // four more bytes. The form is the same as for std::string.
             EngineString text = "Hello";
             t.Transfer(text, "m_Name");
             t.Align();
         },
         "05 00 00 00 48 65 6c 6c 6f 00 00 00"},
        {"reference without file option",
         [](StreamWriteTransfer& t)
         {
             // -1234 is 0xFFFFFB2E, stored low byte first, and eight zero bytes follow. The
             // reference thus takes 12 bytes, as many as the pair written with the file option.
             TestReference reference{-1234};
             t.Transfer(reference, "m_Target");
         },
         "2e fb ff ff 00 00 00 00 00 00 00 00"},
        {"short array of 16-bit values",
         [](StreamWriteTransfer& t)
         {
             dynamic_array<uint16_t> values{0x0102, 0x0304};
             t.Transfer(values, "m_Values");
         },
         "02 00 00 00 02 01 04 03"},
        {"typeless data then its bytes",
         [](StreamWriteTransfer& t)
         {
             // The count and the bytes are two separate calls, and the second one pads: 4 + 3 = 7
             // goes up to 8.
             uint8_t data[3] = {9, 8, 7};
             uint32_t size = 3;
             t.TransferTypelessData(size, "m_Data");
             t.TransferTypelessDataBytes(size, data);
         },
         "03 00 00 00 09 08 07 00"},
        {"empty typeless data still aligns",
         [](StreamWriteTransfer& t)
         {
             // The flag puts the count at 1 to 5, so the padding to 8 can only come from the call
             // for the bytes. With a size of 0 that call is given a null pointer.
             uint8_t flag = 1;
             t.Transfer(flag, "m_Flag");
             uint32_t size = 0;
             t.TransferTypelessData(size, "m_Data");
             t.TransferTypelessDataBytes(size, nullptr);
         },
         "01 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HexOf(WriteWith(c.routine)), c.bytes) << c.what;

    // With the file option a null reference is the pair (0, 0).
    TestReference null{0};
    EXPECT_EQ(HexOf(WriteObject(null, OptionFileReferences)), "00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(StreamTransfer, ReferenceWithoutFileOptionReadsBackTheInstanceID)
{
    TestReference written{-1234};
    Bytes bytes = WriteObject(written);
    ASSERT_EQ(bytes.size(), 12u);
    // Starting from 77 shows that the read really assigns the ID. The same matters below, where
    // the expected value is 0 and a fresh zero would prove nothing.
    TestReference read{77};
    EXPECT_EQ(ReadObject(read, bytes), 12u);
    EXPECT_EQ(read.instanceID, -1234);

    // With the file option the pair goes through the persistent manager,
    // which knows no file here: the reference reads as null.
    TestReference fromFile{77};
    // The option changes how the 12 bytes are understood, not how many are consumed, so the fields
    // behind a reference stay in place.
    EXPECT_EQ(ReadObject(fromFile, bytes, OptionFileReferences), 12u);
    EXPECT_EQ(fromFile.instanceID, 0);
}

TEST(StreamTransfer, SwappedReaderReversesEveryValue)
{
    // The two buffers hold one value in opposite byte orders. Comparing the swapped read of one
    // with the native read of the other, and then with the literal, shows that all eight bytes are
    // reversed.
    Bytes forward = MakeBytes({1, 2, 3, 4, 5, 6, 7, 8});
    Bytes backward = MakeBytes({8, 7, 6, 5, 4, 3, 2, 1});
    uint64_t swapped = 0, native = 0;
    ReadWith<SwappedStreamReadTransfer>(forward, [&](SwappedStreamReadTransfer& t) { t.Transfer(swapped, "v"); });
    ReadWith<StreamReadTransfer>(backward, [&](StreamReadTransfer& t) { t.Transfer(native, "v"); });
    EXPECT_EQ(swapped, native);
    EXPECT_EQ(native, 0x0102030405060708ull);

    // A big-endian structure: 16-bit, 32-bit, float, string count and bytes,
    // an array count and its elements, a reference.
    Bytes big = MakeBytes({0x12, 0x34, 0,    0,                                  // UInt16 then Align
                           0xFF, 0xFF, 0xFF, 0xFE,                               // int -2
                           0x40, 0x20, 0,    0,                                  // float 2.5
                           0,    0,    0,    2,    'h', 'i', 0, 0,               // "hi"
                           0,    0,    0,    2,    0,   0,   1, 0, 0, 0, 0, 3,   // {256, 3}
                           0xFF, 0xFF, 0xFF, 0xF4, 0,   0,   0, 0, 0, 0, 0, 0}); // reference -12
    uint16_t tag = 0;
    int count = 0;
    float speed = 0;
    std::string name;
    dynamic_array<int> values;
    TestReference reference;
    // The positions run 2, 4 after Align, 8, 12, 20 after the padded string, 32 and 44. Counts and
    // numbers are reversed one by one, while the characters of "hi" keep their order, and
    // alignment works as in a native read.
    const size_t end = ReadWith<SwappedStreamReadTransfer>(big,
                                                           [&](SwappedStreamReadTransfer& t)
                                                           {
                                                               t.Transfer(tag, "m_Tag");
                                                               t.Align();
                                                               t.Transfer(count, "m_Count");
                                                               t.Transfer(speed, "m_Speed");
                                                               t.Transfer(name, "m_Name");
                                                               t.Transfer(values, "m_Values");
                                                               t.Transfer(reference, "m_Reference");
                                                           });
    EXPECT_EQ(end, big.size());
    EXPECT_EQ(tag, 0x1234);
    EXPECT_EQ(count, -2);
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(name, "hi");
    ASSERT_EQ(values.size(), 2u);
    // The bytes 0, 0, 1, 0 give 256 when reversed; read natively they would give 65536, so an
    // element left unswapped cannot pass.
    EXPECT_EQ(values[0], 256);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(reference.instanceID, -12);
}

TEST(StreamTransfer, MixedObjectRoundTrips)
{
    Mixed written = MakeMixed();
    Bytes bytes = WriteObject(written);
    Mixed read;
    // The stale element and the stale key must be gone afterwards: reading replaces the contents
    // of a container and does not add to them.
    read.m_Values.push_back(99);
    read.m_Lookup[100] = "stale";
    EXPECT_EQ(ReadObject(read, bytes), bytes.size());
    ExpectSame(written, read);

    // The same bytes through 256-byte blocks written to a block list.
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    StreamWriteTransfer writer(0);
    // The writer is bound to the block list before the first field and completed after the last
    // one. Only then is the length compared and the list handed to the reader.
    writer.GetCachedWriter().InitWrite(blocks);
    written.Transfer(writer);
    ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    ASSERT_EQ(blocks.TotalLength(), bytes.size());
    // The block size has to be the one the writer used, since the reader finds a position by
    // dividing by it. The list itself stays in blocks, which must outlive this source.
    MemoryCacherReadBlocks source(blocks.GetBlocks(), blocks.TotalLength(), kMemoryCacheBlockSize);
    StreamReadTransfer reader(0, kMemDefault);
    reader.GetCachedReader().InitRead(source, 0, source.TotalLength());
    Mixed again;
    again.Transfer(reader);
    EXPECT_EQ(reader.GetCachedReader().EndRead(), bytes.size());
    // An end position alone would not show a failure recorded on the way, so the flag is asked as
    // well.
    EXPECT_FALSE(reader.DidReadFail());
    ExpectSame(written, again);
}

TEST(StreamTransfer, AlignmentCountsFromTheStartOfTheBuffer)
{
    // An object stored at offset 1: its bool ends at 2, Align goes to 4.
    Bytes bytes = MakeBytes({0xAA, 1, 0, 0, 7, 0, 0, 0});
    bool flag = false;
    int value = 0;
    // The last argument starts the read at byte 1, just after the stray 0xAA.
    const size_t end = ReadWith<StreamReadTransfer>(
        bytes,
        [&](StreamReadTransfer& t)
        {
            t.Transfer(flag, "m_Flag");
            t.Align();
            t.Transfer(value, "m_Value");
        },
        0, 1);
    // The end is a position in the buffer, not the 7 bytes consumed. If alignment were counted
    // from the object's start, the int would be read from 5 and run past the data.
    EXPECT_EQ(end, 8u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 7);
}

// A count must be checked against the remaining bytes before memory is reserved for it. Otherwise
// a few damaged bytes could ask for gigabytes.
TEST(StreamTransfer, CountsBeyondTheDataFailWithoutGrowing)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        // Reads into a container of its own and returns the size found there afterwards, so one
        // loop can judge arrays, strings and typeless data.
        std::function<size_t(StreamReadTransfer&)> readSize;
    };
    const Case cases[] = {
        {"array count of -1", MakeBytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}),
         [](StreamReadTransfer& t)
         {
             dynamic_array<int> values;
             t.Transfer(values, "m_Values");
             return size_t(values.size());
         }},
        {"array one element too long", MakeBytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}),
         [](StreamReadTransfer& t)
         {
             // Three ints need 12 bytes and 8 are left. This is the nearest miss, where an error
             // of one element in the check would show.
             dynamic_array<int> values;
             t.Transfer(values, "m_Values");
             return size_t(values.size());
         }},
        {"string count of 2^31", MakeBytes({0, 0, 0, 0x80, 'a', 'b'}),
         [](StreamReadTransfer& t)
         {
             // The string starts with text, so a size of 0 means that the failed read cleared it.
             std::string text = "kept?";
             t.Transfer(text, "m_Text");
             return text.size();
         }},
        {"structure array count of 2^32-2", MakeBytes({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
         [](StreamReadTransfer& t)
         {
             std::vector<Element> elements;
             t.Transfer(elements, "m_Elements");
             return elements.size();
         }},
        {"typeless count of 1000", MakeBytes({0xE8, 0x03, 0, 0, 1, 2}),
         [](StreamReadTransfer& t)
         {
             // The count itself is set to 0, so a caller that goes on to ask for the bytes asks
             // for none. Here 0x03E8 is 1000 and only two bytes follow.
             uint32_t size = 0;
             t.TransferTypelessData(size, "m_Data");
             return size_t(size);
         }},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        Bytes bytes = c.bytes;
        // 99 is what stays if the routine never reports a size, so the 0 expected below must come
        // from the lambda.
        size_t size = 99;
        const size_t end = ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& t) { size = c.readSize(t); });
        EXPECT_EQ(end, size_t(-1)) << c.what;
        EXPECT_EQ(size, 0u) << c.what;
        // Past both the range and the source: one report for each.
        EXPECT_EQ(console.CountOf(kCorrupted), 2u) << c.what;
    }

    // A count that exactly fits is read.
    Bytes exact = MakeBytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    dynamic_array<int> values;
    // Two ints after the count end at 4 + 8 = 12, exactly the end of the buffer, so the check must
    // accept a count that uses the last byte.
    EXPECT_EQ(ReadWith<StreamReadTransfer>(exact, [&](StreamReadTransfer& t) { t.Transfer(values, "m_Values"); }), 12u);
    EXPECT_EQ(values.size(), 2u);
}

TEST(StreamTransfer, TypelessBytesReadSkipAndEmpty)
{
    Bytes bytes = MakeBytes({3, 0, 0, 0, 9, 8, 7, 0, 5, 0, 0, 0});
    uint8_t data[3] = {};
    int after = 0;
    // The three bytes end at 7 and the reader pads to 8, where the 5 is stored. Without that step
    // the int would take the padding byte as its first byte.
    EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes,
                                           [&](StreamReadTransfer& t)
                                           {
                                               uint32_t size = 0;
                                               t.TransferTypelessData(size, "m_Data");
                                               t.TransferTypelessDataBytes(size, data);
                                               t.Transfer(after, "m_After");
                                           }),
              12u);
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(data[2], 7);
    EXPECT_EQ(after, 5);

    // A null buffer skips the bytes.
    after = 0;
    // Skipping must move over the three bytes and their padding. If it did not, after would be
    // read at 4 from the bytes 9, 8, 7, 0 and not be 5.
    ReadWith<StreamReadTransfer>(bytes,
                                 [&](StreamReadTransfer& t)
                                 {
                                     uint32_t size = 0;
                                     t.TransferTypelessData(size, "m_Data");
                                     t.TransferTypelessDataBytes(size, nullptr);
                                     t.Transfer(after, "m_After");
                                 });
    EXPECT_EQ(after, 5);
}

TEST(StreamTransfer, EmptyTypelessDataAlignsInWriterAndReader)
{
    // A byte, an empty block whose count ends at 5, then a value: the
    // writer pads to 8 after the empty block, so the reader must too.
    const auto routine = [](auto& t, uint8_t& flag, int& next)
    {
        // One generic routine serves the writer and both readers, so the order of calls cannot
        // differ between the two directions.
        t.Transfer(flag, "m_Flag");
        uint32_t size = 0;
        t.TransferTypelessData(size, "m_Data");
        t.TransferTypelessDataBytes(size, nullptr);
        t.Transfer(next, "m_Next");
    };
    uint8_t flag = 1;
    // Its four bytes are all different and none is zero, so a read that starts inside the padding
    // gives another number.
    int next = 0x06050403;
    Bytes written = WriteWith([&](StreamWriteTransfer& t) { routine(t, flag, next); });
    EXPECT_EQ(HexOf(written), "01 00 00 00 00 00 00 00 03 04 05 06");

    uint8_t readFlag = 0;
    int readNext = 0;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(written, [&](StreamReadTransfer& t) { routine(t, readFlag, readNext); }),
              written.size());
    EXPECT_EQ(readFlag, 1);
    EXPECT_EQ(readNext, next);

    // The same layout in big-endian order. Only the last value looks different, because the flag
    // is one byte and the count is zero.
    Bytes big = MakeBytes({1, 0, 0, 0, 0, 0, 0, 0, 6, 5, 4, 3});
    readNext = 0;
    EXPECT_EQ(
        ReadWith<SwappedStreamReadTransfer>(big, [&](SwappedStreamReadTransfer& t) { routine(t, readFlag, readNext); }),
        big.size());
    EXPECT_EQ(readNext, next);
}

TEST(StreamTransfer, BoolArraysReadAsValidBoolsInEveryPath)
{
    // Stored bytes 0, 2 and 0xFF read as false, true, true: compare through
    // the bytes, since an invalid bool can compare equal to anything.
    const auto bytesOf = [](const dynamic_array<bool>& values)
    {
        Bytes seen;
        for (uint32_t i = 0; i < values.size(); ++i)
        {
            uint8_t byte;
            // Copies the stored byte of the bool without evaluating it as a bool.
            std::memcpy(&byte, &values[i], 1);
            seen.push_back(byte);
        }
        return HexOf(seen);
    };

    // Seven bytes with no padding, and the read is expected to end at 7: the array transfer does
    // not align after its elements.
    Bytes little = MakeBytes({3, 0, 0, 0, 0x00, 0x02, 0xFF});
    dynamic_array<bool> native;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(little, [&](StreamReadTransfer& t) { t.Transfer(native, "m_Flags"); }),
              little.size());
    EXPECT_EQ(bytesOf(native), "00 01 01");

    // Only the count is reversed, as single bytes have no order. The swapping reader still has to
    // normalise the elements.
    Bytes big = MakeBytes({0, 0, 0, 3, 0x00, 0x02, 0xFF});
    dynamic_array<bool> swapped;
    EXPECT_EQ(
        ReadWith<SwappedStreamReadTransfer>(big, [&](SwappedStreamReadTransfer& t) { t.Transfer(swapped, "m_Flags"); }),
        big.size());
    EXPECT_EQ(bytesOf(swapped), "00 01 01");

    // From a resource image: count 3 at image offset 1.
    ScopedFileSystem fileSystem;
    TemporaryFile file(MakeBytes({0x07, 0x00, 0x02, 0xFF}));
    ResourceImage image(file.Path().c_str(), false);
    ASSERT_EQ(image.GetSize(), 4u);
    ResourceImageGroup group;
    // The position in images is the number passed to SetActiveResourceImage below, so both must be
    // 1.
    group.images[1] = &image;
    // In this mode the stream holds a count and an offset in place of the elements. Count 3 at
    // offset 1 selects 00 02 FF and leaves out the leading 07.
    Bytes pair = MakeBytes({3, 0, 0, 0, 1, 0, 0, 0});
    dynamic_array<bool> fromImage;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(pair,
                                           [&](StreamReadTransfer& t)
                                           {
                                               // The image is set inside the routine because the
                                               // reader belongs to the transfer that ReadWith
                                               // passes in, and it must be set before the array is
                                               // read.
                                               t.GetCachedReader().SetResourceImageGroup(&group);
                                               t.GetCachedReader().SetActiveResourceImage(1);
                                               t.Transfer(fromImage, "m_Flags");
                                           }),
              pair.size());
    EXPECT_EQ(bytesOf(fromImage), "00 01 01");
}

// A missing image is reported but is not a failed read: the array is emptied, the pair is consumed
// and the stream goes on.
TEST(StreamTransfer, ArrayInResourceImageModeWithoutItsImageStaysEmpty)
{
    // The array's (count, offset) pair, then an int that must still read
    // as itself.
    ScopedFileSystem fileSystem;
    TemporaryFile file(MakeBytes({1, 2, 3, 4}));
    // The second argument is true here and false where the contents are used. This entry exists in
    // its group but has no data to copy from.
    ResourceImage pathOnly(file.Path().c_str(), true);
    ResourceImageGroup withPathOnly;
    withPathOnly.images[2] = &pathOnly;
    ResourceImageGroup empty;
    struct Case
    {
        const char* what;
        ResourceImageGroup* group;
        int index;
    };
    const Case cases[] = {
        {"no group at all", nullptr, 0},
        {"no file for the entry", &empty, 2},
        {"an image without data", &withPathOnly, 2},
    };
    for (const Case& c : cases)
    {
        for (bool swapped : {false, true})
        {
            ConsoleCapture console;
            // Both buffers hold count 2, offset 0 and the int 9, once in each byte order.
            Bytes bytes = swapped ? MakeBytes({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9})
                                  : MakeBytes({2, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0});
            dynamic_array<uint16_t> values;
            // One old element, so an empty array at the end shows that it was cleared.
            values.push_back(5);
            int after = 0;
            const auto routine = [&](auto& t)
            {
                t.GetCachedReader().SetResourceImageGroup(c.group);
                t.GetCachedReader().SetActiveResourceImage(c.index);
                t.Transfer(values, "m_Values");
                t.Transfer(after, "m_After");
            };
            const size_t end = swapped ? ReadWith<SwappedStreamReadTransfer>(bytes, routine)
                                       : ReadWith<StreamReadTransfer>(bytes, routine);
            // The end is 12 and not size_t(-1), unlike a count that exceeds the data. Were the
            // pair left unread, after would hold its count, 2, and not 9.
            EXPECT_EQ(end, bytes.size()) << c.what << swapped;
            EXPECT_EQ(values.size(), 0u) << c.what << swapped;
            EXPECT_EQ(after, 9) << c.what << swapped;
            // Exactly one message is expected for each read, whichever of the three reasons
            // applies.
            EXPECT_EQ(console.CountOf("Resource image for 'MemoryStream' couldn't be loaded!"), 1u)
                << c.what << swapped;
        }
    }
}

TEST(StreamTransfer, ArraysTakeTheTransfersLabelWhenTheyOwnNoMemory)
{
    Bytes bytes = MakeBytes({1, 0, 0, 0, 5, 0, 0, 0});
    MemoryCacheReader source(bytes);
    // The label differs from the one the other tests pass, so that finding it on the array is no
    // accident.
    StreamReadTransfer transfer(0, kMemAnimation);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    // The array is empty and owns no memory yet, which is the condition for taking over the
    // transfer's label.
    dynamic_array<int> values;
    transfer.Transfer(values, "m_Values");
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(values.label(), kMemAnimation);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 5);
}

TEST(StreamTransfer, ResourceImageModeReadsOneArrayFromTheImage)
{
    ScopedFileSystem fileSystem;
    Bytes image = MakeBytes({0, 0, 0, 0, 10, 0, 20, 0, 30, 0});
    TemporaryFile file(image);
    ResourceImage loaded(file.Path().c_str(), false);
    ASSERT_EQ(loaded.GetSize(), image.size());
    ResourceImageGroup group;
    group.images[0] = &loaded;

    // Count 3 at image offset 4, then an ordinary array of one element.
    Bytes bytes = MakeBytes({3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0});
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    // A reference, so the settings below reach the transfer's own reader and not a copy.
    BlockCachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(source, 0, bytes.size());
    reader.SetResourceImageGroup(&group);
    // The selection holds for the next array only. If it stayed on, the second array's 1 and 9
    // would be taken as a count and an offset, not as one element with the value 9.
    reader.SetActiveResourceImage(0);
    dynamic_array<uint16_t> fromImage;
    dynamic_array<int> inline_;
    transfer.Transfer(fromImage, "m_Image");
    transfer.Transfer(inline_, "m_Inline");
    EXPECT_EQ(reader.EndRead(), bytes.size());
    // The values start at image offset 4, past four zero bytes, and each takes two bytes: 10, 20
    // and 30.
    ASSERT_EQ(fromImage.size(), 3u);
    EXPECT_EQ(fromImage[0], 10);
    EXPECT_EQ(fromImage[2], 30);
    ASSERT_EQ(inline_.size(), 1u);
    EXPECT_EQ(inline_[0], 9);

    // An image that cannot supply the range: logged, the array stays empty.
    ConsoleCapture console;
    // Three 16-bit values from offset 8 would end at 14, but the image has 10 bytes. Nothing is
    // taken from it, not even the one value that would fit.
    Bytes pastImage = MakeBytes({3, 0, 0, 0, 8, 0, 0, 0});
    MemoryCacheReader pastSource(pastImage);
    StreamReadTransfer again(0, kMemDefault);
    again.GetCachedReader().InitRead(pastSource, 0, pastImage.size());
    again.GetCachedReader().SetResourceImageGroup(&group);
    again.GetCachedReader().SetActiveResourceImage(0);
    dynamic_array<uint16_t> missing;
    missing.push_back(1);
    again.Transfer(missing, "m_Image");
    again.GetCachedReader().EndRead();
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_EQ(console.CountOf("Resource image for 'MemoryStream' couldn't be loaded!"), 1u);
}

// An empty routine writes nothing, yet its tree still has the root node with the type's name and a
// size of 0.
TEST(StreamTransfer, RoutineWithoutFieldsTouchesNoBytes)
{
    Nothing nothing;
    EXPECT_EQ(WriteObject(nothing).size(), 0u);
    TypeTree tree;
    GenerateTree(nothing, tree);
    EXPECT_EQ(tree.NodeCount(), 1u);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "Nothing");
    EXPECT_EQ(tree.Root().GetNode()->m_ByteSize, 0);
}

TEST(StreamTransfer, StoredBoolBytesOtherThanZeroReadAsTrue)
{
    for (unsigned char stored : {0x00, 0x01, 0x02, 0xFF})
    {
        Bytes bytes(4, 0);
        bytes[0] = stored;
        // Starts as the opposite of the expected result, true for a stored 0 and false otherwise,
        // so the read has to change it.
        bool value = !stored;
        // One of the four bytes is used, so the check is only that the read did not fail, not
        // where it ended.
        EXPECT_NE(ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& t) { t.TransferBasicData(value); }),
                  size_t(-1));
        // Compare through a byte: an invalid bool could compare equal to both.
        unsigned char seen;
        std::memcpy(&seen, &value, 1);
        EXPECT_EQ(seen, stored != 0 ? 1 : 0) << int(stored);
    }
}

// The array read must give the same strings and end position as calls for one string at a time,
// whatever the target strings held before.
TEST(StreamTransfer, StringArraysReadAsTheirElementsDo)
{
    // Lengths 0 to 40 over many 256-byte blocks, so strings start, end and
    // align on every side of a block edge.
    std::vector<EngineString> written;
    // 7 and 41 share no factor, so 41 strings in a row have all the lengths from 0 to 40. The
    // changing letter shows text that ends up in the wrong string.
    for (int i = 0; i < 300; ++i)
        written.push_back(EngineString(size_t(i * 7 % 41), char('a' + i % 26)));
    Bytes bytes = WriteWith(
        [&](StreamWriteTransfer& t)
        {
            t.Transfer(written, "m_Labels");
            // The value behind the array shows whether the position is right after the last
            // string's padding.
            int tail = 0x0BADF00D;
            t.Transfer(tail, "m_Tail");
        });

    // One string at a time through the string routine gives the reference,
    // for the writer and the reader.
    Bytes oneByOne = WriteWith(
        [&](StreamWriteTransfer& t)
        {
            uint32_t count = uint32_t(written.size());
            t.Transfer(count, "size");
            for (EngineString& text : written)
                t.Transfer(text, "data");
            int tail = 0x0BADF00D;
            t.Transfer(tail, "m_Tail");
        });
    EXPECT_EQ(HexOf(bytes), HexOf(oneByOne));
    std::vector<EngineString> single;
    int singleTail = 0;
    ASSERT_EQ(ReadWith<StreamReadTransfer>(bytes,
                                           [&](StreamReadTransfer& t)
                                           {
                                               uint32_t count = 0;
                                               t.Transfer(count, "size");
                                               // The count is read by hand here, so the vector has
                                               // to be sized before the loop fills its elements.
                                               single.resize(count);
                                               for (EngineString& text : single)
                                                   t.Transfer(text, "data");
                                               t.Transfer(singleTail, "m_Tail");
                                           }),
              bytes.size());
    EXPECT_EQ(single, written);
    EXPECT_EQ(singleTail, 0x0BADF00D);

    // Into empty strings and into strings of other lengths.
    for (const char* stale : {"", "a stale text longer than most of the new ones"})
    {
        // Five old strings against 300 stored ones: the read has to overwrite existing strings,
        // both longer and shorter, and also add new ones.
        std::vector<EngineString> read(5, EngineString(stale));
        int tail = 0;
        EXPECT_EQ(ReadWith<StreamReadTransfer>(bytes,
                                               [&](StreamReadTransfer& t)
                                               {
                                                   t.Transfer(read, "m_Labels");
                                                   t.Transfer(tail, "m_Tail");
                                               }),
                  bytes.size());
        EXPECT_EQ(read, written);
        EXPECT_EQ(tail, 0x0BADF00D);
    }

    // Cut inside a string: the read fails, nothing runs past the data.
    ConsoleCapture console;
    Bytes cut;
    // The count of 300 at the front stays intact while about half of the text is missing, so the
    // shortage is met only while the strings are being read.
    cut.assign(bytes.data(), bytes.data() + bytes.size() / 2 + 1);
    std::vector<EngineString> partial;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(cut, [&](StreamReadTransfer& t) { t.Transfer(partial, "m_Labels"); }),
              size_t(-1));
    EXPECT_GE(console.CountOf(kCorrupted), 1u);
}

TEST(StreamTransfer, StringArraysReadAcrossBlockEdgesAndUnalignedBlocks)
{
    // The memory reader hands out one block, so block edges come from a
    // block list: every other block starts one byte past a multiple of 4,
    // and the string loop meets aligned and unaligned block memory alike.
    std::vector<EngineString> written;
    for (int i = 0; i < 300; ++i)
        written.push_back(EngineString(size_t(i * 7 % 41), char('a' + i % 26)));
    Bytes bytes = WriteWith(
        [&](StreamWriteTransfer& t)
        {
            // One byte without an Align puts the array's count at 1 to 5, off the multiples of
            // four.
            bool flag = true;
            t.Transfer(flag, "m_Flag");
            t.Transfer(written, "m_Labels");
            int tail = 0x0BADF00D;
            t.Transfer(tail, "m_Tail");
        });
    // The smaller size gives four times as many edges for the same data, so more strings are split
    // between blocks.
    for (size_t blockSize : {size_t(64), size_t(256)})
    {
        // Rounds up so that a partly filled last block is counted: 130 bytes in blocks of 64 give
        // (130 + 63) / 64 = 3.
        const size_t blockCount = (bytes.size() + blockSize - 1) / blockSize;
        // The 8 spare bytes leave room for the shift by one and keep the block starts a multiple
        // of four apart. The vector must not be resized later, since blocks holds pointers into
        // it.
        std::vector<uint8_t> storage((blockSize + 8) * blockCount);
        std::vector<uint8_t*> blocks;
        for (size_t i = 0; i < blockCount; ++i)
        {
            uint8_t* block = storage.data() + i * (blockSize + 8) + (i % 2);
            // The last block takes only what is left; a full copy would read past the end of
            // bytes.
            std::memcpy(block, bytes.data() + i * blockSize, std::min(blockSize, bytes.size() - i * blockSize));
            blocks.push_back(block);
        }
        for (const char* stale : {"", "a stale text longer than most of the new ones"})
        {
            // The size passed here must equal the stride used for the copies above, or the reader
            // would look for a position in the wrong block.
            MemoryCacherReadBlocks source(blocks.data(), bytes.size(), blockSize);
            StreamReadTransfer transfer(0);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            bool flag = false;
            std::vector<EngineString> read(5, EngineString(stale));
            int tail = 0;
            transfer.Transfer(flag, "m_Flag");
            transfer.Transfer(read, "m_Labels");
            transfer.Transfer(tail, "m_Tail");
            // Together with the flag below, this shows that the whole buffer was consumed without
            // a failure on any kind of block edge.
            EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size()) << blockSize;
            EXPECT_FALSE(transfer.DidReadFail());
            EXPECT_TRUE(flag);
            EXPECT_EQ(read, written) << blockSize;
            EXPECT_EQ(tail, 0x0BADF00D);
        }
    }
}
