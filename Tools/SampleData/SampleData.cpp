/*
 * Compiles content sources into the files of a Data folder, merging objects made in memory into
 * the compiler's plan before it is written. WriteSampleData drives this: the compiler calls
 * CodeMadeObjects::Add with the plan and Destroy through its release callback, and the resulting
 * bytes go to disk only after compiling succeeded. Add sorts the compiled objects, lets the
 * content writer see and extend them, then lays out the files again. What it makes is recorded in
 * two lists, from which Destroy removes the objects that are still alive.
 */
#include "Tools/SampleData/SampleData.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{
// Returns false so that a caller can record the reason and leave in one statement; a null error
// drops the reason.
bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// A game object, its components, then its children in the same order.
void AppendHierarchy(GameObject& gameObject, std::vector<Object*>& out)
{
    out.push_back(&gameObject);
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        out.push_back(gameObject.GetComponentPtrAtIndex(i));
    // An object without a transform adds no children. The walk is depth first, so a child's whole
    // subtree comes before its next sibling.
    Transform* transform = gameObject.GetTransform();
    for (uint32_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        AppendHierarchy(transform->GetChild(i)->GetGameObject(), out);
}

// Goes by the manager slots themselves, so there is no separate list of classes to keep up to
// date.
bool IsGlobalManagerClass(int classID)
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if (GetManagerSlotClassID(slot) == classID)
            return true;
    }
    return false;
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    // A failure to make the folders is not reported by itself; the file then cannot be opened and
    // the function returns false.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a late write error, such as a full disk, shows in
    // the state returned below.
    out.close();
    return bool(out);
}

// The objects the options and the content writer make in code, added to
// the compiled plan before it is written.
class CodeMadeObjects
{
public:
    // Folder and options are held by reference and must outlive this object.
    CodeMadeObjects(const std::string& folder, const SampleDataOptions& options) : m_Folder(folder), m_Options(options)
    {
    }
    ~CodeMadeObjects() { Destroy(); }

    bool Add(ContentPlan& plan, std::string* error);
    // Before the compiled objects go: some of these use them.
    void Destroy();

private:
    const std::string& m_Folder;
    const SampleDataOptions& m_Options;
    // Instance IDs rather than pointers: an object that has already gone with its game object is
    // then looked up, not found and skipped.
    std::vector<int> m_Made;
    // Game objects whose hierarchies go to "mainData". Children made here are listed beside their
    // parents.
    std::vector<GameObject*> m_SceneObjects;
};

bool CodeMadeObjects::Add(ContentPlan& plan, std::string* error)
{
    std::vector<ContentPlannedFile>& files = plan.files;
    // The first two files are used by position below, and the search for the built-in resources
    // starts at index 3.
    if (files.size() < 3)
        return Fail(error, "the compiled plan lacks its files");
    SampleContent content;

    // "mainData" as compiled: the global managers (less the omitted ones),
    // then the scene's other objects.
    std::vector<Object*> managers;
    std::vector<Object*> compiledScene;
    for (Object* object : files[0].objects)
    {
        const int classID = object->GetClassID();
        if (IsGlobalManagerClass(classID))
        {
            // An omitted manager is only left out of the lists; since the objects of files[0] are
            // replaced further down, it does not reach the file.
            if (Contains(m_Options.omittedManagerClassIDs, classID))
                continue;
            auto* manager = static_cast<GameManager*>(object);
            if (m_Options.adjustManager)
                m_Options.adjustManager(*manager);
            managers.push_back(manager);
            content.managers.push_back(manager);
        }
        else
        {
            compiledScene.push_back(object);
        }
    }

    // The built-in resources as compiled: the shaders, then the rest.
    ContentPlannedFile* builtinFile = nullptr;
    for (size_t f = 3; f < files.size(); ++f)
    {
        if (files[f].name == kBuiltinResourcesReference)
            builtinFile = &files[f];
    }
    if (builtinFile != nullptr)
    {
        for (size_t i = 0; i < builtinFile->objects.size(); ++i)
        {
            // Each object list grows together with its list of local IDs, so the same index names
            // a resource in both.
            const bool shader = builtinFile->objects[i]->GetClassID() == kClassIDShader;
            (shader ? content.builtinShaders : content.builtinExtras).push_back(builtinFile->objects[i]);
            (shader ? content.builtinShaderLocalIDs : content.builtinExtraLocalIDs).push_back(builtinFile->LocalID(i));
        }
    }
    // Marks where the compiled extras end. The content writer must append behind them: with 4
    // compiled and 2 added, only entries 4 and 5 are later taken as new.
    const size_t compiledExtras = content.builtinExtras.size();
    // The scene's level managers as compiled, which the content may change.
    const std::set<Object*> compiled(compiledScene.begin(), compiledScene.end());
    for (Object* object : compiledScene)
    {
        // Only the objects ahead of the first game object or component are offered to the writer;
        // the rest are placed later from compiledScene.
        if (object->GetClassID() == kClassIDGameObject ||
            Object::IsDerivedFrom(object->GetClassID(), kClassIDComponent))
            break;
        content.sceneObjects.push_back(object);
    }

    for (int i = 0; i < m_Options.sceneObjectCount; ++i)
    {
        GameObject* gameObject = NewSampleGameObject(Format("Object %d", i));
        if (gameObject == nullptr)
            continue;
        // With four objects, "Object 1" hangs under "Object 0" and "Object 3" under "Object 2".
        // The list can still be empty here when no earlier object could be made.
        if (i % 2 == 1 && !m_SceneObjects.empty())
            gameObject->GetTransform()->SetParent(m_SceneObjects.back()->GetTransform());
        m_SceneObjects.push_back(gameObject);
    }
    if (!m_Options.extraSceneClassIDs.empty())
    {
        GameObject* holder = NewSampleGameObject("Extras");
        if (holder != nullptr)
        {
            m_SceneObjects.push_back(holder);
            for (int classID : m_Options.extraSceneClassIDs)
                AddComponentToGameObject(*holder, classID);
        }
    }

    std::string contentError;
    // No writer counts as success. A failure is only noted here and acted on at the end of the
    // function.
    const bool contentMade =
        !m_Options.addContent || m_Options.addContent(m_Folder, content, error != nullptr ? &contentError : nullptr);
    // Null roots are passed over, and a root that is listed twice is taken once.
    for (GameObject* root : content.sceneRoots)
    {
        if (root != nullptr && std::find(m_SceneObjects.begin(), m_SceneObjects.end(), root) == m_SceneObjects.end())
            m_SceneObjects.push_back(root);
    }
    auto remember = [this](Object* object) { m_Made.push_back(object->GetInstanceID()); };

    // "mainData": the managers, the compiled scene objects, the content's
    // other scene objects, then its game objects (the bare ones are listed
    // flat, each child after its parent).
    files[0].objects = managers;
    // An object is written once, at the first place that names it. This matters because the lists
    // overlap: content.sceneObjects starts with compiled objects, and a child listed by itself
    // also turns up in its parent's hierarchy.
    std::set<Object*> placed(managers.begin(), managers.end());
    auto place = [&](Object* object)
    {
        if (placed.insert(object).second)
        {
            files[0].objects.push_back(object);
            // Objects of the compiled scene are not remembered, so the m_Made pass in Destroy
            // leaves them alone.
            if (compiled.count(object) == 0)
                remember(object);
        }
    };
    // These go first so that the writer's additions land ahead of the compiled game objects. With
    // compiled render settings and one game object, plus one object from the writer, the order is
    // settings, added object, game object.
    for (Object* object : content.sceneObjects)
        place(object);
    for (Object* object : compiledScene)
        place(object);
    for (GameObject* gameObject : m_SceneObjects)
    {
        std::vector<Object*> hierarchy;
        AppendHierarchy(*gameObject, hierarchy);
        for (Object* object : hierarchy)
            place(object);
    }

    // "sharedassets0.assets": the PreloadData lists the content's assets.
    auto* preload = files[1].objects.empty() || files[1].objects[0]->GetClassID() != kClassIDPreloadData
                        ? nullptr
                        : static_cast<PreloadData*>(files[1].objects[0]);
    // Being listed here only adds a reference to the PreloadData; it neither places the asset in a
    // file nor remembers it for Destroy. Without a PreloadData the list has no effect.
    for (Object* asset : content.preloadAssets)
    {
        if (preload != nullptr)
            preload->m_Assets.push_back(PPtr<Object>::FromInstanceID(asset->GetInstanceID()));
    }
    // Appending keeps the PreloadData in first place.
    for (Object* asset : content.sharedAssets)
    {
        files[1].objects.push_back(asset);
        remember(asset);
    }
    for (const SampleAssetFile& file : content.assetFiles)
    {
        auto same = std::find_if(files.begin(), files.end(),
                                 [&](const ContentPlannedFile& planned) { return planned.name == file.name; });
        // A file name already in the plan is extended only when neither side gives local IDs, as
        // positions then decide: 3 planned objects and 2 new ones make a list of 5. With explicit
        // IDs on either side the merge is refused.
        if (same == files.end())
        {
            files.push_back(ContentPlannedFile{file.name, file.objects, file.localIDs, file.writtenAs});
        }
        else if (file.localIDs.empty() && same->localIDs.empty())
            same->objects.insert(same->objects.end(), file.objects.begin(), file.objects.end());
        else
            return Fail(error, "the sample file \"" + file.name + "\" is made twice");
        for (Object* object : file.objects)
            remember(object);
    }
    // The built-in extras the content adds, after the compiled ones.
    if (content.builtinExtras.size() == content.builtinExtraLocalIDs.size())
    {
        for (auto& planned : files)
        {
            if (planned.name != kBuiltinResourcesReference)
                continue;
            // Starts behind the compiled extras, which the file already holds. Object and local ID
            // are added as a pair to keep both lists in step.
            for (size_t i = compiledExtras; i < content.builtinExtras.size(); ++i)
            {
                planned.objects.push_back(content.builtinExtras[i]);
                planned.localIDs.push_back(content.builtinExtraLocalIDs[i]);
                remember(content.builtinExtras[i]);
            }
        }
    }
    plan.behaviourScripts = content.behaviourScripts;
    // Tested this late so that whatever a failed writer handed over has been remembered by now and
    // Destroy can remove it.
    if (!contentMade)
        return Fail(error, "could not make the sample content: " + contentError);
    return true;
}

// Runs from the compiler's release callback and again from the destructor. The lists are emptied
// at the end, so the second run finds nothing to destroy.
void CodeMadeObjects::Destroy()
{
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ForgetFileReferences();
    // Roots first: each takes its children and components with it.
    std::vector<int> roots;
    // The roots are collected before any is destroyed: destroying one also takes children that are
    // in this list, and their pointers could not be read afterwards.
    for (GameObject* gameObject : m_SceneObjects)
    {
        if (FindLiveObject(gameObject->GetInstanceID()) != nullptr &&
            gameObject->GetTransform()->GetParent() == nullptr)
            roots.push_back(gameObject->GetInstanceID());
    }
    for (int id : roots)
    {
        if (Object* object = FindLiveObject(id))
            DestroyObjectHighLevel(object);
    }
    // The remaining objects are destroyed under one lock. m_Made also names scene objects that
    // went with their roots above, for which the lookup gives null.
    ObjectCreationLock lock;
    for (int instanceID : m_Made)
    {
        if (Object* object = FindLiveObject(instanceID))
            DestroyObjectLocked(object);
    }
    m_Made.clear();
    m_SceneObjects.clear();
}
} // namespace

// The path comes from a macro and is thus fixed when the program is built.
const char* EngineContentFolder()
{
    return ORVEX_ENGINE_CONTENT_DIR;
}

// The transform is added before the object is woken and activated, so both steps find it in place.
// Returns null when the object cannot be produced. Destroying it is left to the caller, which Add
// arranges through m_SceneObjects.
GameObject* NewSampleGameObject(const std::string& name)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name.c_str());
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    return gameObject;
}

// Files of the same name in the folder are overwritten, and others already there stay.
bool WriteSampleData(const std::string& folder, const SampleDataOptions& options, std::string* error)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ContentFiles sources;
    if (!options.contentFolder.empty() && !ReadContentTree(options.contentFolder, sources, error))
        return false;
    // Every sample scene has its render settings, which the compiler makes
    // with the scene.
    sources.emplace("scenes/main.json", "{}");
    std::map<std::string, std::string> output;
    bool compiled = false;
    {
        // The inner scope destroys the code-made objects before any file is written to disk, even
        // if the compiler did not reach its release callback. Both callbacks refer to this object,
        // so they must not be used after the scope.
        CodeMadeObjects code(folder, options);
        ContentCompileOptions compileOptions;
        compileOptions.beforeWrite = [&code](ContentPlan& plan, std::string* reason) { return code.Add(plan, reason); };
        compileOptions.release = [&code] { code.Destroy(); };
        compiled = CompileContent(sources, compileOptions, output, error);
    }
    if (!compiled)
        return false;
    std::string failed;
    // One failed file does not stop the others; the names are gathered into one message, separated
    // by commas. After a false return from here the folder can therefore hold part of the output.
    for (const auto& [name, bytes] : output)
    {
        if (!WriteBytes(folder + "/" + name, bytes))
            failed += (failed.empty() ? "" : ", ") + folder + "/" + name;
    }
    return failed.empty() ? true : Fail(error, "could not write " + failed);
}
