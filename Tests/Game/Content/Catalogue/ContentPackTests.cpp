// Pack file entries answer the full or the reduced checksum and size for the
// device, and packs keep their id through their JSON form.
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::ContentFileEntry;
using Quenmoor::ContentPack;
using Quenmoor::ContentPackManifest;
using Quenmoor::GameRegistry;
using System::String;

// File entries carry a full and a reduced checksum and size, and the tests check which pair is
// answered, stored or updated. The answer depends on GameRegistry::uiManager and the simulated
// device, so the fixture clears the manager around each test and InstallUiManager adds one with
// known limits. Manifests hand their files out as ContentFileRecord pointers, which have to be
// cast with zelkor::As before the reduced values can be read. The other tests take packs through
// JSON and through a real file on disk.
class ContentPackTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameRegistry::uiManager = nullptr;
    }
    void TearDown() override
    {
        GameRegistry::uiManager = nullptr;
        GameTest::TearDown();
    }
    // A UI manager whose device check asks for 512 MB and a 600-pixel height.
    void InstallUiManager()
    {
        auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        ui->atlasRequirement->minMemory = 512;
        ui->atlasRequirement->checkHeight = true;
        ui->atlasRequirement->minHeight = 600;
        GameRegistry::uiManager = ui;
    }
    // Zero in a reduced field means that there is no reduced value for it.
    static ContentFileEntry* Entry(uint32_t crc, int64_t size, uint32_t reducedCrc, int64_t reducedSize)
    {
        auto* e = zelkor::New<ContentFileEntry>();
        e->crc = crc;
        e->size = size;
        e->reducedChecksum = reducedCrc;
        e->reducedSize = reducedSize;
        return e;
    }
};

TEST_F(ContentPackTest, EntriesAnswerFullOrReducedValuesForTheDevice)
{
    ContentFileEntry* none = Entry(11, 100, 0, 0);
    ContentFileEntry* both = Entry(11, 100, 22, 50);
    ContentFileEntry* sizeOnly = Entry(11, 100, 0, 50);

    // No UI manager: reduced wherever a reduced form exists.
    EXPECT_EQ(none->GetCrc(), 11u);
    EXPECT_EQ(both->GetCrc(), 22u);
    EXPECT_EQ(both->GetSize(), 50);
    // The fallback works field by field: without a reduced checksum this entry answers the full
    // 11, yet the size next to it is the reduced 50.
    EXPECT_EQ(sizeOnly->GetCrc(), 11u);
    EXPECT_EQ(sizeOnly->GetSize(), 50);

    InstallUiManager();
    // 256 lies below the required 512, so the device gets reduced values, just as without a
    // manager.
    gameworld::TheDevice().memory = 256;
    EXPECT_EQ(none->GetCrc(), 11u);
    EXPECT_EQ(both->GetCrc(), 22u);
    EXPECT_EQ(both->GetSize(), 50);

    // 2048 against 512 and 1080 against 600 meet both limits, so the full values are answered even
    // where reduced ones exist.
    gameworld::TheDevice().memory = 2048;
    gameworld::TheDevice().height = 1080;
    EXPECT_EQ(none->GetCrc(), 11u);
    EXPECT_EQ(both->GetCrc(), 11u);
    EXPECT_EQ(both->GetSize(), 100);
    EXPECT_EQ(sizeOnly->GetSize(), 100);
}

TEST_F(ContentPackTest, APackAndItsManifestsReadBackWithTheirReducedEntries)
{
    auto* pack = zelkor::New<ContentPack>(ZSTR("pack_a"));
    pack->packId = 12;
    auto* manifest = zelkor::New<ContentPackManifest>();
    manifest->revision = 3;
    manifest->variant = 1;
    manifest->files->set_Item(ZSTR("main"), Entry(7, 70, 5, 30));
    pack->manifests->Add(manifest);

    auto* back = zelkor::New<ContentPack>();
    ASSERT_TRUE(ContentPack::FromJson(back, pack->ToJson()));
    EXPECT_EQ(back->packId, 12);
    EXPECT_EQ(back->name->ToUtf8(), "pack_a");
    ASSERT_EQ(back->manifests->Count(), 1);
    // The manifest has to come back as its derived type, not merely as a base record; a failed
    // cast gives null and stops the test here.
    auto* readManifest = zelkor::As<ContentPackManifest>((*back->manifests)[0]);
    ASSERT_NE(readManifest, nullptr);
    Dravik::ContentFileRecord* record = nullptr;
    ASSERT_TRUE(readManifest->files->TryGetValue(ZSTR("main"), record));
    auto* entry = zelkor::As<ContentFileEntry>(record);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->crc, 7u);
    EXPECT_EQ(entry->reducedChecksum, 5u);
    EXPECT_EQ(entry->reducedSize, 30);

    // Valid JSON is not enough: an array is refused because a pack is read from an object.
    EXPECT_FALSE(ContentPack::FromJson(back, ZSTR("[1]")));
    EXPECT_EQ(zelkor::New<ContentPack>(Json::DeserializeDictionary(ZSTR(R"({"name":"x"})")))->packId, -1);
}

TEST_F(ContentPackTest, TheReducedUpdateFillsOnlyAnExistingEntryFromAFileThatExists)
{
    // The process id keeps test processes running side by side from sharing one file.
    const std::string path = ::testing::TempDir() + "reduced_" + std::to_string(::getpid()) + ".bin";
    {
        // The inner block closes the stream, so all three bytes are on disk before the pack reads
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << "abc";
    }
    auto* pack = zelkor::New<ContentPack>(ZSTR("p"));
    auto* manifest = zelkor::New<ContentPackManifest>();
    manifest->revision = pack->revision;
    manifest->variant = pack->variant;
    pack->manifests->Add(manifest);

    String* file = String::New(path);
    // The file exists but the manifest has no entry "main", so the update fails and, as the next
    // line checks, adds none.
    EXPECT_FALSE(pack->UpdateReducedFileInfo(ZSTR("main"), file));
    EXPECT_EQ(manifest->files->Count(), 0);
    EXPECT_FALSE(pack->UpdateReducedFileInfo(ZSTR("main"), ZSTR("/nonexistent/none.bin")));

    manifest->files->set_Item(ZSTR("main"), Entry(1, 9, 0, 0));
    EXPECT_TRUE(pack->UpdateReducedFileInfo(ZSTR("main"), file));
    Dravik::ContentFileRecord* record = nullptr;
    ASSERT_TRUE(manifest->files->TryGetValue(ZSTR("main"), record));
    auto* entry = zelkor::As<ContentFileEntry>(record);
    EXPECT_EQ(entry->reducedSize, 3);
    // The checksum of the three bytes "abc". The full checksum stays at 1, because only the
    // reduced fields are written.
    EXPECT_EQ(entry->reducedChecksum, 0x352441C2u);
    EXPECT_EQ(entry->crc, 1u);
    std::remove(path.c_str());
}

TEST_F(ContentPackTest, ADamagedDownloadedFileListKeepsTheListThereWasAndNeverRaises)
{
    auto* inner = JsonObject::New();
    // The list announces two items but holds only item 0, and that one is an empty object.
    inner->Set(Dravik::RemoteDataTable::CountKey(), zelkor::Box(2));
    inner->Set(String::Concat(Dravik::RemoteDataTable::ItemKeyPrefix(), ZSTR("0")), JsonObject::New());
    auto* outer = JsonObject::New();
    outer->Set(ContentPack::RecordIdKey(), zelkor::Box(5));
    // The list goes in as text, serialized on its own, so it is parsed in a second step after the
    // pack's own object.
    outer->Set(Dravik::RemoteDataTable::ManifestsKey(), Json::Serialize(inner, false));

    auto* pack = zelkor::New<ContentPack>();
    auto* kept = pack->manifests;
    ASSERT_TRUE(ContentPack::FromJson(pack, Json::Serialize(outer, false)));
    EXPECT_EQ(pack->packId, 5);
    // Compares pointers: the pack keeps the very list it had, not an equal copy. The read still
    // succeeds and takes the id 5, and the damage shows only as one error line.
    EXPECT_EQ(pack->manifests, kept);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace
