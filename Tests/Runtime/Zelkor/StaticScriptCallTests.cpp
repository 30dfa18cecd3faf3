// Engine code below the script bridge calls static script methods by name
// through the bridge's hook; with the bridge started the call reaches the
// scripting API.
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include <vector>

using namespace scriptmanagertest;
namespace api = OrvexEngine;

namespace
{
std::vector<api::RectTransform*> s_Driven;

void RecordDriven(api::RectTransform* driven)
{
    s_Driven.push_back(driven);
}
} // namespace

TEST_F(ScriptManagerTest, ARectTransformBeingDestroyedRunsTheScriptSideReapplyHandlers)
{
    s_Driven.clear();
    GameObject* gameObject = objecttest::NewGameObject("Panel");
    AddComponentToGameObject(*gameObject, kClassIDRectTransform);
    auto& engine = static_cast<RectTransform&>(*gameObject->GetTransform());
    auto* script = static_cast<api::RectTransform*>(ToZelkor(GetOrCreateScriptObject(&engine)));
    ASSERT_NE(script, nullptr);
    api::RectTransform::add_reapplyDrivenProperties(
        api::RectTransform::ReapplyDrivenPropertiesCallback::Bind(&RecordDriven));

    engine.Deactivate(kDeactivateDestroyingComponent);
    EXPECT_EQ(s_Driven, (std::vector<api::RectTransform*>{script}));
    api::RectTransform::Cctor();
}
