/*
 * Answers the engine's internal calls with plain functions, so game code runs in a test without
 * the engine. Install binds those functions to call names once per process, while Reset puts the
 * values they read back to their defaults for the next test. Object lookups and clones go through
 * the fake scene; time, counters and device figures come from two static structs that tests set
 * through the functions further down. GameTest ties this together around each test and also
 * captures the system log.
 */
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"

#include "Tests/Game/Settings/Quality/QualityEngineFake.h"

#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

#include <gc/gc.h>

#include <new>

namespace gameworld
{
namespace
{

using OrvexEngine::Component;
using OrvexEngine::GameObject;
using OrvexEngine::Object;

// Reset assigns a fresh State, so the initial values here are what each test starts from; the time
// scale starts at 1, not 0.
struct State
{
    float time = 0.0f;
    float deltaTime = 0.0f;
    float realtime = 0.0f;
    float timeScale = 1.0f;
    int32_t deferredDestroys = 0;
    int32_t unusedAssetUnloads = 0;
    std::vector<std::string> lines;
};

State& S()
{
    static State s_State;
    return s_State;
}

// A destroyed object can still be a non-null pointer; its cached native pointer is what tells
// whether it lives.
bool Alive(Object* object)
{
    return object && object->m_CachedPtr;
}

// Matches subclasses too, so asking for a base class finds a derived component. A type with no
// runtime class matches nothing.
bool IsOf(Component* component, System::Type* type)
{
    ZelkorClass* wanted = zelkor_class_from_system_type(reinterpret_cast<ZelkorObject*>(type));
    return wanted && zelkor_class_is_subclass_of(zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(component)),
                                                 wanted, false);
}

Component* First(GameObject* gameObject, System::Type* type)
{
    if (!Alive(gameObject))
        return nullptr;
    for (Component* component : fakescene::ComponentsOf(gameObject))
        if (IsOf(component, type))
            return component;
    return nullptr;
}

// The result address lies one pointer past the caller's slot, hence index -1. A miss is written as
// null too, so the slot never keeps an old value.
System::Object* GameObjectFastPath(GameObject* self, System::Type* type, void* result)
{
    Component* found = First(self, type);
    if (result)
        static_cast<System::Object**>(result)[-1] = found;
    return found;
}

System::Object* ComponentFastPath(Component* self, System::Type* type, void* result)
{
    return GameObjectFastPath(fakescene::GameObjectOf(self), type, result);
}

// The object's own components, then (recursive) its children's depth first,
// skipping inactive children unless asked for them.
void CollectComponents(GameObject* gameObject, System::Type* type, bool recursive, bool includeInactive,
                       std::vector<Component*>& found)
{
    // The object's own matches go in before any child's, so the first entry is the one nearest the
    // top.
    for (Component* component : fakescene::ComponentsOf(gameObject))
        if (IsOf(component, type))
            found.push_back(component);
    if (!recursive)
        return;
    OrvexEngine::Transform* transform = gameObject->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        // The child's own flag is enough here: an inactive parent has already stopped the descent,
        // and the caller checked the top object.
        GameObject* child = transform->GetChild(i)->get_gameObject();
        if (Alive(child) && (includeInactive || child->get_activeSelf()))
            CollectComponents(child, type, true, includeInactive, found);
    }
}

System::Object* ComponentsInternal(GameObject* self, System::Type* type, bool, bool recursive, bool includeInactive,
                                   bool, System::Object*)
{
    std::vector<Component*> found;
    // As the engine does, an object inactive in its hierarchy (under an
    // inactive parent too) has no active children to give.
    if (Alive(self) && (includeInactive || !recursive || self->get_activeInHierarchy()))
        CollectComponents(self, type, recursive, includeInactive, found);
    // A search that finds nothing, or starts at a dead object, still gives an array, of length 0
    // rather than null.
    auto* array = System::Array<Component*>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = found[i];
    return array;
}

OrvexEngine::Transform* ComponentTransform(Component* self)
{
    GameObject* owner = fakescene::GameObjectOf(self);
    return Alive(owner) ? owner->get_transform() : nullptr;
}

// The delay is ignored: the object goes to the scene's Destroy at once. Each call counts, even one
// given null.
void Destroy(Object* object, float)
{
    ++S().deferredDestroys;
    fakescene::Destroy(object);
}

void SetParent(OrvexEngine::Transform* self, OrvexEngine::Transform* parent, bool)
{
    self->set_parentInternal(parent);
}

// A clone of the hierarchy (the scene's own clone) with a fresh component of
// each class the original's top object carries, placed at the pose.
Object* InstantiateSingle(Object* data, OrvexEngine::Vector3& position, OrvexEngine::Quaternion&)
{
    // Anything that isn't a live game object leaves here without added components or a position.
    auto* original = zelkor::As<GameObject>(data);
    auto* clone = zelkor::As<GameObject>(Object::Internal_CloneSingle(data));
    if (!Alive(original) || !Alive(clone))
        return clone;
    // The Transform is skipped because a game object has exactly one and is made with it. The
    // others are new components: this loop copies no field values and visits no children.
    for (Component* component : fakescene::ComponentsOf(original))
        if (!zelkor::As<OrvexEngine::Transform>(component))
            clone->Internal_AddComponentWithType(component->GetType());
    // The position is stored as local, which equals the world position only while the clone has no
    // moved parent. The rotation is ignored.
    fakehierarchy::NodeOf(clone).localPosition = position;
    return clone;
}

float GetTime()
{
    return S().time;
}

float GetDeltaTime()
{
    return S().deltaTime;
}

// Only counts the request; the caller gets no operation to wait on.
OrvexEngine::AsyncOperation* UnloadUnusedAssets()
{
    ++S().unusedAssetUnloads;
    return nullptr;
}

float GetRealtime()
{
    return S().realtime;
}

float GetTimeScale()
{
    return S().timeScale;
}

void SetTimeScaleCall(float value)
{
    S().timeScale = value;
}

// The kit's tweens make a straight curve each: kept by nothing, read as
// the line it is.
void CurveInit(OrvexEngine::AnimationCurve*, System::Array<OrvexEngine::Keyframe>*) {}
void CurveCleanup(OrvexEngine::AnimationCurve*) {}
// Nothing is clamped: 0.25 gives 0.25 and 1.5 gives 1.5, whatever keys the curve was made with.
float CurveEvaluate(OrvexEngine::AnimationCurve*, float time)
{
    return time;
}

// The cast drops the signature, so each function's parameters and return type must fit the script
// call it is bound to.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

int32_t DeviceMemory()
{
    return TheDevice().memory;
}

int32_t DeviceWidth()
{
    return TheDevice().width;
}

int32_t DeviceHeight()
{
    return TheDevice().height;
}

} // namespace

Device& TheDevice()
{
    static Device s_Device;
    return s_Device;
}

void Install()
{
    // These two run on every call, ahead of the guard, which covers only the bindings below.
    fakehierarchy::Install();
    qualityfake::Install();
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    Add("OrvexEngine.GameObject::GetComponentFastPath", &GameObjectFastPath);
    Add("OrvexEngine.Component::GetComponentFastPath", &ComponentFastPath);
    Add("OrvexEngine.GameObject::GetComponentsInternal", &ComponentsInternal);
    Add("OrvexEngine.Component::get_transform", &ComponentTransform);
    Add("OrvexEngine.Object::Destroy", &Destroy);
    Add("OrvexEngine.Transform::SetParent", &SetParent);
    Add("OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &InstantiateSingle);
    Add("OrvexEngine.Time::get_time", &GetTime);
    // Every game test answers Time.deltaTime from here: a call resolves once
    // per process, so a later fixture's own answer would not be heard.
    Add("OrvexEngine.Time::get_deltaTime", &GetDeltaTime);
    Add("OrvexEngine.Resources::UnloadUnusedAssets", &UnloadUnusedAssets);
    Add("OrvexEngine.Time::get_smoothDeltaTime", &GetDeltaTime);
    // Real and unscaled time share one value, separate from get_time. Changing the time scale
    // moves neither; a test sets each itself.
    Add("OrvexEngine.Time::get_realtimeSinceStartup", &GetRealtime);
    Add("OrvexEngine.Time::get_unscaledTime", &GetRealtime);
    Add("OrvexEngine.Time::get_timeScale", &GetTimeScale);
    Add("OrvexEngine.Time::set_timeScale", &SetTimeScaleCall);
    Add("OrvexEngine.AnimationCurve::Init", &CurveInit);
    Add("OrvexEngine.AnimationCurve::Cleanup", &CurveCleanup);
    Add("OrvexEngine.AnimationCurve::Evaluate", &CurveEvaluate);
    // The device's memory and screen, shared for the same reason: the save
    // writes the memory size long before a screen test asks it.
    Add("OrvexEngine.SystemInfo::get_systemMemorySize", &DeviceMemory);
    Add("OrvexEngine.Screen::get_width", &DeviceWidth);
    Add("OrvexEngine.Screen::get_height", &DeviceHeight);
}

void Reset()
{
    // Binding comes first, so a test's first engine call already finds its answer.
    Install();
    fakehierarchy::Reset();
    qualityfake::Reset();
    S() = State();
    TheDevice() = Device{};
}

void SetTime(float seconds)
{
    S().time = seconds;
}

void SetDeltaTime(float seconds)
{
    S().deltaTime = seconds;
}

int32_t UnusedAssetUnloads()
{
    return S().unusedAssetUnloads;
}

void SetRealtime(float seconds)
{
    S().realtime = seconds;
}

float TimeScale()
{
    return S().timeScale;
}

int32_t DeferredDestroys()
{
    return S().deferredDestroys;
}

// Fills the slot only when it is empty, so a manager a test has already placed stays.
void InstallErrorUi()
{
    if (!Quenmoor::GameRegistry::uiManager)
        Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("ErrorUi")->AddComponent<Quenmoor::GameUIManager>();
}

// Shortens journal lines to kind and number: "GameUIManager.ShowErrorPopup Error: Error 12: text"
// becomes "popup 12". The colon is sought after the prefix, which holds one itself; without a
// later colon the rest of the line is kept.
std::vector<std::string> ShownErrors()
{
    std::vector<std::string> shown;
    const std::pair<std::string, std::string> kinds[] = {{"GameUIManager.ShowErrorPopup Error: Error ", "popup "},
                                                         {"GameUIManager.ShowErrorNotice Error: Error ", "notice "}};
    for (const std::string& line : Quenmoor::ScreensOneJournal().With("GameUIManager.ShowError"))
        for (const auto& [prefix, kind] : kinds)
            if (line.rfind(prefix, 0) == 0)
                shown.push_back(kind + line.substr(prefix.size(), line.find(':', prefix.size()) - prefix.size()));
    return shown;
}

// Compares whole entries, so "popup 1" doesn't match a shown "popup 12".
bool ShowedError(const std::string& shown)
{
    for (const std::string& each : ShownErrors())
        if (each == shown)
            return true;
    return false;
}

// Uncollectable memory is scanned by the collector but never freed by it, so script objects held
// only in fixture members stay alive. It must be released with GC_FREE, as the matching delete
// does.
void* GameTest::operator new(size_t size)
{
    if (void* memory = GC_MALLOC_UNCOLLECTABLE(size))
        return memory;
    throw std::bad_alloc();
}

void GameTest::operator delete(void* memory)
{
    GC_FREE(memory);
}

void GameTest::SetUp()
{
    Reset();
    Quenmoor::ResetGameStatics();
    scoreworld::Reset();
    DravikPlugins::SetSystemLogCapture(true);
    DravikPlugins::SetSystemLogEcho(false);
    // Discards entries left from before, so a test reads only its own lines.
    DravikPlugins::TakeSystemLogEntries();
}

// Game statics are cleared here as well as in SetUp, so they don't hold this test's objects until
// the next one starts.
void GameTest::TearDown()
{
    scoreworld::Finish();
    Quenmoor::ResetGameStatics();
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);
}

// Taking empties the log: a second call returns only what was written since the first.
std::vector<std::string> GameTest::LogLines()
{
    return DravikPlugins::TakeSystemLogEntries();
}

// Goes through LogLines, so the lines that aren't errors are used up too; a test that needs both
// should call LogLines once and filter it.
std::vector<std::string> GameTest::ErrorLines()
{
    std::vector<std::string> errors;
    for (std::string& line : LogLines())
        if (line.find("]-Error-") != std::string::npos)
            errors.push_back(std::move(line));
    return errors;
}

} // namespace gameworld
