#pragma once
// ButtonIcon: a button's sprite shown in place of its text, which the
// screens' button wiring fills in its icon mode.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIAtlasSprite;

class ButtonIcon : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonIcon, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Show(System::String* spriteName);
    void Hide();

    zelkor::EngineRef<UIAtlasSprite> sprite;
};

} // namespace Quenmoor
