/*
 * Tests the serialized file format from both ends: objects go through the project's writer into
 * bytes, and a view opens those bytes and reads the objects back. Many tests change a few bytes in
 * between, at offsets counted from the file start or from an object's entry as reported by
 * GetEntryOffset, and expect an exact result code or console message. The rest vary the format
 * version, byte order and type trees, or exercise the type tree and object buffer helpers
 * directly. The transfer bodies at the top fix the order of the stored fields, so the sizes and
 * offsets in the tests depend on them.
 */
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/SwapEndianBytes.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Tests/Runtime/Serialization/SerializedFileTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <unistd.h>

namespace serializedtest
{
// The base class goes first, as in the other transfer bodies here. It adds no bytes for these
// objects, so the data is just the three floats, 12 bytes.
template <class TransferFunction> void FloatTriple::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_A);
    TRANSFER(m_B);
    TRANSFER(m_C);
}

template <class TransferFunction> void FloatQuad::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_A);
    TRANSFER(m_B);
    TRANSFER(m_C);
    // Comes after the three shared fields, so a triple and a quad begin with the same 12 bytes.
    TRANSFER(m_D);
}

template <class TransferFunction> void ScriptedThing::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Enabled);
    // The flag is a single byte, so the stream is aligned before the int that follows. The fields
    // in front of m_Script have a fixed size, which is what the script recovery for old formats
    // needs.
    transfer.Align();
    TRANSFER(m_Order);
    TRANSFER(m_Script);
}

template <class TransferFunction> void NamedScriptedThing::Transfer(TransferFunction& transfer)
{
    // The base class writes the name, whose length varies, so m_Script has no constant offset in
    // this class.
    Super::Transfer(transfer);
    TRANSFER(m_Script);
}

template <class TransferFunction> void RichAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Flag);
    // Both the bool and the short are narrower than the field after them, so each is followed by
    // an alignment step.
    transfer.Align();
    TRANSFER(m_Small);
    transfer.Align();
    TRANSFER(m_Count);
    TRANSFER(m_Precise);
    TRANSFER(m_Big);
    TRANSFER(m_Text);
    TRANSFER(m_Where);
    TRANSFER(m_Numbers);
    TRANSFER(m_Words);
    TRANSFER(m_Path);
    TRANSFER(m_Other);
}
} // namespace serializedtest

// These stand below the template bodies, because a template can only be instantiated where its
// definition is visible.
ORVEX_IMPLEMENT_TRANSFER(serializedtest::FloatTriple)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::FloatQuad)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::ScriptedThing)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::NamedScriptedThing)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::RichAsset)

namespace serializedtest
{
namespace
{
using SerializedFile = SerializedFileTest;

// The smallest file of the format: little-endian, version 15, no trees,
// one FloatTriple at local ID 1.
std::vector<uint8_t> SmallFile(SerializedFileWriterSettings settings = {}, uint32_t* entryOffset = nullptr)
{
    // The default version string is accepted by the reader and takes four bytes with its
    // terminator. Several tests use fixed offsets behind it, and a longer string would move them.
    if (settings.engineVersion.empty())
        settings.engineVersion = "x\n2";
    // Overrides the caller's setting, so the file has no trees whatever is passed in.
    settings.typeTrees = false;
    SerializedFileWriter writer(settings);
    FloatTriple* triple = NewTriple(0.02f, 0.33333334f, 1.0f);
    writer.AddObject(*triple, 1);
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(writer.Write(bytes));
    // The offset counts from the file start and is known only after Write() has laid out the
    // metadata.
    if (entryOffset != nullptr)
        *entryOffset = writer.GetEntryOffset(1);
    return ToVector(bytes);
}

TEST_F(SerializedFile, SmallestFileHasItsExactLayoutAndReadsBack)
{
    uint32_t entryOffset = 0;
    const std::vector<uint8_t> bytes = SmallFile({}, &entryOffset);
    // The data begins at 96 and holds one triple of 12 bytes, so the file ends at 108.
    ASSERT_EQ(bytes.size(), 108u);
    // Metadata position 37 (file 57) pads three bytes before the local ID.
    EXPECT_EQ(entryOffset, 60u);
    EXPECT_EQ(bytes[57], 0);
    EXPECT_EQ(bytes[58], 0);
    EXPECT_EQ(bytes[59], 0);
    // The local ID 1 in little-endian order: its lowest byte comes first, right after the padding.
    EXPECT_EQ(bytes[60], 1);
    // The header is big-endian; the data starts at 96.
    EXPECT_EQ(bytes[11], 15);
    EXPECT_EQ(bytes[15], 96);

    OpenedFile file(bytes);
    ASSERT_EQ(file.result, 0);
    EXPECT_EQ(file.view->LastLocalID(), 1);
    EXPECT_TRUE(file.view->HasObject(1));
    EXPECT_FALSE(file.view->HasObject(2));
    EXPECT_EQ(file.view->ClassIDOfObject(1), FloatTriple::kClassID);
    FloatTriple* read = NewObject<FloatTriple>();
    const SerializedReadResult result = file.view->ReadObjectData(1, true, true, *read);
    // Without stored trees there is nothing to compare the class with, so the bytes are read
    // straight into the object and no tree is returned.
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(result.storedTree, nullptr);
    EXPECT_EQ(read->m_A, 0.02f);
    EXPECT_EQ(read->m_B, 0.33333334f);
    EXPECT_EQ(read->m_C, 1.0f);
    EXPECT_TRUE(read->IsPersistent());

    // Cut to 19 bytes, or an entry one byte longer than the file allows.
    EXPECT_EQ(OpenResult(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 19)), -1);
    std::vector<uint8_t> longer = bytes;
    // The entry keeps the object's size 12 bytes after its start. With 13 the object would end at
    // 96 + 13 = 109, one past the 108 bytes of the file.
    PutLittleEndian<uint32_t>(longer, entryOffset + 12, 13);
    EXPECT_EQ(OpenResult(longer), -1);
    // Ending exactly at the file size is accepted.
    std::vector<uint8_t> exact = bytes;
    PutLittleEndian<uint32_t>(exact, entryOffset + 12, 12);
    EXPECT_EQ(OpenResult(exact), 0);
}

TEST_F(SerializedFile, HeaderChecksGiveTheirResults)
{
    const std::vector<uint8_t> bytes = SmallFile();
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        int expected;
    };
    // Offsets 0, 4 and 8 hold the metadata size, the file size and the format version. A format
    // that is too new gives 1, unlike the -1 of a damaged file, so a caller can tell the two
    // apart. A metadata size of 100 fails because with the 20 header bytes it would reach 120,
    // past the end at 108.
    const Case cases[] = {
        {"metadata size 0xFFFFFFFF", 0, 0xFFFFFFFFu, -1},
        {"format 1", 8, 1, -1},
        {"format 16", 8, 16, 1},
        {"format 15", 8, 15, 0},
        {"file size beyond the end", 4, 109, -1},
        {"metadata beyond the file", 0, 100, -1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> damaged = bytes;
        // The header is big-endian even when the rest of the file is not, hence this helper and
        // not the little-endian one.
        PutBigEndian(damaged, c.offset, c.value);
        EXPECT_EQ(OpenResult(damaged), c.expected) << c.what;
    }
    std::vector<uint8_t> endianness = bytes;
    // Byte 16 of the header gives the byte order, and 2 is not accepted as a value for it.
    endianness[16] = 2;
    EXPECT_EQ(OpenResult(endianness), -1);

    // Format 9: a file size below the data offset.
    SerializedFileWriterSettings nine;
    nine.formatVersion = 9;
    std::vector<uint8_t> old = SmallFile(nine);
    // The untouched file is opened first, so the refusal below is due to the changed size and not
    // to the old format.
    EXPECT_EQ(OpenResult(old), 0);
    PutBigEndian(old, 4, 40);
    EXPECT_EQ(OpenResult(old), -1);
}

TEST_F(SerializedFile, OpensFromDiskWithinAByteRange)
{
    ScopedFileSystem fileSystem;
    const std::vector<uint8_t> bytes = SmallFile();
    // Eight bytes in front: the file starts at a read offset.
    ::Bytes padded(8 + bytes.size(), 0xEE);
    std::memcpy(padded.data() + 8, bytes.data(), bytes.size());
    TemporaryFile file(padded);
    const char* path = file.Path().c_str();

    SerializedFileView* view = new SerializedFileView;
    // The last two arguments are the start and length of the range. Here it starts behind the
    // padding, and -1 lets it run to the end of the file.
    EXPECT_EQ(view->OpenForReading(path, nullptr, kSerializedFileBlockSize, 2, 0, 8, -1), 0);
    FloatTriple* read = NewObject<FloatTriple>();
    view->ReadObjectData(1, true, true, *read);
    EXPECT_EQ(read->m_B, 0.33333334f);
    view->ReleaseReference();

    SerializedFileView* shortRange = new SerializedFileView;
    // 19 bytes are one short of the 20-byte header.
    EXPECT_EQ(shortRange->OpenForReading(path, nullptr, kSerializedFileBlockSize, 2, 0, 0, 19), -1);
    shortRange->ReleaseReference();
    SerializedFileView* cut = new SerializedFileView;
    // The start is right, but 100 bytes cut off the last 8 of the 108, so the file size in the
    // header no longer fits the range.
    EXPECT_EQ(cut->OpenForReading(path, nullptr, kSerializedFileBlockSize, 2, 0, 8, 100), -1);
    cut->ReleaseReference();
    SerializedFileView* missing = new SerializedFileView;
    EXPECT_EQ(missing->OpenForReading("/nonexistent/orvex/file", nullptr, kSerializedFileBlockSize, 2, 0, 0, -1), -1);
    missing->ReleaseReference();
}

TEST_F(SerializedFile, BuildTargetAndEngineVersionAreChecked)
{
    {
        // Build target 13, and stored types that would not read at all.
        SerializedFileWriterSettings settings;
        settings.buildTarget = 13;
        std::vector<uint8_t> bytes = SmallFile(settings);
        // The header ends at 20, the version string fills 20 to 23, the build target 24 to 27 and
        // the tree flag 28, so the number of stored types sits at 29.
        PutLittleEndian<int32_t>(bytes, 29, 0x7FFFFFFF);
        ConsoleCapture console;
        EXPECT_EQ(OpenResult(bytes), -1);
        EXPECT_EQ(console.CountOf("The file can not be loaded because it was created for another build target that "
                                  "is not compatible with this platform.\nPlease make sure to build AssetBundles "
                                  "using the build target platform that it is used by.\nFile's Build target is: 13\n"),
                  1u);
        // A single message shows that the build target is checked before the types are read, since
        // the impossible type count is never reported.
        EXPECT_EQ(console.Entries().size(), 1u);
    }
    struct Case
    {
        std::string version;
        int expected;
    };
    // The text before the newline does not count: "x" and nothing at all both pass. What follows
    // has to match exactly, so one trailing space is enough for a refusal.
    const Case cases[] = {{"x\n2", 0}, {"x\n2 ", -1}, {"other", -1}, {GetEngineVersionString(), 0}, {"\n2", 0}};
    for (const Case& c : cases)
    {
        SerializedFileWriterSettings settings;
        settings.engineVersion = c.version;
        // A new capture for each case, so the count of one below is about this version string
        // only.
        ConsoleCapture console;
        EXPECT_EQ(OpenResult(SmallFile(settings)), c.expected) << c.version;
        if (c.expected != 0)
        {
            EXPECT_EQ(console.CountOf("Invalid serialized file version. File: \"MemoryStream\". Expected version: " +
                                      std::string(GetEngineVersionString()) + ". Actual version: " + c.version + "."),
                      1u);
        }
    }

    // A file without objects is never checked; a built-in resources file
    // neither, and its objects get every hide flag.
    SerializedFileWriterSettings foreign;
    foreign.engineVersion = "foreign";
    foreign.typeTrees = false;
    SerializedFileWriter empty(foreign);
    dynamic_array<uint8_t> emptyBytes;
    // No object was added, so the file holds metadata alone, and its foreign version string does
    // not stop it from opening.
    ASSERT_TRUE(empty.Write(emptyBytes));
    EXPECT_EQ(OpenResult(ToVector(emptyBytes)), 0);

    // The same foreign version is refused without this option, as the table above shows for
    // "other".
    OpenedFile builtin(SmallFile(foreign), kOptionBuiltinResources);
    ASSERT_EQ(builtin.result, 0);
    FloatTriple* read = NewObject<FloatTriple>();
    builtin.view->ReadObjectData(1, true, true, *read);
    // 63 has the six lowest bits set.
    EXPECT_EQ(read->GetHideFlags(), 63);
}

TEST_F(SerializedFile, DamagedMetadataIsRefused)
{
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    settings.engineVersion = "x\n2";
    SerializedFileWriter writer(settings);
    // Local IDs 5 and 9 leave room for a smaller and an equal value in the second entry.
    writer.AddObject(*NewTriple(1, 2, 3), 5);
    writer.AddObject(*NewTriple(4, 5, 6), 9);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    const std::vector<uint8_t> bytes = ToVector(written);
    ASSERT_EQ(OpenResult(bytes), 0);
    const uint32_t second = writer.GetEntryOffset(9);

    std::vector<uint8_t> duplicate = bytes;
    // The local ID is the first field of an entry. Equal IDs (5, 5) and falling ones (5, 2) are
    // both refused, so the IDs of a file have to rise strictly.
    PutLittleEndian<int64_t>(duplicate, second, 5);
    EXPECT_EQ(OpenResult(duplicate), -1);
    std::vector<uint8_t> unsorted = bytes;
    PutLittleEndian<int64_t>(unsorted, second, 2);
    EXPECT_EQ(OpenResult(unsorted), -1);
    // Type-tree flag 2: not "has trees" while reading none.
    std::vector<uint8_t> flag = bytes;
    ASSERT_EQ(flag[28], 0);
    flag[28] = 2;
    EXPECT_EQ(OpenResult(flag), -1);
    // A script index past the (empty) script-reference table.
    std::vector<uint8_t> script = bytes;
    // The script index lies 22 bytes into an entry. Even index 0 is out of range when the table
    // has no entries.
    PutLittleEndian<int16_t>(script, second + 22, 0);
    EXPECT_EQ(OpenResult(script), -1);
    // Counts far beyond the block.
    std::vector<uint8_t> objects = bytes;
    // The object count takes four bytes and is followed by three bytes of padding, so it starts 7
    // bytes before the first entry.
    PutLittleEndian<int32_t>(objects, writer.GetEntryOffset(5) - 7, 0x10000000);
    EXPECT_EQ(OpenResult(objects), -1);
    std::vector<uint8_t> types = bytes;
    // The position of the type count depends on the four-byte version string chosen above. A
    // negative count has to be refused just like one that is too large.
    PutLittleEndian<int32_t>(types, 29, -1);
    EXPECT_EQ(OpenResult(types), -1);
    // Every cut of the file fails cleanly or still opens.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        // Each size from 0 to one byte short of the whole has to give -1. The header states the
        // full file size, so losing even the last byte is noticed.
        const int result = OpenResult(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(size)));
        EXPECT_EQ(result, -1) << size;
    }
}

TEST_F(SerializedFile, ClassIDsArePatched)
{
    SerializedFileWriterSettings settings;
    SerializedFileWriter writer(settings);
    const int external = writer.AddExternal(SerializedExternalReference{kDefaultResourcesPath, 0, {}});
    // The returned index is what AddObject takes below to tie a behaviour to its script. The two
    // script references share one external file and differ in the path ID.
    const int builtinScript = writer.AddScriptReference({external, kDefaultResourcesScriptPathID});
    const int otherScript = writer.AddScriptReference({external, 11999});
    // Each pair holds the class ID put into the file and the one the view should report. The last
    // pair maps to itself and shows that an ID outside the patch table is left alone.
    const int patched[][2] = {
        {245, 272}, {1012, 1011}, {241, 240}, {243, 273}, {FloatTriple::kClassID, FloatTriple::kClassID}};
    for (int i = 0; i < 5; ++i)
        writer.AddObject(*NewTriple(0, 0, 0), i + 1);
    writer.AddObject(*NewObject<ZelkorBehaviour>(), 10, builtinScript);
    writer.AddObject(*NewObject<ZelkorBehaviour>(), 11, otherScript);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    std::vector<uint8_t> bytes = ToVector(written);
    // The class ID lies 20 bytes into an entry and is two bytes wide. The objects are written as
    // triples first and relabelled here, so the writer never has to know these classes.
    for (int i = 0; i < 5; ++i)
        PutLittleEndian<int16_t>(bytes, writer.GetEntryOffset(i + 1) + 20, int16_t(patched[i][0]));

    OpenedFile file(bytes);
    ASSERT_EQ(file.result, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(file.view->ClassIDOfObject(i + 1), patched[i][1]) << patched[i][0];
    // A behaviour whose script is the built-in one is reported as class 218 and loses its script
    // reference. With another script it stays class 114 and keeps its path ID.
    const SerializedProduceInfo builtin = file.view->ProduceInfoOfObject(10);
    EXPECT_EQ(builtin.classID, 218);
    EXPECT_EQ(builtin.script.fileID, -1);
    const SerializedProduceInfo other = file.view->ProduceInfoOfObject(11);
    EXPECT_EQ(other.classID, 114);
    EXPECT_EQ(other.script.pathID, 11999);
    EXPECT_EQ(other.label, kMemBaseObject);
    // Local ID 12 was never added. The lookup answers with found set to false instead of failing.
    EXPECT_FALSE(file.view->ProduceInfoOfObject(12).found);
    dynamic_array<int64_t> registered;
    file.view->ListRegisteredLocalIDs(registered);
    // 272, 1011, 240, 273 and 218 are not classes of this test.
    ASSERT_EQ(registered.size(), 2u);
    // The triple that kept its class ID and the behaviour with the ordinary script are left, so
    // the list follows the patched IDs and not the stored ones.
    EXPECT_EQ(registered[0], 5);
    EXPECT_EQ(registered[1], 11);
}

TEST_F(SerializedFile, OldFormatsRecoverBehaviourScripts)
{
    SerializedFileWriterSettings settings;
    // In this format an entry keeps the class ID 16 bytes after its start, not 20 as in the newest
    // one, which explains the offsets used below.
    settings.formatVersion = 10;
    SerializedFileWriter writer(settings);
    FloatTriple* script = NewTriple(0, 0, 0);
    ScriptedThing* first = NewObject<ScriptedThing>();
    ScriptedThing* second = NewObject<ScriptedThing>();
    NamedScriptedThing* named = NewObject<NamedScriptedThing>();
    first->m_Script = PPtr<Object>(script);
    second->m_Script = PPtr<Object>(script);
    writer.AddObject(*script, 1);
    writer.AddObject(*first, 2);
    writer.AddObject(*second, 3);
    writer.AddObject(*named, 4);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    const std::vector<uint8_t> bytes = ToVector(written);
    // Opens before any change, so the failure at the end comes from relabelling the object with
    // the string.
    ASSERT_EQ(OpenResult(bytes), 0);

    // The two behaviours share one script reference, (0, 1).
    std::vector<uint8_t> behaviours = bytes;
    // The objects were written as ScriptedThing and are turned into behaviours by their class ID
    // alone. The reader then has to take the script from the object data, where m_Script lies at a
    // fixed offset.
    PutLittleEndian<int16_t>(behaviours, writer.GetEntryOffset(2) + 16, 114);
    PutLittleEndian<int16_t>(behaviours, writer.GetEntryOffset(3) + 16, 114);
    {
        OpenedFile file(behaviours);
        ASSERT_EQ(file.result, 0);
        // Both objects name the same script, so the second finds the entry made for the first and
        // no duplicate is added.
        ASSERT_EQ(file.view->GetScriptReferences().size(), 1u);
        EXPECT_EQ(file.view->ProduceInfoOfObject(2).script.pathID, 1);
        EXPECT_EQ(file.view->ProduceInfoOfObject(3).script.fileID, 0);
        EXPECT_EQ(file.view->ProduceInfoOfObject(3).script.pathID, 1);
    }
    // A string before "m_Script" has no fixed offset.
    std::vector<uint8_t> withString = bytes;
    PutLittleEndian<int16_t>(withString, writer.GetEntryOffset(4) + 16, 114);
    ConsoleCapture console;
    // The name makes the offset of m_Script vary from object to object. The whole file is refused,
    // not just this one object.
    EXPECT_EQ(OpenResult(withString), -1);
    EXPECT_EQ(console.CountOf("Script extraction failure"), 1u);
}

TEST_F(SerializedFile, SizeMismatchIsReportedForStreamReadsOnly)
{
    SerializedFileWriter writer;
    writer.AddObject(*NewTriple(1, 2, 3), 1);
    FloatQuad* quad = NewObject<FloatQuad>();
    quad->m_A = 7;
    quad->m_D = 9;
    writer.AddObject(*quad, 2);
    writer.AddObject(*NewTriple(4, 5, 6), 3);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    std::vector<uint8_t> bytes = ToVector(written);
    // Object 1 claims 16 bytes (its padding); object 2 is read as a triple.
    PutLittleEndian<uint32_t>(bytes, writer.GetEntryOffset(1) + 12, 16);
    // The stored tree still describes four floats while the class is now FloatTriple. The two
    // differ, which forces the converting read.
    PutLittleEndian<int16_t>(bytes, writer.GetEntryOffset(2) + 20, int16_t(FloatTriple::kClassID));

    OpenedFile file(bytes);
    ASSERT_EQ(file.result, 0);
    ConsoleCapture console;
    FloatTriple* one = NewObject<FloatTriple>();
    // Tree and class agree here, so the object is read straight from the stream, and the size is
    // compared afterwards.
    EXPECT_FALSE(file.view->ReadObjectData(1, true, true, *one).converted);
    EXPECT_EQ(console.CountOf("Mismatched serialization in the builtin class 'FloatTriple'. (Read 12 bytes but "
                              "expected 16 bytes)"),
              1u);
    // Converted: reset first, then the three stored fields by name.
    FloatTriple* two = NewObject<FloatTriple>();
    const SerializedReadResult converted = file.view->ReadObjectData(2, true, true, *two);
    EXPECT_TRUE(converted.converted);
    EXPECT_EQ(two->m_A, 7.0f);
    // Reset() had set this to -1, so 0 shows that the stored field was really read.
    EXPECT_EQ(two->m_B, 0.0f);
    // Still the one message from object 1. The converting read uses 12 of the 16 stored bytes and
    // does not complain.
    EXPECT_EQ(console.Entries().size(), 1u);
}

TEST_F(SerializedFile, BigEndianStreamReadReportsMismatchToo)
{
    SerializedFileWriterSettings settings;
    settings.bigEndian = true;
    SerializedFileWriter writer(settings);
    writer.AddObject(*NewTriple(1, 2, 3), 1);
    writer.AddObject(*NewTriple(4, 5, 6), 2);
    FloatQuad* quad = NewObject<FloatQuad>();
    quad->m_B = 0.75f;
    writer.AddObject(*quad, 3);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(writer.Write(written));
    std::vector<uint8_t> bytes = ToVector(written);
    uint32_t size = 16;
    // Swapped first and then stored in little-endian order, so the bytes come out big-endian: 16
    // becomes 0, 0, 0, 16. The entries follow the file's byte order, unlike the header, which is
    // always big-endian.
    SwapEndianBytes(size);
    PutLittleEndian<uint32_t>(bytes, writer.GetEntryOffset(1) + 12, size);
    int16_t classID = int16_t(FloatTriple::kClassID);
    // The same trick for two bytes: class ID 320 is stored as 1, 64.
    SwapEndianBytes(classID);
    PutLittleEndian<int16_t>(bytes, writer.GetEntryOffset(3) + 20, classID);
    OpenedFile file(bytes);
    ASSERT_EQ(file.result, 0);
    ConsoleCapture console;
    FloatTriple* one = NewObject<FloatTriple>();
    file.view->ReadObjectData(1, true, true, *one);
    // The mismatch is only reported. The fields have been read by then and keep their values.
    EXPECT_EQ(one->m_C, 3.0f);
    EXPECT_EQ(console.CountOf("Mismatched serialization in the builtin class 'FloatTriple'. (Read 12 bytes but "
                              "expected 16 bytes)"),
              1u);
    // The converting read swaps what it reads from a big-endian file.
    FloatTriple* three = NewObject<FloatTriple>();
    EXPECT_TRUE(file.view->ReadObjectData(3, true, true, *three).converted);
    EXPECT_EQ(three->m_B, 0.75f);
    EXPECT_EQ(console.Entries().size(), 1u);
}

// One writer table, one reader table: every format, both byte orders,
// with and without trees.
TEST_F(SerializedFile, WriterAndReaderAgreeOnEveryFormat)
{
    for (int version = kSerializedFileOldestWrittenFormat; version <= kSerializedFileNewestFormat; ++version)
    {
        for (bool bigEndian : {false, true})
        {
            for (bool trees : {true, false})
            {
                // Names the current combination in a failure message, which the loops would
                // otherwise hide.
                SCOPED_TRACE(testing::Message() << "format " << version << (bigEndian ? " big" : " little")
                                                << (trees ? " trees" : " no trees"));
                SerializedFileWriterSettings settings;
                settings.formatVersion = version;
                settings.bigEndian = bigEndian;
                settings.typeTrees = trees;
                SerializedFileWriter writer(settings);
                RichAsset* asset = NewObject<RichAsset>();
                asset->SetName("rich");
                asset->m_Flag = true;
                asset->m_Small = -5;
                asset->m_Count = 123456;
                asset->m_Precise = 0.1;
                // The eight bytes all differ, so a swap that is missing or has the wrong width
                // changes the value.
                asset->m_Big = 0x0102030405060708ull;
                asset->m_Text = "hello";
                asset->m_Where = {1.5f, -2.5f};
                asset->m_Numbers = {1, -2, 3};
                // The empty word in the middle checks that a length of zero does not upset the
                // reading of the word after it.
                asset->m_Words = {"a", "", "three"};
                asset->m_Path = {{1, 2}, {3, 4}};
                FloatTriple* triple = NewTriple(0.5f, 0.25f, 0.125f);
                // Refers to the object added below under local ID 7, so the reference stays within
                // the file.
                asset->m_Other = PPtr<Object>(triple);
                writer.AddObject(*asset, 3);
                writer.AddObject(*triple, 7);
                const int external =
                    writer.AddExternal(SerializedExternalReference{"sharedassets0.assets", 0, {1, 2, 3, 4}});
                dynamic_array<uint8_t> written;
                ASSERT_TRUE(writer.Write(written));
                // External files are numbered from 1.
                ASSERT_EQ(external, 1);

                OpenedFile file(ToVector(written));
                ASSERT_EQ(file.result, 0);
                EXPECT_EQ(file.view->IsBigEndian(), bigEndian);
                // The view keeps the flag as a number, hence the comparison with 1 and 0 instead
                // of a bool.
                EXPECT_EQ(file.view->GetTypeTreeFlag(), trees ? 1 : 0);
                ASSERT_EQ(file.view->GetExternalReferences().size(), 1u);
                EXPECT_EQ(file.view->GetExternalReferences()[0].path, "sharedassets0.assets");
                EXPECT_EQ(file.view->GetExternalReferences()[0].guid[3], 4u);
                RichAsset* read = NewObject<RichAsset>();
                const SerializedReadResult result = file.view->ReadObjectData(3, true, true, *read);
                // The class has not changed since writing, so even with stored trees the plain
                // stream read is enough.
                EXPECT_FALSE(result.converted);
                EXPECT_EQ(result.storedTree != nullptr, trees);
                EXPECT_STREQ(read->GetName(), "rich");
                EXPECT_TRUE(read->m_Flag);
                EXPECT_EQ(read->m_Small, -5);
                EXPECT_EQ(read->m_Count, 123456);
                EXPECT_EQ(read->m_Precise, 0.1);
                EXPECT_EQ(read->m_Big, 0x0102030405060708ull);
                EXPECT_EQ(read->m_Text, "hello");
                EXPECT_EQ(read->m_Where, (Point{1.5f, -2.5f}));
                ASSERT_EQ(read->m_Numbers.size(), 3u);
                EXPECT_EQ(read->m_Numbers[1], -2);
                EXPECT_EQ(read->m_Words, (std::vector<std::string>{"a", "", "three"}));
                EXPECT_EQ(read->m_Path.size(), 2u);
                // The reference comes back with the ID of the object it was written from.
                EXPECT_EQ(read->m_Other.GetInstanceID(), triple->GetInstanceID());
                FloatTriple* readTriple = NewObject<FloatTriple>();
                // The second object checks that its data offset is right behind a neighbour of
                // varying length.
                file.view->ReadObjectData(7, true, true, *readTriple);
                EXPECT_EQ(readTriple->m_C, 0.125f);
                if (trees)
                {
                    // The comparison was cached once: no conversion.
                    EXPECT_EQ(file.view->GetStoredTypes().at(RichAsset::kClassID).comparison, 0);
                }
            }
        }
    }
}

TEST_F(SerializedFile, RecursiveTreesAreBoundedInWidthAndDepth)
{
    // Writes a tree in the recursive form of format 11 and reads it back, returning whether the
    // reader accepts it. The end pointer gives the reader the exact limit of the bytes.
    const auto readBack = [](const TypeTree& tree)
    {
        dynamic_array<uint8_t, 1> bytes;
        WriteTypeTreeRecursive(tree, bytes, 11, false);
        TypeTree read;
        const uint8_t* cursor = bytes.data();
        return ReadTypeTreeRecursive(read, cursor, bytes.data() + bytes.size(), 11, false);
    };
    TypeTree wide;
    // One child more than the 5000 of the last tree, which is still accepted, so the two cases
    // together pin the limit on width.
    for (int i = 0; i < 5001; ++i)
        wide.AddChild(wide.Root());
    TypeTree deep;
    TypeTreeIterator node = deep.Root();
    // Each node becomes the parent of the next: 50 levels below the root with one child each, so
    // depth alone causes the refusal.
    for (int i = 0; i < 50; ++i)
        node = deep.AddChild(node);
    TypeTree fine;
    for (int i = 0; i < 5000; ++i)
        fine.AddChild(fine.Root());
    ConsoleCapture console;
    EXPECT_FALSE(readBack(wide));
    EXPECT_FALSE(readBack(deep));
    // One message for each of the two refused trees.
    EXPECT_EQ(console.CountOf("Fatal error while reading file. Header is invalid!"), 2u);
    EXPECT_TRUE(readBack(fine));
}

TEST_F(SerializedFile, BuffersCopyAndFindFields)
{
    FloatTriple* source = NewTriple(1, 2, 3);
    FloatTriple* destination = NewTriple(0, 0, 0);
    // Both objects have the same class, so one is written to a buffer and the other read from it.
    CopyObjectThroughBuffer(*source, *destination);
    EXPECT_EQ(destination->m_B, 2.0f);

    FloatQuad* other = NewObject<FloatQuad>();
    {
        ConsoleCapture console;
        CopyObjectThroughBuffer(*source, *other);
        EXPECT_EQ(console.CountOf("Source and Destination Types do not match"), 1u);
        // The types are compared before anything is copied. Otherwise the 1 in the source's m_A
        // would show up here, since both classes begin with the same field.
        EXPECT_EQ(other->m_A, 0.0f);
    }

    dynamic_array<uint8_t> buffer;
    WriteObjectToBuffer(*source, buffer, 0);
    EXPECT_EQ(buffer.size(), 12u);
    // Cuts off the last float. The first lies wholly within the remaining 8 bytes and still has to
    // arrive.
    buffer.resize(8);
    {
        ConsoleCapture console;
        FloatTriple* shortRead = NewObject<FloatTriple>();
        ReadObjectFromBuffer(*shortRead, buffer, 0);
        EXPECT_EQ(shortRead->m_A, 1.0f);
    }

    RichAsset* asset = NewObject<RichAsset>();
    TypeTree tree;
    GenerateTypeTree(*asset, tree, 0);
    // Each dot goes one level down the tree, so the result is the node of y inside the Point.
    const TypeTreeIterator found = FindFieldByPath(tree.Root(), "m_Where.y");
    ASSERT_FALSE(found.IsNull());
    EXPECT_STREQ(found.Name(), "y");
    // The elements of a container hang under a node called "Array", which a path can name like a
    // field.
    EXPECT_STREQ(FindFieldByPath(tree.Root(), "m_Numbers.Array").Name(), "Array");
    // A name has to match in full: "m_Numb" is only the start of "m_Numbers". A path that fails at
    // its last step, as below, gives a null node too.
    EXPECT_TRUE(FindFieldByPath(tree.Root(), "m_Numb").IsNull());
    EXPECT_TRUE(FindFieldByPath(tree.Root(), "m_Where.z").IsNull());

    InstanceIDSet ids;
    CollectReferencedIDs(*asset, ids);
    // The object counts itself among the collected IDs, even though m_Other was never set.
    EXPECT_EQ(ids.count(asset->GetInstanceID()), 1u);
}
} // namespace
} // namespace serializedtest
