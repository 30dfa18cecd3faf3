#pragma once
// SideAnchor: pins its object to a side, a corner or the centre of a
// rectangle: a container widget, a container panel, the widgets under a
// container object, or a camera's screen area, moved by a fraction of the
// rectangle's size and by pixels. By default it places the object once and
// disables itself; a screen-size change places it again.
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

class UIElement;
class UIRootScaler;

enum class AnchorSide : int32_t
{
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
    Center = 8,
};

class SideAnchor final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SideAnchor, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    void OnScreenResized();

    zelkor::EngineRef<OrvexEngine::Camera> uiCamera;
    zelkor::EngineRef<OrvexEngine::GameObject> container;
    AnchorSide side;
    bool runOnlyOnce;
    OrvexEngine::Vector2 relativeOffset;
    OrvexEngine::Vector2 pixelOffset;
    zelkor::EngineRef<UIElement> legacyContainerWidget;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<OrvexEngine::Animation> cachedAnimation;
    OrvexEngine::Rect workRect;
    zelkor::EngineRef<UIRootScaler> root;
    bool started;

private:
    System::Delegate<void()>* resizeHandler;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AnchorSide);
