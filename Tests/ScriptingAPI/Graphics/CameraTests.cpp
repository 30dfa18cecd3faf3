/*
 * Checks that the camera's static callbacks pass the camera to their handlers in the order added,
 * do nothing when unset and let an exception out to the caller. Handlers append letters to one
 * shared string, so a single comparison shows which ran and in what order. The last test stands
 * apart: it covers the placeholder display, plus the size and class data of small value types.
 */
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Display.h"
#include "ScriptingAPI/Graphics/LOD.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using OrvexEngine::Camera;
using OrvexEngine::Display;

std::string s_Calls;

// The callbacks are static and outlive a test, so they are cleared on both sides: before, against
// leftovers, and after, so that no handler stays behind for other tests.
class CameraEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        Camera::onPreCull = Camera::onPreRender = Camera::onPostRender = nullptr;
    }
    void TearDown() override { Camera::onPreCull = Camera::onPreRender = Camera::onPostRender = nullptr; }
};

TEST_F(CameraEventsTest, WithoutHandlersTheFireMethodsDoNothing)
{
    Camera::FireOnPreCull(nullptr);
    Camera::FireOnPreRender(nullptr);
    Camera::FireOnPostRender(nullptr);
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(CameraEventsTest, CombinedHandlersRunInTheOrderAddedEachWithTheCamera)
{
    using Callback = Camera::CameraEventCallback;
    auto* camera = static_cast<Camera*>(zelkor_object_new(zelkor::ClassOf<Camera>()));
    // Static because the handlers are lambdas turned into plain function pointers by the unary
    // plus. Such a lambda can't capture, but it can name a static.
    static Camera* s_Expected = nullptr;
    s_Expected = camera;
    Callback* a = Callback::Bind(+[](Camera* c) { s_Calls += c == s_Expected ? "a" : "?"; });
    Callback* b = Callback::Bind(+[](Camera* c) { s_Calls += c == s_Expected ? "b" : "?"; });
    // Adding a handler twice keeps both entries: a, b and a again give "aba", not "ab".
    Camera::onPostRender = Callback::Combine(Callback::Combine(a, b), a);
    Camera::onPreCull = Callback::Bind(+[](Camera*) { s_Calls += "c"; });
    Camera::FireOnPostRender(camera);
    EXPECT_EQ(s_Calls, "aba");
    // onPreRender is still null here and adds nothing, so only the "c" of onPreCull follows.
    Camera::FireOnPreRender(camera);
    Camera::FireOnPreCull(camera);
    EXPECT_EQ(s_Calls, "abac");

    // A raising handler leaves the method; the ones after it do not run.
    Camera::onPreRender = Callback::Combine(
        Callback::Bind(+[](Camera*) { zelkor::Raise<System::InvalidOperationException>("boom"); }), a);
    // The raising handler stands before a, so the log stays at "abac" instead of gaining another
    // "a".
    EXPECT_THROW(Camera::FireOnPreRender(camera), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(s_Calls, "abac");
}

TEST(DisplayApiTests, ThePlaceholderAndTheValueTypes)
{
    zelkor_runtime_class_init(zelkor::ClassOf<Display>());
    Display::Cctor();
    ASSERT_EQ(Display::displays->Length(), 1);
    EXPECT_EQ(Display::get_main()->nativeDisplay, nullptr);
    EXPECT_EQ(zelkor::New<Display>()->nativeDisplay, nullptr);
    // 42 is only a recognisable pointer value. It is compared and not dereferenced.
    EXPECT_EQ(zelkor::New<Display>(reinterpret_cast<void*>(42))->nativeDisplay, reinterpret_cast<void*>(42));
    Display::FireDisplaysUpdated();
    static_assert(sizeof(OrvexEngine::RenderBuffer) == 16);

    // The common table's LOD entry is this value type.
    ZelkorClass* lod = zelkor::ClassOf<OrvexEngine::LOD>();
    EXPECT_STREQ(zelkor_class_get_name(lod), "LOD");
    EXPECT_TRUE(zelkor_class_is_valuetype(lod));
    // Make takes no fade width, so that field has to come out as 0.
    const OrvexEngine::LOD level = OrvexEngine::LOD::Make(0.25f, nullptr);
    EXPECT_EQ(level.screenRelativeTransitionHeight, 0.25f);
    EXPECT_EQ(level.fadeTransitionWidth, 0.0f);
}
} // namespace
