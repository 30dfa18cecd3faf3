/*
 * Checks the resource manager's two tables: a container from path keys to references, and a list
 * of assets with the objects they depend on. The fixture starts the engine, creates the manager
 * and registers it, and its helpers fill the dependency list, sort it and look up paths. The tests
 * then cover lookup, a write and read in both byte orders, the order of a remap, and preloading,
 * where a journal of wake-up notes shows what was loaded and in which order.
 */
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using namespace transfertest;

// A script asset; it reports its loading like the test asset does.
class ZelkorScript : public NamedObject
{
    ORVEX_OBJECT_CLASS(ZelkorScript, NamedObject, 115)
public:
    // The note goes into the same journal as the test asset's, so a test can compare the loading
    // order of scripts and assets in one list.
    void WakeAfterLoad(AwakeFromLoadMode) override { Note("wake " + Describe(*this)); }
};

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The script class has to be in the list before the engine starts with it. The manager
        // comes last, since creating it needs the running engine, and registering it is what makes
        // ResourceManager::Get() return it.
        std::vector<ExtraClass> classes = StandardTestClasses();
        classes.push_back(ClassOf<ZelkorScript>());
        StartObjectEngine(classes);
        manager = static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
        SetGameManager(kResourceManager, manager);
    }
    void TearDown() override
    {
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
    }

    void Depends(int asset, std::vector<int> dependencies)
    {
        ResourceManager_Dependency element;
        element.m_Object.SetInstanceID(asset);
        // emplace_back() returns the new, empty reference, so its ID can be set in place.
        for (int id : dependencies)
            element.m_Dependencies.emplace_back().SetInstanceID(id);
        manager->GetDependentAssets().push_back(element);
        // Sorting after each addition keeps the list in order however a test arranges its calls.
        manager->SortDependentAssets();
    }

    std::vector<int> Lookup(const std::string& path)
    {
        std::vector<int> found;
        // The range is a pair of iterators into the container. It is empty for an unknown path,
        // and the result is then an empty vector.
        auto [begin, end] = manager->GetPathRange(path);
        for (auto it = begin; it != end; ++it)
            found.push_back(it->second.GetInstanceID());
        return found;
    }

    ResourceManager* manager = nullptr;
};

PPtr<Object> Ref(int instanceID)
{
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    return reference;
}

TEST_F(ResourceManagerTest, PathsAreFoundByTheirLowerCaseKeyInInsertionOrder)
{
    EXPECT_EQ(ResourceManager::Get(), manager);
    ResourceManager::Container& container = manager->GetContainer();
    // The key "sprites/coin" is inserted twice with another key in between, so the lookup has to
    // return both references, -20 before -22, and leave out "sprites/coin.png".
    container.insert({"sprites/coin", Ref(-20)});
    container.insert({"sprites/coin.png", Ref(-30)});
    container.insert({"sprites/coin", Ref(-22)});
    container.insert({"Sprites/Gem", Ref(-40)});
    const struct
    {
        // The query is put into lower case but the stored key is not: "Sprites/Coin" finds the two
        // coins, while "Sprites/Gem" finds nothing because its key was stored with capitals.
        // Backslashes are not turned into slashes, and a part of a key such as "coin" is no match.
        const char* path;
        std::vector<int> found;
    } cases[] = {
        {"Sprites/Coin", {-20, -22}}, {"sprites\\coin", {}}, {"coin", {}},
        {"sprites/coin.png", {-30}},  {"Sprites/Gem", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(c.path), c.found) << c.path;
}

TEST_F(ResourceManagerTest, ReadingRebuildsTheContainerAndSortsTheDependencies)
{
    manager->GetContainer().insert({"b", Ref(-12)});
    manager->GetContainer().insert({"a", Ref(-14)});
    manager->GetContainer().insert({"a", Ref(-16)});
    Depends(-30, {-12, -14});
    Depends(-50, {-16});
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    for (const ByteOrderCase& order : kByteOrderCases)
    {
        // Written anew for each byte order, since the swap below changes the bytes in place. The
        // type tree tells the swap where each value begins and how wide it is.
        Bytes bytes = WriteEntry(*manager);
        if (order.bigEndian)
        {
            ASSERT_TRUE(SwapStreamDataBytes(tree, bytes.data(), bytes.size()));
        }
        ResourceManager* copy = static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
        // This entry is in neither the written data nor the expected list, so it would show up if
        // reading added to the container instead of replacing it.
        copy->GetContainer().insert({"stale", Ref(-90)});
        ASSERT_EQ(order.read(*copy, bytes, 0), bytes.size()) << order.name;
        std::vector<std::pair<std::string, int>> entries;
        for (const auto& [key, reference] : copy->GetContainer())
            entries.emplace_back(key, reference.GetInstanceID());
        EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"a", -14}, {"a", -16}, {"b", -12}}));
        ASSERT_EQ(copy->GetDependentAssets().size(), 2u);
        // -30 was added first, but the list is ordered by asset ID, so -50 comes to the front and
        // -30 with its two dependencies follows.
        EXPECT_EQ(copy->GetDependentAssets()[0].m_Object.GetInstanceID(), -50);
        EXPECT_EQ(copy->GetDependentAssets()[1].m_Dependencies.size(), 2u);
        DestroyOneObject(copy);
    }

    // Remapping visits the container in key order, then each asset and its list.
    TableRemapper remapper;
    // Write-back is off, so the walk only records the IDs.
    PPtrRemapTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&remapper);
    manager->VirtualTransfer(remap);
    std::vector<int> visited;
    for (const auto& [id, flags] : remapper.calls)
        visited.push_back(id);
    // Three IDs come from the container (a, a, b), then -50 with its one dependency, then -30 with
    // its two. IDs met before, such as -16, are reported again.
    EXPECT_EQ(visited, (std::vector<int>{-14, -16, -12, -50, -16, -30, -12, -14}));
}

TEST_F(ResourceManagerTest, ScriptsOfTheClosureLoadFirstAndEveryObjectOnce)
{
    ScopedFileSystem fileSystem;
    SerializedFileWriter writer;
    std::vector<Object*> written;
    auto add = [&](Object* object, const char* name, int64_t localID)
    {
        object->SetName(name);
        // A failed ASSERT inside a lambda leaves only the lambda, so the test itself would go on.
        ASSERT_TRUE(writer.AddObject(*object, localID));
        written.push_back(object);
    };
    add(NewObject<TestAsset>(), "A", 1);
    add(NewObject<TestAsset>(), "B", 2);
    add(NewObject<TestAsset>(), "C", 3);
    add(NewObject<ZelkorScript>(), "Script", 4);
    Bytes bytes;
    ASSERT_TRUE(writer.Write(bytes));
    const TemporaryFile file(bytes);
    // With the written objects gone, the wake-up notes below can only come from objects loaded out
    // of the file.
    for (Object* object : written)
        DestroyOneObject(object);
    PersistentManager& persistent = *GetPersistentManager();
    persistent.ForgetFileReferences();
    auto id = [&](int64_t localID) { return persistent.InstanceIDForPathAndLocalID(file.Path(), localID); };

    // A needs B and C; B needs A (a cycle) and the script, two levels down.
    Depends(id(1), {id(2), id(3)});
    Depends(id(2), {id(1), id(4)});
    Journal().clear();
    manager->PreloadDependencies(id(1));
    // B comes first in A's list, then B's own list adds A and the script, then C follows. The
    // script is moved to the front, and A appears once although the cycle leads back to it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"wake Script", "wake B 3", "wake A 3", "wake C 3"}));
    EXPECT_NE(FindLiveObject(id(3)), nullptr);

    // An asset without a list loads nothing.
    Journal().clear();
    manager->PreloadDependencies(id(3));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ResourceManagerTest, ALongChainIsWalkedWithoutDeepRecursion)
{
    // Run-time IDs: none of them can be loaded, each resolves to null.
    constexpr int kLength = 100000;
    std::vector<ResourceManager_Dependency>& elements = manager->GetDependentAssets();
    // The elements are filled in directly and sorted once. Depends() would sort again after each
    // of the 100000 additions.
    elements.resize(kLength);
    for (int i = 0; i < kLength; ++i)
    {
        // Element 0 is -100000 and needs -100002, which is element 1, and so on. The last element,
        // -299998, needs -300000, which has no element, and there the chain ends. The IDs fall as
        // the index rises, so the sort has real work to do.
        elements[size_t(i)].m_Object.SetInstanceID(-100000 - 2 * i);
        elements[size_t(i)].m_Dependencies.push_back(Ref(-100000 - 2 * (i + 1)));
    }
    manager->SortDependentAssets();
    manager->PreloadDependencies(-100000);
    // There is no value to compare: the test passes if the walk comes back at all.
    SUCCEED();
}
} // namespace
