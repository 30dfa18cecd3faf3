#pragma once
// Stand-ins for what the flow and the track use of the game's settings,
// input and helpers (subsystem 13) until those are built: prefab
// instantiation, the touch and swipe input (with the set-up of its handler
// components), the component base with its set-up and tear-down, and the
// remote tuning singleton. ComponentBase and RemoteTuning stay (nothing later
// builds them as classes of their own). Journal: SettingsJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace Quenmoor
{

class GameUIManager;
class QMGameRunner;
class RegionManager;

SeamJournal& SettingsJournal();

// The base of the game's components that their creator sets up right after
// making them and tears down right before destroying them.
class ComponentBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ComponentBase, OrvexEngine::ZelkorBehaviour)

    virtual void TearDown() {}
    virtual void SetUp() {}
};

// A finger the touch input follows: where it went down and where it is,
// how long it has been down, and whether its swipe was already raised.
class TouchEntry final : public System::Object
{
    ZELKOR_CLASS(TouchEntry, System::Object)

    int32_t fingerId;
    OrvexEngine::Vector2 startPosition;
    OrvexEngine::Vector2 position;
    float heldTime;
    bool swiped;
    bool ended;
};

// The touch and swipe input: a game controller's main component. Its
// handler components are made from the type names it lists. Each frame it
// reads the engine's touch table into its own per-finger records (their
// held time grows by the frame time) and turns them into gestures, raised
// as events: a swipe from start to end once a finger has moved
// kSwipeDistance pixels, a tap when a finger comes up sooner than kTapTime
// without moving that far, a double tap when a second tap follows within
// kDoubleTapTime; and the pause gesture. Tests also raise them through the
// Raise calls.
class SwipeInput : public ComponentBase
{
    ZELKOR_CLASS(SwipeInput, ComponentBase)

    using SwipeHandler = System::Delegate<void(float, float, float, float)>;
    using TapHandler = System::Delegate<void(OrvexEngine::Vector2)>;
    using PauseHandler = System::Delegate<void()>;

    void Ctor();
    void add_Swiped(SwipeHandler* handler) { Swiped += handler; }
    void remove_Swiped(SwipeHandler* handler) { Swiped -= handler; }
    void add_Tapped(TapHandler* handler) { Tapped += handler; }
    void remove_Tapped(TapHandler* handler) { Tapped -= handler; }
    void add_DoubleTapped(TapHandler* handler) { DoubleTapped += handler; }
    void remove_DoubleTapped(TapHandler* handler) { DoubleTapped -= handler; }
    void add_PauseRequested(PauseHandler* handler) { PauseRequested += handler; }
    void remove_PauseRequested(PauseHandler* handler) { PauseRequested -= handler; }
    // The two gesture switches: swipes and taps.
    void EnableGestures(bool swipes, bool taps);
    // Forgets a gesture in progress; forgets the touches being tracked.
    void ResetGestures();
    void ResetTouches();
    void RaiseSwipe(float startX, float startY, float endX, float endY);
    void RaiseTap(OrvexEngine::Vector2 position);
    void RaiseDoubleTap(OrvexEngine::Vector2 position);
    void RaisePause();
    void TearDown() override;
    void SetUp() override;

    using TouchList = System::Collections::Generic::List<TouchEntry*>;
    static constexpr float kSwipeDistance = 40.0f;
    static constexpr float kTapTime = 0.3f;
    static constexpr float kDoubleTapTime = 0.3f;
    // The record of a finger that is down; null otherwise.
    TouchEntry* GetTouchRecord(int32_t fingerId);
    // The frame's touch work: PreUpdate, ProcessTouches, PostUpdate.
    virtual void Update();
    // Ages every record by the frame time.
    void PreUpdate();
    // Reads the engine's touches into the records (the per-touch handler
    // hears each first) and raises the gestures.
    void ProcessTouches();
    // Drops the records of the fingers that came up.
    void PostUpdate();
    // One touch of the frame, after its record is updated and before its
    // gestures; true when the handler took it (the gestures still see it).
    virtual bool OnTouch(int32_t fingerId, OrvexEngine::Vector2 position, int32_t phase);
    // Forgets the touches and the last tap.
    virtual void Clear();

    virtual System::Collections::Generic::List<System::String*>* GetHandlerTypeNames();
    // Adds one component per resolving name; the number of names.
    int32_t AddHandlers();
    int32_t AddHandlersAgain() { return AddHandlers(); }

    // Its first field, handed to every handler.
    int32_t inputMode;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>* handlers;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>* otherHandlers;
    System::Collections::Generic::List<System::String*>* handlerTypeNames;
    bool swipesEnabled;
    bool tapsEnabled;
    // Touches are read only while it is set.
    bool inputEnabled;
    TouchList* touches;
    // Seconds since the last tap (a double tap needs it below kDoubleTapTime).
    float sinceLastTap;
    System::Event<void(float, float, float, float)> Swiped;
    System::Event<void(OrvexEngine::Vector2)> Tapped;
    System::Event<void(OrvexEngine::Vector2)> DoubleTapped;
    System::Event<void()> PauseRequested;
};

// The touch tracker of the axis touch input: the touch targets it is given
// (four arguments each), its reset and its per-frame update, counted.
class TouchTracker final : public System::Object
{
    ZELKOR_CLASS(TouchTracker, System::Object)

    void Register(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    void Unregister(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    void Reset();
    void Update();

    int32_t targets;
    int32_t updates;
};

// The remote tuning singleton, whose values a remote line can override.
class RemoteTuning final : public System::Object
{
    ZELKOR_CLASS(RemoteTuning, System::Object)

    static RemoteTuning* GetInstance() { return instance; }
    void Refresh();
    // Whether the text read as a JSON object.
    bool LoadJson(System::String* json);

    int32_t refreshCount;
    System::String* lastJson;

    static RemoteTuning* instance;
};

namespace detail
{
// A clone of the game-object prefab at path named after the path; null when
// there is none.
OrvexEngine::GameObject* InstantiatePrefabObject(System::String* path);
void ReportMissingPrefabComponent(System::String* path);
} // namespace detail

// The component T of a fresh instance of the prefab at path; null when there
// is no such prefab, or (with an error line) when the instance has no T.
template <class T> T* InstantiatePrefab(System::String* path)
{
    OrvexEngine::GameObject* instance = detail::InstantiatePrefabObject(path);
    if (!instance)
        return nullptr;
    T* component = instance->GetComponent<T>();
    if (!component)
        detail::ReportMissingPrefabComponent(path);
    return component;
}

} // namespace Quenmoor
