// The UI component base over an engine behaviour: the engine's messages reach
// the overrides, and the active and destroyed tests follow the engine object.
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"

#include <gtest/gtest.h>

namespace UIEventTests
{
// Notes each life cycle message without an object name, so the journal shows just their order.
class LifeProbe : public OrvexEngine::UIComponentBase
{
    ZELKOR_CLASS(LifeProbe, OrvexEngine::UIComponentBase)
    void Awake() override { uieventtest::Note("awake"); }
    void OnEnable() override { uieventtest::Note("enable"); }
    void OnDisable() override { uieventtest::Note("disable"); }
    void OnDestroy() override { uieventtest::Note("destroy"); }
};
} // namespace UIEventTests

ZELKOR_REGISTER_CLASS(UIEventTests::LifeProbe, "UIEventTests", "LifeProbe", "UIEventTests") {}

namespace
{
using namespace uieventtest;
using Log = std::vector<std::string>;

TEST_F(UIEventTest, MessagesReachTheOverridesAndActivityFollowsTheObject)
{
    GameObject* holder = objecttest::NewGameObject("holder");
    auto* probe = AddScript<UIEventTests::LifeProbe>(*holder);
    ASSERT_NE(probe, nullptr);
    // Both messages have already arrived when AddScript returns, awake before enable.
    EXPECT_EQ(Journal(), (Log{"awake", "enable"}));
    EXPECT_TRUE(probe->IsActive());
    EXPECT_FALSE(probe->IsDestroyed());

    Journal().clear();
    // Deactivating the object sends disable but leaves the component's own enabled flag set, so
    // the flag alone does not tell whether it is active.
    holder->Deactivate(kDeactivateGameObject);
    EXPECT_EQ(Journal(), (Log{"disable"}));
    EXPECT_TRUE(probe->get_enabled());
    EXPECT_FALSE(probe->IsActive()) << "enabled, but its object is inactive";

    // Now the object is active and only the flag changes: IsActive needs both to be on.
    holder->Activate();
    probe->set_enabled(false);
    EXPECT_FALSE(probe->IsActive());
    probe->set_enabled(true);
    EXPECT_TRUE(probe->IsActive());
}

TEST_F(UIEventTest, ADestroyedComponentKnowsItWhileItsScriptObjectLives)
{
    GameObject* holder = objecttest::NewGameObject("holder");
    auto* probe = AddScript<UIEventTests::LifeProbe>(*holder);
    ASSERT_NE(probe, nullptr);
    Journal().clear();
    // Destroys the engine side at once, with disable sent before destroy. The script object can
    // still be called through probe, and IsDestroyed reports the loss of its engine object.
    OrvexEngine::Object::DestroyImmediateKeepAssets(probe);
    EXPECT_EQ(Journal(), (Log{"disable", "destroy"}));
    EXPECT_TRUE(probe->IsDestroyed());
}

} // namespace
