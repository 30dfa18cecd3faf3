// Region and zone content descriptors: the reading defaults, the written form
// read back, dropped zone elements, the content comparison, names refused
// before they make a path, local paths and the version test.
#include "Game/Content/Downloads/RegionContentDescriptor.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::RegionContentDescriptor;
using Quenmoor::RegionLoadMode;
using Quenmoor::ZoneContentDescriptor;
using System::String;

// Takes the text constructor, so a test gets a fully read descriptor in one call. Tests that need
// the success flag call LoadJson on an existing object instead.
RegionContentDescriptor* FromText(const std::string& text)
{
    return zelkor::New<RegionContentDescriptor>(String::New(text));
}

// A manifest list of n entries under the file-list key.
std::string Files(int32_t n)
{
    // The result is a bare key and array without outer braces, so callers have to place it inside
    // an object and add the commas. Revisions count from 0: Files(2) holds revisions 0 and 1, and
    // Files(0) gives an empty array rather than leaving the key out.
    std::string text = "\"manifests\":[";
    for (int32_t i = 0; i < n; ++i)
        text += std::string(i ? "," : "") + "{\"version\":\"1.0.0.0\",\"revision\":" + std::to_string(i) + "}";
    return text + "]";
}

std::string Zone(int32_t id, int32_t files)
{
    // Unlike Files, this returns a complete object. The ID goes into both the name and the key, so
    // Zone(4, 0) reads back as zone_z4 with ID 4 and an empty file list.
    return "{\"zoneName\":\"zone_z" + std::to_string(id) + "\",\"key\":" + std::to_string(id) + "," + Files(files) +
           "}";
}

class RegionDescriptorTest : public gameworld::GameTest
{
};

TEST_F(RegionDescriptorTest, ANewDescriptorAndOneReadFromNothingTakeTheirOwnDefaults)
{
    // The cast picks the dictionary constructor; a bare nullptr would fit the text constructor as
    // well.
    auto* created = zelkor::New<RegionContentDescriptor>(static_cast<JsonObject*>(nullptr));
    EXPECT_EQ(created->LoadMode, RegionLoadMode::Shipped);
    ASSERT_NE(created->Zones, nullptr);
    EXPECT_EQ(created->Zones->get_Length(), 0);
    EXPECT_EQ(created->version->ToString()->ToUtf8(),
              RegionContentDescriptor::GetMinimumVersionValue()->ToString()->ToUtf8());

    // Values other than the defaults go in first, so that a field the read resets can be told from
    // one it leaves alone. The array is compared by pointer further down: without a zones key the
    // descriptor keeps the very same array.
    RegionContentDescriptor::ZoneArray* kept = RegionContentDescriptor::ZoneArray::New(1);
    created->Zones = kept;
    created->Id = 9;
    created->LoadMode = RegionLoadMode::Download;
    EXPECT_TRUE(created->LoadJson(ZSTR("{}")));
    // Reading and creating differ here: a new descriptor starts as Shipped, while text that omits
    // the mode gives Unset.
    EXPECT_EQ(created->LoadMode, RegionLoadMode::Unset);
    EXPECT_EQ(created->Id, -1);
    EXPECT_EQ(created->Zones, kept);
    EXPECT_EQ(created->Name->ToUtf8(), RegionContentDescriptor::DefaultName()->ToUtf8());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(RegionDescriptorTest, TextThatIsNoDictionaryChangesNothing)
{
    // An array, a bare string, an object cut short, empty text and a number. They fail in
    // different ways but must end alike: LoadJson returns false before it has touched a field,
    // unlike "{}", which succeeds and resets them.
    for (const char* text : {"[1,2]", "\"region\"", "{\"regionName\":", "", "12"})
    {
        auto* descriptor = FromText("{\"regionName\":\"city\",\"regionId\":4}");
        EXPECT_FALSE(descriptor->LoadJson(String::New(text))) << text;
        EXPECT_EQ(descriptor->Name->ToUtf8(), "city") << text;
        EXPECT_EQ(descriptor->Id, 4) << text;
    }
}

TEST_F(RegionDescriptorTest, WrongKindsTakeTheDefaultsAndTheLoadModeReadsByNameOrNumber)
{
    // Nothing is converted between kinds: the text "3" does not become an ID, and 1.5 gives the
    // default order 0 rather than being cut to 1. One bad field does not stop the others from
    // being read.
    auto* wrong = FromText(R"({"regionName":7,"folder":["a"],"regionId":"3","order":1.5,"flag":"yes",)"
                           R"("extra":null,"loadMode":true,"zones":{"a":1}})");
    EXPECT_EQ(wrong->Name->ToUtf8(), RegionContentDescriptor::DefaultName()->ToUtf8());
    EXPECT_EQ(wrong->Folder->ToUtf8(), RegionContentDescriptor::DefaultName()->ToUtf8());
    EXPECT_EQ(wrong->Id, -1);
    EXPECT_EQ(wrong->Order, 0);
    EXPECT_FALSE(wrong->Flag);
    EXPECT_EQ(wrong->Extra->ToUtf8(), "");
    EXPECT_EQ(wrong->LoadMode, RegionLoadMode::Unset);
    EXPECT_EQ(wrong->Zones->get_Length(), 0);

    struct Case
    {
        const char* value;
        int32_t mode;
    };
    // Names match by exact case, so "shipped" falls to 3, the result for a value that cannot be
    // read. Digits in quotes count as a number, but "2x" does not. A plain 7 passes through
    // without a range check against the named modes, while 1e12 does not fit the integer and gives
    // 3.
    for (const Case& c : {Case{"\"Download\"", 0}, Case{"\"Deferred\"", 2}, Case{"\"1\"", 1}, Case{"0", 0},
                          Case{"7", 7}, Case{"\"shipped\"", 3}, Case{"\"2x\"", 3}, Case{"1e12", 3}})
        EXPECT_EQ(static_cast<int32_t>(FromText(std::string("{\"loadMode\":") + c.value + "}")->LoadMode), c.mode)
            << c.value;
}

TEST_F(RegionDescriptorTest, AWrittenDescriptorReadsBackWithItsZonesAndFileList)
{
    // The fields get values that differ from their defaults, and the two zones have different file
    // counts, so a lost field or a swapped zone shows. The number 0 for the mode is Download.
    auto* written = FromText(R"({"regionName":"city@content","displayKey":"title_city","folder":"Regions/City",)"
                             R"("regionId":3,"loadMode":0,"order":2,"extra":"night","flag":true,"version":"2.1.0.0",)"
                             R"("zones":[)" +
                             Zone(1, 2) + "," + Zone(4, 0) + "]," + Files(3) + "}");
    ASSERT_EQ(written->Zones->get_Length(), 2);
    EXPECT_EQ(written->GetFileCount(), 3);
    const std::string text = written->ToJson()->ToUtf8();
    auto* read = FromText(text);
    // Writing the second descriptor must give the same text again. That alone would also hold for
    // a field the first read had already dropped, which is why the fields are checked one by one
    // below.
    EXPECT_EQ(read->ToJson()->ToUtf8(), text);
    EXPECT_EQ(read->Name->ToUtf8(), "city@content");
    EXPECT_EQ(read->DisplayKey->ToUtf8(), "title_city");
    EXPECT_EQ(read->Folder->ToUtf8(), "Regions/City");
    EXPECT_EQ(read->Id, 3);
    EXPECT_EQ(read->LoadMode, RegionLoadMode::Download);
    EXPECT_EQ(read->Order, 2);
    EXPECT_EQ(read->Extra->ToUtf8(), "night");
    EXPECT_TRUE(read->Flag);
    EXPECT_EQ(read->version->ToString()->ToUtf8(), "2.1.0.0");
    EXPECT_EQ(read->GetFileCount(), 3);
    ASSERT_EQ(read->Zones->get_Length(), 2);
    EXPECT_EQ((*read->Zones)[0]->Id, 1);
    EXPECT_EQ((*read->Zones)[0]->GetFileCount(), 2);
    EXPECT_EQ((*read->Zones)[1]->Name->ToUtf8(), "zone_z4");
    // The zone ID sits under the key queue entries nest their piece key in.
    EXPECT_NE(text.find("\"key\":4"), std::string::npos);
}

TEST_F(RegionDescriptorTest, AFileListInTheTextFormReadsAndADamagedOneKeepsTheListItHad)
{
    // Here the list is a JSON text inside a JSON string: a count, then the entries under item0,
    // item1 and so on. It fills the same manifests list as the array form.
    auto* region = FromText(R"({"manifests":"{\"count\":1,\"item0\":{\"version\":\"2.0\",\"revision\":5}}"})");
    ASSERT_EQ(region->GetFileCount(), 1);
    EXPECT_EQ(region->manifests->get_Item(0)->revision, 5);
    EXPECT_TRUE(ErrorLines().empty());
    // A count beyond the items it names: the base's reader raises for it.
    EXPECT_TRUE(region->LoadJson(String::New(R"({"manifests":"{\"count\":2,\"item0\":{\"version\":\"2.0\"}}"})")));
    // The damaged list costs one error line, but LoadJson still returns true and the entry from
    // the first read stays.
    EXPECT_EQ(region->GetFileCount(), 1);
    EXPECT_EQ(ErrorLines().size(), 1u);
    // A zone goes by the same rule. It had no files before, so a count of 3 with no items leaves
    // it at 0.
    auto* zone = zelkor::New<ZoneContentDescriptor>();
    EXPECT_TRUE(zone->FromDictionary(Json::DeserializeDictionary(ZSTR(R"({"manifests":"{\"count\":3}"})"))));
    EXPECT_EQ(zone->GetFileCount(), 0);
}

TEST_F(RegionDescriptorTest, ZoneElementsThatAreNoDictionaryAreDroppedWithAnError)
{
    // Four elements between the two zones are no dictionaries: 5, a string, null and an empty
    // array. The zone array is closed up to length 2 instead of keeping gaps, and the log gets one
    // error for each dropped element.
    auto* region = FromText("{\"zones\":[" + Zone(1, 1) + ",5,\"zone\",null,[]," + Zone(2, 1) + "]}");
    ASSERT_EQ(region->Zones->get_Length(), 2);
    EXPECT_EQ((*region->Zones)[0]->Id, 1);
    EXPECT_EQ((*region->Zones)[1]->Id, 2);
    EXPECT_EQ(ErrorLines().size(), 4u);
    // Every slot is a zone, so the comparisons and the zones' own tests run.
    auto* other = FromText("{\"zones\":[" + Zone(1, 1) + ",true," + Zone(2, 2) + "]}");
    // The zones are matched by ID and the file comparison looks towards the argument: other has
    // two files for zone 2 where region has one, so region's call answers true and the reverse
    // call false.
    EXPECT_TRUE(region->HasMoreContentThan(other));
    EXPECT_FALSE(other->HasMoreContentThan(region));
    region->SetSource(Dravik::RemoteDataKind::Remote, 0);
    for (int32_t i = 0; i < region->Zones->get_Length(); ++i)
        EXPECT_TRUE((*region->Zones)[i]->IsIncluded());
}

TEST_F(RegionDescriptorTest, HasMoreContentThanLooksAtFilesZoneCountsAndMatchingZones)
{
    const std::string base = "{" + Files(1) + ",\"zones\":[" + Zone(1, 1) + "," + Zone(2, 1) + "]}";
    auto* own = FromText(base);
    struct Case
    {
        std::string other;
        bool more;
    };
    // The own side has one file and zones 1 and 2 with one file each. The answer is true when the
    // other side lists more files, when a zone with the same ID lists more there, or when the
    // other side has some zones but fewer than the own two. Zone order plays no part, as the row
    // with zone 2 first shows.
    const Case cases[] = {
        {base, false},
        {"{" + Files(2) + ",\"zones\":[" + Zone(1, 1) + "," + Zone(2, 1) + "]}", true},
        {"{" + Files(1) + ",\"zones\":[" + Zone(1, 1) + "," + Zone(2, 2) + "]}", true},
        {"{" + Files(1) + ",\"zones\":[" + Zone(1, 1) + "]}", true},
        // No zones on the other side: only the files count.
        {"{" + Files(1) + "}", false},
        {"{" + Files(0) + ",\"zones\":[" + Zone(2, 0) + "," + Zone(1, 1) + "]}", false},
        // A zone the own side lacks has nothing to be compared with.
        {"{" + Files(1) + ",\"zones\":[" + Zone(1, 1) + "," + Zone(7, 5) + "]}", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(own->HasMoreContentThan(FromText(c.other)), c.more) << c.other;
    // A missing descriptor to compare with is answered with false.
    EXPECT_FALSE(own->HasMoreContentThan(nullptr));
}

TEST_F(RegionDescriptorTest, NamesThatWouldLeaveTheirFolderAreRefusedBeforeLoading)
{
    struct Case
    {
        std::string field;
        std::string value;
        bool safe;
    };
    // A name is a single path part: no separator, no "..", and something must remain in front of
    // the "@". A folder may have several parts joined by single forward slashes, but no leading
    // slash, empty part or "..". The four backslashes in the source reach the descriptor as one,
    // after the C++ and the JSON escapes.
    const Case cases[] = {
        {"regionName", "city", true},       {"regionName", "city@content", true},
        {"regionName", "../city", false},   {"regionName", "sub/city", false},
        {"regionName", "/city", false},     {"regionName", "..", false},
        {"regionName", "@content", false},  {"regionName", "", false},
        {"folder", "Regions/City", true},   {"folder", "Regions/../../etc", false},
        {"folder", "/etc", false},          {"folder", "Regions\\\\City", false},
        {"folder", "Regions//City", false},
    };
    for (const Case& c : cases)
    {
        // Just one field is given, so the other one has its default, which has to pass for the
        // accepted rows to hold. A region needs no ID to be included, unlike a zone.
        auto* region = FromText("{\"" + c.field + "\":\"" + c.value + "\"}");
        EXPECT_EQ(region->HasSafeNames(), c.safe) << c.field << " " << c.value;
        EXPECT_EQ(region->IsIncluded(), c.safe) << c.field << " " << c.value;
    }
    // The NUL comes in as an escape of the text.
    EXPECT_FALSE(FromText(R"({"regionName":"ci\u0000ty"})")->IsIncluded());

    // A prefix may be empty, since a zone can do without one, but it may not hold a separator or
    // be "..".
    const Case zones[] = {
        {"zoneName", "zone_harbour", true},
        {"zoneName", "zone_../x", false},
        {"zoneName", "a/b", false},
        {"prefix", "", true},
        {"prefix", "a/", false},
        {"prefix", "..", false},
        {"folder", "Zones/Harbour", true},
        {"folder", "../Zones", false},
    };
    for (const Case& c : zones)
    {
        auto* zone = zelkor::New<ZoneContentDescriptor>();
        // The key gives the zone an ID, so that IsIncluded depends on the names alone in these
        // rows.
        zone->FromDictionary(
            Json::DeserializeDictionary(String::New("{\"key\":1,\"" + c.field + "\":\"" + c.value + "\"}")));
        EXPECT_EQ(zone->HasSafeNames(), c.safe) << c.field << " " << c.value;
        EXPECT_EQ(zone->IsIncluded(), c.safe) << c.field << " " << c.value;
    }
    // A zone without an ID is no zone the manager can load.
    EXPECT_FALSE(zelkor::New<ZoneContentDescriptor>()->IsIncluded());
    // The default names pass, which shows that it was the missing ID that kept the zone out.
    EXPECT_TRUE(zelkor::New<ZoneContentDescriptor>()->HasSafeNames());
}

TEST_F(RegionDescriptorTest, CleanNamesAndLocalPathsFollowTheSourceAndRevision)
{
    auto* region = FromText("{\"regionName\":\"city@content\",\"zones\":[{\"zoneName\":\"zone_harbour@content\","
                            "\"prefix\":\"zone_\",\"key\":1}]}");
    // The revision has to be set before SetSource, which hands it down to the zones as their
    // variant.
    region->revision = 4;
    region->SetSource(Dravik::RemoteDataKind::Remote, 2);
    EXPECT_EQ(region->kind, Dravik::RemoteDataKind::Remote);
    EXPECT_EQ(region->variant, 2);
    // GetCleanName and GetPrefabName drop the part from the "@" on; the bundle name keeps it.
    EXPECT_EQ(region->GetCleanName()->ToUtf8(), "city");
    EXPECT_EQ(region->GetPrefabName()->ToUtf8(), "city");
    EXPECT_EQ(region->GetBundleName()->ToUtf8(), "city@content");
    EXPECT_EQ(region->GetLocalPath()->ToUtf8(), "regions/1/city/4");
    ZoneContentDescriptor* zone = (*region->Zones)[0];
    // The zone takes the region's revision 4 here, not the variant 2 that was passed to SetSource.
    EXPECT_EQ(zone->variant, 4);
    zone->revision = 7;
    EXPECT_EQ(zone->GetCleanName()->ToUtf8(), "harbour");
    EXPECT_EQ(zone->GetPrefabName()->ToUtf8(), "zone_harbour");
    // The path holds the prefix, the variant taken from the region, the name without prefix and
    // suffix, and the zone's own revision 7. Files of different region revisions therefore land in
    // different folders.
    EXPECT_EQ(zone->GetLocalPath()->ToUtf8(), "zones/1/zone_/4/harbour/7");

    // Two members differ only by case: name is the table's file name, "file", and Name is the
    // zone's name, "p_dock", from which GetCleanName strips the prefix.
    auto* made = zelkor::New<ZoneContentDescriptor>(ZSTR("p_"), ZSTR("file"), ZSTR("p_dock"), ZSTR("Zones"), 5);
    EXPECT_EQ(made->revision, -1);
    EXPECT_EQ(made->variant, -1);
    EXPECT_EQ(made->name->ToUtf8(), "file");
    EXPECT_EQ(made->GetCleanName()->ToUtf8(), "dock");
    // A null name gives a null path instead of a broken one, and it is refused like an empty one.
    made->Prefix = nullptr;
    made->Name = nullptr;
    EXPECT_EQ(made->GetCleanName(), nullptr);
    EXPECT_EQ(made->GetLocalPath(), nullptr);
    EXPECT_FALSE(made->HasSafeNames());
}

TEST_F(RegionDescriptorTest, IsCompatibleNeedsAValidVersionNoNewerThanTheGameData)
{
    auto* region = FromText("{\"version\":\"1.2.0.0\"}");
    // Without a game data manager there is no version to compare with, so the answer is no.
    EXPECT_FALSE(region->IsCompatible());
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    manager->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.2.0.0"));
    EXPECT_TRUE(region->IsCompatible());
    // The second part decides: 1 is below 2, whatever the 9 after it says. The equal version above
    // was accepted.
    manager->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.1.9.0"));
    EXPECT_FALSE(region->IsCompatible());
    manager->dataContext = nullptr;
    EXPECT_FALSE(region->IsCompatible());
    // The game is now far newer than the region, so the zeroed version is the one reason left for
    // the refusal.
    manager->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("3.0.0.0"));
    region->version->SetAll(0);
    EXPECT_FALSE(region->IsCompatible());
    EXPECT_FALSE(region->IsRestricted());
}

} // namespace
