/*
 * Hosts the script runtime inside the engine: it starts and stops the runtime, opens the script
 * assemblies, resolves classes in them and adds script components to game objects.
 * InitializeScriptRuntime has to run before a manager wakes, because WakeAfterLoad opens
 * assemblies in the running runtime. That wake fills m_AssemblyImages from the transferred
 * m_AssemblyNames, publishes the manager through s_AssemblyHost and installs the free functions
 * below as bridge hooks. Class lookups then read those images, and StopBridge withdraws the
 * manager before they are cleared.
 */
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Zelkor/LODGroupManager.h"
#include "Runtime/Zelkor/ScriptFieldTransferHooks.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ScriptReferenceWalk.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorClasses.h"
#include "Runtime/Zelkor/ZelkorScript.h"

#include <atomic>
#include <cstring>

namespace
{
constexpr const char* kRootDomainName = "Zelkor Root Domain";

int ScriptExecutionOrderOf(Object* object)
{
    // Objects that are no script behaviour sort at 0, the same order as a behaviour whose script
    // reference resolves to nothing.
    if (object == nullptr || !object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        return 0;
    ZelkorScript* script = static_cast<ZelkorBehaviour*>(object)->GetScript();
    return script ? script->GetExecutionOrder() : 0;
}

void CopyScriptOfClone(Object& source, Object& copy)
{
    if (source.IsDerivedFromClass(ZelkorBehaviour::kClassID) && copy.IsDerivedFromClass(ZelkorBehaviour::kClassID))
        static_cast<ZelkorBehaviour&>(copy).CopyScriptFrom(static_cast<ZelkorBehaviour&>(source));
}

int ScriptTypeOf(Object* object)
{
    // -1 is also what GetScriptType gives for a behaviour without a method cache, so callers can't
    // tell the two cases apart.
    if (object == nullptr || !object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        return -1;
    return static_cast<ZelkorBehaviour*>(object)->GetScriptType();
}

void PrepareForUnload(Object* object)
{
    if (object && object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        static_cast<ZelkorBehaviour*>(object)->PrepareForUnload();
}

ScriptingClassPtr FindClassHook(const char* assemblyName, const char* nameSpace, const char* className)
{
    ZelkorManager* manager = GetZelkorManagerPtr();
    return manager ? manager->FindClass(assemblyName, nameSpace, className) : nullptr;
}

// The manager whose images count as the loaded script assemblies; read by
// list builds on the loading thread.
std::atomic<const ZelkorManager*> s_AssemblyHost{nullptr};

bool LoadedByScriptManager(ScriptingImagePtr image)
{
    // Loaded once into a local, so the null test and the call use the same manager even if
    // StopBridge clears the pointer in between.
    const ZelkorManager* manager = s_AssemblyHost.load();
    return manager != nullptr && manager->GetImageIndex(image) >= 0;
}

ScriptingClassPtr BehaviourScriptClassOf(Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClass(ZelkorBehaviour::kClassID))
        return nullptr;
    // Goes by the live instance rather than the script reference, so a behaviour whose instance
    // has not been built yet gives null.
    ScriptingObjectPtr instance = static_cast<ZelkorBehaviour*>(object)->GetInstance();
    return instance ? ScriptingObjectGetClass(instance) : nullptr;
}

bool ClassDerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // A class counts as deriving from itself; null on either side gives false.
    return klass && base && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

std::string ClassNameOf(ScriptingClassPtr klass, bool fullName)
{
    if (!klass)
        return std::string();
    return fullName ? ScriptingClassFullName(klass) : std::string(ScriptingClassGetName(klass));
}
} // namespace

ZelkorManager::~ZelkorManager()
{
    StopBridge();
}

void ZelkorManager::StopBridge()
{
    // Reached from both MainThreadCleanup and the destructor; the flag makes the second call do
    // nothing. A manager that WakeAfterLoad turned away never sets it, so destroying that one
    // leaves the first manager's bridge running.
    if (!m_BridgeStarted)
        return;
    m_BridgeStarted = false;
    // The exchange needs a local it may overwrite on failure. The predicate is removed only if
    // this manager is still the published host.
    const ZelkorManager* self = this;
    if (s_AssemblyHost.compare_exchange_strong(self, nullptr))
        SetLoadedScriptAssemblyPredicate(nullptr);
    StopScriptBridge();
}

void ZelkorManager::MainThreadCleanup()
{
    // Withdraws the host pointer before the images are cleared, so that later queries from list
    // builds answer false instead of searching the emptied list.
    StopBridge();
    m_AssemblyImages.clear();
    Super::MainThreadCleanup();
}

void ZelkorManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // A second manager was refused at construction: the first one keeps
    // hosting the runtime, so this one opens and installs nothing.
    if (!IsProcessScriptingManager())
        return;
    // One slot per name, so image indices equal name indices. With names A, empty, B the middle
    // slot stays null and B keeps index 2; skipping the empty name would shift B to 1.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = ScriptingAssemblyOpen(m_AssemblyNames[i].c_str());
    // Published after the image list is filled, because the loading thread may search it as soon
    // as the pointer is visible.
    s_AssemblyHost.store(this);
    SetLoadedScriptAssemblyPredicate(&LoadedByScriptManager);

    // Found the way an invocation by name finds it, through this manager
    // (the game-manager slot may not hold it yet).
    ScriptingInvocation catcher(FindClass("OrvexEngine.dll", "OrvexEngine", "UnhandledExceptionHandler"),
                                "RegisterUECatcher");
    catcher.InvokeIfValid();

    StartScriptBridge(*this);
    m_BridgeStarted = true;
    ScriptBridgeHooks& hooks = GetScriptBridgeHooks();
    hooks.scriptExecutionOrder = &ScriptExecutionOrderOf;
    hooks.copyScriptForClone = &CopyScriptOfClone;
    hooks.findClass = &FindClassHook;
    hooks.scriptType = &ScriptTypeOf;
    hooks.prepareScriptForUnload = &PrepareForUnload;
    hooks.behaviourScriptClass = &BehaviourScriptClassOf;
    hooks.classDerivesFrom = &ClassDerivesFrom;
    hooks.scriptClassName = &ClassNameOf;
    InstallScriptReferenceWalk();
}

ScriptingClassPtr ZelkorManager::FindClass(const char*, const char* nameSpace, const char* className) const
{
    if (className == nullptr)
        return nullptr;
    const char* ns = nameSpace ? nameSpace : "";
    // The assembly name is ignored. The core library is searched first and then the images in list
    // order, so on equal namespace and name the earlier one wins.
    if (ScriptingClassPtr klass = zelkor_class_from_name(zelkor_get_corlib(), ns, className))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
        if (image)
            if (ScriptingClassPtr klass = zelkor_class_from_name(image, ns, className))
                return klass;
    return nullptr;
}

namespace
{
void ReportMissingEngineClass(const char* name)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "Zelkor Class %s couldn't be found! This might lead to random crashes later on!",
                  name);
    LogError(text);
}
} // namespace

ScriptingClassPtr ZelkorManager::FindEngineClass(const char* name, bool quiet) const
{
    // Unlike FindClass this searches slot 0 alone, so the engine's script assembly has to be the
    // first entry of m_AssemblyNames. An empty list or a null slot counts as not found.
    ScriptingImagePtr first = m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[0];
    ScriptingClassPtr klass = first ? zelkor_class_from_name(first, "OrvexEngine", name) : nullptr;
    if (klass == nullptr && !quiet)
        ReportMissingEngineClass(name);
    return klass;
}

ScriptingClassPtr FindEngineScriptClass(const char* className, bool quiet)
{
    // With a manager present its answer is final, even null; the general lookup below serves calls
    // made while there is no manager. Either way a miss is logged once unless quiet is set.
    if (const ZelkorManager* manager = GetZelkorManagerPtr())
        return manager->FindEngineClass(className, quiet);
    ScriptingClassPtr klass = FindScriptClass("OrvexEngine.dll", "OrvexEngine", className);
    if (klass == nullptr && !quiet)
        ReportMissingEngineClass(className);
    return klass;
}

ScriptingImagePtr ZelkorManager::GetImage(int index) const
{
    return index >= 0 && size_t(index) < m_AssemblyImages.size() ? m_AssemblyImages[size_t(index)] : nullptr;
}

int ZelkorManager::GetImageIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (image && m_AssemblyImages[i] == image)
            return int(i);
    return -1;
}

void ZelkorManager::AddScript(ZelkorScript* script)
{
    if (script)
        m_Scripts.insert(PPtr<ZelkorScript>(script));
}

void ZelkorManager::RemoveDeadScripts()
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        // The class is checked as well as the existence of the object, since the finders below
        // cast whatever the ID yields to ZelkorScript. Taking the iterator from erase keeps the
        // loop valid after a removal.
        Object* object = FindLiveObject(it->GetInstanceID());
        if (object == nullptr || !object->IsDerivedFromClass(ZelkorScript::kClassID))
            it = m_Scripts.erase(it);
        else
            ++it;
    }
}

ZelkorScript* ZelkorManager::FindScriptByClass(ScriptingClassPtr klass)
{
    // Purging first is what makes the unchecked cast in the loop valid. Pass a non-null class:
    // null would match a script that has no class.
    RemoveDeadScripts();
    for (const PPtr<ZelkorScript>& entry : m_Scripts)
    {
        ZelkorScript* script = static_cast<ZelkorScript*>(FindLiveObject(entry.GetInstanceID()));
        if (script && script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

ZelkorScript* ZelkorManager::FindScriptByClassName(const char* name)
{
    RemoveDeadScripts();
    for (const PPtr<ZelkorScript>& entry : m_Scripts)
    {
        ZelkorScript* script = static_cast<ZelkorScript*>(FindLiveObject(entry.GetInstanceID()));
        // Compares the class name alone, case-sensitively; of several scripts sharing it, the
        // first in set order is returned. A null name finds nothing.
        if (script && name && std::strcmp(script->GetClassName().c_str(), name) == 0)
            return script;
    }
    return nullptr;
}

template <class TransferFunction> void ZelkorManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The names given here identify the fields in the data, so renaming one breaks the match with
    // existing data. The opened images are not transferred; WakeAfterLoad rebuilds them from the
    // assembly names.
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
ORVEX_IMPLEMENT_TRANSFER(ZelkorManager)

ZelkorManager* GetZelkorManagerPtr()
{
    GameManager* manager = GetGameManagerIfExists(kZelkorManager);
    // The class check guards the cast, so an empty slot or a manager of another class gives null.
    return manager && manager->IsDerivedFromClass(ZelkorManager::kClassID) ? static_cast<ZelkorManager*>(manager)
                                                                           : nullptr;
}

GameObject* CreateGameObjectWithName(const char* name)
{
    Object* object = Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        return nullptr;
    GameObject* gameObject = static_cast<GameObject*>(object);
    gameObject->Reset();
    gameObject->SetName(name ? name : "New Game Object");
    // The Transform is added before the wake and the activation, so both already work on an object
    // that has one.
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    return gameObject;
}

ScriptingObjectPtr AddComponentByScriptType(GameObject& gameObject, ScriptingObjectPtr typeObject)
{
    ScriptingClassPtr klass = typeObject ? zelkor_class_from_system_type(ToZelkor(typeObject)) : nullptr;
    if (klass == nullptr)
    {
        LogWarning("AddComponent asking for invalid type");
        return nullptr;
    }
    // Kept so that the failure path can look the object up again by ID instead of using the
    // reference after the add.
    const int gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    // Script classes and engine component types part here: the former all become a ZelkorBehaviour
    // that is then given its class, the latter are mapped to a native class ID by name.
    if (IsSubclassOrSame(klass, EngineScriptClass("ZelkorBehaviour")))
    {
        ZelkorManager* manager = GetZelkorManagerPtr();
        // A registered script of the class is reused before a new one is made. If neither yields a
        // script, the behaviour is bound to the bare class and has no script reference.
        ZelkorScript* script = manager ? manager->FindScriptByClass(klass) : nullptr;
        if (script == nullptr)
            script = ZelkorScript::CreateScriptForClass(klass);
        component = AddComponentToGameObject(gameObject, ZelkorBehaviour::kClassID, &error);
        if (component)
        {
            ZelkorBehaviour* behaviour = static_cast<ZelkorBehaviour*>(component);
            if (script)
                behaviour->SetScript(PPtr<ZelkorScript>(script));
            else
                behaviour->SetScriptClass(klass);
        }
    }
    else
    {
        // The lookup uses the class name without its namespace; a negative ID means that no engine
        // class has that name.
        const int classID = Object::StringToClassID(zelkor_class_get_name(klass));
        if (classID < 0)
        {
            char text[1024];
            std::snprintf(text, sizeof(text), "AddComponent asking for \"%s\" which is not a Orvex engine type.",
                          zelkor_class_get_name(klass));
            LogWarning(text);
            return nullptr;
        }
        component = AddComponentToGameObject(gameObject, classID, &error);
    }
    if (component == nullptr)
    {
        LogScriptLog(error.c_str(), FindLiveObject(gameObjectID));
        return nullptr;
    }
    return GetOrCreateScriptObjectOf(component);
}

bool InitializeScriptRuntime(const char* dataFolder, const char* configFolder, int argc, const char* const* argv)
{
    // Internal calls, log callback, command line and folders are set up before zelkor_init, so
    // they are in place while the runtime starts. The player steps and the LOD group manager
    // follow once it is up.
    RegisterAllInternalCalls();
    zelkor_set_log_callback(&ScriptingRuntimeLogToEngine);
    zelkor_set_commandline(argc, argv);
    zelkor_set_dirs(dataFolder, configFolder);
    zelkor_init(kRootDomainName);
    FillScriptBridgePlayerSteps();
    InitializeLODGroupManager();
    return true;
}

void CleanupScriptRuntime()
{
    RemoveLogStackTraceCallback();
    // Goes down before the runtime, the reverse of start-up. The log callback is removed last, so
    // messages logged during zelkor_cleanup still reach the engine.
    CleanupLODGroupManager();
    zelkor_cleanup(zelkor_domain_get());
    zelkor_set_log_callback(nullptr);
}

void RegisterZelkorClasses()
{
    RegisterClassInitCallbacks(TextAsset::kClassID, &TextAsset::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(ZelkorScript::kClassID, &ZelkorScript::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    // The one class here with set-up and clean-up callbacks of its own; the other three register
    // just their class and bases.
    RegisterClassInitCallbacks(ZelkorBehaviour::kClassID, &ZelkorBehaviour::RegisterClassWithBases,
                               &ZelkorBehaviour::InitializeClass, nullptr, &ZelkorBehaviour::CleanupClass);
    RegisterClassInitCallbacks(ZelkorManager::kClassID, &ZelkorManager::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
}
