#include "Runtime/Zelkor/ScriptingManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ComponentListWrites.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

ScriptingManager* scriptingmanagerdetail::g_Manager = nullptr;

namespace
{
using scriptingmanagerdetail::g_Manager;

constexpr const char* kEngine = "OrvexEngine.dll";
constexpr const char* kCorlib = "mscorlib.dll";
constexpr const char* kNs = "OrvexEngine";

#define CLASS_R(NAME)                                                                                                  \
    {                                                                                                                  \
        kEngine, kNs, NAME, nullptr, true                                                                              \
    }
#define CLASS_O(NAME)                                                                                                  \
    {                                                                                                                  \
        kEngine, kNs, NAME, nullptr, false                                                                             \
    }
#define METHOD_R(CLASS, NAME)                                                                                          \
    {                                                                                                                  \
        kEngine, kNs, CLASS, NAME, true                                                                                \
    }
#define METHOD_O(CLASS, NAME)                                                                                          \
    {                                                                                                                  \
        kEngine, kNs, CLASS, NAME, false                                                                               \
    }
#define CORLIB(NS, NAME)                                                                                               \
    {                                                                                                                  \
        kCorlib, NS, NAME, nullptr, true                                                                               \
    }

// In resolution order.
const CommonScriptEntry kCommonEntries[] = {
    CLASS_R("ZelkorBehaviour"),
    CLASS_R("Component"),
    CLASS_R("ScriptableObject"),
    CLASS_O("Vector2"),
    CLASS_R("Vector3"),
    CLASS_R("Vector4"),
    CLASS_R("Rect"),
    CLASS_O("RectOffset"),
    CLASS_R("Quaternion"),
    CLASS_R("Matrix4x4"),
    CLASS_R("Bounds"),
    CLASS_R("Resolution"),
    CLASS_R("Particle"),
    CLASS_R("Color"),
    CLASS_O("Color32"),
    {kEngine, "OrvexEngine.Rendering", "SphericalHarmonicsL2", nullptr, true},
    CLASS_O("RaycastHit"),
    CLASS_O("RaycastHit2D"),
    CLASS_O("AnimationState"),
    CLASS_O("Collider"),
    CLASS_R("Camera"),
    CLASS_R("RenderTexture"),
    CLASS_R("LayerMask"),
    CLASS_R("WaitForSeconds"),
    CLASS_R("WaitForFixedUpdate"),
    CLASS_R("WaitForEndOfFrame"),
    CLASS_O("CharacterInfo"),
    METHOD_O("Font", "InvokeTextureRebuilt_Internal"),
    CLASS_O("WWW"),
    CLASS_O("Mesh"),
    CLASS_O("LOD"),
    CLASS_R("Coroutine"),
    CLASS_O("Collision"),
    CLASS_O("ContactPoint"),
    CLASS_O("ControllerColliderHit"),
    CLASS_O("Collision2D"),
    CLASS_O("ContactPoint2D"),
    CLASS_O("ClothSphereColliderPair"),
    CLASS_R("Object"),
    CLASS_O("Event"),
    CLASS_R("SerializeField"),
    CLASS_R("SerializePrivateVariables"),
    CLASS_O("FormerlySerializedAsAttribute"),
    CLASS_R("ISerializationCallbackReceiver"),
    METHOD_R("ISerializationCallbackReceiver", "OnBeforeSerialize"),
    METHOD_R("ISerializationCallbackReceiver", "OnAfterDeserialize"),
    CLASS_O("RPC"),
    CLASS_O("HostData"),
    CLASS_O("BitStream"),
    CLASS_O("NetworkPlayer"),
    CLASS_O("NetworkViewID"),
    CLASS_O("NetworkMessageInfo"),
    CLASS_O("GUIStyle"),
    CLASS_O("TextGenerator"),
    CLASS_R("AnimationCurve"),
    CLASS_R("BoneWeight"),
    CLASS_O("Terrain"),
    CLASS_O("DetailPrototype"),
    CLASS_O("TreePrototype"),
    CLASS_O("TreeInstance"),
    CLASS_O("SplatPrototype"),
    CLASS_O("AnimationEvent"),
    CLASS_R("AssetBundleRequest"),
    CLASS_R("AsyncOperation"),
    CLASS_R("ResourceRequest"),
    CLASS_R("AssetBundleCreateRequest"),
    CLASS_R("CacheIndex"),
    CLASS_O("CachedFile"),
    CLASS_R("Keyframe"),
    CLASS_O("Event"),
    CLASS_O("ImageEffectOpaque"),
    {kEngine, "OrvexEngine.Rendering", "CommandBuffer", nullptr, false},
    {kEngine, "OrvexEngine.Rendering", "GraphicsDeviceType", nullptr, false},
    CLASS_O("ImageEffectTransformsToLDR"),
    CORLIB("System.Collections", "IEnumerator"),
    CORLIB("System", "Object"),
    CORLIB("System", "String"),
    CORLIB("System", "Int32"),
    CORLIB("System", "Single"),
    CORLIB("System", "Double"),
    CORLIB("System", "Byte"),
    CORLIB("System", "Char"),
    CORLIB("System", "IntPtr"),
    CORLIB("System", "UInt16"),
    CORLIB("System", "UInt32"),
    CORLIB("System", "Int16"),
    CORLIB("System", "Int64"),
    CORLIB("System", "Boolean"),
    CORLIB("System", "MulticastDelegate"),
    CORLIB("System.Collections", "Hashtable"),
    CORLIB("System.Collections", "ArrayList"),
    CORLIB("System.Collections", "IList"),
    CORLIB("System.Collections", "IDictionary"),
    CORLIB("System", "DateTime"),
    METHOD_R("AttributeHelperEngine", "GetRequiredComponents"),
    METHOD_R("AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"),
    METHOD_R("SetupCoroutine", "InvokeMember"),
    METHOD_R("SetupCoroutine", "InvokeStatic"),
    METHOD_R("AttributeHelperEngine", "CheckIsEditorScript"),
    METHOD_R("StackTraceUtility", "ExtractStackTrace"),
    METHOD_R("StackTraceUtility", "ExtractStringFromExceptionInternal"),
    METHOD_R("StackTraceUtility", "PostprocessStacktrace"),
    {kCorlib, "System.Collections", "IEnumerator", "MoveNext", true},
    METHOD_R("Application", "CallLogCallback"),
    {kCorlib, "System.Collections", "IEnumerator", "get_Current", true},
    {kCorlib, "System", "IDisposable", "Dispose", true},
    METHOD_O("GUIUtility", "BeginGUI"),
    METHOD_O("GUIUtility", "EndGUI"),
    METHOD_O("GUI", "CallWindowDelegate"),
    METHOD_O("Event", "Internal_MakeMasterEventCurrent"),
    METHOD_O("SendMouseEvents", "SetMouseMoved"),
    METHOD_R("SendMouseEvents", "DoSendMouseEvents"),
    METHOD_R("StackTraceUtility", "SetProjectFolder"),
    CORLIB("System", "Enum"),
    CLASS_R("AssemblyIsEditorAssembly"),
    CLASS_R("Gradient"),
    CLASS_R("GradientColorKey"),
    CLASS_R("GradientAlphaKey"),
    CLASS_O("ProceduralPropertyDescription"),
    CLASS_O("Animator"),
    CLASS_O("AnimatorStateInfo"),
    CLASS_O("AnimatorTransitionInfo"),
    CLASS_O("AnimatorClipInfo"),
    CLASS_O("SkeletonBone"),
    CLASS_O("HumanBone"),
    CLASS_R("SharedBetweenAnimatorsAttribute"),
    CLASS_R("StateMachineBehaviour"),
    CLASS_O("UIVertex"),
    CLASS_O("UICharInfo"),
    CLASS_O("UILineInfo"),
    {"OrvexEngine.Networking.dll", "OrvexEngine.Networking", "NetworkIdentity", "OrvexNetStaticUpdate", false},
    {kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", nullptr, true},
    {kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementData", nullptr, true},
    {kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", nullptr, true},
    {kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcScoreData", nullptr, true},
    {kEngine, "OrvexEngine.SocialPlatforms.GameCenter", "GcUserProfileData", nullptr, true},
    CLASS_O("WebCamDevice"),
    CLASS_R("Display"),
    METHOD_R("Display", "RecreateDisplayList"),
    METHOD_R("Display", "FireDisplaysUpdated"),
    METHOD_R("Camera", "FireOnPreCull"),
    METHOD_R("Camera", "FireOnPreRender"),
    METHOD_R("Camera", "FireOnPostRender"),
    METHOD_R("CullingGroup", "SendEvents"),
    {kEngine, "OrvexEngine.iOS", "ADBannerView", nullptr, false},
    {kEngine, "OrvexEngine.iOS", "ADInterstitialAd", nullptr, false},
    {kEngine, "OrvexEngine.iOS", "ADBannerView", "FireBannerWasClicked", false},
    {kEngine, "OrvexEngine.iOS", "ADBannerView", "FireBannerWasLoaded", false},
    {kEngine, "OrvexEngine.iOS", "ADBannerView", "FireBannerFailedToLoad", false},
    {kEngine, "OrvexEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded", false},
    {kEngine, "OrvexEngine.Experimental.Director", "Playable", nullptr, false},
    {kEngine, "OrvexEngine.Experimental.Director", "AnimatorControllerPlayable", nullptr, false},
    {kEngine, "OrvexEngine.Experimental.Director", "FrameData", nullptr, false},
    {kEngine, "OrvexEngine.iOS", "LocalNotification", nullptr, false},
    {kEngine, "OrvexEngine.iOS", "RemoteNotification", nullptr, false},
    {kEngine, "OrvexEngine.iOS", "OnDemandResourcesRequest", nullptr, false},
    {kEngine, "OrvexEngine.Rendering", "ReflectionProbeBlendInfo", nullptr, true},
    CLASS_O("NavMeshTriangulation"),
};

bool Equal(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}
} // namespace

ScriptingManager::ScriptingManager()
{
    StartNewGeneration();
    // A second one must not take the place of the first: destroying it
    // would leave the process with none.
    if (g_Manager == nullptr)
        g_Manager = this;
    else
        LogError("There is already a script manager: the new one is refused and the first one stays.");
}

void ScriptingManager::StartNewGeneration()
{
    // 0 is the word of a class nobody asked about yet.
    static std::atomic<uint32_t> s_LastGeneration{0};
    uint32_t generation = (s_LastGeneration.fetch_add(1, std::memory_order_relaxed) + 1) & ~kOwnClassTag;
    while (generation == 0)
        generation = (s_LastGeneration.fetch_add(1, std::memory_order_relaxed) + 1) & ~kOwnClassTag;
    m_Generation = generation;
    // Classes of another generation may stand at the addresses of this one's.
    NoteComponentListWritten();
}

ScriptingManager::~ScriptingManager()
{
    if (g_Manager == this)
        g_Manager = nullptr;
    NoteComponentListWritten();
}

bool ScriptingManager::IsProcessScriptingManager() const
{
    return g_Manager == this;
}

ScriptingManager& GetScriptingManager()
{
    return *g_Manager;
}

ScriptingClassPtr FindScriptClass(const char* assembly, const char* nameSpace, const char* className)
{
    ScriptingImagePtr image = zelkor_assembly_open(zelkor_domain_get(), assembly);
    return image ? zelkor_class_from_name(image, nameSpace, className) : nullptr;
}

void ScriptingManager::FillCommonScriptTable()
{
    FillCommonScriptTable(kCommonEntries, sizeof(kCommonEntries) / sizeof(kCommonEntries[0]));
}

void ScriptingManager::FillCommonScriptTable(const CommonScriptEntry* entries, size_t count)
{
    ORVEX_ASSERT(entries != nullptr || count == 0);
    StartNewGeneration();
    m_Common.clear();
    m_Common.reserve(count);
    char text[1024];
    for (size_t i = 0; i < count; ++i)
    {
        const CommonScriptEntry& entry = entries[i];
        Resolved resolved{&entry, FindScriptClass(entry.assembly, entry.nameSpace, entry.className), nullptr};
        if (entry.methodName && resolved.klass)
            resolved.method = zelkor_class_get_method_from_name(resolved.klass, entry.methodName, -1, 0);
        if (entry.required && !entry.methodName && !resolved.klass)
        {
            std::snprintf(text, sizeof(text), "Unable to find type [%s]%s.%s", entry.assembly, entry.nameSpace,
                          entry.className);
            LogError(text);
        }
        else if (entry.required && entry.methodName && !resolved.method)
        {
            std::snprintf(text, sizeof(text), "Unable to find method %s in [%s]%s.%s", entry.methodName, entry.assembly,
                          entry.nameSpace, entry.className);
            LogError(text);
        }
        m_Common.push_back(resolved);
    }
    m_ObjectClass = CommonClass(kNs, "Object");
    m_EngineImage = m_ObjectClass ? zelkor_class_get_image(m_ObjectClass) : nullptr;
    extractStackTrace = CommonMethod("StackTraceUtility", "ExtractStackTrace");
    extractStringFromExceptionInternal = CommonMethod("StackTraceUtility", "ExtractStringFromExceptionInternal");
    postprocessStacktrace = CommonMethod("StackTraceUtility", "PostprocessStacktrace");
    setProjectFolder = CommonMethod("StackTraceUtility", "SetProjectFolder");
    getRequiredComponents = CommonMethod("AttributeHelperEngine", "GetRequiredComponents");
    callLogCallback = CommonMethod("Application", "CallLogCallback");
}

ScriptingClassPtr ScriptingManager::CommonClass(const char* nameSpace, const char* className) const
{
    for (const Resolved& resolved : m_Common)
        if (!resolved.entry->methodName && Equal(resolved.entry->nameSpace, nameSpace) &&
            Equal(resolved.entry->className, className))
            return resolved.klass;
    return nullptr;
}

ScriptingMethodPtr ScriptingManager::CommonMethod(const char* className, const char* methodName) const
{
    for (const Resolved& resolved : m_Common)
        if (Equal(resolved.entry->methodName, methodName) && Equal(resolved.entry->className, className))
            return resolved.method;
    return nullptr;
}

void ScriptingManager::RebuildClassIDTable()
{
    dynamic_array<int> classIDs;
    Object::FindAllDerivedClasses(kClassIDObject, classIDs, false);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);
    StartNewGeneration();
    m_ClassIDToScriptClass.assign(size_t(largest) + 1, nullptr);
    m_ScriptClassToClassID.clear();

    static const char* const kNamespaces[] = {"OrvexEngine", "OrvexEngine.Audio", "OrvexEngine.Experimental.Director"};
    ScriptingImagePtr image = zelkor_assembly_open(zelkor_domain_get(), kEngine);
    auto ownClass = [&](int classID) -> ScriptingClassPtr
    {
        const char* name = Object::ClassIDToString(classID);
        if (!image || !name || !m_ObjectClass)
            return nullptr;
        for (const char* nameSpace : kNamespaces)
        {
            ScriptingClassPtr klass = zelkor_class_from_name(image, nameSpace, name);
            if (klass && (klass == m_ObjectClass || zelkor_class_is_subclass_of(klass, m_ObjectClass, false)))
                return klass;
        }
        return nullptr;
    };
    for (int classID : classIDs)
    {
        ScriptingClassPtr klass = ownClass(classID);
        if (klass)
            m_ScriptClassToClassID.emplace_back(klass, classID);
        for (int base = classID; !klass && base != kClassIDObject;)
        {
            base = Object::GetSuperClassID(base);
            if (base < 0)
                break;
            klass = ownClass(base);
        }
        m_ClassIDToScriptClass[size_t(classID)] = klass;
    }
    std::sort(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(),
              [](const auto& a, const auto& b) { return std::less<ScriptingClassPtr>()(a.first, b.first); });
}

int ScriptingManager::KeepClassIDForScriptClass(ScriptingClassPtr klass) const
{
    if (klass == nullptr)
        return -1;
    const int classID = LookUpClassIDForScriptClass(klass);
    const uint32_t tag = classID != -1 && ScriptClassForClassID(classID) == klass ? kOwnClassTag : 0;
    zelkor_class_set_engine_word(klass, (uint64_t(m_Generation | tag) << 32) | uint32_t(classID));
    return classID;
}

int ScriptingManager::LookUpClassIDForScriptClass(ScriptingClassPtr klass) const
{
    for (; klass; klass = zelkor_class_get_parent(klass))
    {
        // A scriptable object is a script behaviour on the engine side.
        ScriptingClassPtr lookup = klass;
        if (Equal(zelkor_class_get_name(klass), "ScriptableObject") && Equal(zelkor_class_get_namespace(klass), kNs))
            lookup = CommonClass(kNs, "ZelkorBehaviour");
        auto found = std::lower_bound(m_ScriptClassToClassID.begin(), m_ScriptClassToClassID.end(), lookup,
                                      [](const auto& pair, ScriptingClassPtr value)
                                      { return std::less<ScriptingClassPtr>()(pair.first, value); });
        if (found != m_ScriptClassToClassID.end() && found->first == lookup)
            return found->second;
        if (klass == m_ObjectClass)
            break;
    }
    return -1;
}

ScriptingObjectPtr ScriptingManager::NewScriptObjectOfClass(ScriptingClassPtr klass) const
{
    return klass ? ScriptingObjectNew(klass) : nullptr;
}

bool IsGenericList(ScriptingClassPtr klass)
{
    return klass && Equal(zelkor_class_get_name(klass), "List`1") &&
           zelkor_class_get_image(klass) == zelkor_get_corlib();
}

ScriptingFieldPtr GenericListItemsField(ScriptingClassPtr klass)
{
    void* iterator = nullptr;
    zelkor_class_get_fields(klass, &iterator);
    return zelkor_class_get_fields(klass, &iterator);
}

std::string UnsupportedEnumMessage(ScriptingFieldPtr field)
{
    char* typeName = zelkor_type_get_name(zelkor_field_get_type(field));
    char text[1024];
    std::snprintf(text, sizeof(text), "Unsupported enum type '%s' used for field '%s' in class '%s'",
                  typeName ? typeName : "", zelkor_field_get_name(field),
                  zelkor_class_get_name(zelkor_field_get_parent(field)));
    zelkor_free(typeName);
    return text;
}
