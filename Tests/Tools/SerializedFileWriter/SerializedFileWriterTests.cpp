/*
 * Builds small object files in memory from a game object and its transform, then reopens them with
 * SerializedFileView to check what was stored. The fixture's tests share one pattern: make
 * objects, give them local IDs with AddObject, call Write, then inspect the bytes or the view.
 * Refusals are covered as well as good output: bad IDs fail in AddObject, while an unusable format
 * or a missing type hash fails in Write. The last test runs the command-line writer as a separate
 * process and opens the file it leaves.
 */
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/ObjectBuffers.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
// Brings the object model up and down around each test, so objects made in one test are not
// carried into the next.
class SerializedFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel(); }
    void TearDown() override
    {
        // File references are dropped first, while the object model is still up.
        GetPersistentManager()->ForgetFileReferences();
        TearDownObjectModel();
    }

    // The Transform is part of the contract: tests dereference GetTransform() unchecked, and the
    // stream data test expects a component count of exactly one.
    GameObject* NewGameObject(const char* name)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        gameObject->SetName(name);
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        return gameObject;
    }
};

TEST_F(SerializedFileWriterTest, RefusesWhatTheFormatCannotHold)
{
    GameObject* gameObject = NewGameObject("a");
    // The settings and AddObject raise no error the test looks at; the refusal is expected from
    // Write.
    for (int version : {8, 16})
    {
        SerializedFileWriterSettings settings;
        settings.formatVersion = version;
        SerializedFileWriter writer(settings);
        writer.AddObject(*gameObject, 1);
        dynamic_array<uint8_t> bytes;
        EXPECT_FALSE(writer.Write(bytes)) << version;
    }
    SerializedFileWriter writer;
    // Local ID 0 is refused, and the refused call must leave nothing behind: the next line adds
    // the same object under ID 2 and succeeds.
    EXPECT_FALSE(writer.AddObject(*gameObject, 0));
    EXPECT_TRUE(writer.AddObject(*gameObject, 2));
    EXPECT_FALSE(writer.AddObject(*gameObject, 3)) << "an object once";
    EXPECT_FALSE(writer.AddObject(*NewGameObject("b"), 2)) << "a local ID once";

    // 32-bit local IDs below format 14.
    SerializedFileWriterSettings narrow;
    narrow.formatVersion = 13;
    SerializedFileWriter wide(narrow);
    // 1 << 40 is 1099511627776, far beyond 32 bits. The cast makes the shift 64-bit, as shifting a
    // plain int that far is undefined. The ID is turned down by Write.
    wide.AddObject(*gameObject, int64_t(1) << 40);
    dynamic_array<uint8_t> bytes;
    EXPECT_FALSE(wide.Write(bytes));
}

TEST_F(SerializedFileWriterTest, WritesAscendingWithReferencesAsFileAndPathIDs)
{
    GameObject* gameObject = NewGameObject("hero");
    Object* transform = gameObject->GetTransform();
    SerializedFileWriter writer;
    // Added out of order; written by local ID.
    writer.AddObject(*transform, 20);
    writer.AddObject(*gameObject, 10);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(bytes));
    EXPECT_LT(writer.GetEntryOffset(10), writer.GetEntryOffset(20));
    EXPECT_LT(writer.GetDataStart(10), writer.GetDataStart(20));
    EXPECT_EQ(writer.GetDataStart(10) % 8, 0u);

    // The view is reference counted, so it is made with new and let go through ReleaseReference
    // rather than delete.
    SerializedFileView* view = new SerializedFileView;
    ASSERT_EQ(view->OpenForReadingFromMemory(bytes.data(), bytes.size(), 0), 0);
    ASSERT_EQ(view->GetObjects().size(), 2u);
    EXPECT_EQ(view->GetObjects()[0].localID, 10);
    EXPECT_EQ(view->GetObjects()[0].classID, kClassIDGameObject);
    // The transform's game-object link is stored as (0, 10).
    const SerializedObjectEntry& entry = view->GetObjects()[1];
    const TypeTree* tree = view->GetStoredTypes().at(kClassIDTransform).tree.get();
    ASSERT_NE(tree, nullptr);
    const TypeTreeIterator link = FindFieldByPath(tree->Root(), "m_GameObject");
    ASSERT_FALSE(link.IsNull());
    // Index 0 is the root, so index 1 is its first child. This is what lets the reads below start
    // at the entry's dataStart with no offset.
    EXPECT_EQ(link.GetIndex(), 1u) << "the link is the first field";
    int32_t fileID;
    int64_t pathID;
    // The link takes 12 bytes: a 4-byte file ID, then an 8-byte path ID with no padding between.
    // memcpy is used because the path ID, 4 bytes in, need not be aligned for an int64_t.
    std::memcpy(&fileID, bytes.data() + entry.dataStart, 4);
    std::memcpy(&pathID, bytes.data() + entry.dataStart + 4, 8);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 10);
    view->ReleaseReference();
}

TEST_F(SerializedFileWriterTest, StoresEachTypesHashFromTheTableOrZeroWithoutOne)
{
    GameObject* gameObject = NewGameObject("hashed");
    // Writes both objects and returns the stored hashes by class ID. When Write refuses, the map
    // is empty and *written is false, so callers check the flag before using at(), which throws on
    // a missing key.
    auto storedHashes = [&](const SerializedFileWriterSettings& settings, bool* written)
    {
        SerializedFileWriter writer(settings);
        writer.AddObject(*gameObject, 1);
        writer.AddObject(*gameObject->GetTransform(), 2);
        dynamic_array<uint8_t> bytes;
        *written = writer.Write(bytes);
        std::map<int, Hash128> hashes;
        if (!*written)
            return hashes;
        SerializedFileView* view = new SerializedFileView;
        // An EXPECT, because a gtest ASSERT returns without a value and would not compile in a
        // lambda that returns a map.
        EXPECT_EQ(view->OpenForReadingFromMemory(bytes.data(), bytes.size(), 0), 0);
        for (const auto& [key, stored] : view->GetStoredTypes())
            std::memcpy(hashes[key].hashData.bytes, stored.typeHash, 16);
        view->ReleaseReference();
        return hashes;
    };

    SerializedTypeHashes table;
    AddStoredTypeHash(*gameObject, nullptr, table);
    AddStoredTypeHash(*gameObject->GetTransform(), nullptr, table);
    ASSERT_EQ(table.classes.size(), 2u);
    // The hash is the stored tree's: another class's tree hashes otherwise.
    EXPECT_NE(table.classes.at(kClassIDGameObject), table.classes.at(kClassIDTransform));
    EXPECT_NE(table.classes.at(kClassIDGameObject), Hash128());

    // Hashes must be stored the same way whether or not the file carries its type trees.
    for (bool typeTrees : {true, false})
    {
        SerializedFileWriterSettings settings;
        settings.typeTrees = typeTrees;
        bool written = false;
        // No table is set yet, so the write succeeds with zero hashes.
        const auto zero = storedHashes(settings, &written);
        ASSERT_TRUE(written);
        EXPECT_EQ(zero.at(kClassIDGameObject), Hash128());
        EXPECT_EQ(zero.at(kClassIDTransform), Hash128());

        // The settings hold only a pointer, so the table has to outlive the write.
        settings.typeHashes = &table;
        const auto hashed = storedHashes(settings, &written);
        ASSERT_TRUE(written);
        EXPECT_EQ(hashed.at(kClassIDGameObject), table.classes.at(kClassIDGameObject));
        EXPECT_EQ(hashed.at(kClassIDTransform), table.classes.at(kClassIDTransform));
    }

    // A class the table does not know is not written with a made-up hash.
    SerializedTypeHashes partial;
    // Only the game object's class is entered. The transform's is not, and that one gap must make
    // the whole write fail.
    AddStoredTypeHash(*gameObject, nullptr, partial);
    SerializedFileWriterSettings settings;
    settings.typeHashes = &partial;
    // Starts as true so that the false expected below can only have come from the writer.
    bool written = true;
    storedHashes(settings, &written);
    EXPECT_FALSE(written);
}

TEST_F(SerializedFileWriterTest, SwapsStreamDataByItsTree)
{
    GameObject* gameObject = NewGameObject("swap me");
    TypeTree tree;
    // The tree and the data are both made with flags 0, so the tree describes the very layout that
    // is swapped.
    GenerateTypeTree(*gameObject, tree, 0);
    dynamic_array<uint8_t> bytes;
    WriteObjectToBuffer(*gameObject, bytes, 0);
    // The swap works in place, so a copy keeps the original bytes for comparison.
    dynamic_array<uint8_t> swapped = bytes;
    ASSERT_TRUE(SwapStreamDataBytes(tree, swapped.data(), swapped.size()));
    // The component count (one transform) leads, now big-endian; the
    // name's characters stay as they are.
    EXPECT_EQ(swapped[3], 1);
    // The count of 1 goes from 01 00 00 00 to 00 00 00 01.
    EXPECT_EQ(swapped[0], 0);
    EXPECT_EQ(bytes[0], 1);
    // Built with an explicit length, as the zero bytes in the data would otherwise end the string
    // early.
    const std::string text(reinterpret_cast<const char*>(swapped.data()), swapped.size());
    EXPECT_NE(text.find("swap me"), std::string::npos);
    // Data shorter than the tree says is refused.
    EXPECT_FALSE(SwapStreamDataBytes(tree, swapped.data(), 6));
}

// A plain TEST without the fixture: the objects are made in the command's own process, and the
// view opens the file here without the object model being brought up.
TEST(SerializedFileWriterCommand, WritesAFileThatOpens)
{
    // A writable array, because mkstemp replaces the X's in place with the name it chose. The file
    // is created empty and its descriptor closed, since the command is given the path.
    char pattern[] = "/tmp/orvex-writer-XXXXXX";
    const int descriptor = ::mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    const std::string command = std::string(ORVEX_SERIALIZED_FILE_WRITER_COMMAND) + " --format 11 --big-endian " +
                                pattern + " GameObject Transform";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(pattern, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(pattern);
    ASSERT_GT(bytes.size(), 20u);
    SerializedFileView* view = new SerializedFileView;
    EXPECT_EQ(view->OpenForReadingFromMemory(bytes.data(), bytes.size(), 0), 0);
    EXPECT_EQ(view->GetFormatVersion(), 11);
    // The byte order is found by the view itself; the open call is told nothing of it.
    EXPECT_TRUE(view->IsBigEndian());
    EXPECT_EQ(view->GetObjects().size(), 2u);
    view->ReleaseReference();

    // An unknown class name must give a non-zero exit status. The error text is sent to /dev/null
    // to keep it out of the test log.
    const std::string unknown =
        std::string(ORVEX_SERIALIZED_FILE_WRITER_COMMAND) + " /tmp/never NoSuchClass 2>/dev/null";
    EXPECT_NE(std::system(unknown.c_str()), 0);
}
} // namespace
