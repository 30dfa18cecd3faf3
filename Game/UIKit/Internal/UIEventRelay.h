#pragma once
// UIEventRelay: turns the event messages the kit's event system sends to an
// object by name into callbacks any code can attach, so an object answers
// events without a behaviour of its own. For(object) gives the object's
// relay, adding one when missing. Each callback gets the relay's object
// first.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIEventRelay final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIEventRelay, OrvexEngine::ZelkorBehaviour)

    using RelayHandler = System::Delegate<void(OrvexEngine::GameObject*)>;
    using RelayFlagHandler = System::Delegate<void(OrvexEngine::GameObject*, bool)>;
    using RelayAmountHandler = System::Delegate<void(OrvexEngine::GameObject*, float)>;
    using RelayVectorHandler = System::Delegate<void(OrvexEngine::GameObject*, OrvexEngine::Vector2)>;
    using RelayObjectHandler = System::Delegate<void(OrvexEngine::GameObject*, OrvexEngine::GameObject*)>;
    using RelayKeyHandler = System::Delegate<void(OrvexEngine::GameObject*, OrvexEngine::KeyCode)>;

    static UIEventRelay* For(OrvexEngine::GameObject* target);

    void OnSubmitted();
    void OnClicked();
    void OnDoubleClicked();
    void OnHovered(bool isOver);
    void OnTouchPressed(bool isPressed);
    void OnSelected(bool isSelected);
    void OnScrolled(float delta);
    void OnDragStart();
    void OnDragged(OrvexEngine::Vector2 delta);
    void OnDragOver(OrvexEngine::GameObject* dragged);
    void OnDragOut(OrvexEngine::GameObject* dragged);
    void OnDragEnd();
    void OnDropped(OrvexEngine::GameObject* dropped);
    void OnKeyPressed(OrvexEngine::KeyCode key);
    void OnTooltipRequested(bool show);

    System::Object* payload;
    RelayHandler* submitted;
    RelayHandler* clicked;
    RelayHandler* doubleClicked;
    RelayFlagHandler* hovered;
    RelayFlagHandler* pressed;
    RelayFlagHandler* selected;
    RelayAmountHandler* scrolled;
    RelayHandler* dragStarted;
    RelayVectorHandler* dragged;
    RelayHandler* draggedOver;
    RelayHandler* draggedOut;
    RelayHandler* dragEnded;
    RelayObjectHandler* dropped;
    RelayKeyHandler* keyPressed;
    RelayFlagHandler* tooltipRequested;
};

// Marks an object as a point the interface's snapshots are taken from, with
// the snapshot camera's settings; tags its object at start.
class SnapshotPoint final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SnapshotPoint, OrvexEngine::ZelkorBehaviour)

    static constexpr const char* kSnapshotTag = "EditorOnly";

    void Ctor();
    void Start();

    bool orthographic;
    float nearPlane;
    float farPlane;
    int32_t viewAngle;
    float orthoSize;
};

} // namespace Quenmoor
