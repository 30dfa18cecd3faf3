/*
 * Compiles source texts into the named bytes of a Data folder by making live engine objects and
 * serializing them. CompileContent runs one Compilation: Run makes the objects and queues their
 * fields, fills them once reference targets exist, gives each object a file and path ID, and then
 * writes. Later outputs build on earlier ones: bundle archives wrap serialized files, and data
 * texts quote the archives' checksums. Failures travel as false or null plus the first error text,
 * and the objects made are destroyed with the Compilation. WriteContentFolder swaps the finished
 * output in by renaming.
 */
#include "Tools/ContentCompiler/ContentCompiler.h"

#include "Platform/OS/DataAssets.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/IDCollector.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tools/ContentCompiler/ContentBundles.h"
#include "Tools/ContentCompiler/ContentFill.h"
#include "Tools/ContentCompiler/ContentGenerators.h"
#include "Tools/ContentCompiler/ContentSource.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kMainData = "mainData";
constexpr const char* kSharedAssets = "sharedassets0.assets";
constexpr const char* kResourcesFile = "resources.assets";

// Keeps the first reason, so the message set closest to the cause survives when callers further up
// also report. It returns false so that a failing function can return the call itself.
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr && error->empty())
        *error = reason;
    return false;
}

// ASCII letters only. Used for the keys of the written tables and for finding names that differ
// only in case.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// The prefix of an error message: "scenes/main.json" and 12 give "scenes/main.json:12: ".
std::string At(const std::string& file, int line)
{
    return file + ":" + std::to_string(line) + ": ";
}

// One made game object of a hierarchy, for "#" paths.
struct HierarchyNode
{
    GameObject* gameObject = nullptr;
    // In the order of the game object's components, transform first. A script behaviour is listed
    // under the script name as the source wrote it, which is what the last part of a "#" path is
    // compared with.
    std::vector<std::pair<std::string, Object*>> components; // class or script name
    // Indices rather than pointers, because the node list may move in memory while children are
    // added.
    std::vector<std::pair<std::string, size_t>> children;    // name, node index
};

// One tree of game objects that "#" paths are searched in: the scene, one prefab resource or one
// bundle member. A parent is added before its children, so a child's index is higher than its
// parent's.
struct Hierarchy
{
    std::vector<HierarchyNode> nodes;
    std::vector<size_t> roots;
};

// An object waiting for its fields (pass 2).
struct PendingFill
{
    // Holds pointers only. The source values belong to m_Parsed and the file name to the sources,
    // so both have to live until the fields are filled.
    Object* object;
    const ContentValue* source;
    const std::string* file; // a key of the sources
    // Without a hierarchy, a "#" reference in this object is an error.
    size_t hierarchy;        // index, or SIZE_MAX for none
    const std::set<std::string>* reserved;
};

// Keys of a source object that are not fields.
const std::set<std::string> kNoKeys;
// There is no "generate" here, because generated objects are not queued for filling.
const std::set<std::string> kAssetKeys = {"class", "script"};
// An object added to the built-in resources gives its local ID there.
const std::set<std::string> kBuiltinAssetKeys = {"class", "script", "localID"};
constexpr const char* kAssetSources = "assets/";
// assets/builtin.json: objects added to the built-in resources.
constexpr const char* kBuiltinAssetFile = "builtin";
// Follows the '@' of a reference, as in "@builtin:Arial".
constexpr const char* kBuiltinReference = "builtin:";
const std::set<std::string> kGameObjectKeys = {"name", "components", "children"};
const std::set<std::string> kTransformKeys = {"class"};

// path has no extension and keeps the case of the source; file is the full source name, used in
// messages.
struct Resource
{
    std::string path;
    std::string file;
    Object* object;
};

// The state of one compile. The tables are filled in the order Run calls its steps, and most steps
// read what earlier ones left, so Run's order is part of the contract between the methods. Sources
// and options are held by reference and must outlive the object.
class Compilation
{
public:
    Compilation(const ContentFiles& sources, const ContentCompileOptions& options)
        : m_Sources(sources), m_Options(options)
    {
    }
    ~Compilation()
    {
        // The caller's hook runs first, while the objects of this compile still exist.
        if (m_Options.release)
            m_Options.release();
        DestroyMade();
    }

    bool Run(std::map<std::string, std::string>& output, std::string* error);

private:
    bool Parse(const std::string& file, ContentValue& value, std::string* error)
    {
        // The callers pass names taken from the sources, so a false result comes with the parser's
        // reason.
        auto found = m_Sources.find(file);
        return found != m_Sources.end() && ParseContentSource(found->second, file, value, error);
    }

    // The sources' own copy of a file name, which outlives every fill.
    const std::string& SourceName(const std::string& file) const { return m_Sources.find(file)->first; }

    Object* Track(Object* object)
    {
        // Records the instance ID instead of the pointer, so an object that was destroyed along
        // with its game object is simply not found later. Null passes through, which lets callers
        // wrap a creation call and test the result afterwards.
        if (object != nullptr)
            m_Made.push_back(object->GetInstanceID());
        return object;
    }

    // Pass 1 for one source object: made, bound to its script, queued.
    Object* MakeAsset(const ContentValue& source, const std::string& file, const std::string& resourcePath,
                      std::string* error, const std::set<std::string>* reserved = &kAssetKeys);
    // "@path" (a resource, else an asset of an asset file) or
    // "@builtin:Name" (a built-in resource by name, of the expected class
    // where two share the name); null for none.
    Object* FindAsset(const std::string& reference, int expectedClassID = -1) const;
    // A generated shader in the shader name map ("mainData"'s script
    // mapper) under the name its text gives, which no other shader has.
    bool ListShader(Object& shader, const std::string& shaderName, const std::string& file, int line,
                    std::string* error);
    bool LoadAssetFiles(std::string* error);
    bool AddPlainFiles(std::map<std::string, std::string>& output, std::string* error);
    void PlaceBuiltins();
    bool PlacePreload(std::string* error);
    GameObject* MakeGameObject(const ContentValue& source, const std::string& file, size_t hierarchy, int depth,
                               std::vector<Object*>& placed, std::string* error);
    ZelkorScript* ScriptFor(const std::string& name, const std::string& file, int line, std::string* error);
    bool LoadHierarchy(const ContentValue& roots, const std::string& file, std::vector<Object*>& placed,
                       std::string* error);

    int Resolve(const PendingFill& fill, const ContentValue& value, const std::string& expected, std::string* error);
    bool WakeScriptManager(const PendingFill& fill, std::string* error);
    bool WriteFile(size_t index, std::string& bytes, std::string* error);
    bool CheckContract(std::string* error);
    void DestroyMade();

    using PlannedFile = ContentPlannedFile;
    bool RunBeforeWrite(std::string* error);

    const ContentFiles& m_Sources;
    const ContentCompileOptions& m_Options;
    // Owns the parsed sources the pending fills point into.
    std::vector<std::unique_ptr<ContentValue>> m_Parsed;
    // Every tracked object, in the order of creation; DestroyMade walks it backwards.
    std::vector<int> m_Made;
    std::vector<Hierarchy> m_Hierarchies;
    std::vector<PendingFill> m_Fills;
    // One object per script name. Inside a bundle the key is the bundle's name, a newline and the
    // script name, so bundles do not share script objects with each other or with the player's
    // files.
    std::map<std::string, ZelkorScript*> m_Scripts;
    // Scripts used outside bundles, in order of first use. PlacePreload writes them in this order.
    std::vector<ZelkorScript*> m_ScriptOrder;
    // Which script a behaviour runs. Filling needs it for the script's fields and WriteFile for
    // the script reference, so a behaviour has to be entered here when it is made.
    std::map<const Object*, ZelkorScript*> m_BehaviourScripts;
    std::vector<Resource> m_Resources;
    // Assets of the asset files (assets/<file>.json) by their names there.
    std::map<std::string, Object*> m_AssetByName;
    // Objects of assets/sharedassets0.assets.json, after the PreloadData
    // and the scripts not placed there.
    std::vector<Object*> m_SharedAssets;
    // Scripts an asset file has given a place. PlacePreload leaves them out, or they would be
    // written twice.
    std::set<const ZelkorScript*> m_PlacedScripts;
    // A multimap, since two built-in resources of different classes can share a name.
    std::multimap<std::string, Object*> m_BuiltinByName;
    // Stays SIZE_MAX when there are no built-in resources to place.
    size_t m_BuiltinFile = SIZE_MAX;
    // The scene's "preload" list, resolved once everything is made.
    const ContentValue* m_PreloadList = nullptr;
    // Steps that generators put off until other objects exist. Run calls them after all sources
    // are loaded and before the fields are filled.
    std::vector<std::function<bool(std::string*)>> m_Deferred;
    GameManager* m_RenderSettings = nullptr;
    // Index into m_Resources by path, with the case as written.
    std::map<std::string, size_t> m_ResourceByPath;
    // The first three are fixed and used by number: 0 is the main data, 1 the shared assets, 2 the
    // resources. The built-in resources come next when there are any, then files named by asset
    // sources, then bundles.
    std::vector<PlannedFile> m_Files;
    // Instance ID to file index and path ID. Filled once the last object has its place; what is
    // written afterwards depends on it.
    std::map<int, std::pair<size_t, int64_t>> m_Where;
    std::map<std::string, std::string> m_ExtraFiles;
    SerializedTypeHashes m_TypeHashes;
    ContentTypeTreeCache m_TreeCache;

    // Filled in three stages: LoadBundles sets the names and objects, PlanBundleFiles sets
    // plannedFile, and Run sets crc and size once the archive exists.
    struct Bundle
    {
        std::string name;
        std::string file;                                     // its source
        std::string rawPath;                                  // below Raw/
        std::vector<std::pair<std::string, Object*>> members; // container path, asset
        // Keyed by the path as written, so a reference from one member to another must match in
        // case.
        std::map<std::string, Object*> memberByPath;
        std::string mainAsset;
        std::vector<ZelkorScript*> scripts;
        std::vector<Object*> objects; // every member object, in declaration order
        size_t plannedFile = SIZE_MAX;
        uint32_t crc = 0;
        size_t size = 0;
    };
    std::vector<Bundle> m_Bundles;
    // The bundle being loaded, SIZE_MAX otherwise. ScriptFor reads it to decide who owns a script
    // object, so LoadBundles resets it on every way out of its member loop.
    size_t m_CurrentBundle = SIZE_MAX;
    // Lets Resolve keep the references of a bundle's objects inside that bundle.
    std::map<const Object*, size_t> m_BundleOf;

    bool LoadBundles(std::string* error);
    bool PlanBundleFiles(std::string* error);
    bool FillDataTexts(std::map<std::string, std::string>& output, std::string* error);
};

Hash128 ScriptIdentity(const ZelkorScript& script)
{
    return ScriptIdentityHash(script.GetAssemblyName().c_str(), script.GetNamespace().c_str(),
                              script.GetClassName().c_str());
}

ZelkorScript* Compilation::ScriptFor(const std::string& name, const std::string& file, int line, std::string* error)
{
    // A bundle carries its own script objects.
    const std::string key = m_CurrentBundle == SIZE_MAX ? name : m_Bundles[m_CurrentBundle].name + "\n" + name;
    auto found = m_Scripts.find(key);
    if (found != m_Scripts.end())
        return found->second;
    // Splits at the last dot: "Game.Units.Tank" is class "Tank" in "Game.Units". A bare name is
    // looked up without a namespace first.
    const size_t dot = name.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string className = dot == std::string::npos ? name : name.substr(dot + 1);
    ZelkorClass* klass = zelkor_class_from_name(nullptr, nameSpace.c_str(), className.c_str());
    if (klass == nullptr && dot == std::string::npos)
    {
        // A bare name: the one script class of that name in any namespace.
        for (const char* candidate : {"OrvexEngine", "OrvexSample", "Game"})
        {
            // Only these three namespaces are tried, in this order, and the first hit wins. A
            // class in another namespace must be given by its full name.
            klass = zelkor_class_from_name(nullptr, candidate, className.c_str());
            if (klass != nullptr)
                break;
        }
    }
    if (klass == nullptr)
    {
        Fail(error, At(file, line) + "unknown script class \"" + name + "\"");
        return nullptr;
    }
    // Building the class's transfer commands registers the names its fields
    // were formerly serialized as, which sources may use.
    bool tooDeep = false;
    FreeSerializationCommandCache(BuildSerializationCommandCache(klass, tooDeep));
    ZelkorImage* image = zelkor_class_get_image(klass);
    auto* script =
        static_cast<ZelkorScript*>(Track(Produce(kClassIDZelkorScript, 0, kMemBaseObject, kCreateObjectInsertLocked)));
    if (script == nullptr)
    {
        Fail(error, At(file, line) + "the script class is not registered");
        return nullptr;
    }
    script->Reset();
    script->SetName(zelkor_class_get_name(klass));
    // The names come from the class that was found rather than from the source text, so a bare
    // name still stores its real namespace.
    script->SetNames(zelkor_class_get_name(klass), zelkor_class_get_namespace(klass),
                     image != nullptr ? zelkor_image_get_filename(image) : "");
    m_Scripts[key] = script;
    // A bundle's script goes into the bundle's own file, any other one into the list for the
    // player's files.
    if (m_CurrentBundle == SIZE_MAX)
        m_ScriptOrder.push_back(script);
    else
        m_Bundles[m_CurrentBundle].scripts.push_back(script);
    return script;
}

// Returns null with the error set on failure. An object made from a class or script is only
// created here, and its fields wait in m_Fills. A generated object is returned without being
// queued, since its generator gets the source value and reads it directly.
Object* Compilation::MakeAsset(const ContentValue& source, const std::string& file, const std::string& resourcePath,
                               std::string* error, const std::set<std::string>* reserved)
{
    if (source.kind != ContentValue::Kind::Object)
    {
        Fail(error, At(file, source.line) + "an asset must be a JSON object");
        return nullptr;
    }
    const ContentValue* className = source.Find("class");
    const ContentValue* scriptName = source.Find("script");
    const ContentValue* generator = source.Find("generate");
    // Adding up the three tests catches none as well as two or more.
    if (int(className != nullptr) + int(scriptName != nullptr) + int(generator != nullptr) != 1)
    {
        Fail(error, At(file, source.line) + "an asset names exactly one of \"class\", \"script\" and \"generate\"");
        return nullptr;
    }
    for (const ContentValue* name : {className, scriptName, generator})
    {
        if (name != nullptr && name->kind != ContentValue::Kind::String)
        {
            Fail(error, At(file, name->line) + "a class, script or generator name must be a string");
            return nullptr;
        }
    }
    if (generator != nullptr)
    {
        ContentGeneratorContext context{file, resourcePath, &m_ExtraFiles};
        // The generator gets callbacks instead of the compilation itself: looking up assets that
        // already exist, putting off steps until everything is made, and listing a shader by name.
        context.find = [this](const std::string& reference, int classID) { return FindAsset(reference, classID); };
        context.deferred = &m_Deferred;
        context.sources = &m_Sources;
        // The file name is copied into the callback, which may therefore be called after this
        // method has returned.
        context.listShader = [this, file](Object* shader, const std::string& shaderName, int line, std::string* reason)
        { return ListShader(*shader, shaderName, file, line, reason); };
        return Track(RunContentGenerator(generator->text, source, context, error));
    }

    Object* object = nullptr;
    if (className != nullptr)
    {
        const int classID = Object::StringToClassID(className->text.c_str());
        const ClassRecord* record = classID >= 0 ? Object::FindClassRecord(classID) : nullptr;
        // Components need a game object and are made in MakeGameObject; managers come from their
        // own sources. Neither can stand alone as an asset.
        if (record == nullptr || classID == kClassIDGameObject || Object::IsDerivedFrom(classID, kClassIDComponent) ||
            Object::IsDerivedFrom(classID, kClassIDGameManager))
        {
            Fail(error, At(file, className->line) + "\"" + className->text + "\" is not an asset class");
            return nullptr;
        }
        object = Track(Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        if (object == nullptr)
        {
            Fail(error, At(file, className->line) + "class \"" + className->text + "\" cannot be made");
            return nullptr;
        }
        object->Reset();
    }
    else
    {
        ZelkorScript* script = ScriptFor(scriptName->text, file, scriptName->line, error);
        if (script == nullptr)
            return nullptr;
        auto* behaviour = static_cast<ZelkorBehaviour*>(
            Track(Produce(kClassIDZelkorBehaviour, 0, kMemBaseObject, kCreateObjectInsertLocked)));
        if (behaviour == nullptr)
        {
            Fail(error, At(file, scriptName->line) + "script behaviours cannot be made");
            return nullptr;
        }
        behaviour->Reset();
        // The script is attached before any field is filled, since the script decides which fields
        // the behaviour has.
        behaviour->SetupScript(script->GetInstanceID(), script);
        m_BehaviourScripts[behaviour] = script;
        object = behaviour;
    }
    m_Fills.push_back({object, &source, &SourceName(file), SIZE_MAX, reserved});
    return object;
}

// Makes one game object and, by recursion, its children. It appends to placed in the order game
// object, transform, components, children, and callers rely on the root being the first object
// added. On failure it returns null and leaves the objects made so far to DestroyMade.
GameObject* Compilation::MakeGameObject(const ContentValue& source, const std::string& file, size_t hierarchy,
                                        int depth, std::vector<Object*>& placed, std::string* error)
{
    if (source.kind != ContentValue::Kind::Object)
    {
        Fail(error, At(file, source.line) + "a game object must be a JSON object");
        return nullptr;
    }
    // Bounds the recursion, so a deeply nested source ends in an error message.
    if (depth > kContentMaxDepth)
    {
        Fail(error, At(file, source.line) + "hierarchy deeper than " + std::to_string(kContentMaxDepth));
        return nullptr;
    }
    const ContentValue* name = source.Find("name");
    if (name == nullptr || name->kind != ContentValue::Kind::String)
    {
        Fail(error, At(file, source.line) + "a game object needs a \"name\" string");
        return nullptr;
    }
    const ContentValue* components = source.Find("components");
    const ContentValue* children = source.Find("children");
    for (const ContentValue* list : {components, children})
    {
        if (list != nullptr && list->kind != ContentValue::Kind::Array)
        {
            Fail(error, At(file, list->line) + "\"components\" and \"children\" are lists");
            return nullptr;
        }
    }

    auto* gameObject =
        static_cast<GameObject*>(Track(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked)));
    if (gameObject == nullptr)
    {
        Fail(error, At(file, source.line) + "game objects cannot be made");
        return nullptr;
    }
    gameObject->Reset();
    gameObject->SetName(name->text.c_str());
    placed.push_back(gameObject);
    // Queued with the whole source object; the reserved keys keep "name", "components" and
    // "children" from being taken for fields.
    m_Fills.push_back({gameObject, &source, &SourceName(file), hierarchy, &kGameObjectKeys});

    // The reference stays valid through the recursion, because only nodes are added there and no
    // hierarchy. The nodes themselves may move, which is why they are reached by nodeIndex each
    // time.
    Hierarchy& tree = m_Hierarchies[hierarchy];
    const size_t nodeIndex = tree.nodes.size();
    tree.nodes.push_back(HierarchyNode{gameObject, {}, {}});

    // The transform first: the one the source lists first, else a plain one.
    size_t firstComponent = 0;
    int transformClass = kClassIDTransform;
    if (components != nullptr && !components->items.empty())
    {
        // With components RectTransform and Camera, the first entry picks the transform's class
        // and the loop below starts at 1. With Camera alone, a plain Transform is added and the
        // loop starts at 0. A transform listed later is refused there.
        const ContentValue* first = components->items[0].Find("class");
        if (first != nullptr && (first->text == "Transform" || first->text == "RectTransform"))
        {
            transformClass = first->text == "Transform" ? kClassIDTransform : kClassIDRectTransform;
            firstComponent = 1;
        }
    }
    Component* transform = AddComponentToGameObject(*gameObject, transformClass);
    if (transform == nullptr)
    {
        Fail(error, At(file, source.line) + "the transform cannot be added");
        return nullptr;
    }
    Track(transform);
    placed.push_back(transform);
    tree.nodes[nodeIndex].components.push_back({transform->GetClassName(), transform});
    // A transform the source does not list keeps the values it was created with.
    if (firstComponent == 1)
        m_Fills.push_back({transform, &components->items[0], &SourceName(file), hierarchy, &kTransformKeys});

    // Components the engine added by itself that no entry of the source has claimed yet.
    std::vector<Component*> broughtAlong;
    for (size_t i = firstComponent; components != nullptr && i < components->items.size(); ++i)
    {
        const ContentValue& item = components->items[i];
        const ContentValue* className = item.Find("class");
        const ContentValue* scriptName = item.Find("script");
        // The comparison of the two null tests is true when both names are given and when neither
        // is.
        if (item.kind != ContentValue::Kind::Object || (className == nullptr) == (scriptName == nullptr) ||
            (className != nullptr && className->kind != ContentValue::Kind::String) ||
            (scriptName != nullptr && scriptName->kind != ContentValue::Kind::String))
        {
            Fail(error, At(file, item.line) + "a component names exactly one \"class\" or \"script\" string");
            return nullptr;
        }
        Component* component = nullptr;
        std::string label;
        if (className != nullptr)
        {
            const int classID = Object::StringToClassID(className->text.c_str());
            // Transforms are settled above, and behaviours must be named through "script", so that
            // their script is known.
            if (classID < 0 || !Object::IsDerivedFrom(classID, kClassIDComponent) ||
                Object::IsDerivedFrom(classID, kClassIDTransform) || classID == kClassIDZelkorBehaviour)
            {
                Fail(error, At(file, className->line) + "\"" + className->text + "\" is not a component class here");
                return nullptr;
            }
            std::string reason;
            // One another component brought along (a particle system's
            // renderer) is the one the source fills.
            for (auto it = broughtAlong.begin(); component == nullptr && it != broughtAlong.end(); ++it)
            {
                if ((*it)->GetClassID() == classID)
                {
                    component = *it;
                    broughtAlong.erase(it);
                    break;
                }
            }
            if (component != nullptr)
            {
                // This component was tracked, placed and labelled when it appeared, so only its
                // fields remain. It is taken off the list above, so a second entry of the same
                // class adds a new component.
                m_Fills.push_back({component, &item, &SourceName(file), hierarchy, &kAssetKeys});
                continue;
            }
            component = AddComponentToGameObject(*gameObject, classID, &reason);
            if (component == nullptr)
            {
                Fail(error, At(file, className->line) + "cannot add " + className->text +
                                (reason.empty() ? std::string() : ": " + reason));
                return nullptr;
            }
            label = className->text;
        }
        else
        {
            ZelkorScript* script = ScriptFor(scriptName->text, file, scriptName->line, error);
            if (script == nullptr)
                return nullptr;
            component = AddComponentToGameObject(*gameObject, kClassIDZelkorBehaviour);
            if (component == nullptr)
            {
                Fail(error, At(file, scriptName->line) + "cannot add a script behaviour");
                return nullptr;
            }
            static_cast<ZelkorBehaviour*>(component)->SetupScript(script->GetInstanceID(), script);
            // Entered before the fields are filled and the files written, as both look the script
            // up here.
            m_BehaviourScripts[component] = script;
            label = scriptName->text;
        }
        Track(component);
        placed.push_back(component);
        tree.nodes[nodeIndex].components.push_back({label, component});
        m_Fills.push_back({component, &item, &SourceName(file), hierarchy, &kAssetKeys});
        // Components the added one brings along follow it, as on the game object.
        for (uint32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Component* other = gameObject->GetComponentPtrAtIndex(c);
            const auto& known = tree.nodes[nodeIndex].components;
            if (std::none_of(known.begin(), known.end(), [other](const auto& entry) { return entry.second == other; }))
            {
                Track(other);
                placed.push_back(other);
                tree.nodes[nodeIndex].components.push_back({other->GetClassName(), other});
                broughtAlong.push_back(other);
            }
        }
    }

    for (size_t i = 0; children != nullptr && i < children->items.size(); ++i)
    {
        GameObject* child = MakeGameObject(children->items[i], file, hierarchy, depth + 1, placed, error);
        if (child == nullptr)
            return nullptr;
        // The child has its own transform by now, so the link can be made at once. A child's
        // subtree is complete before it is attached.
        child->GetTransform()->SetParent(gameObject->GetTransform());
        const ContentValue* childName = children->items[i].Find("name");
        // The index pushed here is a placeholder, as the child's whole subtree is already in the
        // list. The search below replaces it. Example: a parent at 0 whose first child at 1 has
        // one child at 2 pushes 3 and then corrects it to 1.
        tree.nodes[nodeIndex].children.push_back({childName->text, tree.nodes.size()});
        // The child's own node index is the one it was made with.
        for (size_t n = nodeIndex + 1; n < tree.nodes.size(); ++n)
        {
            if (tree.nodes[n].gameObject == child)
            {
                tree.nodes[nodeIndex].children.back().second = n;
                break;
            }
        }
    }
    return gameObject;
}

// Accepts a list of roots or one single root object. The hierarchy it adds is the last one in
// m_Hierarchies, which Run uses to link the level managers to the scene.
bool Compilation::LoadHierarchy(const ContentValue& roots, const std::string& file, std::vector<Object*>& placed,
                                std::string* error)
{
    m_Hierarchies.emplace_back();
    const size_t index = m_Hierarchies.size() - 1;
    auto makeRoot = [&](const ContentValue& item)
    {
        // Read before the call, because the root is the first node MakeGameObject adds.
        const size_t node = m_Hierarchies[index].nodes.size();
        if (MakeGameObject(item, file, index, 0, placed, error) == nullptr)
            return false;
        m_Hierarchies[index].roots.push_back(node);
        return true;
    };
    if (roots.kind == ContentValue::Kind::Array)
    {
        for (const ContentValue& item : roots.items)
        {
            if (!makeRoot(item))
                return false;
        }
        return true;
    }
    return makeRoot(roots);
}

// The script manager woke when it was made, with no assemblies: filled, it
// wakes again and opens the ones it lists, as the player's does after its
// load. Only classes of those assemblies serialize as nested records (and
// lists of them), so every script transfer of the compile must come after
// this, or it would leave such fields out of its trees and bytes.
bool Compilation::WakeScriptManager(const PendingFill& fill, std::string* error)
{
    ContentFillContext context;
    context.file = *fill.file;
    context.reservedKeys = fill.reserved;
    context.treeCache = &m_TreeCache;
    context.resolve = [this, &fill](const ContentValue& value, const std::string& expected, std::string* reason)
    { return Resolve(fill, value, expected, reason); };
    // Filled on the spot instead of being queued, unlike the other managers.
    if (!FillObject(*fill.object, *fill.source, context, error))
        return false;
    fill.object->WakeAfterLoad(kAwakeMadeInCode);
    return true;
}

// Turns a reference text into an instance ID, or returns 0 with the error set. A "#" path is
// searched in the object's own hierarchy, an "@" name among the assets, and the target's class is
// checked last.
int Compilation::Resolve(const PendingFill& fill, const ContentValue& value, const std::string& expected,
                         std::string* error)
{
    const std::string& text = value.text;
    Object* target = nullptr;
    auto inBundle = m_BundleOf.find(fill.object);
    const bool builtin = text.rfind(std::string("@") + kBuiltinReference, 0) == 0;
    // Inside a bundle, an "@" name is looked up among that bundle's members and nowhere else; a
    // resource of the same name is not found. Built-in names skip this branch and go to FindAsset.
    if (!text.empty() && text[0] == '@' && inBundle != m_BundleOf.end() && !builtin)
    {
        // A bundle holds everything its members reference but the built-in
        // resources, which every player has.
        const Bundle& bundle = m_Bundles[inBundle->second];
        auto found = bundle.memberByPath.find(text.substr(1));
        if (found != bundle.memberByPath.end())
            target = found->second;
    }
    else if (!text.empty() && text[0] == '@')
    {
        target = FindAsset(text, Object::StringToClassID(expected.c_str()));
    }
    else if (!text.empty() && text[0] == '#' && fill.hierarchy != SIZE_MAX)
    {
        const Hierarchy& tree = m_Hierarchies[fill.hierarchy];
        // "#Sun/Light" splits into "Sun" and "Light": the first part picks a root, each later part
        // a child. When the last part names no child, it may name a component of the node reached,
        // so a child wins over a component of the same name.
        std::vector<std::string> parts;
        std::stringstream split(text.substr(1));
        for (std::string part; std::getline(split, part, '/');)
            parts.push_back(part);
        const HierarchyNode* node = nullptr;
        for (size_t root : tree.roots)
        {
            // Among roots or siblings of the same name the first one is taken.
            if (!parts.empty() && tree.nodes[root].gameObject->GetName() == parts[0])
            {
                node = &tree.nodes[root];
                break;
            }
        }
        target = node != nullptr ? node->gameObject : nullptr;
        for (size_t i = 1; node != nullptr && i < parts.size(); ++i)
        {
            const HierarchyNode* next = nullptr;
            for (const auto& [name, index] : node->children)
            {
                if (name == parts[i])
                {
                    next = &tree.nodes[index];
                    break;
                }
            }
            if (next != nullptr)
            {
                node = next;
                target = node->gameObject;
                continue;
            }
            target = nullptr;
            // A component can only end a path, as nothing lies below it.
            if (i + 1 == parts.size())
            {
                for (const auto& [name, component] : node->components)
                {
                    if (name == parts[i])
                    {
                        target = component;
                        break;
                    }
                }
            }
            // Ends the walk. The target is the component found or null, and null is reported below
            // as a dangling reference.
            node = nullptr;
        }
    }
    else
    {
        // Also reached by an empty text and by a "#" path in an object without a hierarchy.
        Fail(error, "a reference is \"#path\" inside the hierarchy, \"@resource\" or null, not \"" + text + "\"");
        return 0;
    }
    if (target == nullptr)
    {
        Fail(error, "dangling reference \"" + text + "\"");
        return 0;
    }
    // A script's field names its class with a '$' in front.
    const std::string expectedClass = !expected.empty() && expected[0] == '$' ? expected.substr(1) : expected;
    // A name that is no engine class gives a negative ID. Then neither the prefab step nor the
    // class check below applies, and the target is accepted whatever its class.
    const int expectedID = Object::StringToClassID(expectedClass.c_str());
    // A prefab given where a component is wanted means that component of
    // the prefab's root, as a "#" path names one.
    if (text[0] == '@' && expectedID >= 0 && expectedID != kClassIDGameObject &&
        Object::IsDerivedFrom(expectedID, kClassIDComponent) && target->IsDerivedFromClass(kClassIDGameObject))
    {
        GameObject* root = static_cast<GameObject*>(target);
        target = nullptr;
        // Takes the first component whose class is the expected one or derives from it. Only the
        // root is searched, not its children.
        for (uint32_t c = 0; c < root->GetComponentCount() && target == nullptr; ++c)
            if (Component* component = root->GetComponentPtrAtIndex(c); component->IsDerivedFromClass(expectedID))
                target = component;
        if (target == nullptr)
        {
            Fail(error, "\"" + text + "\" has no " + expectedClass);
            return 0;
        }
    }
    if (expectedID >= 0 && !target->IsDerivedFromClass(expectedID))
    {
        Fail(error, "\"" + text + "\" is a " + target->GetClassName() + ", not a " + expectedClass);
        return 0;
    }
    return target->GetInstanceID();
}

// Serializes one planned file. It needs m_Where to be complete and the type hashes collected.
// References to other files are gathered in a first pass, because the externals need their numbers
// before script references are added.
bool Compilation::WriteFile(size_t index, std::string& bytes, std::string* error)
{
    const PlannedFile& file = m_Files[index];
    SerializedFileWriterSettings settings;
    settings.typeHashes = &m_TypeHashes;
    settings.typeTrees = file.typeTrees;
    SerializedFileWriter writer(settings);
    // Externals sorted by file name.
    std::set<size_t> others;
    std::vector<std::pair<int, std::pair<size_t, int64_t>>> externalObjects;
    std::vector<int> referenced;
    for (Object* object : file.objects)
    {
        const std::vector<int>& ids = CollectReferencedInstanceIDs(*object, referenced);
        for (int id : ids)
        {
            // A target without a place would leave a reference nobody can load, so it stops the
            // compile.
            auto found = m_Where.find(id);
            if (found == m_Where.end())
                return Fail(error, std::string("an object of class ") + object->GetClassName() + " in \"" + file.name +
                                       "\" references an object that is not written");
            // Objects in the same file need no external entry; the others are remembered with
            // their file and path ID.
            if (found->second.first != index)
            {
                others.insert(found->second.first);
                externalObjects.push_back({id, found->second});
            }
        }
    }
    std::vector<size_t> sorted(others.begin(), others.end());
    // Externals are numbered by name, so the numbers do not depend on the order in which the files
    // were planned.
    std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return m_Files[a].name < m_Files[b].name; });
    std::map<size_t, int> externalIDs;
    for (size_t other : sorted)
        externalIDs[other] = writer.AddExternal(SerializedExternalReference{m_Files[other].name, 0, {}});

    bool ok = true;
    // One script reference (and one stored type) per script, however many
    // behaviours use it.
    std::map<const ZelkorScript*, int> scriptIndices;
    for (size_t i = 0; i < file.objects.size(); ++i)
    {
        Object* object = file.objects[i];
        int scriptIndex = -1;
        auto script = m_BehaviourScripts.find(object);
        if (script != m_BehaviourScripts.end())
        {
            auto known = scriptIndices.find(script->second);
            if (known == scriptIndices.end())
            {
                const auto& location = m_Where[script->second->GetInstanceID()];
                // 0 stands for the file being written, as with the references of the other
                // objects; a script in another file goes by that file's external number.
                const int fileID = location.first == index ? 0 : externalIDs[location.first];
                known = scriptIndices
                            .emplace(script->second, writer.AddScriptReference({fileID, location.second},
                                                                               ScriptIdentity(*script->second)))
                            .first;
            }
            scriptIndex = known->second;
        }
        // The call stands before ok, so the remaining objects are still added after one has
        // failed.
        ok = writer.AddObject(*object, file.LocalID(i), scriptIndex) && ok;
    }
    for (const auto& [id, location] : externalObjects)
        writer.AddExternalObject(id, externalIDs[location.first], location.second);
    dynamic_array<uint8_t> data(kMemDefault);
    if (!ok || !writer.Write(data))
        return Fail(error, "could not write \"" + file.name + "\"");
    bytes.assign(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

// Paths are compared without case. A resource satisfies the contract with the named class or one
// derived from it.
bool Compilation::CheckContract(std::string* error)
{
    for (const auto& [path, className] : m_Options.contract)
    {
        const Resource* found = nullptr;
        for (const Resource& resource : m_Resources)
        {
            // Two resources cannot match, since Run refuses resource paths that differ only in
            // case.
            if (Lower(resource.path) == Lower(path))
                found = &resource;
        }
        if (found == nullptr)
            return Fail(error, "the game loads \"" + path + "\" (" + className + "), which no source provides");
        const int classID = Object::StringToClassID(className.c_str());
        if (classID < 0 || !found->object->IsDerivedFromClass(classID))
            return Fail(error, "the game loads \"" + path + "\" as " + className + ", but " + found->file +
                                   " makes a " + found->object->GetClassName());
    }
    return true;
}

// Accepts "Raw/ui.bundle" and refuses "/ui", "a//b", "a/../b", "a/" and anything with a backslash
// or a null character.
bool SafeRelativePath(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
        return false;
    std::stringstream split(path);
    for (std::string part; std::getline(split, part, '/');)
    {
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    // Splitting "a/" yields just "a" with no empty last part, so the trailing slash needs its own
    // test.
    return path.back() != '/';
}

// The name of a bundle's one serialized file: "CAB-" and 32 hex digits of a
// hash of the bundle's name.
std::string BundleFileName(const std::string& bundle)
{
    // Depends on the bundle's name alone, so the file keeps its name when the bundle's content
    // changes.
    const Hash128 hash = ScriptIdentityHash("bundle", "", bundle);
    static const char kDigits[] = "0123456789abcdef";
    std::string name = "CAB-";
    for (uint8_t byte : hash.hashData.bytes)
    {
        // High half first: the byte 0x3f becomes "3f".
        name += kDigits[byte >> 4];
        name += kDigits[byte & 15];
    }
    return name;
}

bool Compilation::LoadBundles(std::string* error)
{
    for (const auto& [path, text] : m_Sources)
    {
        if (path.rfind("bundles/", 0) != 0)
            continue;
        if (fs::path(path).extension() != ".json")
            return Fail(error, At(path, 1) + "a bundle source is a .json file");
        // Kept on the heap, so the addresses stored in m_Fills stay valid while this list grows.
        m_Parsed.push_back(std::make_unique<ContentValue>());
        const ContentValue& source = *m_Parsed.back();
        if (!Parse(path, *m_Parsed.back(), error))
            return false;
        if (source.kind != ContentValue::Kind::Object)
            return Fail(error, At(path, source.line) + "a bundle is a JSON object");
        Bundle bundle;
        // Cuts "bundles/" (8) and ".json" (5): "bundles/ui/main.json" names the bundle "ui/main".
        bundle.name = path.substr(8, path.size() - 8 - 5);
        bundle.file = path;
        // The default place below Raw/, replaced when the source gives "shippedAs".
        bundle.rawPath = Lower(bundle.name) + ".bundle";
        const ContentValue* members = nullptr;
        for (const auto& [key, member] : source.members)
        {
            // The kind is part of each test, so a known key with a value of the wrong kind ends in
            // the same error as an unknown key.
            if (key == "members" && member.kind == ContentValue::Kind::Object)
                members = &member;
            else if ((key == "mainAsset" || key == "shippedAs") && member.kind == ContentValue::Kind::String)
                (key == "mainAsset" ? bundle.mainAsset : bundle.rawPath) = member.text;
            else
                return Fail(error, At(path, member.line) +
                                       "a bundle has \"members\" (an object), \"mainAsset\" and "
                                       "\"shippedAs\" (strings), not \"" +
                                       key + "\" as given");
        }
        if (members == nullptr || members->members.empty())
            return Fail(error, At(path, source.line) + "a bundle needs \"members\"");
        if (!SafeRelativePath(bundle.rawPath))
        {
            const ContentValue* shipped = source.Find("shippedAs");
            return Fail(error, At(path, shipped != nullptr ? shipped->line : source.line) +
                                   "\"shippedAs\" is a relative path inside Raw/");
        }
        if (!bundle.mainAsset.empty() && members->Find(bundle.mainAsset) == nullptr)
            return Fail(error, At(path, source.Find("mainAsset")->line) + "the main asset \"" + bundle.mainAsset +
                                   "\" is not a member");
        // Places that differ only in case count as the same place.
        for (const Bundle& other : m_Bundles)
        {
            if (Lower(other.rawPath) == Lower(bundle.rawPath))
                return Fail(error, At(path, source.line) + "the bundle is shipped at the same place as " + other.file);
        }

        // Set to the index the bundle is about to get. From here to the end of the loop body,
        // MakeAsset and LoadHierarchy hand new scripts to this bundle.
        m_CurrentBundle = m_Bundles.size();
        m_Bundles.push_back(std::move(bundle));
        std::map<std::string, std::string> lowered;
        for (const auto& [memberPath, member] : members->members)
        {
            Bundle& current = m_Bundles[m_CurrentBundle];
            auto clash = lowered.find(Lower(memberPath));
            if (clash != lowered.end())
            {
                m_CurrentBundle = SIZE_MAX;
                return Fail(error, At(path, member.line) + "member \"" + memberPath + "\" differs from \"" +
                                       clash->second + "\" only in case");
            }
            lowered[Lower(memberPath)] = memberPath;
            Object* object = nullptr;
            // Where this member's objects begin. For a hierarchy, the object at this index is its
            // first root, and that one becomes the member.
            const size_t first = current.objects.size();
            if (member.Find("class") != nullptr || member.Find("script") != nullptr ||
                member.Find("generate") != nullptr)
            {
                object = MakeAsset(member, path, memberPath, error);
                if (object == nullptr)
                {
                    m_CurrentBundle = SIZE_MAX;
                    return false;
                }
                // Without an "m_Name" the last part of the path becomes the name, extension
                // included: "ui/panel.asset" is named "panel.asset".
                if (auto* named = dynamic_cast<NamedObject*>(object);
                    named != nullptr && member.Find("m_Name") == nullptr)
                    named->SetName(fs::path(memberPath).filename().string().c_str());
                m_Bundles[m_CurrentBundle].objects.push_back(object);
            }
            else
            {
                if (!LoadHierarchy(member, path, m_Bundles[m_CurrentBundle].objects, error))
                {
                    m_CurrentBundle = SIZE_MAX;
                    return false;
                }
                object = m_Bundles[m_CurrentBundle].objects[first];
            }
            Bundle& made = m_Bundles[m_CurrentBundle];
            made.members.push_back({memberPath, object});
            made.memberByPath[memberPath] = object;
        }
        // Covers every object of the bundle, not just the members, because components deep in a
        // hierarchy hold references too. The fields are filled later, so entering them at the end
        // is early enough.
        for (Object* object : m_Bundles[m_CurrentBundle].objects)
            m_BundleOf[object] = m_CurrentBundle;
        m_CurrentBundle = SIZE_MAX;
    }
    return true;
}

// Each bundle's file: the AssetBundle at 1, the members' objects, then the
// bundle's own scripts.
bool Compilation::PlanBundleFiles(std::string* error)
{
    for (Bundle& bundle : m_Bundles)
    {
        Object* asset = Track(MakeContentBundleObject(bundle.name));
        if (asset == nullptr)
            return Fail(error, At(bundle.file, 1) + "asset bundles cannot be made");
        const std::string cab = BundleFileName(bundle.name);
        // Two names: the archive path that other files use to refer to it, and cab, under which
        // its bytes are put into the output until they are wrapped.
        PlannedFile file{"archive:/" + cab + "/" + cab, {}, {}, cab};
        file.typeTrees = false;
        // Must stay first, since Run takes object 0 of this file when it fills the bundle's
        // tables.
        file.objects.push_back(asset);
        file.objects.insert(file.objects.end(), bundle.objects.begin(), bundle.objects.end());
        file.objects.insert(file.objects.end(), bundle.scripts.begin(), bundle.scripts.end());
        // Read before the push, when the size is the index the new file will have.
        bundle.plannedFile = m_Files.size();
        m_Files.push_back(std::move(file));
    }
    return true;
}

// Data texts: "{{crc:NAME}}" and "{{size:NAME}}" become the shipped bundle's
// CRC-32 and byte count, in decimal.
bool Compilation::FillDataTexts(std::map<std::string, std::string>& output, std::string* error)
{
    for (const auto& [path, text] : m_Sources)
    {
        if (path.rfind("datatext/", 0) != 0)
            continue;
        std::string filled;
        filled.reserve(text.size());
        int line = 1;
        for (size_t at = 0; at < text.size();)
        {
            const size_t open = text.find("{{", at);
            const size_t stop = open == std::string::npos ? text.size() : open;
            // Counting lines in the plain text is enough, because a token may not contain a
            // newline.
            for (size_t i = at; i < stop; ++i)
                line += text[i] == '\n' ? 1 : 0;
            filled.append(text, at, stop - at);
            if (open == std::string::npos)
                break;
            const size_t close = text.find("}}", open);
            const size_t newline = text.find('\n', open);
            // The closing braces have to come before the end of the line, so a forgotten pair is
            // reported where it was opened instead of swallowing later text.
            if (close == std::string::npos || (newline != std::string::npos && newline < close))
                return Fail(error, At(path, line) + "\"{{\" without \"}}\" on its line");
            const std::string token = text.substr(open + 2, close - open - 2);
            const size_t colon = token.find(':');
            const std::string what = colon == std::string::npos ? token : token.substr(0, colon);
            // Everything after the first colon is the name, matched with its case. A token without
            // a colon has an empty name, which no bundle has.
            const std::string name = colon == std::string::npos ? std::string() : token.substr(colon + 1);
            const Bundle* bundle = nullptr;
            for (const Bundle& candidate : m_Bundles)
            {
                if (candidate.name == name)
                    bundle = &candidate;
            }
            if ((what != "crc" && what != "size") || bundle == nullptr)
                return Fail(error, At(path, line) + "\"{{" + token + "}}\" names no bundle's crc or size");
            filled += std::to_string(what == "crc" ? uint64_t(bundle->crc) : uint64_t(bundle->size));
            at = close + 2;
        }
        // Cuts "datatext/" (9 characters). A place a bundle has already taken makes emplace fail.
        if (!output.emplace("Raw/" + path.substr(9), std::move(filled)).second)
            return Fail(error, At(path, 1) + "a bundle is shipped at the same place");
    }
    return true;
}

// Resources are searched before the assets of asset files, both by exact case. The expected class
// matters only for built-in names; for the others the caller checks it.
Object* Compilation::FindAsset(const std::string& reference, int expectedClassID) const
{
    if (reference.size() < 2 || reference[0] != '@')
        return nullptr;
    const std::string name = reference.substr(1);
    if (name.rfind(kBuiltinReference, 0) == 0)
    {
        // "Sprites-Default" is a shader and a material, "Arial" a font and
        // its texture.
        const auto range = m_BuiltinByName.equal_range(name.substr(std::strlen(kBuiltinReference)));
        for (auto it = range.first; it != range.second; ++it)
        {
            if (expectedClassID < 0 || it->second->IsDerivedFromClass(expectedClassID))
                return it->second;
        }
        // When no object of that name has the expected class, the first one is returned anyway, so
        // Resolve can report the wrong class instead of a dangling reference.
        return range.first != range.second ? range.first->second : nullptr;
    }
    auto resource = m_ResourceByPath.find(name);
    if (resource != m_ResourceByPath.end())
        return m_Resources[resource->second].object;
    auto asset = m_AssetByName.find(name);
    return asset != m_AssetByName.end() ? asset->second : nullptr;
}

bool Compilation::ListShader(Object& shader, const std::string& shaderName, const std::string& file, int line,
                             std::string* error)
{
    // The map lives in "mainData" and a bundle comes and goes: a shader
    // found by name ships with the player's own files.
    if (file.rfind("bundles/", 0) == 0)
        return Fail(error, At(file, line) + "a shader found by name is not a bundle's member");
    // Needs the managers to be in the main data's list already, which Run sees to before any asset
    // is made.
    for (Object* manager : m_Files[0].objects)
    {
        if (manager->GetClassID() != kClassIDScriptMapper)
            continue;
        auto* mapper = static_cast<ScriptMapper*>(manager);
        // Built-in shaders are in the map by now, so a generated shader cannot take one of their
        // names either.
        if (mapper->GetShaders().Find(shaderName) != nullptr)
            return Fail(error, At(file, line) + "another shader is already called \"" + shaderName + "\"");
        mapper->AddShader(static_cast<Shader*>(&shader), shaderName);
        return true;
    }
    return Fail(error, At(file, line) + "there is no shader name map to list the shader in");
}

// The built-in resources at their fixed local IDs; the shaders are found
// by name through the script mapper, and sources reference them all as
// "@builtin:<name>".
void Compilation::PlaceBuiltins()
{
    BuiltinResourceObjects builtins = MakeBuiltinResourceObjects();
    PlannedFile builtinFile{kBuiltinResourcesReference, {}, {}, kBuiltinResourcesFile};
    auto addBuiltins = [&](const std::vector<Object*>& objects, const std::vector<long long>& localIDs)
    {
        // Stops at the shorter list, so an object without a local ID is not placed.
        for (size_t i = 0; i < objects.size() && i < localIDs.size(); ++i)
        {
            builtinFile.objects.push_back(Track(objects[i]));
            builtinFile.localIDs.push_back(localIDs[i]);
            // By the object's own name (a shader's file name without
            // ".shader"; its shader name is not parsed here).
            if (auto* named = dynamic_cast<NamedObject*>(objects[i]))
                m_BuiltinByName.emplace(named->NamedObject::GetName(), objects[i]);
        }
    };
    addBuiltins(builtins.objects, builtins.localIDs);
    addBuiltins(builtins.materials, builtins.materialLocalIDs);
    addBuiltins(builtins.others, builtins.otherLocalIDs);
    // Works only after the managers exist. When there is no script mapper, the shaders are placed
    // but not listed by name.
    for (Object* manager : m_Files[0].objects)
    {
        if (manager->GetClassID() == kClassIDScriptMapper)
        {
            for (size_t i = 0; i < builtins.objects.size(); ++i)
                static_cast<ScriptMapper*>(manager)->AddShader(static_cast<Shader*>(builtins.objects[i]),
                                                               builtins.shaderNames[i]);
        }
    }
    // Without built-in resources no file is planned and m_BuiltinFile stays unset, which
    // LoadAssetFiles reports if a source wants to add to them.
    if (!builtinFile.objects.empty())
    {
        m_BuiltinFile = m_Files.size();
        m_Files.push_back(std::move(builtinFile));
    }
}

// assets/<file>.json: {"<name>": asset, ...}, the objects of the asset file
// <file> in that order, referenced as "@<name>". {"scriptAsset": "Class"}
// places that script's object there; assets/builtin.json adds objects to
// the built-in resources, each at its "localID".
bool Compilation::LoadAssetFiles(std::string* error)
{
    // The local IDs already taken, so that added objects cannot collide with them or with each
    // other.
    std::set<int64_t> builtinIDs;
    if (m_BuiltinFile != SIZE_MAX)
    {
        for (size_t i = 0; i < m_Files[m_BuiltinFile].objects.size(); ++i)
            builtinIDs.insert(m_Files[m_BuiltinFile].LocalID(i));
    }
    for (const auto& [path, text] : m_Sources)
    {
        if (path.rfind(kAssetSources, 0) != 0)
            continue;
        // Cuts "assets/" (7) and ".json" (5): "assets/sharedassets0.assets.json" describes
        // "sharedassets0.assets". A path of 12 characters or fewer leaves no name and is refused
        // below.
        const std::string fileName = path.size() > 12 ? path.substr(7, path.size() - 7 - 5) : std::string();
        if (fs::path(path).extension() != ".json" || fileName.empty() || fileName.find('/') != std::string::npos ||
            fileName == kMainData || fileName == kResourcesFile || !SafeRelativePath(fileName))
            return Fail(error, At(path, 1) + "an asset file's source is assets/<file>.json, <file> not \"" +
                                   std::string(kMainData) + "\" or \"" + kResourcesFile + "\"");
        const bool builtin = fileName == kBuiltinAssetFile;
        if (builtin && m_BuiltinFile == SIZE_MAX)
            return Fail(error, At(path, 1) + "there are no built-in resources to add to (no shader classes)");
        m_Parsed.push_back(std::make_unique<ContentValue>());
        const ContentValue& source = *m_Parsed.back();
        if (!Parse(path, *m_Parsed.back(), error))
            return false;
        if (source.kind != ContentValue::Kind::Object)
            return Fail(error, At(path, source.line) + "an asset file is a JSON object of named assets");
        // The search starts at 3 because the files before that are fixed; a name that is not
        // planned yet adds a new file at the end.
        size_t target = builtin ? m_BuiltinFile : fileName == kSharedAssets ? 1 : SIZE_MAX;
        for (size_t f = 3; target == SIZE_MAX && f < m_Files.size(); ++f)
        {
            if (m_Files[f].name == fileName)
                target = f;
        }
        if (target == SIZE_MAX)
        {
            target = m_Files.size();
            m_Files.push_back(PlannedFile{fileName, {}});
        }
        for (const auto& [name, entry] : source.members)
        {
            // "@name" looks in resources and asset files alike, so a name may occur only once
            // across both. Built-in additions have their own prefix and are exempt.
            if (!builtin && (m_AssetByName.count(name) != 0 || m_ResourceByPath.count(name) != 0))
                return Fail(error, At(path, entry.line) + "the asset name \"" + name +
                                       "\" is already a resource or another asset's");
            Object* object = nullptr;
            const ContentValue* scriptAsset = entry.Find("scriptAsset");
            const ContentValue* localID = entry.Find("localID");
            if (scriptAsset != nullptr)
            {
                if (scriptAsset->kind != ContentValue::Kind::String || entry.members.size() != 1 || builtin)
                    return Fail(error, At(path, entry.line) + "a script's place is {\"scriptAsset\": \"Class\"} alone");
                auto* script = ScriptFor(scriptAsset->text, path, scriptAsset->line, error);
                if (script == nullptr)
                    return false;
                // The same script text gives the same object, so a second place for it shows up
                // here as a failed insert.
                if (!m_PlacedScripts.insert(script).second)
                    return Fail(error, At(path, entry.line) + "the script " + scriptAsset->text + " is placed twice");
                object = script;
            }
            else
            {
                // True when a built-in addition lacks its ID and when an ordinary asset has one.
                if (builtin != (localID != nullptr))
                    return Fail(error,
                                At(path, entry.line) +
                                    "an object added to the built-in resources gives its \"localID\", and only it");
                // insert comes last, so an ID is claimed only after it has passed the other tests.
                if (localID != nullptr && (localID->kind != ContentValue::Kind::Integer || localID->integer <= 0 ||
                                           !builtinIDs.insert(localID->integer).second))
                    return Fail(error, At(path, localID->line) +
                                           "\"localID\" is a positive whole number no other built-in resource has");
                object = MakeAsset(entry, path, name, error, builtin ? &kBuiltinAssetKeys : &kAssetKeys);
                if (object == nullptr)
                    return false;
                // Named by its key (a script behaviour too) unless it names itself.
                if (entry.Find("m_Name") == nullptr)
                    object->SetName(name.c_str());
            }
            // Held back until PlacePreload, because the preload data and the loose scripts come
            // before these objects in the file.
            if (target == 1)
                m_SharedAssets.push_back(object);
            else
                m_Files[target].objects.push_back(object);
            // Added built-in resources are referenced as built-in ones ("@builtin:<name>").
            if (builtin)
            {
                // Kept in step with the objects list: entry i is the local ID of object i.
                m_Files[target].localIDs.push_back(localID->integer);
                m_BuiltinByName.emplace(name, object);
            }
            else
            {
                m_AssetByName[name] = object;
            }
        }
    }
    return true;
}

// "sharedassets0.assets": the PreloadData, the scripts no asset file
// places, then that file's own assets. The PreloadData lists those scripts
// for the scene load, then the scene's "preload" list.
bool Compilation::PlacePreload(std::string* error)
{
    auto* preload =
        static_cast<PreloadData*>(Track(Produce(kClassIDPreloadData, 0, kMemBaseObject, kCreateObjectInsertLocked)));
    if (preload == nullptr)
        return Fail(error, "the preload data cannot be made");
    preload->Reset();
    m_Files[1].objects.push_back(preload);
    for (ZelkorScript* script : m_ScriptOrder)
    {
        if (m_PlacedScripts.count(script) != 0)
            continue;
        // The order in the preload list is the order in the file, both following first use.
        preload->m_Assets.push_back(PPtr<Object>::FromInstanceID(script->GetInstanceID()));
        m_Files[1].objects.push_back(script);
    }
    m_Files[1].objects.insert(m_Files[1].objects.end(), m_SharedAssets.begin(), m_SharedAssets.end());
    for (size_t i = 0; m_PreloadList != nullptr && i < m_PreloadList->items.size(); ++i)
    {
        const ContentValue& item = m_PreloadList->items[i];
        // No class is expected, so any asset will do. An unknown name and an entry that is not a
        // string both end in the error below.
        Object* object = item.kind == ContentValue::Kind::String ? FindAsset(item.text) : nullptr;
        if (object == nullptr)
            return Fail(error, At("scenes/main.json", item.line) +
                                   "\"preload\" lists \"@\" references to assets, not " +
                                   (item.kind == ContentValue::Kind::String ? "\"" + item.text + "\"" : "this"));
        preload->m_Assets.push_back(PPtr<Object>::FromInstanceID(object->GetInstanceID()));
    }
    return true;
}

// Plain files beside the serialized ones: files/<name> as is, the files
// "res:" names read (dataassets/<file> to DataAssets/<file>), and
// generated/<name>.json made by a plain-file generator.
bool Compilation::AddPlainFiles(std::map<std::string, std::string>& output, std::string* error)
{
    // Each prefix maps to a place: "files/a.txt" becomes "a.txt", "generated/b.bin.json" becomes
    // "b.bin". Sources with another prefix are passed over.
    for (const auto& [path, bytes] : m_Sources)
    {
        std::string name;
        if (path.rfind("files/", 0) == 0)
            name = path.substr(6);
        else if (path.rfind("dataassets/", 0) == 0)
            name = std::string(DataAsset::kFolderName) + "/" + path.substr(11);
        else if (path.rfind("generated/", 0) == 0)
        {
            if (fs::path(path).extension() != ".json")
                return Fail(error, At(path, 1) + "a generated file's source is generated/<name>.json");
            m_Parsed.push_back(std::make_unique<ContentValue>());
            if (!Parse(path, *m_Parsed.back(), error))
                return false;
            name = path.substr(10, path.size() - 10 - 5);
            std::string made;
            if (!RunContentFileGenerator(*m_Parsed.back(), path, made, error))
                return false;
            if (!output.emplace(name, std::move(made)).second)
                return Fail(error, At(path, 1) + "\"" + name + "\" is written twice");
            continue;
        }
        else
            continue;
        // The serialized files, bundles and texts are in the output by now, so a clash with one of
        // them is caught as well.
        if (!output.emplace(name, bytes).second)
            return Fail(error, At(path, 1) + "\"" + name + "\" is written twice");
    }
    return true;
}

// Lets the caller add objects and files of its own. Run calls it after the fields are filled and
// before path IDs are given out, so what it adds is placed and written like the rest.
bool Compilation::RunBeforeWrite(std::string* error)
{
    if (!m_Options.beforeWrite)
        return true;
    ContentPlan plan{m_Files};
    std::string reason;
    if (!m_Options.beforeWrite(plan, &reason))
        return Fail(error, reason.empty() ? std::string("the objects made in code could not be added") : reason);
    for (const auto& [behaviour, script] : plan.behaviourScripts)
    {
        auto* zelkorScript = dynamic_cast<ZelkorScript*>(script);
        // WriteFile needs the script of each behaviour, so an incomplete pair stops the compile
        // here.
        if (behaviour == nullptr || zelkorScript == nullptr)
            return Fail(error, "a script behaviour made in code comes without its script");
        m_BehaviourScripts[behaviour] = zelkorScript;
    }
    // A file of the same name from a generator is replaced.
    for (auto& [name, bytes] : plan.extraFiles)
        m_ExtraFiles[name] = std::move(bytes);
    return true;
}

// The steps rest on one another. Making all objects comes before filling, so references may point
// forward; placing comes before the tables that store or sort by path IDs; the tables and type
// hashes come before writing, because they are themselves part of the objects written.
bool Compilation::Run(std::map<std::string, std::string>& output, std::string* error)
{
    output.clear();
    // These three positions are used as plain indices throughout, so their order must not change.
    m_Files = {{kMainData, {}}, {kSharedAssets, {}}, {kResourcesFile, {}}};

    // Managers: every slot's class, filled from managers/<Class>.json.
    std::map<std::string, Object*> managersByName;
    ResourceManager* resourceManager = nullptr;
    BuildSettings* buildSettings = nullptr;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = GetManagerSlotClassID(slot);
        // Slots without a class, and managers that cannot be made, are left out. A source for such
        // a manager is then reported as unknown below.
        if (classID == -1)
            continue;
        GameManager* manager = CreateGameManager(classID);
        if (manager == nullptr)
            continue;
        Track(manager);
        m_Files[0].objects.push_back(manager);
        managersByName[manager->GetClassName()] = manager;
        if (classID == kClassIDResourceManager)
            resourceManager = static_cast<ResourceManager*>(manager);
        if (classID == kClassIDBuildSettings)
            buildSettings = static_cast<BuildSettings*>(manager);
    }
    for (const auto& [path, text] : m_Sources)
    {
        if (path.rfind("managers/", 0) != 0)
            continue;
        const std::string name = fs::path(path).stem().string();
        auto found = managersByName.find(name);
        if (found == managersByName.end() || fs::path(path).extension() != ".json")
            return Fail(error, At(path, 1) + "no global manager is called \"" + name + "\"");
        m_Parsed.push_back(std::make_unique<ContentValue>());
        if (!Parse(path, *m_Parsed.back(), error))
            return false;
        const PendingFill fill{found->second, m_Parsed.back().get(), &SourceName(path), SIZE_MAX, &kNoKeys};
        // The script manager cannot wait for the queue, since the script transfers that follow
        // need its assemblies to be open.
        if (found->second->GetClassID() == kClassIDZelkorManager)
        {
            if (!WakeScriptManager(fill, error))
                return false;
            continue;
        }
        m_Fills.push_back(fill);
    }

    // After the managers, because the shaders are listed in the script mapper, and before the
    // scene and the assets, whose generators may look up built-in names.
    PlaceBuiltins();

    // The scene: its level managers, then its game objects.
    const std::string scenePath = "scenes/main.json";
    if (m_Sources.count(scenePath) != 0)
    {
        m_Parsed.push_back(std::make_unique<ContentValue>());
        const ContentValue& scene = *m_Parsed.back();
        if (!Parse(scenePath, *m_Parsed.back(), error))
            return false;
        if (scene.kind != ContentValue::Kind::Object)
            return Fail(error, At(scenePath, scene.line) + "a scene is a JSON object");
        for (const auto& [key, member] : scene.members)
        {
            // Refusing unknown keys turns a misspelt "roots" into an error instead of an empty
            // scene.
            if (key != "roots" && key != "levelManagers" && key != "preload")
                return Fail(error, At(scenePath, member.line) + "unknown key \"" + key + "\" in a scene");
        }
        // Every scene has its render settings; the lightmap settings come
        // when the source gives them. Their references may name the scene's
        // game objects ("#Sun/Light").
        const int renderSettingsClassID = GetManagerSlotClassID(kRenderSettings);
        GameManager* renderSettings = renderSettingsClassID != -1 ? CreateGameManager(renderSettingsClassID) : nullptr;
        if (renderSettings != nullptr)
            m_Files[0].objects.push_back(Track(renderSettings));
        std::vector<PendingFill> levelFills;
        if (const ContentValue* levelManagers = scene.Find("levelManagers"))
        {
            for (const auto& [key, member] : levelManagers->members)
            {
                GameManager* manager = nullptr;
                if (renderSettings != nullptr && key == renderSettings->GetClassName())
                    manager = renderSettings;
                // The lightmap manager is created inside the condition, so it exists only when the
                // source names it.
                const int lightmapClassID = GetManagerSlotClassID(kLightmapSettings);
                if (manager == nullptr && lightmapClassID != -1 && key == Object::ClassIDToString(lightmapClassID) &&
                    (manager = CreateGameManager(lightmapClassID)) != nullptr)
                    m_Files[0].objects.push_back(Track(manager));
                if (manager == nullptr)
                    return Fail(error, At(scenePath, member.line) + "no level manager is called \"" + key + "\"");
                // The hierarchy is not known yet, as the roots are made further down; it is filled
                // in after they load.
                levelFills.push_back({manager, &member, &SourceName(scenePath), SIZE_MAX, &kNoKeys});
            }
        }
        m_PreloadList = scene.Find("preload");
        if (m_PreloadList != nullptr && m_PreloadList->kind != ContentValue::Kind::Array)
            return Fail(error, At(scenePath, m_PreloadList->line) + "\"preload\" is a list of \"@\" references");
        if (const ContentValue* roots = scene.Find("roots"))
        {
            if (roots->kind != ContentValue::Kind::Array)
                return Fail(error, At(scenePath, roots->line) + "\"roots\" is a list of game objects");
            if (!LoadHierarchy(*roots, scenePath, m_Files[0].objects, error))
                return false;
            // The scene's hierarchy is the last one added, which makes "#" references in level
            // managers search the scene.
            for (PendingFill& fill : levelFills)
                fill.hierarchy = m_Hierarchies.size() - 1;
        }
        m_Fills.insert(m_Fills.end(), levelFills.begin(), levelFills.end());
        m_RenderSettings = renderSettings;
    }

    // Resources, by path in sorted order; texts become text assets.
    std::map<std::string, std::string> lowered;
    for (const auto& [path, text] : m_Sources)
    {
        const bool isResource = path.rfind("resources/", 0) == 0;
        const bool isText = path.rfind("text/", 0) == 0;
        if (!isResource && !isText)
            continue;
        std::string resourcePath = path.substr(isResource ? 10 : 5);
        const size_t dot = resourcePath.rfind('.');
        // Cuts the extension only when the last dot is in the file name: "ui/list.txt" becomes
        // "ui/list", while "v1.2/readme" stays whole because a '/' follows the dot.
        if (dot != std::string::npos && resourcePath.find('/', dot) == std::string::npos)
            resourcePath.resize(dot);
        if (isResource && fs::path(path).extension() != ".json")
            return Fail(error, At(path, 1) + "a resource source is a .json file");
        const std::string key = Lower(resourcePath);
        auto clash = lowered.find(key);
        // Texts and resources share one set of paths, so "text/ui.txt" and "resources/ui.json"
        // clash as well.
        if (clash != lowered.end())
            return Fail(error, At(path, 1) + "resource \"" + resourcePath + "\" differs from " + clash->second +
                                   " only in case");
        lowered[key] = path;

        Object* object = nullptr;
        if (isText)
        {
            auto* asset = static_cast<TextAsset*>(
                Track(Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectInsertLocked)));
            if (asset == nullptr)
                return Fail(error, At(path, 1) + "text assets cannot be made");
            asset->Reset();
            asset->SetName(fs::path(resourcePath).filename().string().c_str());
            // The caller's hook may replace the text; the file name and the resource path stay the
            // same.
            const std::string bytes = m_Options.textHook ? m_Options.textHook(resourcePath, text) : text;
            asset->SetScriptText(bytes.data(), bytes.size());
            m_Files[2].objects.push_back(asset);
            object = asset;
        }
        else
        {
            m_Parsed.push_back(std::make_unique<ContentValue>());
            const ContentValue& source = *m_Parsed.back();
            if (!Parse(path, *m_Parsed.back(), error))
                return false;
            // A source with none of the three keys is a prefab, read as a hierarchy.
            if (source.Find("class") != nullptr || source.Find("script") != nullptr ||
                source.Find("generate") != nullptr)
            {
                object = MakeAsset(source, path, resourcePath, error);
                if (object == nullptr)
                    return false;
                if (auto* named = dynamic_cast<NamedObject*>(object);
                    named != nullptr && source.Find("m_Name") == nullptr)
                    named->SetName(fs::path(resourcePath).filename().string().c_str());
                m_Files[2].objects.push_back(object);
            }
            else
            {
                const size_t first = m_Files[2].objects.size();
                if (!LoadHierarchy(source, path, m_Files[2].objects, error))
                    return false;
                // The first object LoadHierarchy adds is the first root's game object, and that is
                // what loading the resource gives.
                object = m_Files[2].objects[first];
            }
        }
        // The index is taken before the push on the next line.
        m_ResourceByPath[resourcePath] = m_Resources.size();
        m_Resources.push_back({resourcePath, path, object});
    }

    // Resources have to be complete by now, since asset names are checked against them. Bundles
    // come last.
    if (!LoadAssetFiles(error) || !LoadBundles(error))
        return false;
    // What generators link once every object is made (a font's texture).
    for (const auto& step : m_Deferred)
    {
        // Runs before the fields are filled, so a step may look up assets from any source.
        if (!step(error))
            return false;
    }

    // Pass 2: every object's fields, now that every reference target exists.
    for (const PendingFill& fill : m_Fills)
    {
        ContentFillContext context;
        context.file = *fill.file;
        context.reservedKeys = fill.reserved;
        context.treeCache = &m_TreeCache;
        // Behaviours of different scripts share one engine class, so the class alone cannot tell
        // their fields apart. The key for the tree cache is therefore built as
        // "assembly:namespace.class".
        auto script = m_BehaviourScripts.find(fill.object);
        if (script != m_BehaviourScripts.end())
        {
            context.className = script->second->GetName();
            context.treeKey = std::string(script->second->GetAssemblyName().c_str()) + ":" +
                              script->second->GetNamespace().c_str() + "." + script->second->GetClassName().c_str();
        }
        // The callback refers to the current fill and is used while this pass of the loop runs.
        context.resolve = [this, &fill](const ContentValue& value, const std::string& expected, std::string* reason)
        { return Resolve(fill, value, expected, reason); };
        if (!FillObject(*fill.object, *fill.source, context, error))
            return false;
    }
    // Checked before anything is serialized, so a broken contract yields no output.
    if (!CheckContract(error))
        return false;
    // The ambient probe follows the filled ambient, as when the settings load.
    if (auto* settings = dynamic_cast<RenderSettings*>(m_RenderSettings))
        settings->UpdateAmbientProbe();

    if (!PlacePreload(error))
        return false;

    // The last two steps that add objects; after them the contents of the files are fixed.
    if (!PlanBundleFiles(error) || !RunBeforeWrite(error))
        return false;

    for (size_t f = 0; f < m_Files.size(); ++f)
    {
        // The path ID follows from the position in the list or from a given local ID. Adding or
        // moving objects after this point would make the stored places wrong.
        for (size_t i = 0; i < m_Files[f].objects.size(); ++i)
            m_Where[m_Files[f].objects[i]->GetInstanceID()] = {f, m_Files[f].LocalID(i)};
    }
    // The bundle's object lies in its own file, so its table must be complete before that file is
    // written.
    for (const Bundle& bundle : m_Bundles)
        FillContentBundleTable(*m_Files[bundle.plannedFile].objects[0], bundle.members, bundle.mainAsset, m_Where,
                               bundle.plannedFile);

    // The resource table: lower-case keys, and what each entry needs first,
    // in file and path order.
    if (resourceManager != nullptr)
    {
        for (const Resource& resource : m_Resources)
        {
            resourceManager->GetContainer().insert(
                {Lower(resource.path), PPtr<Object>::FromInstanceID(resource.object->GetInstanceID())});
            InstanceIDSet ids;
            CollectIDs(*resource.object, ids);
            // The resource itself is dropped, leaving what it depends on.
            ids.erase(resource.object->GetInstanceID());
            std::vector<std::pair<std::pair<size_t, int64_t>, int>> ordered;
            for (int id : ids)
            {
                auto found = m_Where.find(id);
                // Objects that are not written have no place and are left out.
                if (found != m_Where.end())
                    ordered.push_back({found->second, id});
            }
            // A resource that depends on nothing still has its path in the container but gets no
            // dependency entry.
            if (ordered.empty())
                continue;
            // Pairs sort by file first, then by path ID, so the list does not depend on instance
            // IDs.
            std::sort(ordered.begin(), ordered.end());
            ResourceManager_Dependency dependency;
            dependency.m_Object = PPtr<Object>::FromInstanceID(resource.object->GetInstanceID());
            for (const auto& entry : ordered)
                dependency.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(entry.second));
            resourceManager->GetDependentAssets().push_back(std::move(dependency));
        }
        resourceManager->SortDependentAssets();
    }

    // Every stored type's hash, once, for the files and the build settings.
    for (const PlannedFile& file : m_Files)
    {
        for (Object* object : file.objects)
        {
            auto script = m_BehaviourScripts.find(object);
            // Objects that are not behaviours get an empty identity.
            const Hash128 identity = script != m_BehaviourScripts.end() ? ScriptIdentity(*script->second) : Hash128();
            AddStoredTypeHash(*object, &identity, m_TypeHashes);
        }
    }
    if (buildSettings != nullptr)
    {
        // The build settings are written with the main data, the first file below, so the hashes
        // have to be stored before the writing starts.
        buildSettings->runtimeClassHashes = m_TypeHashes.classes;
        buildSettings->scriptHashes = m_TypeHashes.scripts;
    }

    for (size_t f = 0; f < m_Files.size(); ++f)
    {
        // The resources file is left out when it has no objects; the other planned files are
        // written in any case.
        if (f == 2 && m_Files[f].objects.empty())
            continue;
        std::string bytes;
        if (!WriteFile(f, bytes, error))
            return false;
        // Files whose name in references differs from the name on disk, such as bundles and the
        // built-in resources, are stored under writtenAs.
        output[m_Files[f].writtenAs.empty() ? m_Files[f].name : m_Files[f].writtenAs] = std::move(bytes);
    }
    // Bundles first, data texts last: the texts carry the bundles' CRCs.
    for (Bundle& bundle : m_Bundles)
    {
        const std::string cab = m_Files[bundle.plannedFile].writtenAs;
        auto written = output.find(cab);
        const std::vector<uint8_t> file(written->second.begin(), written->second.end());
        // The bare serialized file leaves the output, as it ships only inside the archive.
        output.erase(written);
        const std::vector<uint8_t> archive = WriteWebStreamArchive({{cab, file}});
        // Covers the whole archive as shipped, which is what a data text quotes.
        bundle.crc = CRC32Finish(CRC32Update(CRC32Begin(), archive.data(), archive.size()));
        bundle.size = archive.size();
        output["Raw/" + bundle.rawPath].assign(archive.begin(), archive.end());
    }
    if (!FillDataTexts(output, error))
        return false;
    for (const auto& [name, bytes] : m_ExtraFiles)
        output[name] = bytes;
    if (!AddPlainFiles(output, error))
        return false;
    for (const auto& [path, bytes] : m_Sources)
    {
        // Cuts "raw/" (4 characters). Copied last, so a clash with a bundle or data text is found
        // here.
        if (path.rfind("raw/", 0) == 0 && !output.emplace("Raw/" + path.substr(4), bytes).second)
            return Fail(error, At(path, 1) + "a bundle or data text is shipped at the same place");
    }
    return true;
}

// Works from instance IDs and looks each one up again, because destroying a root takes many of the
// other recorded objects with it.
void Compilation::DestroyMade()
{
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ForgetFileReferences();
    // Roots first: each takes its children and components with it.
    std::vector<int> roots;
    for (const Hierarchy& tree : m_Hierarchies)
    {
        for (size_t root : tree.roots)
            roots.push_back(tree.nodes[root].gameObject->GetInstanceID());
    }
    for (int id : roots)
    {
        if (Object* object = FindLiveObject(id))
            DestroyObjectHighLevel(object);
    }
    ObjectCreationLock lock;
    // Newest first, so an object goes before the ones that were made ahead of it, such as the
    // script a behaviour uses.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        if (Object* object = FindLiveObject(*it))
            DestroyObjectLocked(object);
    }
    m_Made.clear();
}

// Reads a folder and its subfolders into files, keyed by the path relative to root. It stops at
// the first folder or file that cannot be read.
bool ReadTree(const fs::path& root, const fs::path& folder, ContentFiles& files, std::string* error, bool reverse)
{
    std::error_code code;
    std::vector<fs::path> entries;
    // An error ends the loop through the condition and is reported after it, so a partly read
    // folder does not pass as complete.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        entries.push_back(it->path());
    if (code)
        return Fail(error, "cannot read the folder " + folder.string() + ": " + code.message());
    // The system returns entries in no fixed order. Sorting makes the walk repeatable, and
    // reversing it lets a test show that the output does not depend on it.
    std::sort(entries.begin(), entries.end());
    if (reverse)
        std::reverse(entries.begin(), entries.end());
    for (const fs::path& entry : entries)
    {
        const std::string name = entry.filename().string();
        // Names that start with a dot are skipped, folders with all their contents included.
        if (!name.empty() && name[0] == '.')
            continue;
        if (fs::is_directory(entry, code))
        {
            if (!ReadTree(root, entry, files, error, reverse))
                return false;
            continue;
        }
        std::ifstream in(entry, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // A file that could not be opened is neither good nor at its end. An empty file passes and
        // gives empty bytes.
        if (!in.good() && !in.eof())
            return Fail(error, "cannot read " + entry.string());
        // Generic form uses '/' on every platform, which the prefix tests such as "scenes/" rely
        // on.
        files[fs::relative(entry, root).generic_string()] = bytes.str();
    }
    return true;
}
} // namespace

bool ReadContentTree(const std::string& root, ContentFiles& files, std::string* error, bool reverseWalk)
{
    files.clear();
    std::error_code code;
    if (!fs::is_directory(root, code))
        return Fail(error, "no content folder at " + root);
    return ReadTree(fs::path(root), fs::path(root), files, error, reverseWalk);
}

bool CompileContent(const ContentFiles& sources, const ContentCompileOptions& options,
                    std::map<std::string, std::string>& output, std::string* error)
{
    std::string reason;
    bool ok = false;
    {
        // The inner block ends the compilation before the result is looked at. Its destructor
        // frees the engine objects, and output holds plain bytes that do not need them.
        Compilation compilation(sources, options);
        ok = compilation.Run(output, &reason);
    }
    // Every file lands inside the Data folder, whatever kind of source
    // named it (raw/, files/, dataassets/, generated/, a bank, a bundle).
    for (auto it = output.begin(); ok && it != output.end(); ++it)
    {
        // Checked in one place for the names of all outputs, so a source kind added later is
        // covered too.
        if (!SafeRelativePath(it->first))
        {
            reason = "\"" + it->first + "\" is no relative path inside the Data folder";
            ok = false;
        }
    }
    if (!ok)
    {
        // A failed compile hands back an empty map, not a partial one.
        output.clear();
        return Fail(error, reason.empty() ? std::string("the content could not be compiled") : reason);
    }
    return true;
}

bool WriteContentFolder(const std::map<std::string, std::string>& output, const std::string& folder, std::string* error)
{
    const fs::path target(folder);
    // The temporary folder lies beside the target, so the renames below stay on one file system. A
    // bare name such as "Data" has no parent and uses the current folder.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The process ID keeps two compilers running at once from sharing a temporary folder.
    const std::string suffix = "." + std::to_string(::getpid());
    const fs::path temporary = parent / (target.filename().string() + ".tmp" + suffix);
    const fs::path previous = parent / (target.filename().string() + ".old" + suffix);
    std::error_code code;
    // Clears what an earlier process with the same ID may have left behind.
    fs::remove_all(temporary, code);
    fs::create_directories(temporary, code);
    if (code)
        return Fail(error, "cannot make " + temporary.string() + ": " + code.message());
    for (const auto& [name, bytes] : output)
    {
        const fs::path path = temporary / name;
        fs::create_directories(path.parent_path(), code);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closed before the test, because buffered bytes may fail to reach the disk only at this
        // point.
        out.close();
        if (!out)
        {
            fs::remove_all(temporary, code);
            return Fail(error, "cannot write " + path.string());
        }
    }
    const bool existed = fs::exists(target, code);
    if (existed)
    {
        // A folder cannot be renamed onto one that has contents, so the previous one is moved
        // aside first. It is kept until the new one is in place.
        fs::rename(target, previous, code);
        if (code)
        {
            fs::remove_all(temporary, code);
            return Fail(error, "cannot move the previous " + folder + " aside");
        }
    }
    fs::rename(temporary, target, code);
    if (code)
    {
        std::error_code ignored;
        // Puts the previous folder back under its name, so a failed swap leaves the old content
        // where it was.
        if (existed)
            fs::rename(previous, target, ignored);
        fs::remove_all(temporary, ignored);
        return Fail(error, "cannot put " + folder + " in place: " + code.message());
    }
    // The new content is in place by now, so a failure to delete the old folder does not fail the
    // call.
    fs::remove_all(previous, code);
    return true;
}

bool CompileContentFolder(const std::string& root, const std::string& folder, const ContentCompileOptions& options,
                          std::string* error)
{
    ContentFiles sources;
    std::map<std::string, std::string> output;
    // The chain stops at the first step that fails, so the target folder is not touched unless
    // reading and compiling both succeeded.
    return ReadContentTree(root, sources, error) && CompileContent(sources, options, output, error) &&
           WriteContentFolder(output, folder, error);
}
