/*
 * Checks the script side of asset bundles: a bundle is filled by hand in memory, then its assets
 * are fetched through the script object by name, by type and all together. Results are compared
 * with the script objects of the same engine objects.
 */
#include "Runtime/Serialization/AssetBundle.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "Tests/Runtime/ScriptBridge/ResourcesTestSupport.h"

using namespace objecttest;
using resourcestest::ResourcesTest;
namespace api = OrvexEngine;

TEST_F(ResourcesTest, BundleAssetsByNameAndScriptType)
{
    auto* bundle = NewObject<AssetBundle>();
    Object* crate = Text("Crate", "c");
    Object* barrel = Text("Barrel", "b");
    // Shares its name with the text asset, so only the container key tells the two apart.
    GameObject* prop = NewGameObject("Crate");
    bundle->m_PreloadTable.push_back(PPtr<Object>(crate));
    bundle->m_Container.insert({"props/crate.txt", AssetInfo{0, 1, PPtr<Object>(crate)}});
    bundle->m_Container.insert({"props/crate.prefab", AssetInfo{0, 0, PPtr<Object>(prop)}});
    bundle->m_Container.insert({"props/barrel.txt", AssetInfo{0, 0, PPtr<Object>(barrel)}});
    bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(crate)};
    auto* script = ScriptOf<api::AssetBundle>(bundle);
    auto* textType = System::Type::Of<api::TextAsset>();

    EXPECT_EQ(script->get_mainAsset(), ScriptOf<api::Object>(crate));
    // The keys are lower case, yet a request in mixed case finds its entry.
    EXPECT_EQ(script->LoadAsset(S("Props/Crate.txt"), textType), ScriptOf<api::Object>(crate));
    // The entry exists but holds a game object, so the wrong type gives null.
    EXPECT_EQ(script->LoadAsset(S("props/crate.prefab"), textType), nullptr);
    EXPECT_EQ(script->LoadAsset(S("props/crate.prefab"), System::Type::Of<api::GameObject>()),
              ScriptOf<api::Object>(prop));
    EXPECT_EQ(script->LoadAsset(S("props/missing.txt"), textType), nullptr);

    System::Array<api::Object*>* all = script->LoadAssetsOfAnyType();
    // One per container entry: the crate is also preloaded and the main asset, yet counts once.
    ASSERT_EQ(all->Length(), 3);
    EXPECT_EQ(zelkor_class_get_element_class(all->GetClass()), zelkor::ClassOf<api::Object>());
    System::Array<api::Object*>* texts = script->LoadAssetsOfType(textType);
    ASSERT_EQ(texts->Length(), 2);
    // Key order: "props/barrel.txt" before "props/crate.txt".
    EXPECT_EQ((*texts)[0], ScriptOf<api::Object>(barrel));
    EXPECT_EQ((*texts)[1], ScriptOf<api::Object>(crate));

    // A bundle made in memory has no files to let go of: the engine says so.
    {
        ConsoleCapture console;
        script->Unload(true);
        EXPECT_EQ(console.CountOf("Resource file has already been unloaded."), 1u);
    }
}
