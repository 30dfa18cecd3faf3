/*
 * Checks how asset bundles find assets by name, gather the objects to preload and survive being
 * written and read, and how the manager links bundles by name and scene. Tests fill the members of
 * bundles directly, through Make and Bundle, and the fixture destroys what they made. The two
 * tests that use the manager register bundles in what AssetBundleManager::Get() returns, so an
 * entry left there could reach another test. The last test covers plain functions on archive and
 * file names and needs no fixture.
 */
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/AssetBundleManager.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace transfertest;

namespace
{
class AssetBundleTest : public ObjectTransferTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyOneObject(object);
        ObjectTransferTest::TearDown();
    }

    // Returns a reference to an object that the fixture owns: it is listed in m_Made, and TearDown
    // destroys it. A test that destroys one itself must take it off the list.
    template <class T> T& Make()
    {
        T* object = static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        m_Made.push_back(object);
        return *object;
    }

    // A bundle whose entries hold the given assets, each with a slice.
    AssetBundle& Bundle(const std::string& name, const std::vector<std::string>& dependencies,
                        const std::vector<std::pair<Object*, std::vector<Object*>>>& assets)
    {
        AssetBundle& bundle = Make<AssetBundle>();
        bundle.m_AssetBundleName.assign(name.c_str(), kMemFile);
        bundle.m_Dependencies = dependencies;
        int key = 0;
        for (const auto& [asset, slice] : assets)
        {
            // The index is the table size before the slice goes in, so info must be made ahead of
            // the loop. Slices of 2 and 1 objects give {0, 2} and {2, 1}.
            AssetInfo info{int(bundle.m_PreloadTable.size()), int(slice.size()), PPtr<Object>(asset)};
            for (Object* object : slice)
                bundle.m_PreloadTable.push_back(PPtr<Object>(object));
            bundle.m_Container.insert({"assets/" + std::to_string(key++), info});
        }
        return bundle;
    }

    std::vector<Object*> m_Made;
};

std::vector<std::string> KeysOf(AssetBundle::Range range)
{
    std::vector<std::string> keys;
    for (auto it = range.first; it != range.second; ++it)
        keys.push_back(it->first);
    return keys;
}
} // namespace

TEST_F(AssetBundleTest, NamesFindKeysByPathOrLastComponent)
{
    AssetBundle& bundle = Make<AssetBundle>();
    for (const char* key : {"assets/textures/rock.png", "assets/a/rock.png", "assets/b/rock.tga", "Assets/Upper.png",
                            "assets/two.txt", "assets/two.txt"})
        bundle.m_Container.insert({key, AssetInfo{}});
    // The searched name is matched in lower case and with "\" as "/", but stored keys are taken as
    // they are. "two" gives two results because both entries have the same key, while "rock" stops
    // at the first key that fits.
    const struct
    {
        const char* name;
        std::vector<std::string> keys;
    } cases[] = {
        {"Assets\\Textures\\ROCK.PNG", {"assets/textures/rock.png"}},
        {"rock", {"assets/a/rock.png"}}, // the first key in key order
        {"rock.tga", {"assets/b/rock.tga"}},
        {"rock.png", {"assets/a/rock.png"}},
        {"textures/rock.png", {}}, // a "/" means a whole key
        {"Upper", {}},             // keys are lower case or never found
        {"Assets/Upper.png", {}},
        {"two", {"assets/two.txt", "assets/two.txt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeysOf(bundle.GetPathRange(c.name)), c.keys) << c.name;
    EXPECT_EQ(KeysOf(bundle.GetAllRange()).size(), 6u);
}

TEST_F(AssetBundleTest, SlicesOutsideThePreloadTableAreRefused)
{
    TestAsset& asset = Make<TestAsset>();
    TestAsset& other = Make<TestAsset>();
    AssetBundle& bundle = Make<AssetBundle>();
    bundle.m_PreloadTable.push_back(PPtr<Object>(&other));
    // The table has one entry, so the largest valid slice is {0, 1}. The cases run past the end,
    // start below 0, start at the end, and ask for a negative size; with 0x7fffffff twice, index
    // plus size would overflow an int, so a check on the sum alone is not enough.
    const AssetInfo bad[] = {{0, 2, PPtr<Object>(&asset)},
                             {-1, 1, PPtr<Object>(&asset)},
                             {1, 1, PPtr<Object>(&asset)},
                             {0x7fffffff, 0x7fffffff, PPtr<Object>(&asset)},
                             {0, -1, PPtr<Object>(&asset)}};
    for (const AssetInfo& info : bad)
    {
        bundle.m_Container.clear();
        bundle.m_Container.insert({"assets/a", info});
        std::vector<int> out;
        EXPECT_FALSE(bundle.IsSliceValid(info)) << info.preloadIndex << " " << info.preloadSize;
        // True means that the asset is in the container; a bad slice adds no IDs but does not
        // change that.
        EXPECT_TRUE(bundle.AppendPreloadSlicesForAsset(asset.GetInstanceID(), out));
        EXPECT_TRUE(out.empty());
        bundle.LoadPreloadSlice(info, false);
    }
    bundle.m_Container.clear();
    bundle.m_Container.insert({"assets/a", AssetInfo{0, 1, PPtr<Object>(&asset)}});
    std::vector<int> out;
    EXPECT_TRUE(bundle.AppendPreloadSlicesForAsset(asset.GetInstanceID(), out));
    EXPECT_EQ(out, std::vector<int>{other.GetInstanceID()});
    EXPECT_FALSE(bundle.AppendPreloadSlicesForAsset(other.GetInstanceID(), out));
}

TEST_F(AssetBundleTest, StreamFormRoundTripsAndReadingResetsTheStamp)
{
    TestAsset& asset = Make<TestAsset>();
    AssetBundle& bundle = Make<AssetBundle>();
    bundle.SetName("pack");
    bundle.m_PreloadTable.push_back(PPtr<Object>(&asset));
    bundle.m_Container.insert({"assets/b", AssetInfo{0, 1, PPtr<Object>(&asset)}});
    bundle.m_Container.insert({"assets/a", AssetInfo{0, 0, PPtr<Object>(&asset)}});
    bundle.m_MainAsset = AssetInfo{0, 1, PPtr<Object>(&asset)};
    // 7 differs from the 1 of a new bundle and the 0 of a read that ends too soon, so the three
    // cases can be told apart.
    bundle.m_RuntimeCompatibility = 7;
    bundle.m_AssetBundleName.assign("packname", kMemFile);
    bundle.m_Dependencies = {"d1", "d2"};
    bundle.m_IsStreamedSceneAssetBundle = true;
    Bytes bytes = WriteEntry(bundle);

    AssetBundle& read = Make<AssetBundle>();
    EXPECT_EQ(read.m_RuntimeCompatibility, 1u);
    EXPECT_EQ(read.GetHideFlags(), 61);
    EXPECT_EQ(ReadEntry(read, bytes), bytes.size());
    EXPECT_STREQ(read.GetName(), "pack");
    EXPECT_EQ(read.m_PreloadTable.size(), 1u);
    EXPECT_EQ(KeysOf(read.GetAllRange()), (std::vector<std::string>{"assets/a", "assets/b"}));
    EXPECT_EQ(read.m_MainAsset.preloadSize, 1);
    EXPECT_EQ(read.m_RuntimeCompatibility, 7u);
    EXPECT_STREQ(read.m_AssetBundleName.c_str(), "packname");
    EXPECT_EQ(read.m_Dependencies, (std::vector<std::string>{"d1", "d2"}));
    EXPECT_TRUE(read.m_IsStreamedSceneAssetBundle);
    EXPECT_EQ(bytes.size() % 4, 0u);

    // Data that stops before the stamp leaves it 0: written for an older runtime.
    AssetBundle& older = Make<AssetBundle>();
    Bytes cut;
    cut.assign(bytes.begin(), bytes.begin() + 4);
    ConsoleCapture quiet;
    ReadEntry(older, cut);
    EXPECT_EQ(older.m_RuntimeCompatibility, 0u);
}

TEST_F(AssetBundleTest, DependencyPreloadsFollowBundlesRecursivelyAndStopAtCycles)
{
    TestAsset& a = Make<TestAsset>();
    TestAsset& b = Make<TestAsset>();
    TestAsset& c = Make<TestAsset>();
    TestAsset& d = Make<TestAsset>();
    TestAsset& lonely = Make<TestAsset>();
    // The two bundles depend on each other. a in first leads to b and c, b in second leads to d
    // and back to a, and the walk has to end there.
    AssetBundle& first = Bundle("first", {"second"}, {{&a, {&b, &c}}});
    AssetBundle& second = Bundle("second", {"first"}, {{&b, {&d, &a}}});
    AssetBundleManager& manager = AssetBundleManager::Get();
    manager.Register(first);
    manager.Register(second);
    EXPECT_EQ(manager.FindBundleByName("second"), &second);
    EXPECT_EQ(manager.FindBundleByName("Second"), nullptr);

    dynamic_array<int> list(kMemSerialization);
    list.push_back(a.GetInstanceID());
    list.push_back(lonely.GetInstanceID());
    // No bundle is called "missing", and that name is passed over. The result has each ID once in
    // rising order, so a, reached twice, appears once, and lonely stays although no bundle holds
    // it.
    manager.OrderPreloadList({"missing", "first"}, list, false);
    std::vector<int> expected{a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID(), d.GetInstanceID(),
                              lonely.GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), expected);

    // No scripts among them.
    manager.OrderPreloadList({"first"}, list, true);
    EXPECT_TRUE(list.empty());

    manager.Unregister(first);
    EXPECT_EQ(manager.FindBundleByName("first"), nullptr);
    list.push_back(a.GetInstanceID());
    manager.OrderPreloadList({"first"}, list, false);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), std::vector<int>{a.GetInstanceID()});
}

TEST_F(AssetBundleTest, SceneNamesClashWithAWarningAndUnregisteringKeepsTheFirstOwner)
{
    AssetBundle& one = Make<AssetBundle>();
    AssetBundle& two = Make<AssetBundle>();
    for (AssetBundle* bundle : {&one, &two})
    {
        bundle->m_IsStreamedSceneAssetBundle = true;
        bundle->m_Container.insert({"assets/scenes/level1.scene", AssetInfo{}});
    }
    two.m_Container.insert({"assets/other/level2.x.scene", AssetInfo{}});
    std::vector<std::string> names;
    // A scene is named by the last part of its path without the last extension, so level2.x.scene
    // gives level2.x. The order is that of the keys, with assets/other before assets/scenes.
    two.CollectSceneNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"level2.x", "level1"}));

    AssetBundleManager& manager = AssetBundleManager::Get();
    ConsoleCapture console;
    // The order matters: one comes first and owns level1, and registering two brings the warning
    // and does not take it over.
    manager.Register(one);
    manager.Register(two);
    EXPECT_EQ(console.CountOf("Level 'level1' is already registered with another AssetBundle"), 1u);
    EXPECT_EQ(manager.FindBundleForScene("level1"), &one);
    // Must remove just the scenes that two owns; dropping level1 by name would take it from one.
    manager.Unregister(two);
    EXPECT_EQ(manager.FindBundleForScene("level1"), &one);
    EXPECT_EQ(manager.FindBundleForScene("level2.x"), nullptr);
    // A destroyed bundle leaves no entry behind.
    DestroyOneObject(&one);
    // Without this, TearDown would destroy the object a second time.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), &one));
    EXPECT_EQ(manager.FindBundleForScene("level1"), nullptr);
}

TEST(AssetBundleNames, FoldersPrefixesAndSerializedFileNames)
{
    // BuildPlayer-Level loses its extension while CustomAssetBundle-x.y keeps it, and BuildPlayerX
    // shows that no hyphen is needed after BuildPlayer. data.assets has no such prefix, so its
    // folder is empty and its path prefix is just archive:/.
    const struct
    {
        const char* first;
        const char* folder;
    } folders[] = {{"CAB-1234", "CAB-1234/"},
                   {"CustomAssetBundle-x.y", "CustomAssetBundle-x.y/"},
                   {"BuildPlayer-Level.sharedAssets", "BuildPlayer-Level/"},
                   {"BuildPlayerX", "BuildPlayerX/"},
                   {"data.assets", ""}};
    for (const auto& c : folders)
    {
        EXPECT_EQ(GetArchiveFolderName(c.first), c.folder) << c.first;
        EXPECT_EQ(GetArchivePathPrefix(c.first), std::string("archive:/") + c.folder);
    }
    // The last extension decides, in exact case, so a.SharedAssets and a.assets.resS are refused.
    // A name without an extension is accepted, and the dot in dir.x/file belongs to the folder.
    const struct
    {
        const char* name;
        bool serialized;
    } names[] = {{"CAB-1", true},           {"a.assets", true},   {"a.sharedAssets", true}, {"a.resS", false},
                 {"a.SharedAssets", false}, {"dir.x/file", true}, {"a.assets.resS", false}};
    for (const auto& c : names)
        EXPECT_EQ(IsSerializedFileName(c.name), c.serialized) << c.name;
}
