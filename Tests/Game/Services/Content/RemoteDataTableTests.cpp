/*
 * Reads tables from JSON text and checks how they parse manifests, choose a revision, write
 * themselves back and record a file's length and CRC. Stored tables go through Read, which parses
 * the text and hands the dictionary to FromDictionary. The manifests are a second JSON text held
 * in a string of the first, so TableWith has to escape them. SelectRevision then writes the chosen
 * manifest's revision, CRC and size into the table, which is why cases do not share one.
 */
#include "Game/Services/Content/RemoteDataTable.h"

#include "Game/Services/Core/Crc32.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Services/Content/TestTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

ZELKOR_REGISTER_CLASS(contenttest::TestTable, "ContentTests", "TestTable", "Tests")
{
}

namespace
{
using contenttest::TestTable;
using Dravik::ContentManifest;
using Dravik::Json;
using Dravik::JsonObject;
using Dravik::RemoteDataTable;
using Dravik::VersionNumber;
using System::String;

// Null becomes visible text, so a failed comparison prints it instead of dereferencing null.
std::string Utf8(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

VersionNumber* V(const char* text)
{
    return zelkor::New<VersionNumber>(String::New(text));
}

// A table read from the text of its stored form.
TestTable* Read(const std::string& json)
{
    auto* table = zelkor::New<TestTable>();
    table->FromDictionary(Json::DeserializeDictionary(String::New(json)));
    return table;
}

// The stored form of a table with these manifests (a JSON text in a string).
std::string TableWith(const std::string& manifests)
{
    std::string escaped;
    for (char c : manifests)
    {
        // Only quotes and backslashes are escaped: {"count":0} becomes {\"count\":0}. Line breaks
        // pass through raw, so the four-manifest text below also needs a parser that accepts them
        // inside a string.
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return R"({"name":"pack","kind":0,"manifests":")" + escaped + "\"}";
}

TEST(RemoteDataTable, SelectRevisionTakesTheLastEligibleManifest)
{
    // Stored oldest first; the main file's record sits under the platform key.
    const std::string manifests = R"({"count":4,
        "item0":{"version":"1.0.0.0","revision":1,"files":{"iOS":{"crc":11,"size":100}}},
        "item1":{"revision":2,"files":{"iOS":{"crc":22,"size":200}}},
        "item2":{"version":"2.0.0.0","revision":3,"files":{"iOS":{"crc":33,"size":300}}},
        "item3":{"version":"1.5.0.0","revision":4,"variant":1,"files":{"iOS":{"crc":44,"size":400}}}})";
    struct Case
    {
        const char* app;
        int32_t variant;
        int32_t revision;
        uint32_t crc;
        int64_t size;
    };
    const Case cases[] = {
        {"1.0.0.0", -1, 2, 22, 200}, // the manifest without a version is eligible for every version
        {"2.1.0.0", -1, 3, 33, 300}, // the last eligible one wins
        {"0.5.0.0", -1, 2, 22, 200},
        {"1.6.0.0", 1, 4, 44, 400}, // only the variant's manifests
        {"1.0.0.0", 1, 0, 0, 0},    // none matches: revision 0, CRC and size kept
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.app + std::string(" variant ") + std::to_string(c.variant));
        // With no match the CRC and size stay as they were, so a table shared between cases would
        // carry 44 and 400 from the fourth case into the last.
        TestTable* table = Read(TableWith(manifests));
        ASSERT_NE(table->manifests, nullptr);
        ASSERT_EQ(table->manifests->get_Count(), 4);
        table->SelectRevision(V(c.app), c.variant);
        EXPECT_EQ(table->revision, c.revision);
        EXPECT_EQ(table->mainFileCrc, c.crc);
        EXPECT_EQ(table->mainFileSize, c.size);
        EXPECT_EQ(table->variant, c.variant);
        // The first manifest's version, raised to the minimum when lower.
        EXPECT_EQ(Utf8(table->version->ToString()), Utf8(V("1.0.0.0")->ToString()));
    }
    TestTable* table = Read(TableWith(manifests));
    // Initialize selects as well, without being given a variant. Versions 1.0, none and 2.0 are
    // eligible, an equal version included; item3 would be too with 1.5, but its variant 1 keeps it
    // out, which leaves revision 3.
    RemoteDataTable::Initialize(table, V("2.0.0.0"));
    EXPECT_EQ(table->revision, 3);
    ASSERT_NE(table->GetSelectedManifest(), nullptr);
    EXPECT_EQ(table->GetSelectedManifest()->revision, 3);
    // The manifest without a version equals every version, and comes first.
    EXPECT_EQ(table->FindManifest(V("2.0.0.0"))->revision, 2);
    // The parts are type folder, format version, table name and selected revision, so the path is
    // only right after a selection.
    EXPECT_EQ(Utf8(table->GetFolderPath()), "packs/2/pack/3");
}

TEST(RemoteDataTable, ATableWithoutManifestsGetsTheMinimumVersionAndKeepsCrcAndSize)
{
    auto* table = zelkor::New<TestTable>();
    table->mainFileCrc = 7;
    table->mainFileSize = 70;
    table->revision = 5;
    table->SelectRevision(V("3.0.0.0"), -1);
    EXPECT_EQ(table->revision, 0);
    EXPECT_EQ(table->mainFileCrc, 7u);
    EXPECT_EQ(table->mainFileSize, 70);
    EXPECT_EQ(Utf8(table->version->ToString()), Utf8(V("1.0.0.0")->ToString()));
    // No manifest's variant matches, so a null version is never compared.
    table->SelectRevision(nullptr, -1);
    EXPECT_EQ(table->revision, 0);
}

TEST(RemoteDataTable, ManifestTextsThatAreEmptyBrokenOrHoldBadItems)
{
    struct Case
    {
        const char* what;
        std::string table;
        int32_t count; // -2: unchanged (the initial empty list), -1: null
    };
    // Unusable manifest text leaves a null list, not a shortened one: in the row where item1 is 7,
    // the valid item0 is dropped too. A missing count reads as 0, so item0 is ignored there.
    const Case cases[] = {
        {"empty text", R"({"manifests":""})", -2},
        {"not a string", R"({"manifests":5})", -2},
        {"not an object", TableWith("[1,2]"), -1},
        {"cut off", TableWith(R"({"count":1,"item0":{"rev)"), -1},
        {"garbage", TableWith("}{"), -1},
        {"count -1", TableWith(R"({"count":-1,"item0":{}})"), -1},
        {"count 0", TableWith(R"({"count":0})"), 0},
        {"no count", TableWith(R"({"item0":{}})"), 0},
        {"one item not a dictionary", TableWith(R"({"count":2,"item0":{"revision":1},"item1":7})"), -1},
        {"alternative keys", TableWith(R"({"count":1,"item0":{"appVersion":"1.2","rev":9}})"), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestTable* table = Read(c.table);
        if (c.count == -1)
            EXPECT_EQ(table->manifests, nullptr);
        else
        {
            ASSERT_NE(table->manifests, nullptr);
            // The marker -2 stands for the list the table was created with, which must still exist
            // and hold nothing, hence 0.
            EXPECT_EQ(table->manifests->get_Count(), c.count < 0 ? 0 : c.count);
        }
    }
    // Index 9 is the row with the alternative keys, so a row inserted before it shifts this
    // lookup. The short version "1.2" parses with minor 2.
    TestTable* alternative = Read(cases[9].table);
    EXPECT_EQ(alternative->manifests->get_Item(0)->revision, 9);
    EXPECT_EQ(alternative->manifests->get_Item(0)->version->get_Minor(), 2);
    // A count past the items meets a missing key, which the dictionary raises.
    EXPECT_THROW(Read(TableWith(R"({"count":2000000000,"item0":{}})")), zelkor::Thrown<System::Exception>);
    // Defaults of a stored table without name or kind.
    TestTable* bare = Read("{}");
    EXPECT_EQ(Utf8(bare->name), Utf8(RemoteDataTable::DefaultName()));
    EXPECT_EQ(bare->kind, Dravik::RemoteDataKind::Remote);
}

// Goes from object to dictionary to text and back, so writer and reader must agree on the keys and
// on the nested manifest text.
TEST(RemoteDataTable, TheStoredFormReadsBack)
{
    auto* table = zelkor::New<TestTable>();
    table->name = ZSTR("forest");
    table->kind = Dravik::RemoteDataKind::BuiltIn;
    // No manifests, no manifests key.
    EXPECT_FALSE(table->ToDictionary()->ContainsKey(RemoteDataTable::ManifestsKey()));

    auto* manifest = zelkor::New<ContentManifest>();
    manifest->revision = 4;
    manifest->variant = 0;
    manifest->version = V("1.1.0.0");
    auto* record = manifest->CreateFileRecord();
    // Both numbers are chosen to expose narrowing: 0xFFFFFFF0 does not fit a signed 32-bit
    // integer, and 5000000000 is above the unsigned 32-bit limit of 4294967295.
    record->crc = 0xFFFFFFF0u;
    record->size = 5000000000;
    // The main file getters used after reading back find the record under this key.
    manifest->files->set_Item(ZSTR("iOS"), record);
    table->manifests->Add(manifest);
    String* text = Json::Serialize(table->ToDictionary(), false);

    TestTable* back = Read(Utf8(text));
    EXPECT_EQ(Utf8(back->name), "forest");
    EXPECT_EQ(back->kind, Dravik::RemoteDataKind::BuiltIn);
    ASSERT_NE(back->manifests, nullptr);
    ASSERT_EQ(back->manifests->get_Count(), 1);
    ContentManifest* read = back->manifests->get_Item(0);
    EXPECT_EQ(read->revision, 4);
    EXPECT_EQ(read->variant, 0);
    EXPECT_EQ(read->GetMainFileCrc(), 0xFFFFFFF0u);
    EXPECT_EQ(read->GetMainFileSize(), 5000000000);
    // Variant 0 is a real variant, distinct from the -1 of manifests without one, so it has to be
    // asked for by number.
    back->SelectRevision(V("1.1.0.0"), 0);
    EXPECT_EQ(back->revision, 4);
}

TEST(RemoteDataTable, UpdateFileFindsTheOtherPathFormAndRecordsLengthAndCrc)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("orvex_tables_" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Raw");
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before UpdateFile reads it.
        std::ofstream(root / "Raw" / "pack.bundle", std::ios::binary) << "bundle bytes";
    }
    auto* manifest = zelkor::New<ContentManifest>();
    // This path has an extra Data folder that is never created; the file lies in Raw directly
    // under the root, so success means UpdateFile tried the other form.
    const std::string otherForm = (root / "Data" / "Raw" / "pack.bundle").string();
    EXPECT_TRUE(manifest->UpdateFile(ZSTR("iOS"), String::New(otherForm)));
    EXPECT_EQ(manifest->GetMainFileSize(), 12);
    EXPECT_EQ(manifest->GetMainFileCrc(), Dravik::Crc32::Compute(reinterpret_cast<const uint8_t*>("bundle bytes"), 12));

    // A file found in neither form gives false and must not leave an empty record behind.
    EXPECT_FALSE(manifest->UpdateFile(ZSTR("other"), String::New((root / "missing").string())));
    EXPECT_FALSE(manifest->files->ContainsKey(ZSTR("other")));
    auto* table = zelkor::New<TestTable>();
    // The path is the one UpdateFile accepted above, but this table has no manifests, and the call
    // reports false.
    EXPECT_FALSE(table->UpdateFileInfo(ZSTR("iOS"), String::New(otherForm)));
    // The checks above are EXPECTs, which continue after a failure, so the folder is still
    // removed; a failed ASSERT would return before this line.
    std::filesystem::remove_all(root);
}

} // namespace
