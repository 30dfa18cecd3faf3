#pragma once
// The kit's one tooltip window: a label with an optional background that
// fades and zooms in beside the pointer while the hovered object stays the
// same, and fades out otherwise. Reached through the static Show and Hide.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Camera;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIAtlasSprite;
class UIElement;
class UILabel;

class UITooltip : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UITooltip, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    static bool get_isVisible();
    static void Show(System::String* text);
    static void Hide();
    static UITooltip* get_instance() { return s_Instance; }

    virtual void SetText(System::String* text);
    virtual void SetAlpha(float value);

    void Awake();
    void OnDestroy();
    void Start();
    void Update();

    zelkor::EngineRef<OrvexEngine::Camera> uiCamera;
    zelkor::EngineRef<UILabel> text;
    zelkor::EngineRef<UIAtlasSprite> background;
    float fadeSpeed;
    bool scalingTransitions;
    zelkor::EngineRef<OrvexEngine::GameObject> hoverObject;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;
    float target;
    float current;
    OrvexEngine::Vector3 restPosition;
    OrvexEngine::Vector3 size;
    System::Array<UIElement*>* widgets;

private:
    static UITooltip* s_Instance;
};

} // namespace Quenmoor
