#pragma once
// Drag and drop of widget objects. A DragAndDropItem is picked up by the
// gesture its gate allows, carried under the enabled DragAndDropRoot (or
// its own parent when there is none) and dropped into the nearest
// DragAndDropContainer under the finger, or back where it came from. In
// copy mode a copy is carried and the source stays. Only the touch that
// pressed the item moves or drops it.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Collider;
class Collider2D;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace Quenmoor
{

class DragScrollView;
class PointerState;
class UIGridLayout;
class UIPressButton;
class UIRootScaler;
class UITableLayout;

enum class DragGate : int32_t
{
    Free = 0,
    MostlyHorizontal = 1,
    MostlyVertical = 2,
    HoldFirst = 3,
};

class DragAndDropItem : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragAndDropItem, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    virtual void Start();
    virtual void OnTouchPressed(bool down);
    virtual void Update();
    virtual void OnDragStart();
    virtual void BeginItemDrag();
    virtual void OnDragged(OrvexEngine::Vector2 delta);
    virtual void OnDragEnd();
    virtual void OnItemDragStart();
    virtual void OnItemDragMove(OrvexEngine::Vector2 delta);
    virtual void OnItemDragRelease(OrvexEngine::GameObject* surface);
    virtual void OnItemDragEnd();
    void EndItemDrag(OrvexEngine::GameObject* surface);
    void OnDestroy();

    bool get_isDragging() { return dragging; }

    DragGate dragGate;
    bool dragCopy;
    float holdDelay;
    bool draggable;

    zelkor::EngineRef<OrvexEngine::Transform> itemTransform;
    zelkor::EngineRef<OrvexEngine::Transform> homeParent;
    zelkor::EngineRef<OrvexEngine::Collider> itemCollider;
    zelkor::EngineRef<OrvexEngine::Collider2D> itemCollider2D;
    zelkor::EngineRef<UIPressButton> itemButton;
    zelkor::EngineRef<UIRootScaler> rootScaler;
    zelkor::EngineRef<UIGridLayout> parentGrid;
    zelkor::EngineRef<UITableLayout> parentTable;
    float holdUntil;
    zelkor::EngineRef<DragScrollView> itemDragScroll;
    bool held;
    bool dragging;
    PointerState* dragTouch;

private:
    bool IsDragTouch();
    void SetTouchable(bool touchable);
    void FindLayouts();
    void RequestLayouts();
    static System::Collections::IEnumerator* EnableDragScrollAfterFrame(DragAndDropItem* self);
};

class DragAndDropContainer final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragAndDropContainer, OrvexEngine::ZelkorBehaviour)

    void Start();

    zelkor::EngineRef<OrvexEngine::Transform> dropParent;
};

class DragAndDropRoot final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragAndDropRoot, OrvexEngine::ZelkorBehaviour)

    void OnEnable();
    void OnDisable();

    static OrvexEngine::Transform* get_activeRoot();
    static void ResetForTests();

    static zelkor::EngineRef<OrvexEngine::Transform> activeRoot;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::DragGate);
