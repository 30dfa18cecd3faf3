// The named prefab pool over the stand-in scene: the list file, loading,
// handing out one instance per name, releasing and clearing.
#include "Game/Settings/Support/NamedPrefabPool.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace PoolTests
{
// Serves a name with the prefab of that name.
class ByNamePool final : public Quenmoor::NamedPrefabPool
{
    ZELKOR_CLASS(ByNamePool, Quenmoor::NamedPrefabPool)

    bool Matches(OrvexEngine::GameObject* prefab, System::String* name) override
    {
        // The one point a subclass decides: which prefab serves a name. The base class's answer
        // suits none, as the test of a plain pool shows.
        return System::String::Equals(prefab->get_name(), name);
    }
};
} // namespace PoolTests

ZELKOR_REGISTER_CLASS(PoolTests::ByNamePool, "PoolTests", "ByNamePool", "Game") {}

namespace
{

using Quenmoor::NamedPrefabPool;
using Quenmoor::PooledItem;
using System::String;

std::vector<std::string> Names(NamedPrefabPool::List<String*>* names)
{
    std::vector<std::string> out;
    for (String* name : *names)
        out.push_back(name->ToUtf8());
    return out;
}

// The engine's text form of an object, from the stand-in scene's name.
String* TextForm(OrvexEngine::Object* self)
{
    return String::New(fakehierarchy::NameOf(self) + " (OrvexEngine.GameObject)");
}

class NamedPrefabPoolTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Bound before the pool is made: LoadPrefabs fills prefabTexts with the objects' text
        // forms, and the expected strings rest on this function's wording.
        zelkor_add_internal_call("OrvexEngine.Object::ToString", reinterpret_cast<const void*>(&TextForm));
        pool = fakehierarchy::Make("Pool")->AddComponent<PoolTests::ByNamePool>();
    }
    void AddList(const std::string& text)
    {
        fakehierarchy::AddResource("Pools/PrefabList",
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(text.begin(), text.end())));
    }
    void AddPrefab(const char* name, bool withItem = true)
    {
        OrvexEngine::GameObject* prefab = fakehierarchy::Make(name);
        if (withItem)
            prefab->AddComponent<PooledItem>();
        // The key is the pool's pathPrefix followed by the name, so tests that load must set the
        // prefix to "Sounds/".
        fakehierarchy::AddResource((std::string("Sounds/") + name).c_str(), prefab);
    }

    NamedPrefabPool* pool = nullptr;
};

TEST_F(NamedPrefabPoolTest, TheListFileIsReadLastToFirstWithoutEmptyOrMarkedParts)
{
    // Without a list file the result is an empty list, not null, so callers may loop over it
    // directly.
    EXPECT_TRUE(NamedPrefabPool::ReadPrefabList()->Count() == 0);
    AddList("b\n\na");
    EXPECT_EQ(Names(NamedPrefabPool::ReadPrefabList()), (std::vector<std::string>{"a", "b"}));
    // Cut at the line ends this is "#note", "b", "a" and an empty part behind the last break. Read
    // from the back, the empty part is skipped, then a and b are taken, and the marked line is
    // dropped.
    AddList("#note\nb\na\n");
    EXPECT_EQ(Names(NamedPrefabPool::ReadPrefabList()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NamedPrefabPoolTest, OneNameIsServedByOneInstanceReactivatedAndReleasedForTheNextSpawn)
{
    // Read backwards the names are land, missing, jump. Nothing is stored for the middle one, and
    // with renameFromPrefabs the name list ends up holding the prefabs that did load, so names and
    // texts keep equal indices.
    AddList("jump\nmissing\nland");
    AddPrefab("jump");
    AddPrefab("land");
    pool->pathPrefix = ZSTR("Sounds/");
    pool->renameFromPrefabs = true;
    pool->LoadPrefabs();
    EXPECT_EQ(Names(pool->prefabNames), (std::vector<std::string>{"land", "jump"}));
    EXPECT_EQ(Names(pool->prefabTexts),
              (std::vector<std::string>{"land (OrvexEngine.GameObject)", "jump (OrvexEngine.GameObject)"}));

    PooledItem* first = pool->Spawn(ZSTR("jump"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->inUse);
    EXPECT_EQ(first->owner.Get(), pool);
    EXPECT_EQ(fakehierarchy::NameOf(first->get_gameObject()), "jump");
    first->get_gameObject()->SetActive(false);
    // The item is still in use here, yet the same instance is handed out and switched on again: a
    // name in use is not a reason to make a second clone.
    EXPECT_EQ(pool->Spawn(ZSTR("jump")), first);
    EXPECT_TRUE(first->get_gameObject()->get_activeSelf());

    pool->Release(first);
    EXPECT_FALSE(first->inUse);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(pool->Spawn(ZSTR("jump")), first);
    EXPECT_TRUE(first->inUse);
    EXPECT_EQ(pool->items->Count(), 1);

    EXPECT_EQ(pool->Spawn(ZSTR("nothing by this name")), nullptr);
    pool->Clear();
    EXPECT_EQ(pool->items->Count(), 0);
    // Clear destroys the instance; the managed item can still be asked and answers with no object.
    EXPECT_EQ(first->get_gameObject(), nullptr);
}

TEST_F(NamedPrefabPoolTest, TheBaseTestServesNoName)
{
    NamedPrefabPool* plain = fakehierarchy::Make("Plain")->AddComponent<NamedPrefabPool>();
    AddPrefab("jump");
    plain->pathPrefix = ZSTR("Sounds/");
    plain->prefabNames->Add(ZSTR("jump"));
    plain->LoadPrefabs();
    // The prefab did load, so the null from Spawn is due to the name test.
    EXPECT_EQ(plain->prefabs->Count(), 1);
    EXPECT_EQ(plain->Spawn(ZSTR("jump")), nullptr);
}

TEST_F(NamedPrefabPoolTest, WithoutRenamingAFailedNameShiftsTheIndicesOfTheClonesNames)
{
    AddPrefab("land");
    pool->pathPrefix = ZSTR("Sounds/");
    pool->prefabNames->Add(ZSTR("missing"));
    pool->prefabNames->Add(ZSTR("land"));
    pool->LoadPrefabs();
    PooledItem* item = pool->Spawn(ZSTR("land"));
    ASSERT_NE(item, nullptr);
    // The prefab at index 0 is "land", so its clone takes the name at index 0.
    EXPECT_EQ(fakehierarchy::NameOf(item->get_gameObject()), "missing");
}

} // namespace
