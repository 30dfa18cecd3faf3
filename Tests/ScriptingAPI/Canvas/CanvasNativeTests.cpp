// The canvas natives behind the script wrappers, over engine components.
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace api = OrvexEngine;

// Allocates the script object alone, with no engine component attached to it.
template <class T> T* Bare()
{
    return reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
}

// The script bridge over engine canvas components.
class CanvasNativeTest : public ::testing::Test
{
protected:
    // The order matters: the engine classes are registered first, then the bridge starts on the
    // manager, and only then are components made that need both.
    void SetUp() override
    {
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
                            ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
                            ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)});
        manager = std::make_unique<ScriptingManager>();
        // Lives until the end of `SetUp`, so console output from starting the bridge and adding
        // the components is captured as well.
        ConsoleCapture quiet;
        StartScriptBridge(*manager);
        gameObject = objecttest::NewGameObject("canvas");
        engineCanvas = objecttest::AddComponent<Canvas>(*gameObject);
        engineRenderer = objecttest::AddComponent<CanvasRenderer>(*gameObject);
    }
    void TearDown() override
    {
        // Undoes `SetUp` in reverse: the bridge stops while its manager still exists, and the
        // manager goes before the object model.
        StopScriptBridge();
        manager.reset();
        TearDownObjectModel();
    }
    // Returns the script side of an engine object, creating it if needed. The cast is unchecked,
    // so the caller must name a `T` that the test can really use for that object.
    template <class T> T* ScriptOf(Object* object)
    {
        return reinterpret_cast<T*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }

    std::unique_ptr<ScriptingManager> manager;
    GameObject* gameObject = nullptr;
    Canvas* engineCanvas = nullptr;
    CanvasRenderer* engineRenderer = nullptr;
};

TEST_F(CanvasNativeTest, SetMaterialAndTextureKeepsAtLeastOneSlot)
{
    api::CanvasRenderer* renderer = ScriptOf<api::CanvasRenderer>(engineRenderer);
    Mesh* stand = Mesh::CreateMeshFromCode(); // any live object names a material slot
    // The mesh's script object is only passed along as a material handle. The test checks slot
    // counts and never uses it as a real material.
    api::Material* material = ScriptOf<api::Material>(stand);
    renderer->SetMaterialAndTexture(material, nullptr);
    EXPECT_EQ(1, engineRenderer->GetMaterialCount());
    EXPECT_EQ(1, renderer->get_materialCount());

    // With three slots already there, the call must not shrink them to one: the count stays 3.
    // Index 2 is the last of the three.
    renderer->set_materialCount(3);
    renderer->SetMaterial(nullptr, 2);
    renderer->SetMaterialAndTexture(material, nullptr);
    EXPECT_EQ(3, engineRenderer->GetMaterialCount());
}

TEST_F(CanvasNativeTest, ColourCullingAndScaleGoThroughTheNatives)
{
    api::CanvasRenderer* renderer = ScriptOf<api::CanvasRenderer>(engineRenderer);
    renderer->SetColor(api::Color(0.5f, 0.25f, 1, 1));
    // Green is read back both through the script getter and from element 1 of the engine's colour,
    // which shows that the value reached the component and not just the wrapper.
    EXPECT_EQ(0.25f, renderer->GetColor().g);
    EXPECT_EQ(0.25f, engineRenderer->GetColour()[1]);
    renderer->set_cull(true);
    EXPECT_TRUE(renderer->get_cull());
    EXPECT_TRUE(engineRenderer->GetCull());
    api::Canvas* canvas = ScriptOf<api::Canvas>(engineCanvas);
    canvas->set_scaleFactor(2);
    EXPECT_EQ(2.0f, canvas->get_scaleFactor());
    // A negative scale is raised to the smallest accepted value, so -5 reads back as 0.0001. That
    // number has no exact float form, hence the tolerant comparison.
    canvas->set_scaleFactor(-5);
    EXPECT_FLOAT_EQ(0.0001f, canvas->get_scaleFactor());
}

TEST_F(CanvasNativeTest, AScriptObjectWithoutItsComponentRaises)
{
    // A setter and a getter are both tried, on two classes: each must raise a script exception
    // when there is no component to act on.
    EXPECT_THROW(Bare<api::CanvasRenderer>()->set_cull(true), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(Bare<api::Canvas>()->get_scaleFactor(), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
