/*
 * Drives the script-side classes for resources, text assets, rect transforms, colours, bundles and
 * async operations against a running object engine. Most tests make a native object, wrap it with
 * ScriptOf, call the script API on the wrapper and then compare the answer with the native
 * object's own state. Equality between script pointers is meaningful here, because a native object
 * gives the same script object each time it is asked. The two functions defined first complete the
 * fixture: its SetUp registers the class from one before the engine starts, and its Text helper
 * calls the other.
 */
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Zelkor/AsyncOperationBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/ColorUtility.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Runtime/Zelkor/ResourcesTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"

#include <string>

using namespace objecttest;
namespace api = OrvexEngine;

namespace resourcestest
{
ExtraClass TextAssetClass()
{
    return ClassOf<TextAsset>();
}

// Returns a plain Object so that callers need no knowledge of the text asset type.
Object* MakeTextAsset(const char* name, const std::string& bytes)
{
    TextAsset* asset = NewObject<TextAsset>();
    asset->SetName(name);
    // The size goes in explicitly, so a zero byte inside the data is stored like the others.
    asset->SetScriptText(bytes.data(), bytes.size());
    return asset;
}
} // namespace resourcestest

using resourcestest::MessageOf;
using resourcestest::ResourcesTest;

TEST_F(ResourcesTest, LoadFindsAPathInAnyLetterCaseAndTheFirstObjectOfTheType)
{
    // The keys are added in lower case; only the requested path is lowered, so "Sprites/Coin" is
    // looked up as "sprites/coin".
    Object* coin = Text("Coin", "coin");
    Add("sprites/coin", *coin);
    GameObject* prefab = NewGameObject("Player");
    Object* table = Text("Table", "1,2");
    // The order of these two matters. The prefab goes in first under the shared key, so an untyped
    // load must answer with it, while a load of a text asset must pass over it and reach the
    // table.
    Add("data/table", *prefab);
    Add("data/table", *table);
    Add("prefabs/player", *prefab);

    api::Object* upper = api::Resources::LoadByPath(S("Sprites/Coin"));
    EXPECT_EQ(upper, ScriptOf<api::Object>(coin));
    EXPECT_EQ(api::Resources::LoadByPath(S("sprites/COIN")), upper);
    // A path that is not in the container gives null and raises nothing.
    EXPECT_EQ(api::Resources::Load(S("Sprites/Missing"), System::Type::Of<api::Object>()), nullptr);
    // Only A to Z are lowered; other letters stay as they are.
    Add("\xc3\xbc/coin", *coin);
    // The key starts with a small u umlaut. COIN is lowered and matches, but the capital umlaut in
    // the next request stays a different letter and finds nothing.
    EXPECT_EQ(api::Resources::LoadByPath(S("\xc3\xbc/COIN")), upper);
    EXPECT_EQ(api::Resources::LoadByPath(S("\xc3\x9c/COIN")), nullptr);

    // The entry's own object when it is of the type, else the game object's
    // component; a path of several objects answers with the first that fits.
    EXPECT_EQ(api::Resources::Load<api::Transform>(S("Prefabs/Player")),
              ScriptOf<api::Transform>(prefab->GetTransform()));
    EXPECT_EQ(api::Resources::Load<api::TextAsset>(S("Data/Table")), ScriptOf<api::TextAsset>(table));
    EXPECT_EQ(api::Resources::LoadByPath(S("Data/Table")), ScriptOf<api::Object>(prefab));
    // The path exists, yet the prefab is no text asset and has no such component, so the answer is
    // null.
    EXPECT_EQ(api::Resources::Load<api::TextAsset>(S("Prefabs/Player")), nullptr);

    // The path is a good one, so the exception comes from the null type alone.
    EXPECT_EQ(MessageOf<System::NullReferenceException>([] { api::Resources::Load(S("sprites/coin"), nullptr); }),
              "(null)");
}

TEST_F(ResourcesTest, FindObjectsOfTypeAllCountsAssetsAndHiddenObjects)
{
    Object* shown = Text("Shown", "a");
    Object* hidden = Text("Hidden", "b");
    // Set before the search, so the count of 2 below shows that these flags do not keep an object
    // out.
    hidden->SetHideFlags(4);
    System::Array<api::TextAsset*>* found = api::Resources::FindObjectsOfTypeAll<api::TextAsset>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Length(), 2);
    // Membership is tested instead of position, so the test does not depend on the order of the
    // result.
    EXPECT_NE(found->IndexOf(ScriptOf<api::TextAsset>(shown)), -1);
    EXPECT_NE(found->IndexOf(ScriptOf<api::TextAsset>(hidden)), -1);
}

TEST_F(ResourcesTest, TextStopsAtAZeroByteAndBytesCopyEverythingEveryCall)
{
    // The length 5 is spelled out because a string built from the bare literal would end at the
    // zero byte after "ab".
    auto* text = ScriptOf<api::TextAsset>(Text("Table", std::string("ab\0cd", 5)));
    System::String* first = text->get_text();
    EXPECT_EQ(first->ToUtf8(), "ab");
    // A pointer comparison: each call makes a new string even though the text is the same.
    EXPECT_NE(text->get_text(), first);

    System::Array<uint8_t>* bytes = text->get_bytes();
    ASSERT_EQ(bytes->Length(), 5);
    EXPECT_EQ((*bytes)[2], 0);
    EXPECT_EQ((*bytes)[4], 'd');
    (*bytes)[0] = 'z';
    // The write of 'z' went into the caller's array only, so a fresh copy still starts with 'a'.
    EXPECT_NE(text->get_bytes(), bytes);
    EXPECT_EQ((*text->get_bytes())[0], 'a');
    // An asset without bytes gives an array of length 0, not null.
    EXPECT_EQ(ScriptOf<api::TextAsset>(Text("Empty", ""))->get_bytes()->Length(), 0);

    // Invalid UTF-8 reads as replacement characters, never past the bytes.
    for (const std::string& bad :
         {std::string("\xff"), std::string("a\xc3"), std::string("\xc0\xafz"), std::string("\xf4\x90\x80\x80")})
    {
        // The four inputs are a byte that can't start a sequence, a two-byte sequence cut short,
        // an overlong form, and a value above U+10FFFF.
        System::String* decoded = ScriptOf<api::TextAsset>(Text("Bad", bad))->get_text();
        ASSERT_NE(decoded, nullptr);
        EXPECT_NE(decoded->View().find(u'\xFFFD'), std::u16string_view::npos) << bad;
    }

    // This script object is made directly and not through a native object, so it has no text asset
    // behind it and the getter raises.
    EXPECT_THROW(
        static_cast<api::TextAsset*>(ToZelkor(ScriptingObjectNew(zelkor::ClassOf<api::TextAsset>())))->get_text(),
        zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(ResourcesTest, RectTransformCornersAndEdgePlacementGoThroughTheEngine)
{
    // Built by hand so that the game object's transform is a RectTransform; the static_cast below
    // relies on that.
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDRectTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    auto& engine = static_cast<RectTransform&>(*gameObject->GetTransform());
    auto* rect = ScriptOf<api::RectTransform>(&engine);
    ASSERT_EQ(rect->GetClass(), zelkor::ClassOf<api::RectTransform>());

    rect->set_sizeDelta(api::Vector2(100, 50));
    rect->set_pivot(api::Vector2(0.5f, 0.5f));
    EXPECT_EQ(engine.GetSizeDelta(), Vector2f(100, 50));
    // Six elements where four are written: index 4 must keep its zeros and index 5 its sevens,
    // which shows that nothing past the fourth corner is touched.
    auto* corners = System::Array<api::Vector3>::New(6);
    (*corners)[5] = api::Vector3(7, 7, 7);
    rect->GetLocalCorners(corners);
    // A size of 100 by 50 around a centred pivot spans -50 to 50 and -25 to 25. The corners run
    // bottom left, top left, top right, bottom right.
    const api::Vector3 expected[] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {0, 0, 0}, {7, 7, 7}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ((*corners)[i].x, expected[i].x) << i;
        EXPECT_EQ((*corners)[i].y, expected[i].y) << i;
        EXPECT_EQ((*corners)[i].z, expected[i].z) << i;
    }
    // A root's world corners are its local ones moved by its position.
    engine.SetLocalPosition(Vector3f(10, 0, 0));
    // The position moves x by 10, so corner 0 goes from -50 to -40, while y stays as it was.
    rect->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ((*corners)[0].x, -40.0f);
    EXPECT_FLOAT_EQ((*corners)[2].y, 25.0f);

    // Both x anchors go to the left edge, and the position is that of the pivot: inset 10 plus
    // half of 100 gives 60. From the right edge the anchors are 1 and the same distance counts
    // backwards, giving -60.
    rect->SetInsetAndSizeFromParentEdge(api::RectTransform::Left, 10, 100);
    EXPECT_EQ(engine.GetAnchorMin().x, 0.0f);
    EXPECT_EQ(engine.GetAnchorMax().x, 0.0f);
    EXPECT_EQ(engine.GetSizeDelta().x, 100.0f);
    EXPECT_EQ(engine.GetAnchoredPosition().x, 60.0f);
    rect->SetInsetAndSizeFromParentEdge(api::RectTransform::Right, 10, 100);
    EXPECT_EQ(engine.GetAnchorMin().x, 1.0f);
    EXPECT_EQ(engine.GetAnchorMax().x, 1.0f);
    EXPECT_EQ(engine.GetAnchoredPosition().x, -60.0f);

    // No rect transform above: the size on an axis is the size delta itself.
    rect->SetSizeWithCurrentAnchors(api::RectTransform::Vertical, 30);
    EXPECT_EQ(engine.GetSizeDelta().y, 30.0f);
    // The axis is an index of 0 or 1, so 2 raises instead of changing the size.
    EXPECT_THROW(rect->SetSizeWithCurrentAnchors(2, 30), zelkor::Thrown<System::IndexOutOfRangeException>);

    // Setting an offset to what it is changes nothing.
    const Vector2f before = engine.GetAnchoredPosition();
    rect->set_offsetMin(rect->get_offsetMin());
    rect->set_offsetMax(rect->get_offsetMax());
    EXPECT_EQ(engine.GetAnchoredPosition(), before);
    // The width 100 is left from the edge placement and the height 30 from the vertical resize.
    EXPECT_EQ(engine.GetSizeDelta(), Vector2f(100, 30));
}

TEST_F(ResourcesTest, HtmlColoursParseToBytesOrOpaqueWhite)
{
    struct Case
    {
        const char* text;
        bool valid;
        api::Color32 bytes;
    };
    // Short forms double each digit, so the A in "#F00A" becomes 0xAA, which is 170. Without alpha
    // digits the alpha is 255. Five digits fit no form and fail, as do empty and null text.
    const Case cases[] = {
        {"#f00", true, {255, 0, 0, 255}},
        {"#F00A", true, {255, 0, 0, 170}},
        {"#12345678", true, {0x12, 0x34, 0x56, 0x78}},
        {"red", true, {255, 0, 0, 255}},
        {"#12345", false, {255, 255, 255, 255}},
        {"", false, {255, 255, 255, 255}},
        {nullptr, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        // Starts with values that match no case, so a failed parse has to write the white itself
        // to pass.
        api::Color32 bytes(1, 2, 3, 4);
        EXPECT_EQ(api::ColorUtility::DoTryParseHtmlColor(c.text ? S(c.text) : nullptr, bytes), c.valid) << c.text;
        EXPECT_EQ(bytes.r, c.bytes.r) << c.text;
        EXPECT_EQ(bytes.g, c.bytes.g) << c.text;
        EXPECT_EQ(bytes.b, c.bytes.b) << c.text;
        EXPECT_EQ(bytes.a, c.bytes.a) << c.text;
    }
    api::Color colour;
    // The float version gives the same white on failure, with 255 turned into 1.0.
    EXPECT_FALSE(api::ColorUtility::TryParseHtmlColor(S("#zz"), colour));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.a, 1.0f);
}

TEST_F(ResourcesTest, OperationsReleaseTheirEngineOperationOnce)
{
    // A null array gives a null request, unlike the junk bytes below, which give a request object.
    EXPECT_EQ(api::AssetBundle::CreateFromMemory(nullptr), nullptr);

    // Bytes that are no bundle: a request done at once, without a bundle.
    auto* junk = System::Array<uint8_t>::New(3);
    api::AssetBundleCreateRequest* request = api::AssetBundle::CreateFromMemory(junk);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetClass(), zelkor::ClassOf<api::AssetBundleCreateRequest>());
    EXPECT_TRUE(request->get_isDone());
    EXPECT_EQ(request->get_assetBundle(), nullptr);
    // Must be callable on a request that has no bundle.
    request->DisableCompatibilityChecks();

    // The field goes before the release: a second destroy (the finalizer
    // after an explicit one) finds nothing and raises, releasing nothing.
    AsyncOperation* native = GetScriptOperation(ToScripting(request));
    // The test takes a reference of its own so that the native operation outlives InternalDestroy
    // and its count can still be read: 2 before the destroy, 1 after it.
    native->Retain();
    request->InternalDestroy();
    EXPECT_EQ(request->m_Ptr, nullptr);
    EXPECT_EQ(native->GetReferenceCount(), 1);
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { request->InternalDestroy(); }), "GetRef");
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { request->get_isDone(); }), "GetRef");
    // The finalizer must accept the cleared field quietly. The count staying at 1 shows that it
    // did not release the test's reference.
    request->Finalize();
    EXPECT_EQ(native->GetReferenceCount(), 1);
    // Gives back the last reference; native must not be used after this.
    native->Release();
}

TEST_F(ResourcesTest, UnloadUnusedAssetsGivesTheQueuedOperation)
{
    api::AsyncOperation* operation = api::Resources::UnloadUnusedAssets();
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetClass(), zelkor::ClassOf<api::AsyncOperation>());
    // The script object is a plain AsyncOperation, so the kind of work queued shows only in the
    // native type.
    auto* native = dynamic_cast<UnloadUnusedAssetsOperation*>(GetScriptOperation(ToScripting(operation)));
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->IncludesScriptReferences());
    {
        ConsoleCapture quiet; // the collection reports its counts
        // Runs the queue to its end; the done and progress checks below depend on it.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }
    EXPECT_TRUE(operation->get_isDone());
    EXPECT_EQ(operation->get_progress(), 1.0f);
    // Lets go of the engine operation explicitly, while the engine is still up and before TearDown
    // stops it.
    operation->InternalDestroy();
}
