/*
 * Builds one table of callable methods per script class and shares it between all holders through
 * a map with reference counts. AcquireScriptCache finds the class's cache, or creates one and lets
 * Build classify the class, collect its methods by name and check their parameters, logging the
 * ones it refuses. The table holds the fixed slots first and one slot per engine message after
 * them. The map owns one reference of its own, and ReleaseReference drops the entry once that is
 * the last one left. A successful acquire must therefore be paired with one release, and the map
 * is touched only under CacheMapLock.
 */
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ZelkorClasses.h"

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace
{
constexpr uint32_t kKeySeed = 0xD00DD00D;

// The script manager's map of caches. One hash may stand for several
// classes, so a hit counts only for the same class.
std::unordered_multimap<uint32_t, ZelkorScriptCache*>& CacheMap()
{
    static std::unordered_multimap<uint32_t, ZelkorScriptCache*> map;
    return map;
}

// Behaviours take their caches on the loading thread as well as on the main
// thread, so the map and a cache's move in or out of it are guarded.
std::recursive_mutex& CacheMapLock()
{
    // Recursive because AcquireScriptCache holds it while GetOrBuildScriptCache and AddReference
    // lock it again.
    static std::recursive_mutex lock;
    return lock;
}

// The position is the slot number, so the order must match the slot constants. Start and Main
// stand twice: at 4 and 5 for plain methods, and at 10 and 11, where a coroutine is accepted too.
// Positions 21 to 25 are the state callbacks, 26 and 27 the state machine ones.
const char* const kFixedSlotNames[kFixedMethodSlotCount] = {"Update",
                                                            "LateUpdate",
                                                            "FixedUpdate",
                                                            "Awake",
                                                            "Start",
                                                            "Main",
                                                            "OnRenderObject",
                                                            "OnEnable",
                                                            "OnDisable",
                                                            "OnDisableINTERNAL",
                                                            "Start",
                                                            "Main",
                                                            "OnRenderImage",
                                                            "OnDrawGizmos",
                                                            "OnGUI",
                                                            "OnValidate",
                                                            "OnSerializeNetworkView",
                                                            "OnNetworkInstantiate",
                                                            "OnDestroy",
                                                            "OnAudioFilterRead",
                                                            "OnDidApplyAnimationProperties",
                                                            "OnStateEnter",
                                                            "OnStateExit",
                                                            "OnStateUpdate",
                                                            "OnStateMove",
                                                            "OnStateIK",
                                                            "OnStateMachineEnter",
                                                            "OnStateMachineExit"};

int ManagerInstanceID()
{
    // The scripting manager interface is not itself an Object, so this casts across to the object
    // side of the concrete manager. The result is 0 without a manager or when it is no Object.
    Object* manager = dynamic_cast<Object*>(GetScriptingManagerPtr());
    return manager ? manager->GetInstanceID() : 0;
}

void SetupError(const std::string& text, Object* context)
{
    LogMessage(text.c_str(), 0, "", 0, kLogModeCompileError | kLogModeLog | kLogModeError, context,
               ManagerInstanceID());
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int index)
{
    return zelkor_class_from_type(zelkor_method_get_param(method, index));
}

// A parameter takes the expected class when it is object or a base of it.
bool ParameterTakes(ScriptingClassPtr parameter, ScriptingClassPtr expected)
{
    if (parameter == nullptr)
        return false;
    if (parameter == SystemObjectClass())
        return true;
    // The engine passes an instance of the expected class, so a parameter typed as something more
    // derived is refused. If the expected class cannot be found, only an object parameter passes.
    return expected != nullptr && (expected == parameter || ScriptingClassIsSubclassOf(expected, parameter));
}

// The expected parameter classes of one checked slot, by count.
struct SlotSignature
{
    int count;
    const char* const* names; // engine classes ("System." for the core library)
};

ScriptingClassPtr ClassByName(const char* name)
{
    // Three kinds of name are told apart. "System.Int32" loses its 7-character prefix and is
    // looked up as Int32 in the core library. A name with any other dot is split at the last one,
    // so kControllerPlayable gives the namespace "OrvexEngine.Experimental.Director" and the class
    // "AnimatorControllerPlayable". A bare name such as "Animator" goes to EngineScriptClass. The
    // System test must come first, since those names contain a dot as well.
    if (std::strncmp(name, "System.", 7) == 0)
        return zelkor_class_from_name(zelkor_get_corlib(), "System", name + 7);
    // A class outside the engine's main namespace is named in full.
    if (const char* dot = std::strrchr(name, '.'))
        return zelkor_class_from_name(nullptr, std::string(name, dot).c_str(), dot + 1);
    return EngineScriptClass(name);
}

void ReportWrongCount(const char* className, const char* methodName, int count, Object* context)
{
    char text[1024];
    std::snprintf(
        text, sizeof(text),
        "Script error (%s): %s.\nThe function must have exactly %i parameters.\nThe function will be ignored.",
        className, methodName, count);
    SetupError(text, context);
}

void ReportWrongTypes(const char* className, const char* methodName, const SlotSignature& signature, Object* context)
{
    std::string text = std::string("Script error(") + className + "): " + methodName + ".\n" +
                       "The function parameters have to be of type: ";
    for (int i = 0; i < signature.count; ++i)
    {
        if (i > 0)
            text += " and ";
        // An engine class named in full is shown by its own name.
        const char* name = signature.names[i];
        // Only engine names are shortened for the message; "System.Int32" is printed in full.
        const char* dot = std::strncmp(name, "OrvexEngine.", 12) == 0 ? std::strrchr(name, '.') : nullptr;
        text += dot != nullptr ? dot + 1 : name;
    }
    text += ".\nThe function will be ignored.";
    SetupError(text, context);
}

// Checks a method against alternative signatures; the last signature's
// count is what a wrong count reports. unchecked: other counts pass.
bool MatchesSignatures(ScriptingMethodPtr method, const char* className, std::initializer_list<SlotSignature> options,
                       bool uncheckedOtherCounts, Object* context)
{
    const int count = zelkor_method_get_param_count(method);
    for (const SlotSignature& signature : options)
    {
        // The parameter count picks the signature, and the first one with that count decides
        // alone: a type mismatch there is final and later options are not tried.
        if (signature.count != count)
            continue;
        for (int i = 0; i < count; ++i)
        {
            if (!ParameterTakes(ParameterClass(method, i), ClassByName(signature.names[i])))
            {
                ReportWrongTypes(className, zelkor_method_get_name(method), signature, context);
                return false;
            }
        }
        return true;
    }
    if (uncheckedOtherCounts)
        return true;
    // For the options {1, 2} of OnSerializeNetworkView, a method without parameters is told it
    // needs exactly 2.
    ReportWrongCount(className, zelkor_method_get_name(method), std::data(options)[options.size() - 1].count, context);
    return false;
}

// Names are in parameter order. A shorter signature reuses the front of the same array: {3,
// kState} checks the first three names and {4, kState} adds the controller playable. Reordering an
// array changes every signature built on it.
const char* const kRenderImage[] = {"RenderTexture", "RenderTexture"};
const char* const kBitStream[] = {"BitStream", "NetworkMessageInfo"};
const char* const kNetworkInfo[] = {"NetworkMessageInfo"};
const char* const kAudioFilter[] = {"System.Single[]", "System.Int32"};
const char* const kControllerPlayable = "OrvexEngine.Experimental.Director.AnimatorControllerPlayable";
const char* const kState[] = {"Animator", "AnimatorStateInfo", "System.Int32", kControllerPlayable};
const char* const kStateMachine[] = {"Animator", "System.Int32", kControllerPlayable};

ScriptingClassPtr ClassByNameOrArray(const char* name)
{
    // An array class has no name to look up; it is made from its element class with rank 1.
    if (std::strcmp(name, "System.Single[]") == 0)
        return zelkor_array_class_get(zelkor_class_from_name(zelkor_get_corlib(), "System", "Single"), 1);
    return ClassByName(name);
}

bool AudioFilterMatches(ScriptingMethodPtr method, const char* className, Object* context)
{
    if (zelkor_method_get_param_count(method) != 2)
    {
        ReportWrongCount(className, zelkor_method_get_name(method), 2, context);
        return false;
    }
    const SlotSignature signature{2, kAudioFilter};
    for (int i = 0; i < 2; ++i)
    {
        ScriptingClassPtr expected = ClassByNameOrArray(kAudioFilter[i]);
        // The classes must be identical here, so unlike in ParameterTakes an object parameter or a
        // base class is refused. The null test keeps two failed lookups from counting as a match.
        if (ParameterClass(method, i) != expected || expected == nullptr)
        {
            ReportWrongTypes(className, zelkor_method_get_name(method), signature, context);
            return false;
        }
    }
    return true;
}

// Slot rules other than "no parameters".
bool AcceptForSlot(int slot, ScriptingMethodPtr method, const char* className, Object* context)
{
    switch (slot)
    {
    case kSlotOnRenderImage:
        return MatchesSignatures(method, className, {{2, kRenderImage}}, false, context);
    case kSlotOnSerializeNetworkView:
        return MatchesSignatures(method, className, {{1, kBitStream}, {2, kBitStream}}, false, context);
    case kSlotOnNetworkInstantiate:
        return MatchesSignatures(method, className, {{1, kNetworkInfo}}, false, context);
    case kSlotOnAudioFilterRead:
        return AudioFilterMatches(method, className, context);
    default:
        break;
    }
    // State callbacks may leave out the trailing controller parameter. Methods with some other
    // parameter count are accepted without a type check or a report.
    if (slot >= kSlotOnStateEnter && slot <= 25)
        return MatchesSignatures(method, className, {{3, kState}, {4, kState}}, true, context);
    if (slot == 26 || slot == kSlotOnStateMachineExit)
        return MatchesSignatures(method, className, {{2, kStateMachine}, {3, kStateMachine}}, true, context);

    // From here on the slot takes no parameters. The count is tested before the coroutine rule, so
    // a method that breaks both gets only the parameter report.
    const bool coroutine = MethodReturnsEnumerator(method);
    if (zelkor_method_get_param_count(method) != 0)
    {
        SetupError(std::string("Script error (") + className + "): " + zelkor_method_get_name(method) +
                       "() can not take parameters.",
                   context);
        return false;
    }
    // A Start that returns an enumerator fails slot 4 silently and is taken by slot 10, while an
    // Update that returns one is reported and dropped. A plain Start passes both 4 and 10.
    if (coroutine && slot != kSlotCoroutineStart && slot != kSlotCoroutineMain)
    {
        // Slots 4 and 5 leave coroutines to 10 and 11 without a report.
        if (slot == kSlotStart || slot == kSlotMain)
            return false;
        SetupError(std::string("Script error (") + className + "): " + zelkor_method_get_name(method) +
                       "() can not be a coroutine.",
                   context);
        return false;
    }
    return true;
}

bool MessageParameterFits(const MessageIdentifier& message, ScriptingClassPtr parameter)
{
    // Tests run from general to specific: object takes any message, then the class named by the
    // message is compared, and only then does the parameter type decide.
    if (parameter == SystemObjectClass())
        return true;
    if (message.parameterClassName && parameter == EngineScriptClass(message.parameterClassName))
        return true;
    ScriptingManager* manager = GetScriptingManagerPtr();
    switch (message.parameterType)
    {
    case kMessageParamBool:
        return parameter == zelkor_class_from_name(zelkor_get_corlib(), "System", "Boolean");
    case kMessageParamInt:
        return parameter == zelkor_class_from_name(zelkor_get_corlib(), "System", "Int32");
    case kMessageParamFloat:
        return parameter == zelkor_class_from_name(zelkor_get_corlib(), "System", "Single");
    case kMessageParamScriptObject:
        return true;
    // Either collision message accepts either collision class.
    case kMessageParamCollision:
    case kMessageParamCollision2D:
        return parameter == EngineScriptClass("Collision") || parameter == EngineScriptClass("Collision2D");
    default:
        break;
    }
    // A type from 1 to 99999 that no case above took is looked up as an engine class ID. Without a
    // manager or a script class for that ID, nothing fits.
    if (message.parameterType > 0 && message.parameterType < 100000 && manager)
    {
        ScriptingClassPtr engine = manager->ScriptClassForClassID(message.parameterType);
        return engine && (parameter == engine || ScriptingClassIsSubclassOf(parameter, engine));
    }
    return false;
}

void FillMessageSlot(ZelkorScriptCache& cache, int index, const MessageIdentifier& message, ScriptingMethodPtr method,
                     Object* context)
{
    // A method without parameters is accepted even when the message carries one. Each refusal
    // returns before the entry is written, so the message stays without a method.
    const int count = zelkor_method_get_param_count(method);
    const std::string first = std::string("Script error: ") + message.name + "\n";
    if (count >= 2)
    {
        SetupError(first + "The message must have 0 or 1 parameters.\nThe message will be ignored.", context);
        return;
    }
    if (count == 1)
    {
        if (message.parameterType == kMessageParamNone)
        {
            SetupError(first + "The message may not have any parameters.\nThe message will be ignored.", context);
            return;
        }
        if (!MessageParameterFits(message, ParameterClass(method, 0)))
        {
            const char* typeName = message.parameterClassName ? message.parameterClassName : "";
            SetupError(first + "This message parameter has to be of type: " + typeName +
                           "\nThe message will be ignored.",
                       context);
            return;
        }
    }
    // Message slots follow the fixed ones: with 28 fixed slots, message 3 lands in entry 31.
    cache.methods[kFixedMethodSlotCount + index].method = method;
}

void FreeCache(ZelkorScriptCache* cache)
{
    // The command cache is released through a hook rather than deleted here, as its type belongs
    // to the field transfer code. This must happen before the owning cache goes.
    if (SerializationCommandCache* commands = cache->serializationCommandCache.load())
        if (GetScriptFieldTransferHooks().freeCommandCache)
            GetScriptFieldTransferHooks().freeCommandCache(commands);
    delete[] cache->methods;
    delete cache;
}

void RemoveFromMap(ZelkorScriptCache* cache)
{
    // Searches by pointer within the hash range, because erasing by key would also drop other
    // classes that share the hash. The reference count is not touched; the caller gives up the
    // map's reference itself.
    auto range = CacheMap().equal_range(cache->keyHash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == cache)
        {
            CacheMap().erase(it);
            return;
        }
}

bool InMap(ZelkorScriptCache* cache)
{
    auto range = CacheMap().equal_range(cache->keyHash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == cache)
            return true;
    return false;
}

// Sorts the class into a script type, and fills the method table only for the two usable kinds.
// The early returns set a type and leave the cache without a table, so callers must look at the
// type or the method count before indexing methods. The first matching test wins: a class both
// abstract and generic is recorded as abstract.
void Build(ZelkorScriptCache& cache, Object* context)
{
    ScriptingClassPtr klass = cache.klass;
    if (klass == nullptr)
    {
        cache.scriptType = kScriptTypeMissing;
        return;
    }
    if (zelkor_class_is_abstract(klass))
    {
        cache.scriptType = kScriptTypeAbstract;
        return;
    }
    if (zelkor_class_is_generic(klass))
    {
        cache.scriptType = kScriptTypeGeneric;
        return;
    }
    if (IsSubclassOrSame(klass, EngineScriptClass("ZelkorBehaviour")))
        cache.scriptType = kScriptTypeZelkorBehaviour;
    else if (IsSubclassOrSame(klass, EngineScriptClass("ScriptableObject")))
        cache.scriptType = kScriptTypeScriptableObject;
    else
    {
        cache.scriptType = kScriptTypeNotDerived;
        return;
    }

    MessageHandler* messages = GetMessageHandler();
    const int messageCount = messages ? messages->GetMessageCount() : 0;
    // Sized by the message count at this moment; a message registered later has no entry in this
    // cache.
    cache.methodCount = kFixedMethodSlotCount + messageCount;
    cache.methods = new ScriptMethodEntry[size_t(cache.methodCount)];

    // Top base first, so the most derived method of a name wins.
    std::vector<ScriptingClassPtr> chain;
    // The walk up the parents includes the engine's Object and stops there, which keeps the
    // methods of the core library's base out of the name map. If that class cannot be found, the
    // walk runs to the root.
    ScriptingClassPtr objectClass = EngineScriptClass("Object");
    for (ScriptingClassPtr at = klass; at; at = zelkor_class_get_parent(at))
    {
        chain.push_back(at);
        if (at == objectClass)
            break;
    }
    // Keyed by name alone, so one method survives per name. An override replaces its base's method
    // because its class is visited later, and among overloads in one class the last one listed
    // stays.
    std::map<std::string, ScriptingMethodPtr> byName;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // The runtime keeps its place in this iterator; it must start as null for each class.
        // Static methods are left out, since slots are called on a script instance.
        void* iterator = nullptr;
        while (ScriptingMethodPtr method = zelkor_class_get_methods(*it, &iterator))
            if (zelkor_method_is_instance(method))
                byName[zelkor_method_get_name(method)] = method;
    }

    const std::string className = zelkor_class_get_name(klass);
    ScriptingClassPtr stateMachine = EngineScriptClass("StateMachineBehaviour");
    for (int slot = 0; slot < kFixedMethodSlotCount; ++slot)
    {
        ScriptingMethodPtr method = nullptr;
        if (slot >= kSlotOnStateEnter)
        {
            // State slots are filled only for classes that derive from StateMachineBehaviour; for
            // others they are skipped without a report. The search is given that base as its limit
            // instead of using byName, which would also offer the base's own methods.
            if (stateMachine == nullptr || !ScriptingClassIsSubclassOf(klass, stateMachine))
                continue;
            method = FindMethodBelow(klass, kFixedSlotNames[slot], stateMachine);
        }
        else
        {
            auto found = byName.find(kFixedSlotNames[slot]);
            method = found != byName.end() ? found->second : nullptr;
        }
        // A refused method leaves its slot unset, so the rest of the script still works.
        if (method && AcceptForSlot(slot, method, className.c_str(), context))
            cache.methods[slot].method = method;
    }
    for (int index = 0; index < messageCount; ++index)
    {
        const MessageIdentifier message = messages->MessageIDToMessageIdentifier(index);
        // A message without a name is skipped but keeps its entry, so the positions after it still
        // match the message numbers.
        if (message.name == nullptr)
            continue;
        auto found = byName.find(message.name);
        if (found != byName.end())
            FillMessageSlot(cache, index, message, found->second, context);
    }
    cache.isStateMachineBehaviour = stateMachine && ScriptingClassIsSubclassOf(klass, stateMachine);
    ScriptingClassPtr shared = EngineScriptClass("SharedBetweenAnimatorsAttribute");
    cache.isSharedBetweenAnimators = shared && zelkor_class_has_attribute(klass, shared);
}
} // namespace

uint32_t ScriptCacheKeyHash(ScriptingClassPtr klass)
{
    // Class B in namespace A of image "Game" hashes "Game:A:B". A null class hashes the fixed
    // word, so all missing classes end up sharing one cache. The hash only narrows the search; the
    // class pointer is what identifies a cache.
    std::string key = "ClassNotFound";
    if (klass)
    {
        const char* image = zelkor_image_get_name(zelkor_class_get_image(klass));
        key = std::string(image ? image : "") + ":" + zelkor_class_get_namespace(klass) + ":" + NestedClassName(klass);
    }
    return MurmurHash2A(key.data(), int(key.size()), kKeySeed);
}

// Returns the cache without adding a reference for the caller. A caller that keeps it must use
// AcquireScriptCache instead, or the last release elsewhere can free it.
ZelkorScriptCache* GetOrBuildScriptCache(ScriptingClassPtr klass, Object* context)
{
    std::lock_guard<std::recursive_mutex> guard(CacheMapLock());
    const uint32_t hash = ScriptCacheKeyHash(klass);
    auto range = CacheMap().equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->klass == klass)
            return it->second;
    ZelkorScriptCache* cache = new ZelkorScriptCache;
    // This first reference belongs to the map.
    cache->referenceCount.store(1);
    cache->klass = klass;
    cache->keyHash = hash;
    // Entered before Build, so a nested request for the same class on this thread finds this cache
    // instead of making a second one. Other threads wait at the lock until Build is done. Since
    // only a new cache is built, its script errors are logged once, with the context of the first
    // caller.
    CacheMap().emplace(hash, cache);
    Build(*cache, context);
    return cache;
}

ZelkorScriptCache* AcquireScriptCache(ScriptingClassPtr klass, Object* context)
{
    // Found and referenced under one hold, so another thread's last release
    // cannot free it in between.
    std::lock_guard<std::recursive_mutex> guard(CacheMapLock());
    ZelkorScriptCache* cache = GetOrBuildScriptCache(klass, context);
    // After the first acquire the count is 2: one for the map and one for the caller.
    AddReference(cache);
    return cache;
}

void AddReference(ZelkorScriptCache* cache)
{
    if (cache == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(CacheMapLock());
    cache->referenceCount.fetch_add(1);
    if (!InMap(cache))
    {
        // Back in the map, which holds a reference of its own again.
        cache->referenceCount.fetch_add(1);
        CacheMap().emplace(cache->keyHash, cache);
    }
}

// Gives back one reference. With two holders the count is 3: the first release leaves 2 and
// changes nothing more, while the second leaves 1, the map's own, so the entry is removed, the
// count falls to 0 and the cache is freed.
void ReleaseReference(ZelkorScriptCache* cache)
{
    if (cache == nullptr)
        return;
    int32_t left = 0;
    {
        // The decrement and the removal happen under one hold, so no other thread can find the
        // entry and reference it between the two.
        std::lock_guard<std::recursive_mutex> guard(CacheMapLock());
        left = cache->referenceCount.fetch_sub(1) - 1;
        // A count of 1 means "only the map" just while the cache is in the map; outside it, that 1
        // is a real holder and the cache must live on.
        if (left == 1 && InMap(cache))
        {
            RemoveFromMap(cache);
            left = cache->referenceCount.fetch_sub(1) - 1;
        }
    }
    // Tests the local value, because once the lock is released another thread may already have
    // freed the cache. Freeing happens outside the lock, so the hook does not run while it is
    // held; nothing can reach the cache through the map by then.
    if (left == 0)
        FreeCache(cache);
}

size_t ScriptCacheCount()
{
    // Counts the shared cache for missing classes too, if there is one.
    std::lock_guard<std::recursive_mutex> guard(CacheMapLock());
    return CacheMap().size();
}

// Turns a script type into a message for the user. A null or empty class name is shown as
// "Unknown". Build assigns only the missing, abstract, generic and not-derived types among these;
// the others have texts for callers that set them elsewhere.
std::string ScriptTypeErrorText(int scriptType, const char* className)
{
    const char* name = className && *className ? className : "Unknown";
    const char* format = nullptr;
    switch (scriptType)
    {
    case kScriptTypeMissing:
        return "The referenced script on this Behaviour is missing!";
    case kScriptTypeGeneric:
        format = "The class named '%s' is generic. Generic ZelkorBehaviours are not supported!";
        break;
    case kScriptTypeInterface:
        format = "The class named '%s' is an interface. The script can't be an interface!";
        break;
    case kScriptTypeAbstract:
        format = "The class named '%s' is abstract. The script class can't be abstract!";
        break;
    case kScriptTypeClassNotFound:
        format = "The class named '%s' does not exist!";
        break;
    case kScriptTypeNotDerived:
        format = "The class named '%s' is not derived from ZelkorBehaviour or ScriptableObject!";
        break;
    case kScriptTypeNotInitialized:
        format = "The class named '%s' is not yet initialized!";
        break;
    default:
        // The usable script types end here, so an empty text means there is nothing to report.
        return "";
    }
    // A very long class name is cut to fit the buffer.
    char text[1024];
    std::snprintf(text, sizeof(text), format, name);
    return text;
}
