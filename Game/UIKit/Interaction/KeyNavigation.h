#pragma once
// KeyNavigation makes its object a stop for directional navigation: the
// arrow keys and Tab, which the event system sends to the selected object
// as OnKeyPressed, move the selection to a linked stop or to the nearest
// stop on screen in that direction. ButtonKeys carries an older link format
// and converts it when enabled.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

enum class NavConstraint : int32_t
{
    Unconstrained = 0,
    VerticalOnly = 1,
    HorizontalOnly = 2,
    ExplicitOnly = 3,
};

class KeyNavigation : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(KeyNavigation, OrvexEngine::ZelkorBehaviour)

    // The enabled stops, in the order they were enabled.
    static UiKitList<KeyNavigation*>* get_allNavigators();
    static void ResetForTests() { s_AllNavigators = nullptr; }

    // The widget's centre (or the object's position), on screen when an
    // event camera draws the object's layer, with z 0.
    static OrvexEngine::Vector3 ScreenCenterOf(OrvexEngine::GameObject* target);

    OrvexEngine::GameObject* FindUp();
    OrvexEngine::GameObject* FindDown();
    OrvexEngine::GameObject* FindLeft();
    OrvexEngine::GameObject* FindRight();

    virtual void OnEnable();
    void OnDisable();
    void OnKeyPressed(OrvexEngine::KeyCode key);
    void OnClicked();

    NavConstraint axisLimit;
    zelkor::EngineRef<OrvexEngine::GameObject> upTarget;
    zelkor::EngineRef<OrvexEngine::GameObject> downTarget;
    zelkor::EngineRef<OrvexEngine::GameObject> leftTarget;
    zelkor::EngineRef<OrvexEngine::GameObject> rightTarget;
    zelkor::EngineRef<OrvexEngine::GameObject> clickTarget;
    bool selectOnStart;

protected:
    OrvexEngine::GameObject* FindNearest(OrvexEngine::Vector3 direction, bool horizontal);
    // Enabled on an active object.
    bool Usable();

private:
    static UiKitList<KeyNavigation*>* s_AllNavigators;
};

class ButtonKeys final : public KeyNavigation
{
    ZELKOR_CLASS(ButtonKeys, KeyNavigation)

    void OnEnable() override;

    zelkor::EngineRef<ButtonKeys> legacyClickKeys;
    zelkor::EngineRef<ButtonKeys> legacyUpKeys;
    zelkor::EngineRef<ButtonKeys> legacyDownKeys;
    zelkor::EngineRef<ButtonKeys> legacyLeftKeys;
    zelkor::EngineRef<ButtonKeys> legacyRightKeys;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::NavConstraint);
