#pragma once
// UIStretcher: sizes the object it sits on (an atlas sprite, any widget, a
// panel's clip region or the transform's scale) to a share of a reference
// rectangle: a container widget or panel, the widgets under any container
// object, or the screen through a camera. It runs every frame, or once and
// again after each screen-size change. The keep-ratio styles need an
// initial size without a zero axis; with one they keep the current size.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Animation;
class Camera;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIAtlasSprite;
class UIElement;
class UIPanel;
class UIRootScaler;

enum class StretchStyle : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
    // Both sizes relative to the reference height.
    HeightBased = 4,
    // Cover the reference, keeping the initial size's aspect.
    FillKeepRatio = 5,
    // Fit inside the reference, keeping the aspect.
    FitKeepRatio = 6,
};

class UIStretcher : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIStretcher, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Awake();
    void OnDestroy();
    void Start();
    void Update() { Stretch(); }
    void OnScreenResized();
    void Stretch();

    zelkor::EngineRef<OrvexEngine::Camera> uiCamera;
    zelkor::EngineRef<OrvexEngine::GameObject> container;
    StretchStyle style;
    bool runOnce;
    OrvexEngine::Vector2 relativeSize;
    OrvexEngine::Vector2 initialSize;
    OrvexEngine::Vector2 borderPadding;
    zelkor::EngineRef<UIElement> legacyContainer;
    zelkor::EngineRef<OrvexEngine::Transform> cachedTransform;
    zelkor::EngineRef<UIElement> ownWidget;
    zelkor::EngineRef<UIAtlasSprite> ownSprite;
    zelkor::EngineRef<UIPanel> ownPanel;
    zelkor::EngineRef<UIRootScaler> root;
    zelkor::EngineRef<OrvexEngine::Animation> animation;
    OrvexEngine::Rect rect;
    bool started;
    bool zeroSizeLogged;

private:
    System::Delegate<void()>* resizeHandler;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::StretchStyle);
