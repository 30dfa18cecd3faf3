#pragma once
// Values that animation clips or other code set, copied onto the object's
// widget (and panel) once a frame: widget properties that are not plain
// fields become animatable.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class UIElement;
class UIPanel;

class AlphaDriver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AlphaDriver, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void OnEnable();
    void LateUpdate();

    float alpha;
    zelkor::EngineRef<UIElement> widget;
    zelkor::EngineRef<UIPanel> panel;
};

class ColorDriver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ColorDriver, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void OnEnable();
    void LateUpdate();

    OrvexEngine::Color color;
    zelkor::EngineRef<UIElement> widget;
};

class SizeDriver final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SizeDriver, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void OnEnable();
    void LateUpdate();

    float width;
    float height;
    zelkor::EngineRef<UIElement> widget;
};

} // namespace Quenmoor
