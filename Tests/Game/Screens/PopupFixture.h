#pragma once
// The popups' tests over the stand-in scene: buttons with a child label,
// presses through the button's click list (what a tap runs), coroutines
// stepped a frame at a time, and callbacks that write what they saw.
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace popuptests
{

using Calls = std::vector<std::string>;

inline Quenmoor::UILabel* MakeLabel(const char* name, OrvexEngine::GameObject* parent)
{
    return fakehierarchy::Make(name, parent)->AddComponent<Quenmoor::UILabel>();
}

inline Quenmoor::UIPressButton* MakeButton(const char* name, OrvexEngine::GameObject* parent)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make(name, parent);
    auto* button = object->AddComponent<Quenmoor::UIPressButton>();
    MakeLabel("Label", object);
    return button;
}

// What a tap on the button runs.
inline void Tap(Quenmoor::UIPressButton* button)
{
    Quenmoor::EventDelegate::Execute(button->onClick);
}

inline bool Shown(OrvexEngine::Component* component)
{
    return component->get_gameObject()->get_activeSelf();
}

inline std::string LabelOf(Quenmoor::UIPressButton* button)
{
    System::String* text = button->GetComponentInChildren<Quenmoor::UILabel>()->get_text();
    return text ? text->ToUtf8() : std::string();
}

// Clones carry their original's component kinds (fresh, as a prefab's
// instance would before its fields are read).
inline void CopyComponentKinds(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    for (OrvexEngine::Component* component : fakescene::ComponentsOf(original))
        if (!zelkor::As<OrvexEngine::Transform>(component))
            clone->Internal_AddComponentWithType(component->GetType());
}

inline void NextFrame()
{
    routinestepper::Step(1.0f / 60.0f);
}

class PopupTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        routinestepper::Reset();
        fakehierarchy::SetCloneHook(&CopyComponentKinds);
        calls.clear();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        routinestepper::Reset();
        GameTest::TearDown();
    }
    // A callback that writes its name when it runs.
    Quenmoor::ScreenBase::Callback* Record(const char* name)
    {
        Calls* into = &calls;
        return Quenmoor::ScreenBase::Callback::Create([into, name] { into->push_back(name); });
    }

    Calls calls;
};

} // namespace popuptests
