#pragma once
// The selectables' world: an overlay canvas, a current event system, and
// controls made on rect objects with a graphic to tint.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"

#include "ScriptingAPI/UI/Controls/Selectable.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include <string>

namespace selectabletest
{
namespace api = OrvexEngine;

class SelectablesTest : public uigraphicstest::UIGraphicsTest
{
protected:
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        api::Selectable::ResetForTests();
        api::EventSystem::set_current(nullptr);
        canvas = NewCanvas();
        GameObject* holder = objecttest::NewGameObject("events");
        system = AddScript<api::EventSystem>(*holder);
        api::EventSystem::set_current(system);
    }
    void TearDown() override
    {
        api::EventSystem::set_current(nullptr);
        api::Selectable::ResetForTests();
        UIGraphicsTest::TearDown();
    }

    // A control of class T on a new rect under the parent (the canvas by
    // default), with a graphic on the same object as its target.
    template <class T>
    T* NewControl(const char* name, GameObject* parent = nullptr, float width = 100, float height = 100)
    {
        api::Graphic* graphic = NewGraphic<api::Graphic>(name, parent ? parent : canvas, width, height);
        GameObject* object = &GameObjectOf(graphic);
        return AddScript<T>(*object);
    }
    // A control without a graphic.
    template <class T>
    T* NewBareControl(const char* name, GameObject* parent = nullptr, float width = 100, float height = 100)
    {
        return AddScript<T>(*NewRect(name, parent ? parent : canvas, width, height));
    }
    static GameObject& GameObjectOf(api::Component* component)
    {
        return *static_cast<::GameObject*>(ScriptingObjectGetCachedPtr(ToScripting(component->get_gameObject())));
    }
    static ::RectTransform& RectOfComponent(api::Component* component)
    {
        return *static_cast<::RectTransform*>(GameObjectOf(component).GetTransform());
    }
    api::RectTransform* ScriptRect(GameObject* object) { return ScriptOf<api::RectTransform>(object->GetTransform()); }
    // The colour the target graphic's renderer shows now.
    static api::Color Shown(api::Selectable* selectable)
    {
        return selectable->get_targetGraphic()->get_attachedCanvasRenderer()->GetColor();
    }

    api::PointerEventRecord* Pointer(api::PointerButton button = api::PointerButton::Left)
    {
        auto* record = zelkor::New<api::PointerEventRecord>(system);
        record->button = button;
        return record;
    }
    api::AxisEventRecord* Move(api::MoveDirection direction)
    {
        auto* record = zelkor::New<api::AxisEventRecord>(system);
        record->moveDirection = direction;
        return record;
    }
    // One frame of 1/60 s: the frame's coroutines, then those waiting for
    // the end of the frame.
    void Frame()
    {
        clock.Frame(1.0 / 60.0);
        GetDelayedCallManager()->Update(kModeDynamicFrame);
        GetDelayedCallManager()->Update(kModeEndOfFrame);
    }

    GameObject* canvas = nullptr;
    api::EventSystem* system = nullptr;
};

inline ::testing::AssertionResult ColorNear(api::Color actual, api::Color expected)
{
    const float tolerance = 1e-5f;
    if (std::fabs(actual.r - expected.r) < tolerance && std::fabs(actual.g - expected.g) < tolerance &&
        std::fabs(actual.b - expected.b) < tolerance && std::fabs(actual.a - expected.a) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ")";
}

} // namespace selectabletest
