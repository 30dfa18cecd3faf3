/*
 * Turns the engine's touches into swipes, taps and double taps, and holds simpler counters and
 * journal entries for touch tracking, remote tuning and prefab creation. In each update SwipeInput
 * ages its touch entries, matches the reported touches to them by finger id, raises the gesture
 * events and then drops the ended entries. AddHandlers builds handler components from type names
 * and ties them to the input. SettingsJournal() records calls such as enabling gestures and
 * loading JSON, but not the touches themselves.
 */
#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Game/Flow/FlowBases.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::ComponentBase, "", "ComponentBase", "Game")
{
    using Quenmoor::ComponentBase;
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(SetUp);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TouchEntry, "", "TouchEntry", "Game")
{
    using Quenmoor::TouchEntry;
    b.Sealed();
    ZELKOR_FIELD(fingerId, Public);
    ZELKOR_FIELD(startPosition, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(heldTime, Public);
    ZELKOR_FIELD(swiped, Public);
    ZELKOR_FIELD(ended, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TouchTracker, "", "TouchTracker", "Game")
{
    using Quenmoor::TouchTracker;
    b.Sealed();
    ZELKOR_FIELD(targets, Public);
    ZELKOR_FIELD(updates, Public);
    ZELKOR_METHOD(Register);
    ZELKOR_METHOD(Unregister);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SwipeInput, "", "SwipeInput", "Game")
{
    using Quenmoor::SwipeInput;
    ZELKOR_FIELD(inputMode, Public);
    ZELKOR_FIELD(handlers, Public);
    ZELKOR_FIELD(otherHandlers, Public);
    ZELKOR_FIELD(handlerTypeNames, Public);
    ZELKOR_FIELD(swipesEnabled, Public);
    ZELKOR_FIELD(tapsEnabled, Public);
    ZELKOR_FIELD(Swiped, Private);
    ZELKOR_FIELD(Tapped, Private);
    ZELKOR_FIELD(DoubleTapped, Private);
    ZELKOR_FIELD(PauseRequested, Private);
    ZELKOR_METHOD(GetHandlerTypeNames);
    ZELKOR_METHOD(EnableGestures);
    ZELKOR_METHOD(ResetGestures);
    ZELKOR_METHOD(ResetTouches);
    ZELKOR_METHOD(AddHandlers);
    ZELKOR_METHOD(AddHandlersAgain);
    ZELKOR_FIELD(inputEnabled, Public);
    ZELKOR_FIELD(touches, Public).NotSerialized();
    ZELKOR_FIELD(sinceLastTap, Public).NotSerialized();
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(GetTouchRecord);
    ZELKOR_METHOD(OnTouch);
    ZELKOR_METHOD(Clear);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RemoteTuning, "", "RemoteTuning", "Game")
{
    using Quenmoor::RemoteTuning;
    b.Sealed();
    ZELKOR_FIELD(refreshCount, Public);
    ZELKOR_FIELD(lastJson, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(LoadJson);
}

namespace Quenmoor
{

RemoteTuning* RemoteTuning::instance = nullptr;

SeamJournal& SettingsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SwipeInput::Ctor()
{
    ComponentBase::Ctor();
    handlers = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>::New();
    otherHandlers = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Component>>::New();
    swipesEnabled = true;
    tapsEnabled = true;
    inputEnabled = true;
    touches = TouchList::New();
    // Starts at the limit, and the double-tap test is strictly less, so the first tap can't count
    // as the second of a pair.
    sinceLastTap = kDoubleTapTime;
}

TouchEntry* SwipeInput::GetTouchRecord(int32_t fingerId)
{
    for (TouchEntry* entry : *touches)
        if (entry->fingerId == fingerId)
            return entry;
    return nullptr;
}

void SwipeInput::Update()
{
    // The order matters: time is added before touches are read, so an entry made in this update
    // doesn't get this update's step, and ended entries go only after their gestures have been
    // raised.
    PreUpdate();
    ProcessTouches();
    PostUpdate();
}

void SwipeInput::PreUpdate()
{
    // The hold times and the tap timer advance even while inputEnabled is false, since only
    // ProcessTouches tests it.
    const float step = OrvexEngine::Time::get_deltaTime();
    for (TouchEntry* entry : *touches)
        entry->heldTime += step;
    sinceLastTap += step;
}

void SwipeInput::ProcessTouches()
{
    if (!inputEnabled)
        return;
    const int32_t count = OrvexEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const OrvexEngine::Touch touch = OrvexEngine::Input::GetTouch(i);
        const OrvexEngine::Vector2 at = touch.get_position();
        TouchEntry* entry = GetTouchRecord(touch.get_fingerId());
        if (!entry)
        {
            entry = zelkor::New<TouchEntry>();
            entry->fingerId = touch.get_fingerId();
            // Set once per entry, so the swipe distance is measured from the first contact and not
            // from the last update.
            entry->startPosition = at;
            touches->Add(entry);
        }
        entry->position = at;
        // Phases 3 and 4 both end the touch, but only 3 can raise a tap, and 4 raises neither a
        // tap nor a swipe.
        const bool up = touch.get_phase() == 3 || touch.get_phase() == 4;
        // A handled touch still counts for the gestures.
        OnTouch(entry->fingerId, at, touch.get_phase());
        const float dx = at.x - entry->startPosition.x;
        const float dy = at.y - entry->startPosition.y;
        const bool far = std::sqrt(dx * dx + dy * dy) >= kSwipeDistance;
        if (far && !entry->swiped && touch.get_phase() != 4)
        {
            // Set before the event and kept until the entry goes, so one touch raises at most one
            // swipe, as soon as the distance is reached and not when the touch ends. A finger that
            // returns to its start can't end as a tap either. The flag is set even while swipes
            // are switched off.
            entry->swiped = true;
            RaiseSwipe(entry->startPosition.x, entry->startPosition.y, at.x, at.y);
        }
        if (touch.get_phase() == 3 && !entry->swiped && !far && entry->heldTime < kTapTime)
        {
            // The first tap of a pair has already been raised as a tap. Three quick taps give tap,
            // double tap, tap: the first sets the timer to 0, the second finds it under the limit
            // and puts it back to the limit, so the third starts afresh.
            if (sinceLastTap < kDoubleTapTime)
            {
                RaiseDoubleTap(at);
                sinceLastTap = kDoubleTapTime;
            }
            else
            {
                RaiseTap(at);
                sinceLastTap = 0.0f;
            }
        }
        entry->ended = up;
    }
}

void SwipeInput::PostUpdate()
{
    touches->RemoveAll([](TouchEntry* entry) { return entry->ended; });
}

bool SwipeInput::OnTouch(int32_t, OrvexEngine::Vector2, int32_t)
{
    return false;
}

// Unlike ResetTouches, also puts the tap timer back to its limit, so a tap before the clear can't
// pair with one after it.
void SwipeInput::Clear()
{
    touches->Clear();
    sinceLastTap = kDoubleTapTime;
}

System::Collections::Generic::List<System::String*>* SwipeInput::GetHandlerTypeNames()
{
    // The empty list is a fresh one and isn't stored, so names added to it don't reach later
    // calls.
    return handlerTypeNames ? handlerTypeNames : System::Collections::Generic::List<System::String*>::New();
}

int32_t SwipeInput::AddHandlers()
{
    System::Collections::Generic::List<System::String*>* names = GetHandlerTypeNames();
    for (System::String* typeName : *names)
    {
        // Tried first with the game assembly's name, so "Foo" is looked up as "Foo, " plus that
        // name, and then as it stands. The false arguments ask for null instead of an exception
        // when a type isn't found.
        System::Type* type = System::Type::GetType(
            System::String::Concat(typeName, ZSTR(", "), ControllerBase::GameAssemblyName()), false, false);
        if (!type)
            type = System::Type::GetType(typeName, false, false);
        if (!type)
            continue;
        OrvexEngine::Component* component = get_gameObject()->Internal_AddComponentWithType(type);
        // A component of another type stays on the game object but gets no owner and isn't listed.
        if (auto* handler = zelkor::As<SwipeHandlerBase>(component))
        {
            handler->SetOwner(this);
            handler->SetOwnerValue(inputMode);
            handlers->Add(handler);
        }
    }
    // Counts the names, not the handlers made: three names of which one isn't found still return
    // 3.
    return names->Count();
}

void RemoteTuning::Refresh()
{
    SettingsJournal().Record("RemoteTuning.Refresh");
    ++refreshCount;
}

bool RemoteTuning::LoadJson(System::String* json)
{
    SettingsJournal().Record("RemoteTuning.LoadJson " + (json ? json->ToUtf8() : std::string()));
    // Kept whatever the parse gives, so lastJson can hold text for which this method returns
    // false.
    lastJson = json;
    try
    {
        // True only for text whose top level is a JSON object: {"a":1} passes and [1] doesn't. The
        // parsed object isn't kept.
        return json && zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(json)) != nullptr;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return false;
    }
}

void SwipeInput::EnableGestures(bool swipes, bool taps)
{
    SettingsJournal().Record(std::string("SwipeInput.EnableGestures ") + (swipes ? "true " : "false ") +
                             (taps ? "true" : "false"));
    swipesEnabled = swipes;
    tapsEnabled = taps;
}

void SwipeInput::ResetGestures()
{
    SettingsJournal().Record("SwipeInput.ResetGestures");
}

void SwipeInput::ResetTouches()
{
    SettingsJournal().Record("SwipeInput.ResetTouches");
    touches->Clear();
}

void SwipeInput::RaiseSwipe(float startX, float startY, float endX, float endY)
{
    if (swipesEnabled)
        Swiped.Raise(startX, startY, endX, endY);
}

void SwipeInput::RaiseTap(OrvexEngine::Vector2 position)
{
    if (tapsEnabled)
        Tapped.Raise(position);
}

void SwipeInput::RaiseDoubleTap(OrvexEngine::Vector2 position)
{
    if (tapsEnabled)
        DoubleTapped.Raise(position);
}

void SwipeInput::RaisePause()
{
    PauseRequested.Raise();
}

// Counts registrations and ignores the arguments, so registering one object twice adds 2.
void TouchTracker::Register(System::Object*, int32_t, int32_t, System::Object*)
{
    ++targets;
}

void TouchTracker::Unregister(System::Object*, int32_t, int32_t, System::Object*)
{
    // Stops at zero, so an extra Unregister can't make the count negative and throw off the next
    // Register.
    if (targets > 0)
        --targets;
}

void TouchTracker::Reset()
{
    targets = 0;
}

void TouchTracker::Update()
{
    ++updates;
}

void SwipeInput::TearDown()
{
    SettingsJournal().Record("SwipeInput.TearDown");
}

void SwipeInput::SetUp()
{
    SettingsJournal().Record("SwipeInput.SetUp");
}

namespace detail
{

OrvexEngine::GameObject* InstantiatePrefabObject(System::String* path)
{
    // Journaled before the load, so a path that finds no prefab leaves a line too.
    SettingsJournal().Record("InstantiatePrefab " + (path ? path->ToUtf8() : std::string()));
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::Load<OrvexEngine::GameObject>(path));
    if (!OrvexEngine::Object::op_Implicit(prefab))
        return nullptr;
    auto* instance = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
    if (!OrvexEngine::Object::op_Implicit(instance))
        return nullptr;
    instance->set_name(path);
    return instance;
}

void ReportMissingPrefabComponent(System::String* path)
{
    Dravik::DravikLog::LogError(ZSTR("Game"), ZSTR("The prefab at {0} has no component of the expected type"), path);
}

} // namespace detail

} // namespace Quenmoor
