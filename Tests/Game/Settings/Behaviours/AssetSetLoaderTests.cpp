// The asset set loader: the first refresh builds, the same names again do
// nothing, one changed name rebuilds every slot in kind order, a slot
// without a prefab keeps its place, the lookups by index, and the data
// manager's refresh of the loader on its own object.
#include "Game/Settings/Behaviours/AssetSetLoader.h"

#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Pooling/SimplePools.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::AssetSetLoader;
using Quenmoor::AssetSlot;

// Each test picks names through Select, calls Refresh, and reads the outcome from the slots,
// GetCreated and the log. SetUp stops short of a Refresh, so there is no loader instance until a
// test builds one.
class AssetSetLoaderTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        loader = fakehierarchy::Make("Loader")->AddComponent<AssetSetLoader>();
        // Added out of order on purpose: Slot(i)->kind == i after a Refresh then proves that the
        // loader sorted the slots, since before it Slot(0) has kind 2.
        for (int32_t kind : {2, 0, 1})
        {
            auto* slot = zelkor::New<AssetSlot>();
            slot->kind = kind;
            loader->slots->Add(slot);
        }
        // The loader finds a prefab under "AssetSets/" plus the selected name. A name left out of
        // this list, such as "gone", stands for a missing resource.
        for (const char* name : {"red", "blue", "hat", "cap", "city"})
            fakehierarchy::AddResource((std::string("AssetSets/") + name).c_str(), fakehierarchy::Make(name));
    }
    // The names sit in the shared config, so a change has no effect on the slots until the next
    // Refresh. The first name goes to kind 0, the second to kind 1 and the third to kind 2.
    static void Select(const char* a, const char* b, const char* c)
    {
        Quenmoor::ServicesConfig* config = Quenmoor::ServicesConfig::GetInstance();
        config->selectionName0 = System::String::New(a);
        config->selectionName1 = System::String::New(b);
        config->selectionName2 = System::String::New(c);
    }
    // Takes a position in the list, which matches the kind only once a Refresh has sorted the
    // slots.
    AssetSlot* Slot(int32_t index) { return (*loader->slots)[index]; }
    // The loader's info lines, message only.
    std::vector<std::string> InfoLines()
    {
        std::vector<std::string> lines;
        // 22 is the length of the marker searched for, 16 characters for the bracketed name and 6
        // for "-Info-". Change both together, or the messages come out cut wrongly.
        for (const std::string& line : LogLines())
            if (const size_t at = line.find("[AssetSetLoader]-Info-"); at != std::string::npos)
                lines.push_back(line.substr(at + 22));
        return lines;
    }

    AssetSetLoader* loader = nullptr;
};

TEST_F(AssetSetLoaderTest, TheFirstRefreshBuildsInKindOrderAndTheSameNamesAgainDoNothing)
{
    Select("red", "hat", "city");
    loader->Refresh();
    ASSERT_EQ(AssetSetLoader::GetInstance(), loader);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Slot(i)->kind, i);
        ASSERT_NE(Slot(i)->instance, nullptr);
        EXPECT_EQ(AssetSetLoader::GetCreated(i), Slot(i)->instance);
    }
    EXPECT_EQ(fakehierarchy::NameOf(Slot(1)->prefab.Get()), "hat");
    EXPECT_EQ(Slot(1)->instance->poolName->ToUtf8(), "AssetSet_Item");
    EXPECT_EQ(Slot(1)->instance->preloadCount, 2); // the slot's layer
    EXPECT_EQ(Slot(1)->instance->maxCount, 0);
    // The pool class depends on the kind: kind 2 gets a GameObjectPool, while the kind 7 slot in a
    // later test gets a GameObjectListPool.
    EXPECT_NE(zelkor::As<Dravik::GameObjectPool>(Slot(2)->instance), nullptr);
    EXPECT_EQ(Slot(1)->instance->root->get_parent(), loader->get_transform());
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"AssetSet_Runner made from red", "AssetSet_Item made from hat",
                                                     "AssetSet_Theme made from city"}));

    // A rebuild makes new pools, so the same pointer after the second Refresh shows that nothing
    // was rebuilt.
    Dravik::SimpleGameObjectPool* before = Slot(0)->instance;
    loader->Refresh();
    EXPECT_EQ(Slot(0)->instance, before);
}

TEST_F(AssetSetLoaderTest, OneChangedNameRebuildsEverySlotAndAMissingOneKeepsThePrefab)
{
    Select("red", "hat", "city");
    loader->Refresh();
    Dravik::SimpleGameObjectPool* firsts[3] = {Slot(0)->instance, Slot(1)->instance, Slot(2)->instance};
    // Only the name for kind 1 changes, from hat to cap, yet all three pools must be replaced.
    Select("red", "cap", "city");
    loader->Refresh();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(Slot(i)->instance, firsts[i]) << i;
    EXPECT_EQ(fakehierarchy::NameOf(Slot(1)->prefab.Get()), "cap");

    // A name without a resource, or none: the previous prefab, no rebuild.
    Dravik::SimpleGameObjectPool* kept = Slot(1)->instance;
    Select("red", "gone", "");
    loader->Refresh();
    EXPECT_EQ(Slot(1)->instance, kept);
    EXPECT_EQ(fakehierarchy::NameOf(Slot(1)->prefab.Get()), "cap");
}

TEST_F(AssetSetLoaderTest, ASlotWithoutAPrefabKeepsItsPlaceWithoutAnObject)
{
    // Kind 7 has no name in the selection, so its prefab is set by hand. Its pool name carries the
    // number, "AssetSet_7", where kinds 0 to 2 use a word.
    auto* other = zelkor::New<AssetSlot>();
    other->kind = 7;
    other->prefab = fakehierarchy::Make("extra");
    loader->slots->Add(other);
    Select("red", "", "city");
    loader->Refresh();
    ASSERT_EQ(loader->slots->Count(), 4);
    EXPECT_EQ(Slot(1)->kind, 1);
    EXPECT_EQ(Slot(1)->instance, nullptr);
    // The lookup follows the slot list and not the shorter created list: index 1 gives null for
    // the empty slot instead of sliding on to the pool of kind 2.
    EXPECT_EQ(AssetSetLoader::GetCreated(1), nullptr);
    EXPECT_NE(zelkor::As<Dravik::GameObjectListPool>(Slot(3)->instance), nullptr);
    EXPECT_EQ(Slot(3)->instance->poolName->ToUtf8(), "AssetSet_7");
    // Four slots but three pools, for kinds 0, 2 and 7.
    EXPECT_EQ(loader->created->Count(), 3);
    // Must come before the two lookups below. An empty slot is a valid index and logs nothing,
    // while 4 (one past the end) and -1 log one error each.
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(AssetSetLoader::GetCreated(4), nullptr);
    EXPECT_EQ(AssetSetLoader::GetCreated(-1), nullptr);
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(AssetSetLoaderTest, WithNoSelectionTheFirstRefreshMakesNothingButTheLoaderBecomesTheInstance)
{
    Select("", "", "");
    loader->Refresh();
    EXPECT_EQ(AssetSetLoader::GetInstance(), loader);
    EXPECT_EQ(loader->created->Count(), 0);
    EXPECT_EQ(loader->get_transform()->get_childCount(), 0);
}

// The loader is no Instance before its first build, so the manager finds it
// on its own object; a manager without one, or without an object, does
// nothing.
TEST_F(AssetSetLoaderTest, TheDataManagerRefreshesTheLoaderOnItsOwnObjectOnly)
{
    Select("red", "hat", "city");
    auto* bare = zelkor::New<Quenmoor::GameDataManager>();
    bare->RefreshResourceSlots();
    fakehierarchy::Make("Other")->AddComponent<Quenmoor::GameDataManager>()->RefreshResourceSlots();
    EXPECT_EQ(AssetSetLoader::GetInstance(), nullptr);

    // The same call as on the two managers above, but now the loader shares the manager's object,
    // so it is found and built.
    auto* manager = loader->get_gameObject()->AddComponent<Quenmoor::GameDataManager>();
    manager->RefreshResourceSlots();
    EXPECT_EQ(AssetSetLoader::GetInstance(), loader);
    EXPECT_EQ(loader->created->Count(), 3);
}

TEST_F(AssetSetLoaderTest, WithoutABuiltLoaderTheLookupLogsAndAnswersNull)
{
    // No Refresh has run, so even index 0, which has a slot, cannot be answered.
    EXPECT_EQ(AssetSetLoader::GetCreated(0), nullptr);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace
