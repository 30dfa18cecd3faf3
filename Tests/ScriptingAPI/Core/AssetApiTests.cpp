#include "ScriptingAPI/Core/AsyncOperation.h"
#include "ScriptingAPI/Core/ColorUtility.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Resources.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace OrvexEngine;

namespace
{
template <class T> T* Unbound()
{
    return reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
}

template <class E, class F> std::string MessageOf(F&& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<E>& raised)
    {
        return raised.Exception()->get_Message()->ToUtf8();
    }
    return "<nothing raised>";
}

std::vector<std::string> s_Order;
void First(RectTransform*)
{
    s_Order.push_back("first");
}
void Second(RectTransform*)
{
    s_Order.push_back("second");
}
} // namespace

TEST(AssetApi, ClassTreeOfOperationsBundlesAndAssets)
{
    struct Case
    {
        ZelkorClass* klass;
        ZelkorClass* base;
    };
    const Case cases[] = {
        {zelkor::ClassOf<AsyncOperation>(), zelkor::ClassOf<YieldInstruction>()},
        {zelkor::ClassOf<AssetBundleCreateRequest>(), zelkor::ClassOf<AsyncOperation>()},
        {zelkor::ClassOf<AssetBundleRequest>(), zelkor::ClassOf<AsyncOperation>()},
        {zelkor::ClassOf<ResourceRequest>(), zelkor::ClassOf<AsyncOperation>()},
        {zelkor::ClassOf<AssetBundle>(), zelkor::ClassOf<OrvexEngine::Object>()},
        {zelkor::ClassOf<TextAsset>(), zelkor::ClassOf<OrvexEngine::Object>()},
        {zelkor::ClassOf<RectTransform>(), zelkor::ClassOf<Transform>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelkor_class_get_parent(c.klass), c.base) << zelkor_class_get_name(c.klass);
    // The operation's pointer is the first field after the header.
    void* iterator = nullptr;
    ZelkorField* field = zelkor_class_get_fields(zelkor::ClassOf<AsyncOperation>(), &iterator);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(zelkor_field_get_offset(field), ZELKOR_OBJECT_HEADER_SIZE);
}

TEST(AssetApi, LoadAssetChecksNameThenEmptinessThenType)
{
    auto* bundle = Unbound<AssetBundle>();
    auto* type = System::Type::Of<OrvexEngine::Object>();
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { bundle->LoadAsset(nullptr, nullptr); }),
              AssetBundle::kNullNameMessage);
    // The argument exception comes before the engine would refuse the bundle.
    EXPECT_EQ(MessageOf<System::ArgumentException>([&] { bundle->LoadAsset(System::String::Empty(), type); }),
              AssetBundle::kEmptyNameMessage);
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { bundle->LoadAsset(ZSTR("a"), nullptr); }),
              AssetBundle::kNullTypeMessage);
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { bundle->LoadAssetsOfType(nullptr); }),
              AssetBundle::kNullTypeMessage);
    // Past the checks the engine refuses a bundle without an engine object.
    EXPECT_EQ(MessageOf<System::NullReferenceException>([&] { bundle->LoadAsset(ZSTR("a"), type); }), "");

    auto* request = zelkor::New<AssetBundleRequest>();
    EXPECT_THROW(request->GetAsset(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(request->GetAllAssets(), zelkor::Thrown<System::NullReferenceException>);
}

TEST(AssetApi, ColoursFormatAsClampedTruncatedBytes)
{
    EXPECT_EQ(ColorUtility::FormatColorRGB(Color(1.2f, 0.5f, -1.0f, 1.0f))->ToUtf8(), "FF7F00");
    EXPECT_EQ(ColorUtility::FormatColorRGBA(Color(0.999f, 1.0f, 0.0f, 0.5f))->ToUtf8(), "FEFF007F");
    EXPECT_EQ(ColorUtility::FormatColorRGBA(Color(std::nanf(""), 1.0f, 1.0f, -std::nanf("")))->ToUtf8(), "00FFFF00");

    Color colour;
    EXPECT_TRUE(ColorUtility::TryParseHtmlColor(ZSTR("red"), colour));
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
    EXPECT_FALSE(ColorUtility::TryParseHtmlColor(ZSTR("#12345"), colour));
    EXPECT_EQ(colour.g, 1.0f);
}

TEST(AssetApi, ShortCornerArraysAreRefusedWithAnError)
{
    auto* rect = Unbound<RectTransform>();
    auto* three = System::Array<Vector3>::New(3);
    (*three)[0] = Vector3(9, 9, 9);
    ConsoleCapture console;
    rect->GetLocalCorners(three);
    rect->GetWorldCorners(nullptr);
    EXPECT_EQ(console.CountOf(RectTransform::kLocalCornersMessage), 1u);
    EXPECT_EQ(console.CountOf(RectTransform::kWorldCornersMessage), 1u);
    EXPECT_EQ((*three)[0].x, 9.0f);
    // Four elements reach the engine, which refuses the unbound transform.
    EXPECT_THROW(rect->GetLocalCorners(System::Array<Vector3>::New(4)), zelkor::Thrown<System::NullReferenceException>);
}

TEST(AssetApi, ReapplyingDrivenPropertiesCallsTheHandlersInOrder)
{
    using Callback = RectTransform::ReapplyDrivenPropertiesCallback;
    s_Order.clear();
    RectTransform::SendReapplyDrivenProperties(nullptr);
    Callback* first = Callback::Bind(&First);
    RectTransform::add_reapplyDrivenProperties(first);
    RectTransform::add_reapplyDrivenProperties(Callback::Bind(&Second));
    RectTransform::SendReapplyDrivenProperties(nullptr);
    RectTransform::remove_reapplyDrivenProperties(first);
    RectTransform::SendReapplyDrivenProperties(nullptr);
    EXPECT_EQ(s_Order, (std::vector<std::string>{"first", "second", "second"}));
    RectTransform::Cctor();
}
