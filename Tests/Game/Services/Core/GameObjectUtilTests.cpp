/*
 * Drives GameObjectUtil and TextureUtil against a fake hierarchy, fake resources and a captured
 * system log, so the results can be checked object by object and line by line. Each test builds
 * its tree with fakehierarchy::Make, calls the utility, then inspects the returned pointer, the
 * fake's node records or the taken log lines. The fake and the capture are shared by the whole
 * process, which is why the fixture resets them around each test. Failures show up in two ways: a
 * raised NullReferenceException, or a null or false result, in the instantiation case with an
 * error line.
 */
#include "Game/Services/Core/GameObjectUtil.h"

#include "Game/Services/Core/DravikLog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <string>
#include <vector>

using Dravik::GameObjectUtil;
using Dravik::TextureUtil;
using OrvexEngine::GameObject;

namespace
{

// Resets the fake hierarchy both before and after a test, so objects, resources and switches such
// as FailClones do not carry over into the next one.
class GameObjectUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakehierarchy::Reset();
        Dravik::DravikLog::ResetForTests();
        // Capture has to be on before the test body runs, or Lines() would have nothing to
        // compare.
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        fakehierarchy::Reset();
    }
    // Taking the entries also empties the capture, so each call returns just the lines logged
    // since the call before. The resource test relies on this to expect a single line after each
    // failure.
    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }
};

} // namespace

TEST_F(GameObjectUtilTest, FindChildRecursivePrefersDirectChildrenThenSearchesSubtreesInOrder)
{
    GameObject* root = fakehierarchy::Make("root");
    GameObject* first = fakehierarchy::Make("first", root);
    GameObject* second = fakehierarchy::Make("second", root);
    // The inner Make runs first, giving root > first > b > a. This deep "a" is made before the
    // direct one and sits in an earlier subtree, so neither age nor position can explain why the
    // direct child wins from root.
    GameObject* deep = fakehierarchy::Make("a", fakehierarchy::Make("b", first));
    GameObject* direct = fakehierarchy::Make("a", root);
    GameObject* underSecond = fakehierarchy::Make("target", second);
    // Built as first > d > c > target, one level deeper than b > a and two deeper than the
    // "target" under second. A breadth-first search would therefore find the wrong one from root.
    GameObject* underFirstDeep =
        fakehierarchy::Make("target", fakehierarchy::Make("c", fakehierarchy::Make("d", first)));

    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("a"), root), direct);
    // From first there is no direct child named "a", so the search has to go down through b.
    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("a"), first), deep);
    // The first child's whole subtree comes before the second child.
    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("target"), root), underFirstDeep);
    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("target"), second), underSecond);
    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("none"), root), nullptr);
    // The object itself is not among its children.
    EXPECT_EQ(GameObjectUtil::FindChildRecursive(ZSTR("root"), root), nullptr);
    // A null start raises, whereas a name that is not found gives null.
    EXPECT_THROW(GameObjectUtil::FindChildRecursive(ZSTR("a"), nullptr),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GameObjectUtilTest, FindChildRecursiveReachesTheBottomOfAVeryDeepChain)
{
    // The search runs on a small stack, which a call per level would overrun.
    GameObject* root = fakehierarchy::Make("root");
    GameObject* level = root;
    // With 20000 links on the 256 KiB stack set below, a call per level would have about 13 bytes
    // each (262144 / 20000), less than any real call frame takes.
    for (int i = 0; i < 20000; ++i)
        level = fakehierarchy::Make("link", level);
    GameObject* bottom = fakehierarchy::Make("bottom", level);
    // Carries the input into the thread and both results out. missing starts as root, not null, so
    // the null expected at the end proves that the second search really ran and wrote its answer.
    struct Search
    {
        GameObject* root;
        GameObject* found;
        GameObject* missing;
    } search{root, nullptr, root};
    // The lambda captures nothing, which lets it convert to the plain function pointer
    // pthread_create takes; its data comes through arg instead.
    auto run = [](void* arg) -> void*
    {
        auto* s = static_cast<Search*>(arg);
        s->found = GameObjectUtil::FindChildRecursive(ZSTR("bottom"), s->root);
        s->missing = GameObjectUtil::FindChildRecursive(ZSTR("none"), s->root);
        return nullptr;
    };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &search), 0);
    // The join must come before the results are read: the thread writes into search, which lives
    // in this function's frame.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(search.found, bottom);
    EXPECT_EQ(search.missing, nullptr);
}

TEST_F(GameObjectUtilTest, AttachChildResetsThePlacementAndTakesTheLayer)
{
    GameObject* parent = fakehierarchy::Make("parent");
    parent->set_layer(9);
    // The child starts under another parent, so attaching has to move it rather than just add it.
    GameObject* child = fakehierarchy::Make("child", fakehierarchy::Make("elsewhere"));
    fakehierarchy::Node& node = fakehierarchy::NodeOf(child);
    // Position, rotation and scale all start away from their neutral values, so each zero or one
    // checked below must have been written by AttachChild.
    node.localPosition = {500.0f, -20.0f, 3.0f};
    node.localRotation = {0.5f, 0.5f, 0.5f, 0.5f};
    node.localScale = {4.0f, 4.0f, 4.0f};

    GameObjectUtil::AttachChild(parent, child);
    EXPECT_EQ(node.parent, parent->m_InstanceID);
    // Comparing the whole list also shows that the child was entered once and nothing else was.
    EXPECT_EQ(fakehierarchy::NodeOf(parent).children, std::vector<int32_t>{child->m_InstanceID});
    EXPECT_EQ(node.localPosition.x, 0.0f);
    EXPECT_EQ(node.localPosition.y, 0.0f);
    EXPECT_EQ(node.localPosition.z, 0.0f);
    // With x at 0, a w of 1 is what the identity rotation (0, 0, 0, 1) has.
    EXPECT_EQ(node.localRotation.w, 1.0f);
    EXPECT_EQ(node.localRotation.x, 0.0f);
    EXPECT_EQ(node.localScale.x, 1.0f);
    EXPECT_EQ(node.localScale.z, 1.0f);
    EXPECT_EQ(child->get_layer(), 9);

    EXPECT_THROW(GameObjectUtil::AttachChild(nullptr, child), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(GameObjectUtil::AttachChild(parent, nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GameObjectUtilTest, ActivationWithNullAndDestroyedObjects)
{
    GameObject* parent = fakehierarchy::Make("parent");
    GameObject* child = fakehierarchy::Make("child", parent);
    EXPECT_TRUE(GameObjectUtil::IsActiveInHierarchy(child));
    // Just the parent is switched; the child's answer follows because activity is judged through
    // the hierarchy.
    GameObjectUtil::SetActive(parent, false);
    EXPECT_FALSE(GameObjectUtil::IsActiveInHierarchy(child));
    GameObjectUtil::SetActive(parent, true);
    EXPECT_TRUE(GameObjectUtil::IsActiveInHierarchy(child));

    // The pointer is still held after the destroy. The query treats it like null and answers
    // false, while SetActive raises for it just as it does for null.
    fakescene::Destroy(child);
    EXPECT_FALSE(GameObjectUtil::IsActiveInHierarchy(child));
    EXPECT_FALSE(GameObjectUtil::IsActiveInHierarchy(nullptr));
    EXPECT_THROW(GameObjectUtil::SetActive(nullptr, true), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(GameObjectUtil::SetActive(child, true), zelkor::Thrown<System::NullReferenceException>);
    // There is nothing to compare here: the step passes if a null object is accepted without
    // raising.
    GameObjectUtil::Refresh(nullptr);
}

TEST_F(GameObjectUtilTest, InstantiateFromResourcesClonesOnlyGameObjects)
{
    GameObject* prefab = fakehierarchy::Make("Coin");
    // The child is there to show further down that cloning copies the subtree and not just the top
    // object.
    fakehierarchy::Make("Sparkle", prefab);
    fakehierarchy::AddResource("Pickups/Coin", prefab);
    fakehierarchy::AddResource("Textures/Sky", fakehierarchy::MakeTexture());

    GameObject* clone = GameObjectUtil::InstantiateFromResources(ZSTR("Pickups/Coin"));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, prefab);
    // The clone is named after its resource path with a prefix, not after the prefab, which is
    // called "Coin".
    EXPECT_EQ(fakehierarchy::NameOf(clone), "Resource:Pickups/Coin");
    EXPECT_NE(GameObjectUtil::FindChildRecursive(ZSTR("Sparkle"), clone), nullptr);
    EXPECT_TRUE(Lines().empty());

    // Something does exist at this path, but it is a texture. It gets the same message as a path
    // with nothing behind it.
    EXPECT_EQ(GameObjectUtil::InstantiateFromResources(ZSTR("Textures/Sky")), nullptr);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"[DeviceInfo]-Error-No game object in the resources at 'Textures/Sky'"});
    EXPECT_EQ(GameObjectUtil::InstantiateFromResources(ZSTR("Missing")), nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"[DeviceInfo]-Error-No game object in the resources at 'Missing'"});

    // The prefab is still found here and the copying fails, so the message differs from the one
    // for a missing resource.
    fakehierarchy::FailClones(true);
    EXPECT_EQ(GameObjectUtil::InstantiateFromResources(ZSTR("Pickups/Coin")), nullptr);
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"[DeviceInfo]-Error-Could not instantiate the resource 'Pickups/Coin'"});

    // A destroyed prefab counts as missing.
    fakescene::Destroy(prefab);
    EXPECT_EQ(GameObjectUtil::InstantiateFromResources(ZSTR("Pickups/Coin")), nullptr);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(GameObjectUtilTest, TextureFromATextAsset)
{
    // Six bytes, which is the image length expected after the load.
    fakehierarchy::AddResource("Images/Logo", fakehierarchy::MakeTextAsset({0x89, 'P', 'N', 'G', 1, 2}));
    fakehierarchy::AddResource("Textures/Sky", fakehierarchy::MakeTexture());

    OrvexEngine::Texture2D* texture = nullptr;
    // A null or empty path is answered with false and makes no texture, unlike a path that leads
    // to nothing usable, which raises at the end of this test.
    EXPECT_FALSE(TextureUtil::LoadFromResource(texture, nullptr));
    EXPECT_FALSE(TextureUtil::LoadFromResource(texture, ZSTR("")));
    EXPECT_EQ(texture, nullptr);

    EXPECT_TRUE(TextureUtil::LoadFromResource(texture, ZSTR("Images/Logo")));
    ASSERT_NE(texture, nullptr);
    const fakehierarchy::Textures& calls = fakehierarchy::TextureCalls();
    // One successful load from a null texture makes one texture, loads one image into it and
    // unloads one asset.
    EXPECT_EQ(calls.created, 1);
    EXPECT_EQ(calls.lastFormat, 4);
    EXPECT_FALSE(calls.lastMipmap);
    EXPECT_EQ(calls.imagesLoaded, 1);
    EXPECT_EQ(calls.lastImageLength, 6);
    EXPECT_EQ(calls.assetsUnloaded, 1);

    // A live texture is loaded into, not replaced.
    OrvexEngine::Texture2D* same = texture;
    EXPECT_TRUE(TextureUtil::LoadFromResource(texture, ZSTR("Images/Logo")));
    EXPECT_EQ(texture, same);
    EXPECT_EQ(calls.created, 1);

    // A resource of another type raises exactly as an absent one does. The texture is live by now,
    // so it is not what causes the exception.
    EXPECT_THROW(TextureUtil::LoadFromResource(texture, ZSTR("Textures/Sky")),
                 zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(TextureUtil::LoadFromResource(texture, ZSTR("Missing")),
                 zelkor::Thrown<System::NullReferenceException>);
}
