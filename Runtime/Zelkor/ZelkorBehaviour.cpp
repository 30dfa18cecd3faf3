/*
 * Connects native behaviours to their script objects and runs the script's methods. Setting a
 * script builds the instance and takes its method table from a shared cache; AddToManager then
 * joins the lists the class has methods for and runs Awake and OnEnable, and RemoveFromManager
 * undoes this. Frame calls, engine messages, delayed invokes and sends by name end in CallMethod,
 * CallMethodWithArgument or a prepared call. Script code may disable or destroy the behaviour
 * during such a call, so later steps often ask ScriptAlive or look the object up again by ID.
 */
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/GUIBehaviourList.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"
#include "Runtime/Zelkor/Coroutine.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"

#include "Platform/ScriptRuntime/Core/MethodGeneration.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// A bit of the wake mode. WakeAfterLoad tests it to decide whether OnDidApplyAnimationProperties
// is called.
constexpr int kAnimationWake = 16;
constexpr float kLazyStartDelay = -10.0f;

// The GUI and render-object lists; the behaviour managers hold the others.
BehaviourList* s_GUIList = nullptr;
BehaviourList* s_RenderObjectList = nullptr;

// The cast rests on AddToManager scheduling this callback with a behaviour's own instance ID.
// CancelLazyStart finds the pending call by this same function pointer.
void LazyStartCallback(Object* object, void*)
{
    static_cast<ZelkorBehaviour*>(object)->CallLazyStart();
}

// Walks a list by instance ID: calls may add, remove or destroy behaviours.
template <class Call> void WalkList(BehaviourList* list, Call call)
{
    if (list == nullptr)
        return;
    std::vector<int> ids;
    // The walk ends at the node without an owner, which marks the end of the list. No call is made
    // while the links are being followed.
    for (BehaviourListNode* node = &list->First(); node->owner != nullptr; node = node->next)
        ids.push_back(node->owner->GetInstanceID());
    for (int id : ids)
    {
        // With IDs 5 and 6 collected, a call on 5 that destroys 6 makes this lookup come back
        // null, and 6 is skipped. A behaviour added during the walk is not among the IDs and waits
        // for the next walk.
        Object* object = FindLiveObject(id);
        if (object && object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
            call(*static_cast<ZelkorBehaviour*>(object));
    }
}

// CallMethodWithArgument compares the result by pointer with the class of a boxed argument, so
// this must give the runtime's own class and not a description of it.
ScriptingClassPtr CorlibClass(const char* name)
{
    return zelkor_class_from_name(zelkor_get_corlib(), "System", name);
}

// The forward-all handler of script behaviours: message i calls slot 28 + i.
void ForwardMessage(Object* receiver, int messageID, MessageData& data)
{
    ZelkorBehaviour& behaviour = *static_cast<ZelkorBehaviour*>(receiver);
    if (behaviour.IsTemplate() || behaviour.GetInstance() == nullptr || GetMessageHandler() == nullptr)
        return;
    const MessageIdentifier message = GetMessageHandler()->MessageIDToMessageIdentifier(messageID);
    // A disabled behaviour still receives messages. Just those whose options carry
    // kMessageNotToDisabledScripts stop here.
    if (!behaviour.GetEnabled() && (message.options & kMessageNotToDisabledScripts) != 0)
        return;
    ScriptingMethodPtr method = behaviour.GetMethod(kFixedMethodSlotCount + messageID);
    if (method == nullptr)
        return;
    ScriptingObjectPtr argument = nullptr;
    switch (data.type)
    {
    case kMessageParamNone:
        break;
    case kMessageParamInt:
    {
        // Plain values are boxed, because CallMethodWithArgument takes an object. It unboxes them
        // again and converts between number types where the method's parameter asks for it.
        int32_t value = data.GetInt();
        argument = ToScripting(zelkor_value_box(CorlibClass("Int32"), &value));
        break;
    }
    case kMessageParamBool:
    {
        bool value = data.data != 0;
        argument = ToScripting(zelkor_value_box(CorlibClass("Boolean"), &value));
        break;
    }
    case kMessageParamFloat:
    {
        // A float travels as its bit pattern in the integer payload: 1.5 arrives as 0x3FC00000.
        // Copying the bytes restores 1.5, while a numeric cast would give 1069547520.
        uint32_t bits = uint32_t(data.data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        argument = ToScripting(zelkor_value_box(CorlibClass("Single"), &value));
        break;
    }
    case kMessageParamScriptObject:
    {
        argument = data.scriptObject;
        // Script objects are checked before the call, so a mismatch is reported with both class
        // names and the message is dropped. A parameter of type object takes anything, and methods
        // with another parameter count are left to CallMethodWithArgument to judge.
        if (argument && zelkor_method_get_param_count(method) == 1)
        {
            ScriptingClassPtr expected = zelkor_class_from_type(zelkor_method_get_param(method, 0));
            ScriptingClassPtr actual = ScriptingObjectGetClass(argument);
            if (expected && expected != SystemObjectClass() && !IsSubclassOrSame(actual, expected))
            {
                char text[1024];
                std::snprintf(
                    text, sizeof(text), "%s couldn't be called because the expected parameter %s doesn't match %s.",
                    zelkor_method_get_name(method), zelkor_class_get_name(expected), zelkor_class_get_name(actual));
                LogError(text, &behaviour);
                return;
            }
        }
        break;
    }
    case kMessageParamCollision:
        // The payload is the address of the native report, and the script object is built from it
        // for this receiver. A zero payload becomes a null argument.
        argument = data.data != 0 ? CreateScriptCollision(*reinterpret_cast<const NativeCollisionReport*>(data.data))
                                  : nullptr;
        break;
    case kMessageParamCollision2D:
        argument = data.data != 0 ? CreateCollision2D(*reinterpret_cast<const ContactRecord2D*>(data.data)) : nullptr;
        break;
    default:
        // Types above zero and below kMessageParamInt carry an engine object, which is passed as
        // its script object. Any other type leaves the argument null.
        if (data.type > 0 && data.type < kMessageParamInt)
            argument = GetOrCreateScriptObjectOf(data.GetObject());
        break;
    }
    behaviour.CallMethodWithArgument(method, argument);
}

// Says whether the class has a method for the message. Being disabled or a template is not
// considered here; ForwardMessage tests both on delivery.
bool CanHandleMessage(Object* receiver, int messageID)
{
    ZelkorBehaviour& behaviour = *static_cast<ZelkorBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kFixedMethodSlotCount + messageID) != nullptr;
}

bool HasMessage(const ZelkorBehaviour& behaviour, const char* name)
{
    MessageHandler* messages = GetMessageHandler();
    if (messages == nullptr)
        return false;
    // A name the handler doesn't know gives a negative ID, which must not reach GetMethod: added
    // to the fixed slot count it would pick one of the lifecycle slots.
    const int id = messages->MessageNameToID(name);
    return id >= 0 && behaviour.GetMethod(kFixedMethodSlotCount + id) != nullptr;
}

// Invoke: the user data is a private copy of the method name.
void InvokeCallback(Object* object, void* userData)
{
    // The method is looked up when the call falls due, not when it was scheduled. A name without a
    // matching method does nothing, since the false result is dropped.
    ZelkorBehaviour& behaviour = *static_cast<ZelkorBehaviour*>(object);
    if (behaviour.GetInstance())
        behaviour.CallMethodByName(static_cast<const char*>(userData));
}

// Has to stay free(), because InvokeDelayed makes the copy with strdup.
void FreeInvokeName(void* userData)
{
    std::free(userData);
}

// Compares the text and not the pointers: each scheduled call owns its own copy of the name.
bool InvokeNameMatches(void* userData, void* name)
{
    return std::strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
} // namespace

// The three frame calls stand in the order update, late update, fixed update. AddToManager,
// CallFrameMethod and the slot table in CallUpdateMethod use the same indices, so a change of
// order has to be made in all of them.
ZelkorBehaviour::ZelkorBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_FrameCalls{FrameCall(this), FrameCall(this), FrameCall(this)}, m_GUINode(this),
      m_RenderObjectNode(this)
{
}

// Repeats the cleanup for a behaviour that had it before. The second run finds the coroutine list
// empty and the filter, method and cache pointers null, so nothing is released twice.
ZelkorBehaviour::~ZelkorBehaviour()
{
    MainThreadCleanup();
}

// Has to run before behaviours are added: AddToManager passes over a list that doesn't exist yet,
// and the behaviour would then get no calls from it.
void ZelkorBehaviour::InitializeClass()
{
    s_GUIList = new BehaviourList;
    s_RenderObjectList = new BehaviourList;
    RegisterForwardAllMessagesHandler(kClassID, &ForwardMessage, &CanHandleMessage);
    RegisterAllowedFieldRename("ZelkorBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterAllowedFieldRename("GUISkin", "customStyles", "m_CustomStyles");
}

void ZelkorBehaviour::CleanupClass()
{
    delete s_GUIList;
    delete s_RenderObjectList;
    // Null pointers keep WalkList and AddToManager usable after the cleanup, as both test the list
    // first.
    s_GUIList = nullptr;
    s_RenderObjectList = nullptr;
}

void ZelkorBehaviour::MainThreadCleanup()
{
    LeaveLists();
    // Pending resumptions outlive the behaviour; they must not reach it. An
    // operation that never completes would keep a waiting record (and the
    // record it) alive, so those waits go now.
    while (m_Coroutines)
    {
        Coroutine* record = m_Coroutines;
        // Unlinking moves m_Coroutines on to the next record, which is what ends the loop. The
        // back pointer is cleared before the wait is cancelled, because cancelling may drop the
        // last hold on the record; it isn't touched after that.
        UnlinkCoroutine(*record);
        record->behaviour = nullptr;
        Coroutine::CancelOperationWait(record);
    }
    // Without an audio interface there is nobody to destroy the filter, so just the pointer is
    // dropped.
    if (m_AudioCustomFilter)
        if (IAudio* audio = GetAudioInterface())
            audio->DestroyScriptFilter(m_AudioCustomFilter);
    m_AudioCustomFilter = nullptr;
    // The table belongs to the cache, so it must not be used once the reference below is given
    // back.
    m_Methods = nullptr;
    ReleaseReference(m_Cache);
    m_Cache = nullptr;
}

namespace
{
// The chain of the camera on the behaviour's game object; null without one.
ImageEffectChain* CameraImageFilters(ZelkorBehaviour& behaviour)
{
    // Each step may come up empty: no game object, no camera on it, no render loop, or no hook
    // installed. Callers therefore treat a null chain as a normal result.
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    auto* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponent(kClassIDCamera)) : nullptr;
    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    CameraRenderLoop* loop = camera != nullptr ? camera->GetRenderLoop() : nullptr;
    return loop != nullptr && hooks.getImageFilters != nullptr ? hooks.getImageFilters(*loop) : nullptr;
}

// The chain's callback for one behaviour. Its address together with the behaviour identifies the
// entry, so JoinImageFilters and LeaveLists must pass this same function to Remove.
void InvokeRenderImage(Behaviour* target, RenderTexture* source, RenderTexture* destination)
{
    auto* behaviour = static_cast<ZelkorBehaviour*>(target);
    ScriptingMethodPtr method = behaviour->GetMethod(kSlotOnRenderImage);
    if (method == nullptr || behaviour->GetInstance() == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = behaviour->GetInstance();
    invocation.logContext = behaviour;
    // A missing texture is passed to the script as null, so the method still receives its two
    // arguments.
    invocation.AddObject(source != nullptr ? GetOrCreateScriptObjectOf(source) : nullptr);
    invocation.AddObject(destination != nullptr ? GetOrCreateScriptObjectOf(destination) : nullptr);
    invocation.Invoke();
}

// Gives false when the class, the scripting manager or the attribute class is missing, so an
// effect then counts as having no such attribute.
bool ScriptClassHasAttribute(ScriptingClassPtr klass, const char* attributeName)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr attribute = manager != nullptr ? manager->CommonClass("OrvexEngine", attributeName) : nullptr;
    return klass != nullptr && attribute != nullptr && zelkor_class_has_attribute(klass, attribute);
}
} // namespace

void ZelkorBehaviour::JoinImageFilters()
{
    if (GetMethod(kSlotOnRenderImage) == nullptr)
        return;
    ImageEffectChain* filters = CameraImageFilters(*this);
    if (filters == nullptr)
        return;
    // Any earlier entry is taken out first, so joining twice leaves one entry and the effect runs
    // once per image.
    filters->Remove(this, &InvokeRenderImage);
    m_InImageFilters = true;
    ImageEffectEntry entry;
    entry.behaviour = this;
    entry.function = &InvokeRenderImage;
    // The attributes are read from the script class at the time of joining and stored in the entry
    // as 1 or 0. An effect class with neither gets two zeros.
    entry.transformsToLDR = ScriptClassHasAttribute(GetClass(), "ImageEffectTransformsToLDR") ? 1 : 0;
    entry.afterOpaque = ScriptClassHasAttribute(GetClass(), "ImageEffectOpaque") ? 1 : 0;
    filters->Add(entry);
}

void ZelkorBehaviour::LeaveLists()
{
    // Only a behaviour in a chain looks for its camera: the destructor comes
    // here again on the batch-delete thread, after the camera and the game
    // object of the same batch may be freed.
    if (m_InImageFilters)
    {
        m_InImageFilters = false;
        if (ImageEffectChain* filters = CameraImageFilters(*this))
            filters->Remove(this, &InvokeRenderImage);
    }
    for (FrameCall& call : m_FrameCalls)
        call.node.RemoveFromList();
    // A prepared call skips checks that hold just while the behaviour is in its lists, so it has
    // to go whenever the nodes do.
    ForgetFrameCalls();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
}

// A behaviour on a game object shares that object's name. m_Name counts only for one without a
// game object, and SetName makes the same choice, so a name set is the name read back.
const char* ZelkorBehaviour::GetName() const
{
    if (const GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void ZelkorBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name ? name : "";
}

// Asked after script calls, which may destroy the script object or detach it. The instance must
// exist and its cached pointer must still lead back to this behaviour; an instance alone is not
// enough.
bool ZelkorBehaviour::ScriptAlive() const
{
    ScriptingObjectPtr instance = GetInstance();
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) == this;
}

bool ZelkorBehaviour::GameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// A state machine behaviour that is persistent and not shared between animators serves as a
// template. Update, Start, GUI and message calls pass over it. Without a cache the answer is
// false.
bool ZelkorBehaviour::IsTemplate() const
{
    return m_Cache && m_Cache->isStateMachineBehaviour && !m_Cache->isSharedBetweenAnimators && IsPersistent();
}

// Used in warnings and errors, so it must work for half set up behaviours: the script's name comes
// first, then the class name, then an empty text.
std::string ZelkorBehaviour::GetScriptDisplayName() const
{
    if (ZelkorScript* script = m_Script)
        return script->GetDisplayName();
    ScriptingClassPtr klass = GetClass();
    return klass ? zelkor_class_get_name(klass) : "";
}

uint32_t ZelkorBehaviour::GetSupportedMessages()
{
    // This zero is returned without being stored: it comes from the missing instance and says
    // nothing about the class, whose other behaviours share the cache.
    if (GetInstance() == nullptr)
        return 0;
    // The mask follows from the class's methods alone, and every wake asks
    // for it (an animated component each frame): the name lookups are made
    // once per class.
    if (m_Cache != nullptr)
        if (const int32_t known = m_Cache->supportedMessages.load(std::memory_order_relaxed); known >= 0)
            return uint32_t(known);
    // Each message group adds its bit. A class with OnCollisionEnter and OnTriggerStay gets 2 +
    // 512 = 514; one with OnCollisionEnter and OnCollisionExit gets just 2.
    uint32_t mask = 0;
    if (HasMessage(*this, "OnCollisionStay"))
        mask |= 1;
    if (HasMessage(*this, "OnCollisionEnter") || HasMessage(*this, "OnCollisionExit"))
        mask |= 2;
    if (HasMessage(*this, "OnWillRenderObject"))
        mask |= 16;
    if (HasMessage(*this, "OnAnimatorMove"))
        mask |= 64;
    if (HasMessage(*this, "OnAnimatorIK"))
        mask |= 128;
    if (HasMessage(*this, "OnCollisionEnter2D") || HasMessage(*this, "OnCollisionExit2D") ||
        HasMessage(*this, "OnCollisionStay2D"))
        mask |= 256;
    if (HasMessage(*this, "OnTriggerStay"))
        mask |= 512;
    // Stored only when the message handler exists. Without it every HasMessage answers false, and
    // the resulting zero would stick to the class. A negative value in the cache means not
    // computed yet. Relaxed order is enough, since the mask stands alone and doesn't publish other
    // data.
    if (m_Cache != nullptr && GetMessageHandler() != nullptr)
        m_Cache->supportedMessages.store(int32_t(mask), std::memory_order_relaxed);
    return mask;
}

// ---- Script instance -------------------------------------------------------

void ZelkorBehaviour::ReportMissingScriptClass() const
{
    // Quiet unless the player is simulating, so setting up or loading outside of play gives no
    // warning.
    if (IsPlayerSimulating())
        LogWarning("The referenced script on this Behaviour is missing!", this);
}

ZelkorScript* ZelkorBehaviour::ResolveScript(bool loading) const
{
    if (!loading)
        return m_Script;
    // An ID can lead to an object of another class, so the type is checked before the cast. Null
    // is a normal answer and makes ApplyScript leave the behaviour without a usable class.
    Object* object = InstanceIDToObjectThreadSafe(m_Script.GetInstanceID(), true);
    return object && object->IsDerivedFromClass(ZelkorScript::kClassID) ? static_cast<ZelkorScript*>(object) : nullptr;
}

void ZelkorBehaviour::SetScript(PPtr<ZelkorScript> script, ScriptingObjectPtr existing)
{
    ApplyScript(script, existing, false);
}

// A read on the loading thread resolves without loading: the loader has set
// the script up already, and a load there would read inside the read.
void ZelkorBehaviour::ApplyScript(PPtr<ZelkorScript> script, ScriptingObjectPtr existing, bool loading)
{
    // The same script again keeps the instance and the values in its fields; the existing object
    // passed in is then ignored. Just a missing script or class is reported.
    if (script == m_Script)
    {
        ZelkorScript* current = ResolveScript(loading);
        if (current == nullptr || current->GetClass() == nullptr)
            ReportMissingScriptClass();
        return;
    }
    m_Script = script;
    // The behaviour leaves the managers while the old instance is still there, so OnDisable runs
    // on it, and its list places follow from the old class. AddToManager then chooses lists by the
    // new class's methods.
    const bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    ZelkorScript* resolved = ResolveScript(loading);
    RebuildScriptInstance(resolved ? resolved->GetClass() : nullptr, existing, resolved);
    if (added)
        AddToManager();
}

// Called for a loaded behaviour before its data is read. When the read later brings the same
// script, ApplyScript returns early and the instance built here stays. Unlike ApplyScript it
// leaves the managers alone, so the behaviour should not be in them yet.
void ZelkorBehaviour::SetupScript(int scriptInstanceID, ZelkorScript* script)
{
    m_Script.SetInstanceID(scriptInstanceID);
    if (script == nullptr)
    {
        ReleaseScriptInstance();
        return;
    }
    RebuildScriptInstance(script->GetClass(), nullptr, script);
}

// False covers two cases: the object is no script behaviour and is left untouched, or the script
// is missing and the behaviour loses its instance but keeps the script ID.
bool SetUpLoadedBehaviourScriptOf(Object* behaviour, int scriptInstanceID, Object* script)
{
    if (behaviour == nullptr || !behaviour->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        return false;
    ZelkorScript* found =
        script && script->IsDerivedFromClass(ZelkorScript::kClassID) ? static_cast<ZelkorScript*>(script) : nullptr;
    static_cast<ZelkorBehaviour*>(behaviour)->SetupScript(scriptInstanceID, found);
    return found != nullptr;
}

void ZelkorBehaviour::SetScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing)
{
    if (klass == nullptr)
    {
        ReportMissingScriptClass();
        return;
    }
    ZelkorManager* manager = GetZelkorManagerPtr();
    // A script asset for the class is preferred, so that m_Script refers to it and its execution
    // order applies. Only a class without one is set up directly, as in the last part.
    if (ZelkorScript* script = manager ? manager->FindScriptByClass(klass) : nullptr)
    {
        const int type = script->GetScriptType();
        char text[1024];
        if (type != 0 && type != 1 && type != 2)
        {
            std::snprintf(text, sizeof(text),
                          "Instance of %s couldn't be created. The the script class needs to derive from "
                          "ScriptableObject.",
                          zelkor_class_get_name(klass));
            LogError(text, this);
            return;
        }
        // The asset is known but has no class: creating an instance is refused, and the behaviour
        // keeps the script it had.
        if (script->GetClass())
        {
            SetScript(PPtr<ZelkorScript>(script), existing);
            return;
        }
        std::snprintf(text, sizeof(text),
                      "Instance of %s couldn't be created. All script needs to successfully compile first!",
                      zelkor_class_get_name(klass));
        LogError(text, this);
        return;
    }
    const bool added = IsAddedToManager();
    if (added)
        RemoveFromManager();
    RebuildScriptInstance(klass, existing, nullptr);
    if (added)
        AddToManager();
}

void ZelkorBehaviour::ReleaseScriptInstance()
{
    // Prepared calls belong to the old instance and its methods, so they go before either is
    // dropped.
    ForgetFrameCalls();
    SetCachedScriptingObject(nullptr);
    m_Methods = nullptr;
    ReleaseReference(m_Cache);
    m_Cache = nullptr;
}

void ZelkorBehaviour::RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existing, ZelkorScript* script)
{
    ReleaseScriptInstance();
    // A script woken by the loader has not looked its class up yet.
    if (script && script->GetScriptCache() == nullptr)
        script->RebuildClass();
    ZelkorScriptCache* cache = nullptr;
    if (script && script->GetScriptCache())
    {
        cache = script->GetScriptCache();
        // The cache is shared with the script asset, so the behaviour takes its own reference.
        // Whichever way it was obtained, ReleaseScriptInstance gives one reference back.
        AddReference(cache);
    }
    else
    {
        cache = AcquireScriptCache(klass, this);
    }
    m_Cache = cache;
    // For any other type the cache is kept, but the method table and the instance stay null. The
    // behaviour remains as a shell that holds its data and runs no script code.
    if (cache->scriptType != 0 && cache->scriptType != 1 && cache->scriptType != 2)
    {
        if (IsPlayerSimulating())
            LogWarning(ScriptTypeErrorText(cache->scriptType, GetScriptDisplayName().c_str()), this);
        return;
    }
    m_Methods = cache->methods;
    // An object created on the script side is just bound. No constructor is run for it here, as
    // that would reset fields it may already have set.
    if (existing)
    {
        BindScriptObject(existing, this);
        return;
    }
    ScriptingObjectPtr instance = ScriptingObjectNew(cache->klass);
    if (instance == nullptr)
    {
        if (IsPlayerSimulating())
            LogWarning("The script behaviour '" + GetScriptDisplayName() + "' could not be instantiated!", this);
        return;
    }
    // Bound before the constructor runs, so engine calls made inside the constructor find this
    // behaviour. An exception there is logged, but the instance stays bound.
    BindScriptObject(instance, this);
    ZelkorObject* exception = nullptr;
    zelkor_runtime_object_init(ToZelkor(instance), &exception);
    if (exception)
        LogScriptException(exception, this);
}

void ZelkorBehaviour::CopyScriptFrom(ZelkorBehaviour& source)
{
    // A script ID of zero means the source was set up from a class alone, so the class is copied.
    // Otherwise the script reference is, and ApplyScript builds a new instance; field values are
    // not copied here.
    if (source.m_Script.GetInstanceID() == 0)
        SetScriptClass(source.GetClass());
    else
        SetScript(source.m_Script);
}

// ---- Calls -----------------------------------------------------------------

bool ZelkorBehaviour::CallMethod(ScriptingMethodPtr method)
{
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.logContext = this;
    // The exception is taken out just to form the result: false tells CallAwake to disable the
    // behaviour, and most other callers ignore it.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

bool ZelkorBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = FindMethod(GetClass(), name, 0, 0);
    if (method == nullptr)
        return false;
    // True means the method was found, even if it threw. The return value isn't looked at, so a
    // method returning an enumerator starts no coroutine when called this way.
    CallMethod(method);
    return true;
}

Coroutine* ZelkorBehaviour::CallMethodWithArgument(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.logContext = this;
    // Logging is off here because the exception is logged below; otherwise it could appear twice.
    invocation.logException = false;
    const int count = zelkor_method_get_param_count(method);
    // A method without parameters may be given an argument, which is then dropped. A method with
    // one parameter refuses a null argument, and two or more parameters are refused either way.
    if (count > 1 || (count == 1 && argument == nullptr))
    {
        char text[1024];
        std::snprintf(text, sizeof(text), "Failed to call function %s of class %s\n", zelkor_method_get_name(method),
                      GetScriptDisplayName().c_str());
        std::string message = text;
        if (argument)
            std::snprintf(text, sizeof(text), "Calling function %s with 1 parameter but the function requires %d.",
                          zelkor_method_get_name(method), count);
        else
            std::snprintf(text, sizeof(text), "Calling function %s with no parameters but the function requires %d.",
                          zelkor_method_get_name(method), count);
        LogError(message + text, this);
        return nullptr;
    }
    // The converted values live out here, because AddStruct is given their addresses and they must
    // last until Invoke below.
    double asDouble = 0;
    float asFloat = 0;
    int32_t asInt = 0;
    if (count == 1)
    {
        ZelkorType* type = zelkor_method_get_param(method, 0);
        ScriptingClassPtr parameter = zelkor_class_from_type(type);
        ScriptingClassPtr actual = ScriptingObjectGetClass(argument);
        // Read only in branches where the argument's class is a known value type; for a reference
        // object the pointer is left alone.
        void* value = zelkor_object_unbox(ToZelkor(argument));
        bool matched = true;
        const int code = zelkor_type_get_type(type);
        // Numbers of another type are converted by hand: a boxed Int32 3 for a float parameter is
        // passed as 3.0, and a Double 2.9 for an int parameter is cut to 2. A number that already
        // has the right type falls through to the value type branch, which demands the exact
        // class.
        if (code == ZELKOR_TYPE_R8 && actual == CorlibClass("Single"))
            asDouble = *static_cast<float*>(value), invocation.AddStruct(&asDouble);
        else if (code == ZELKOR_TYPE_R8 && actual == CorlibClass("Int32"))
            asDouble = *static_cast<int32_t*>(value), invocation.AddStruct(&asDouble);
        else if (code == ZELKOR_TYPE_R4 && actual == CorlibClass("Double"))
            asFloat = float(*static_cast<double*>(value)), invocation.AddStruct(&asFloat);
        else if (code == ZELKOR_TYPE_R4 && actual == CorlibClass("Int32"))
            asFloat = float(*static_cast<int32_t*>(value)), invocation.AddStruct(&asFloat);
        else if (code == ZELKOR_TYPE_I4 && actual == CorlibClass("Double"))
            asInt = int32_t(*static_cast<double*>(value)), invocation.AddStruct(&asInt);
        else if (code == ZELKOR_TYPE_I4 && actual == CorlibClass("Single"))
            asInt = int32_t(*static_cast<float*>(value)), invocation.AddStruct(&asInt);
        else if (zelkor_class_is_valuetype(parameter))
            matched = actual == parameter && invocation.AddStruct(value);
        else if (parameter == SystemObjectClass() || IsSubclassOrSame(actual, parameter))
            invocation.AddObject(argument);
        else
            matched = false;
        if (!matched)
        {
            // The script side converts what the engine cannot.
            ScriptingManager* manager = GetScriptingManagerPtr();
            ScriptingMethodPtr invokeMember =
                manager ? manager->CommonMethod("SetupCoroutine", "InvokeMember") : nullptr;
            if (invokeMember == nullptr)
                return nullptr;
            // The new invocation replaces the one prepared above, along with its target.
            // InvokeMember gets the instance, the method's name and the argument as its own three
            // arguments.
            invocation = ScriptingInvocation(invokeMember);
            invocation.logContext = this;
            invocation.logException = false;
            invocation.AddObject(GetInstance());
            invocation.AddString(zelkor_method_get_name(method));
            invocation.AddObject(argument);
        }
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception)
    {
        LogScriptException(exception, this);
        return nullptr;
    }
    // The test uses the method asked for, not InvokeMember, so a converted call can start a
    // coroutine too. For any other method the result is null, which therefore doesn't mean
    // failure.
    if (result && MethodReturnsEnumerator(method))
        return CreateCoroutine(result, method);
    return nullptr;
}

void ZelkorBehaviour::CallLazyStart()
{
    if (m_DidStart || IsTemplate() || GetInstance() == nullptr)
        return;
    // Set before the calls, so a Start that leads back here, or the delayed call arriving after
    // the first update, doesn't start the script a second time.
    m_DidStart = true;
    // Both run through CallMethodWithArgument, so a Start or Main returning an enumerator
    // continues as a coroutine. Main may destroy the script, hence the check before Start.
    if (ScriptingMethodPtr main = GetMethod(kSlotCoroutineMain))
        CallMethodWithArgument(main, nullptr);
    if (!ScriptAlive())
        return;
    if (ScriptingMethodPtr start = GetMethod(kSlotCoroutineStart))
        CallMethodWithArgument(start, nullptr);
}

void ZelkorBehaviour::CallUpdateMethod(int index)
{
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    // The first frame call may come before the scheduled start. Starting here keeps the rule that
    // Start runs before any update method.
    CallLazyStart();
    if (!ScriptAlive())
        return;
    static const int kSlots[] = {kSlotUpdate, kSlotLateUpdate, kSlotFixedUpdate};
    ScriptingMethodPtr method = GetMethod(kSlots[index]);
    // Start may have deactivated the game object, so this is asked after it and not before.
    if (method && GameObjectActive())
    {
        // Prepared before the call, so that whatever the call does, such as leaving the lists or
        // changing the script, can still clear the prepared method.
        PrepareFrameCall(index, method);
        CallMethod(method);
    }
}

// The short way stands for the checks above while it holds: no template (the
// class can never be one), the script object (dropped with the instance),
// the lazy start (done, and never undone), an active game object (the
// behaviour leaves the lists when its game object goes inactive, and the
// short way goes with it). Only whether the script object still has this
// behaviour is asked again, on the object the call reads anyway.
void ZelkorBehaviour::PrepareFrameCall(int index, ScriptingMethodPtr method)
{
    FrameCall& call = m_FrameCalls[index];
    // A state machine behaviour that isn't shared turns into a template as soon as it is
    // persistent, so it never takes the short way and IsTemplate is asked each time.
    const bool mayBecomeTemplate = m_Cache && m_Cache->isStateMachineBehaviour && !m_Cache->isSharedBetweenAnimators;
    // If the runtime refuses to prepare the method, prepared stays null and each frame goes
    // through CallUpdateMethod, with the same effect at a higher cost.
    if (call.prepared == nullptr && m_DidStart && !mayBecomeTemplate && call.node.IsInList() &&
        zelkor_method_prepare_call(method, ToZelkor(GetInstance())))
        call.prepared = method;
}

void ZelkorBehaviour::ForgetFrameCalls()
{
    for (FrameCall& call : m_FrameCalls)
        call.prepared = nullptr;
}

inline void ZelkorBehaviour::CallFrameMethod(int index)
{
    const FrameCall& call = m_FrameCalls[index];
    ScriptingObjectPtr instance = GetInstance();
    // If one of these fails, CallUpdateMethod makes the full set of checks and may prepare the
    // call for the next frame.
    if (call.prepared == nullptr || !call.node.IsInList() || instance == nullptr ||
        ScriptingObjectGetCachedPtr(instance) != this)
    {
        CallUpdateMethod(index);
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    zelkor_runtime_invoke_prepared(call.prepared, ToZelkor(instance), &exception);
    // A prepared call doesn't pass through ScriptingInvocation, so its exception has to be
    // reported here.
    if (exception)
        ReportInvocationException(exception, this);
}

void ZelkorBehaviour::Update()
{
    CallFrameMethod(0);
}

void ZelkorBehaviour::LateUpdate()
{
    CallFrameMethod(1);
}

void ZelkorBehaviour::FixedUpdate()
{
    CallFrameMethod(2);
}

void ZelkorBehaviour::CallGUI()
{
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    CallLazyStart();
    // The immediate-mode GUI module takes the call from here once it exists.
}

void ZelkorBehaviour::CallRenderObject()
{
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    // Start runs first and may destroy the script or deactivate the game object; both are tested
    // again before the method is called.
    CallLazyStart();
    ScriptingMethodPtr method = GetMethod(kSlotOnRenderObject);
    if (method && ScriptAlive() && GameObjectActive())
        CallMethod(method);
}

void CallGUIBehaviours()
{
    WalkList(s_GUIList, [](ZelkorBehaviour& behaviour) { behaviour.CallGUI(); });
}

// The pointers stay good only until a behaviour is destroyed, so the caller must use them before
// running script code that could do that. Earlier contents of the vector are dropped.
void CollectGUIBehaviours(std::vector<ZelkorBehaviour*>& out)
{
    out.clear();
    WalkList(s_GUIList, [&out](ZelkorBehaviour& behaviour) { out.push_back(&behaviour); });
}

void CallRenderObjectBehaviours()
{
    WalkList(s_RenderObjectList, [](ZelkorBehaviour& behaviour) { behaviour.CallRenderObject(); });
}

// ---- Lifecycle -------------------------------------------------------------

void ZelkorBehaviour::CallAwake()
{
    // Set before the call, so a wake caused by Awake itself doesn't run it again. An Awake that
    // throws disables the behaviour; a class without one counts as awake all the same.
    m_DidAwake = true;
    if (ScriptingMethodPtr awake = GetMethod(kSlotAwake))
        if (!CallMethod(awake))
            SetEnabled(false);
}

void ZelkorBehaviour::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // The game object's message mask is refreshed first, even without an instance, since losing
    // the script changes it too.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();
    if (GetInstance() == nullptr)
    {
        Behaviour::WakeAfterLoad(mode);
        return;
    }
    const bool active = GameObjectActive();
    if ((int(mode) & kAnimationWake) != 0 && active && !IsTemplate())
        if (ScriptingMethodPtr applied = GetMethod(kSlotOnDidApplyAnimationProperties))
            CallMethod(applied);
    // Awake isn't called on this path: AddToManager does it, after the behaviour has joined its
    // lists.
    if (GetEnabled() && !IsTemplate() && active)
    {
        Behaviour::WakeAfterLoad(mode);
        return;
    }
    const bool stateMachine = m_Cache && m_Cache->isStateMachineBehaviour && !IsTemplate();
    // A disabled behaviour on an active game object still gets Awake, but no OnEnable. Scriptable
    // objects and state machine behaviours get both here, as they don't depend on an active game
    // object.
    if (!m_DidAwake && (active || IsScriptableObject() || stateMachine))
    {
        CallAwake();
        if ((IsScriptableObject() || stateMachine) && ScriptAlive())
            if (ScriptingMethodPtr enable = GetMethod(kSlotOnEnable))
                CallMethod(enable);
    }
    Behaviour::WakeAfterLoad(mode);
}

void ZelkorBehaviour::AddToManager()
{
    if (IsTemplate() || GetInstance() == nullptr)
        return;
    // Scheduled only if the script hasn't started and has something to start. The first update
    // call may get there earlier, and m_DidStart then makes the delayed call do nothing.
    if (!m_DidStart && (GetMethod(kSlotCoroutineStart) || GetMethod(kSlotCoroutineMain)))
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->Schedule(&LazyStartCallback, GetInstanceID(), kLazyStartDelay, nullptr, 0.0f, nullptr,
                              kModeFixedStep | kModeDynamicFrame | kModeFrameStart);
    // Scripts without an asset run at order 0. The order applies to the three behaviour managers;
    // the render-object and GUI lists simply append.
    ZelkorScript* script = m_Script;
    const int order = script ? script->GetExecutionOrder() : 0;
    if (GetMethod(kSlotUpdate) && GetBehaviourManager())
        GetBehaviourManager()->AddBehaviour(m_FrameCalls[0].node, order);
    if (GetMethod(kSlotFixedUpdate) && GetFixedBehaviourManager())
        GetFixedBehaviourManager()->AddBehaviour(m_FrameCalls[2].node, order);
    if (GetMethod(kSlotLateUpdate) && GetLateBehaviourManager())
        GetLateBehaviourManager()->AddBehaviour(m_FrameCalls[1].node, order);
    if (GetMethod(kSlotOnRenderObject) && s_RenderObjectList)
        s_RenderObjectList->PushBack(m_RenderObjectNode);
    if (GetMethod(kSlotOnGUI) && s_GUIList)
        s_GUIList->PushBack(m_GUINode);
    // The nodes joined above before any script code ran. If Awake or OnEnable now disables the
    // behaviour, RemoveFromManager finds them and takes them out; joining afterwards would put a
    // disabled behaviour back in the lists.
    if (!m_DidAwake)
    {
        CallAwake();
        // Awake has destroyed or disabled the behaviour, perhaps by throwing, so OnEnable, the
        // image chain and the audio filter are left out.
        if (!ScriptAlive() || !GetEnabled())
            return;
    }
    if (GameObjectActive())
        if (ScriptingMethodPtr enable = GetMethod(kSlotOnEnable))
        {
            CallMethod(enable);
            if (!ScriptAlive() || !GetEnabled())
                return;
        }
    JoinImageFilters();
    // Only an existing filter is switched on; none is created here. RemoveFromManager switches it
    // to bypass again.
    if (AudioKit::DSP* dsp = GetAudioCustomFilterDSP())
        if (IAudio* audio = GetAudioInterface())
            audio->SetDSPBypass(dsp, false);
}

AudioKit::DSP* ZelkorBehaviour::GetOrCreateAudioCustomFilterDSP()
{
    IAudio* audio = GetAudioInterface();
    if (!audio)
        return nullptr;
    if (!m_AudioCustomFilter)
    {
        // A filter is made only for a class with OnAudioFilterRead and a live instance. Once made
        // it is kept until MainThreadCleanup, even while the behaviour is disabled.
        if (!GetMethod(kSlotOnAudioFilterRead) || GetInstance() == nullptr)
            return nullptr;
        m_AudioCustomFilter = audio->CreateScriptFilter(this);
    }
    AudioKit::DSP* dsp = m_AudioCustomFilter ? audio->GetScriptFilterDSP(m_AudioCustomFilter) : nullptr;
    // A DSP starts bypassed; one made for a running behaviour starts at once.
    if (dsp && IsAddedToManager())
        audio->SetDSPBypass(dsp, false);
    return dsp;
}

// Never creates a filter, so AddToManager and RemoveFromManager can ask for it on behaviours that
// have no audio method.
AudioKit::DSP* ZelkorBehaviour::GetAudioCustomFilterDSP() const
{
    IAudio* audio = GetAudioInterface();
    return audio && m_AudioCustomFilter ? audio->GetScriptFilterDSP(m_AudioCustomFilter) : nullptr;
}

void ZelkorBehaviour::CancelLazyStart()
{
    // No match function is given, as a lazy start carries no user data to compare: object and
    // callback are enough to find it.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &LazyStartCallback, nullptr, nullptr);
}

void ZelkorBehaviour::RemoveFromManager()
{
    // The lists are left before OnDisable runs, so nothing in that method can bring a frame call
    // to a behaviour that is on its way out.
    LeaveLists();
    if (AudioKit::DSP* dsp = GetAudioCustomFilterDSP())
        if (IAudio* audio = GetAudioInterface())
            audio->SetDSPBypass(dsp, true);
    if (IsTemplate())
        return;
    // OnDisable goes only to a script that had Awake. The internal one follows if the first left
    // the script alive.
    if (ScriptAlive() && m_DidAwake)
    {
        if (ScriptingMethodPtr disable = GetMethod(kSlotOnDisable))
            CallMethod(disable);
        if (ScriptAlive())
            if (ScriptingMethodPtr disableInternal = GetMethod(kSlotOnDisableINTERNAL))
                CallMethod(disableInternal);
    }
    // m_DidStart stays as it was, so a behaviour disabled before its start is scheduled again by
    // the next AddToManager.
    CancelLazyStart();
}

void ZelkorBehaviour::WillDestroyComponent()
{
    // Catches a second destruction begun from within the script's own OnDisable or OnDestroy. The
    // flag is set before any script code runs and isn't reset here.
    if (m_IsDestroying)
    {
        LogError("DestroyImmediate should not be called on the same game object when destroying a ZelkorBehaviour",
                 this);
        return;
    }
    m_IsDestroying = true;
    // A behaviour that never woke gets no OnDestroy, which keeps Awake and OnDestroy in pairs.
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    // A scriptable object gets its OnDisable here, before OnDestroy. Other behaviours get theirs
    // from RemoveFromManager.
    if (IsScriptableObject())
    {
        if (ScriptingMethodPtr disable = GetMethod(kSlotOnDisable))
            CallMethod(disable);
        if (ScriptAlive())
            if (ScriptingMethodPtr disableInternal = GetMethod(kSlotOnDisableINTERNAL))
                CallMethod(disableInternal);
    }
    if (ScriptAlive())
        if (ScriptingMethodPtr destroy = GetMethod(kSlotOnDestroy))
            CallMethod(destroy);
}

void ZelkorBehaviour::PrepareForUnload()
{
    ZelkorScript* script = m_Script;
    if (script == nullptr || GetInstance() == nullptr)
        return;
    // Only scriptable objects and state machine behaviours that are no templates are told of an
    // unload, and just with the two disable methods; OnDestroy isn't called.
    const bool stateMachine = m_Cache && m_Cache->isStateMachineBehaviour && !IsTemplate();
    if (!IsScriptableObject() && !stateMachine)
        return;
    if (ScriptingMethodPtr disable = GetMethod(kSlotOnDisable))
        CallMethod(disable);
    if (ScriptAlive())
        if (ScriptingMethodPtr disableInternal = GetMethod(kSlotOnDisableINTERNAL))
            CallMethod(disableInternal);
}

void ZelkorBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines are stopped before the base class deactivates the behaviour, so those present at
    // this point don't continue afterwards.
    StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

// ---- Invoke ----------------------------------------------------------------

void ZelkorBehaviour::InvokeDelayed(const char* name, float delay, float repeatRate)
{
    // Checked before the copy, so a refused rate leaks nothing.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseOrvexException("Invoke repeat rate has to be larger than 0.00001F)");
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (delayed == nullptr)
        return;
    // The manager is known to exist by now, so the copy has a taker. It goes along with
    // FreeInvokeName, and a null name becomes an empty text that the match function can compare.
    char* copy = strdup(name ? name : "");
    delayed->Schedule(&InvokeCallback, GetInstanceID(), delay, copy, repeatRate, &FreeInvokeName,
                      kModeFixedStep | kModeDynamicFrame);
}

void ZelkorBehaviour::CancelInvoke(const char* name)
{
    // Matches by callback as well as by name, so a pending lazy start of the same behaviour is
    // untouched.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &InvokeCallback, &InvokeNameMatches, const_cast<char*>(name));
}

void ZelkorBehaviour::CancelAllInvokes()
{
    // No match function: every pending Invoke of this behaviour goes, whatever its name. The lazy
    // start uses another callback and remains.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(GetInstanceID(), &InvokeCallback, nullptr, nullptr);
}

bool ZelkorBehaviour::IsInvoking(const char* name) const
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    return delayed &&
           delayed->HasDelayedCall(GetInstanceID(), &InvokeCallback, &InvokeNameMatches, const_cast<char*>(name));
}

// ---- Messages by name ------------------------------------------------------

namespace
{
// Which instance method a send by name calls on each script class, misses
// included: without it every send walks every method of the class and of
// its bases. One per thread, so no lock; a fixed table where a new pair
// takes the slot of an old one, emptied when the metadata changes.
class MessageMethodCache
{
public:
    ScriptingMethodPtr Find(ScriptingClassPtr klass, const char* name)
    {
        const uint64_t generation = zelkor_method_generation();
        // Class and method pointers may be stale after a metadata change. Clearing the class is
        // enough to empty a slot, since a hit needs it to match.
        if (generation != m_Generation)
        {
            for (Slot& slot : m_Slots)
                slot.klass = nullptr;
            m_Generation = generation;
        }
        const std::string_view text(name);
        const uint64_t hash = HashOf(klass, text);
        // The mask works as a remainder only because kSlots is a power of two: a hash of 1025
        // gives 1025 & 511 = slot 1.
        Slot& slot = m_Slots[hash & (kSlots - 1)];
        // Different pairs can share a slot, and even a hash, so class and name are compared in
        // full. The hash goes before the text to spare most string comparisons.
        if (slot.klass == klass && slot.hash == hash && slot.name == text)
            return slot.method;
        ScriptingMethodPtr method = FindMethod(klass, name, -1, kFindInstanceOnly);
        slot.klass = klass;
        slot.hash = hash;
        // Assigning reuses the string's storage where it is large enough, so a slot that changes
        // hands often needs no new allocation.
        slot.name.assign(text);
        slot.method = method;
        return method;
    }

private:
    static constexpr size_t kSlots = 512;

    struct Slot
    {
        ScriptingClassPtr klass = nullptr;
        uint64_t hash = 0;
        std::string name;
        ScriptingMethodPtr method = nullptr;
    };

    static uint64_t HashOf(ScriptingClassPtr klass, std::string_view name)
    {
        // The class address is mixed into the start value, so the same method name on two classes
        // usually lands in different slots.
        uint64_t hash = 14695981039346656037ull ^ reinterpret_cast<uintptr_t>(klass);
        for (char c : name)
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
        // Folds high bits into the low ones, because only the lowest nine bits choose among the
        // 512 slots.
        return hash ^ (hash >> 29);
    }

    uint64_t m_Generation = 0;
    Slot m_Slots[kSlots];
};

ScriptingMethodPtr FindMessageMethod(ScriptingClassPtr klass, const char* name)
{
    thread_local MessageMethodCache s_Cache;
    return s_Cache.Find(klass, name);
}
} // namespace

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    const uint32_t componentCount = gameObject.GetComponentCount();
    // An inactive game object gets no messages, and false then looks the same to the caller as
    // having no receiver.
    if (!gameObject.IsActive() || componentCount == 0)
        return false;
    // Receivers may add or destroy components: walk a snapshot by ID, held
    // on the stack for the usual few components.
    constexpr uint32_t kInlineIDs = 16;
    int inlineIDs[kInlineIDs];
    std::vector<int> spilledIDs;
    int* ids = inlineIDs;
    if (componentCount > kInlineIDs)
    {
        // Sized for all components though only script behaviours are stored, so the index can't
        // run over: 20 components with 3 scripts reserve 20 places and use 3.
        spilledIDs.resize(componentCount);
        ids = spilledIDs.data();
    }
    uint32_t idCount = 0;
    for (uint32_t i = 0; i < componentCount; ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component && component->IsDerivedFromClass(ZelkorBehaviour::kClassID))
            ids[idCount++] = component->GetInstanceID();
    }
    // Taken before any handler runs, because the reference may no longer be valid once one of them
    // has destroyed the game object.
    const int gameObjectID = gameObject.GetInstanceID();
    bool found = false;
    for (uint32_t i = 0; i < idCount; ++i)
    {
        Object* object = FindLiveObject(ids[i]);
        if (object == nullptr || !object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
            continue;
        ZelkorBehaviour& behaviour = *static_cast<ZelkorBehaviour*>(object);
        // Only the instance is asked for, so disabled behaviours receive messages sent by name as
        // well.
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindMessageMethod(behaviour.GetClass(), methodName);
        if (method == nullptr)
            continue;
        // Counts as found even if the call then fails or throws: the result says that a receiver
        // existed, not that it succeeded.
        found = true;
        behaviour.CallMethodWithArgument(method, argument);
        // The handler destroyed the game object, so the remaining components are not visited.
        if (FindLiveObject(gameObjectID) == nullptr)
            return true;
    }
    return found;
}

bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    // Parent first, children in order, each taken by instance ID after its
    // parent's handlers ran (they may add or destroy objects); a work list,
    // since hierarchies can be deeper than the stack, and each game object
    // once, should damaged links form a loop.
    bool found = false;
    std::vector<int> pending{gameObject.GetInstanceID()};
    std::unordered_set<int> seen;
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        Object* object = FindLiveObject(id);
        // The set is asked last, so only live game objects are recorded. An ID that turns up again
        // by way of a loop fails the insert and isn't sent to twice.
        if (object == nullptr || !object->IsDerivedFromClass(kClassIDGameObject) || !seen.insert(id).second)
            continue;
        found |= SendMessageToGameObject(*static_cast<GameObject*>(object), methodName, argument);
        // Looked up again, because the handlers just called may have destroyed the game object;
        // its children are then not visited.
        object = FindLiveObject(id);
        Transform* transform = object != nullptr ? static_cast<GameObject*>(object)->GetTransform() : nullptr;
        if (transform == nullptr)
            continue;
        // Pushed from last to first, since the list is taken from its end. Children A, B, C go in
        // as C, B, A, so A comes out first, and A's own children are handled before B.
        for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* owner = child->GetGameObjectPtr())
                    pending.push_back(owner->GetInstanceID());
    }
    return found;
}

// ---- Transfer --------------------------------------------------------------

template <class TransferFunction> void ZelkorBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a copy, so m_Script still holds the old value when ApplyScript compares the two.
    // Reading straight into m_Script would make each script look unchanged, and no instance would
    // be built.
    PPtr<ZelkorScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // A remap changes the ID by which the script is referred to, not the script itself, so the
        // instance isn't rebuilt.
        if (transfer.IsWritingBack())
            m_Script = script;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        ApplyScript(script, nullptr, (transfer.GetFlags() & OptionLoadingThread) != 0);
    }
    // Asked after the script has been applied: on a read the instance may have been created just
    // now, and its fields are filled below. Without an instance the script's own fields are not
    // transferred.
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Script fields are handled by the hook for the transfer type, chosen at compile time. A hook
    // that isn't installed, or a type without a branch, leaves them out, while the native fields
    // above are still transferred.
    const ScriptFieldTransferHooks& hooks = GetScriptFieldTransferHooks();
    ScriptingClassPtr klass = GetClass();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        if (hooks.typeTree)
            hooks.typeTree(transfer, instance, klass, m_Cache);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
    {
        if (hooks.typeCheckedRead)
            hooks.typeCheckedRead(transfer, instance, klass, m_Cache);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamReadTransfer>)
    {
        if (hooks.streamRead)
            hooks.streamRead(transfer, instance, klass, m_Cache);
    }
    else if constexpr (std::is_same_v<TransferFunction, SwappedStreamReadTransfer>)
    {
        if (hooks.swappedStreamRead)
            hooks.swappedStreamRead(transfer, instance, klass, m_Cache);
    }
    else if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
    {
        if (hooks.streamWrite)
            hooks.streamWrite(transfer, instance, klass, m_Cache);
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        if (hooks.pptrRemap)
            hooks.pptrRemap(transfer, instance, klass, m_Cache);
    }
}
ORVEX_IMPLEMENT_TRANSFER(ZelkorBehaviour)
