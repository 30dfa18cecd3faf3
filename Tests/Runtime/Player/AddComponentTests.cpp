#include "Runtime/Player/AddComponent.h"
#include "Tests/Runtime/Player/ObjectLifetimeTestSupport.h"

namespace
{
using namespace lifetimetest;
using AddComponentTest = LifetimeTest;

std::vector<int> ClassesOn(const GameObject& gameObject)
{
    std::vector<int> classes;
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
    return classes;
}

GameObject& Bare(const char* name)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    return *gameObject;
}

TEST_F(AddComponentTest, RequirementsArePlannedFirstAndTheRequestedComponentIsReturned)
{
    GameObject& bare = Bare("Bare");
    std::string error;
    Component* flare = AddComponentToGameObject(bare, FlareLayer::kClassID, nullptr, &error);
    ASSERT_NE(flare, nullptr) << error;
    EXPECT_EQ(flare->GetClassID(), FlareLayer::kClassID);
    EXPECT_EQ(ClassesOn(bare), (std::vector<int>{kClassIDTransform, Camera::kClassID, FlareLayer::kClassID}));

    // A GUILayer finds its camera there already.
    ASSERT_NE(AddComponentToGameObject(bare, kClassIDGUILayer, &error), nullptr);
    EXPECT_EQ(bare.GetComponentCount(), 4u);
}

TEST_F(AddComponentTest, RefusalsLeaveTheGameObjectUnchanged)
{
    GameObject& target = Make("Target");
    AddComponent<Camera>(target);
    AddComponent<BoxCollider>(target);
    AddComponent<MeshFilter>(target);
    const struct
    {
        int classID;
        const char* message;
    } cases[] = {
        {Material::kClassID, "Can't add component because 'Material' is not derived from Component."},
        {Camera::kClassID, "Can't add component 'Camera' to Target because such a component is already added to the "
                           "game object!"},
        {SpriteRenderer::kClassID, "Can't add component 'SpriteRenderer' to Target because it conflicts with the "
                                   "existing 'MeshFilter' derived component!"},
        {AudioLowPassFilter::kClassID, "Adding component failed. Add required component of type 'AudioSource' to "
                                       "the game object 'Target' first."},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(AddComponentToGameObject(target, c.classID, nullptr, &error), nullptr) << c.classID;
        EXPECT_EQ(error, c.message);
    }
    EXPECT_EQ(target.GetComponentCount(), 4u);
    // Several colliders may share a game object.
    EXPECT_NE(AddComponent<BoxCollider>(target), nullptr);
    EXPECT_EQ(target.CountDerivedComponents(BoxCollider::kClassID), 2);
}

TEST_F(AddComponentTest, ByNameAndGameObjectsMadeWithComponents)
{
    GameObject& target = Make("Target");
    std::string error;
    EXPECT_NE(AddComponentByName(target, "OrvexEngine.BoxCollider", &error), nullptr);
    EXPECT_EQ(AddComponentByName(target, "Nothing", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Nothing' doesn't exist!");
    EXPECT_EQ(AddComponentByName(target, "Material", &error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");

    ConsoleCapture console;
    GameObject* made = CreateGameObjectWithComponents("Made", "FlareLayer", "Camera", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActive());
    EXPECT_EQ(ClassesOn(*made), (std::vector<int>{kClassIDTransform, Camera::kClassID, FlareLayer::kClassID}));
    EXPECT_EQ(console.CountOf("Can't add component 'Camera' to Made because such a component is already added"), 1u);

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "BoxCollider", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1);
    EXPECT_EQ(hidden->GetComponentCount(), 2u);
}
} // namespace
