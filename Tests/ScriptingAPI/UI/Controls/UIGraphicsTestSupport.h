#pragma once
// The event tests' world (script bridge, screen, cameras, physics) with the
// canvas components added: rect transforms, canvases, canvas renderers and
// groups, meshes. The rebuild queue and the graphic table start empty.
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventTestSupport.h"

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicTable.h"

namespace uigraphicstest
{
namespace api = OrvexEngine;

class UIGraphicsTest : public uieventtest::UIWorldTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        UIWorldTest::AddMoreClasses(classes);
        for (const ExtraClass& extra :
             {ClassOf<Mesh>(), ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass),
              ClassOf<CanvasRenderer>(&CanvasRenderer::InitializeClass),
              ClassOf<Canvas>(&Canvas::InitializeClass, &Canvas::CleanupClass)})
            classes.push_back(extra);
    }
    void SetUp() override
    {
        UIWorldTest::SetUp();
        api::CanvasRebuildQueue::ResetForTests();
        api::GraphicTable::ResetForTests();
    }
    void TearDown() override
    {
        // Whole hierarchies first, top down, as a scene unload does: the
        // harness's clean-up destroys components by ID, and a canvas going
        // last would tell graphics whose transforms are already gone.
        dynamic_array<int> gameObjects;
        Object::FindObjectIDsOfType(kClassIDGameObject, gameObjects, false);
        for (int instanceID : gameObjects)
        {
            auto* gameObject = static_cast<GameObject*>(FindLiveObject(instanceID));
            if (gameObject && gameObject->GetTransform() && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        api::CanvasRebuildQueue::ResetForTests();
        api::GraphicTable::ResetForTests();
        api::Graphic::ResetSharedStateForTests();
        UIWorldTest::TearDown();
    }

    // A game object with a rect transform of the given size, centred on its parent.
    GameObject* NewRect(const char* name, GameObject* parent = nullptr, float width = 100, float height = 100)
    {
        GameObject* gameObject = objecttest::NewObject<GameObject>();
        gameObject->Reset();
        gameObject->SetName(name);
        AddComponentToGameObject(*gameObject, RectTransform::kClassID);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        if (parent)
            gameObject->GetTransform()->SetParent(parent->GetTransform());
        RectOf(*gameObject).SetSizeDelta(Vector2f(width, height));
        gameObject->Activate();
        return gameObject;
    }
    static ::RectTransform& RectOf(GameObject& gameObject)
    {
        return *static_cast<::RectTransform*>(gameObject.GetTransform());
    }
    // An overlay canvas on an 800 x 600 rect at the origin.
    GameObject* NewCanvas(const char* name = "canvas")
    {
        GameObject* root = NewRect(name, nullptr, 800, 600);
        static_cast<Canvas*>(AddComponentToGameObject(*root, Canvas::kClassID))->SetRenderMode(kCanvasOverlayMode);
        return root;
    }
    // A script graphic of class T (with its canvas renderer) on a new rect under parent.
    template <class T> T* NewGraphic(const char* name, GameObject* parent, float width = 100, float height = 100)
    {
        GameObject* gameObject = NewRect(name, parent, width, height);
        AddComponentToGameObject(*gameObject, CanvasRenderer::kClassID);
        return AddScript<T>(*gameObject);
    }
    static void RunRebuilds() { api::Canvas::SendWillRenderCanvases(); }
};

} // namespace uigraphicstest
