// The small widgets and minor classes over the shipped content: each is
// carried by a prefab the shipped game reaches from its scene, and the game
// camera's field of view by screen height keeps the camera's own angle on
// every height but the tall handset's.
#include "Game/Flow/GameResourcePaths.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Game/Screens/ShippedContent.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using Dravik::JsonObject;
using shippedcontent::ReadContent;
using shippedcontent::Text;

class ShippedSmallWidgetsTest : public gameworld::GameTest
{
};

// Every script of a content tree, depth first.
void CollectScripts(System::Object* node, std::set<std::string>& out)
{
    if (auto* object = zelkor::As<JsonObject>(node))
    {
        for (const JsonObject::Member& member : *object)
        {
            if (Text(member.Key) == "script")
                out.insert(Text(member.Value));
            CollectScripts(member.Value, out);
        }
    }
    else if (auto* list = zelkor::As<Dravik::JsonList>(node))
        for (System::Object* each : *list)
            CollectScripts(each, out);
}

// Reached from the scene, or carried by a prefab the game loads by its own
// path (the icon's fixed model).
TEST_F(ShippedSmallWidgetsTest, EverySmallWidgetAndMinorClassIsCarriedByAPrefabTheGameReaches)
{
    std::set<std::string> reached = shippedcontent::ReachableScripts();
    Dravik::JsonList* kept = zelkor::New<Dravik::JsonList>();
    for (const Quenmoor::GameResourcePath& path : Quenmoor::kGameResourcePaths)
        if (std::string(path.className) == "GameObject")
            if (JsonObject* prefab =
                    ReadContent(shippedcontent::Root() / "resources" / (std::string(path.path) + ".json")))
            {
                kept->Add(prefab);
                CollectScripts(prefab, reached);
            }
    for (const char* name : {"ShowHideBehaviour", "RenderQueueFollower", "MenuParticleEffect", "ScreenHeightFov",
                             "RandomizedSpriteFlipbook", "MarkerBehaviourA", "MarkerBehaviourB", "PlainMenuScreen",
                             "EmptyPanelScreen"})
        EXPECT_EQ(reached.count(name), 1u) << name << " is in no prefab the shipped game reaches";
}

// The rig's camera sets no angle of its own, so it has the engine's 60.
TEST_F(ShippedSmallWidgetsTest, TheGameCameraKeepsItsOwnFieldOfViewButOnTheTallHandset)
{
    JsonObject* rig = ReadContent(shippedcontent::Root() / "resources" / "Levels" / "CameraRig.json");
    ASSERT_NE(rig, nullptr);
    Dravik::JsonList* components = Dravik::JsonDict::GetList(rig, ZSTR("components"));
    ASSERT_NE(components, nullptr);
    JsonObject* camera = nullptr;
    JsonObject* fov = nullptr;
    for (System::Object* each : *components)
    {
        auto* component = zelkor::As<JsonObject>(each);
        if (Text(component->ContainsKey(ZSTR("class")) ? component->Get(ZSTR("class")) : nullptr) == "Camera")
            camera = component;
        if (Text(component->ContainsKey(ZSTR("script")) ? component->Get(ZSTR("script")) : nullptr) ==
            "ScreenHeightFov")
            fov = component;
    }
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(fov, nullptr) << "the game camera's field of view follows no screen height";
    EXPECT_FALSE(camera->ContainsKey(ZSTR("field of view")));
    const float normal = static_cast<float>(Dravik::JsonDict::GetInt(fov, ZSTR("defaultFov"), 75));
    const float tall = static_cast<float>(Dravik::JsonDict::GetInt(fov, ZSTR("tallScreenFov"), 86));
    EXPECT_FLOAT_EQ(normal, 60.0f);
    for (int32_t height : {180, 720, 1080, 1135, 1137})
        EXPECT_FLOAT_EQ(Quenmoor::ScreenHeightFov::FieldOfViewFor(height, normal, tall), 60.0f) << height;
    EXPECT_FLOAT_EQ(Quenmoor::ScreenHeightFov::FieldOfViewFor(1136, normal, tall), 86.0f);
}

} // namespace
