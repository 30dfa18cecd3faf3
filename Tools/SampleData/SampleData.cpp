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
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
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
    Transform* transform = gameObject.GetTransform();
    for (uint32_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        AppendHierarchy(transform->GetChild(i)->GetGameObject(), out);
}

struct PlannedFile
{
    std::string name;
    std::vector<Object*> objects; // local IDs from 1, unless given
    std::string writtenAs;
    std::vector<int64_t> localIDs;

    int64_t LocalID(size_t index) const { return index < localIDs.size() ? localIDs[index] : int64_t(index + 1); }
    const std::string& FileName() const { return writtenAs.empty() ? name : writtenAs; }
};

struct Location
{
    size_t file;
    int64_t localID;
};

// Writes one file: its objects, the externals their references need and
// the script reference of each script behaviour.
bool WritePlannedFile(const std::string& folder, const std::vector<PlannedFile>& files, size_t index,
                      const std::map<int, Location>& where, const std::map<const Object*, const Object*>& scripts)
{
    const PlannedFile& file = files[index];
    SerializedFileWriter writer;
    std::map<size_t, int> externalIDs;
    auto externalOf = [&](size_t other)
    {
        auto found = externalIDs.find(other);
        if (found != externalIDs.end())
            return found->second;
        const int id = writer.AddExternal(SerializedExternalReference{files[other].name, 0, {}});
        externalIDs[other] = id;
        return id;
    };

    std::vector<std::pair<int, Location>> externalObjects;
    std::set<int> seen;
    for (Object* object : file.objects)
    {
        const std::set<int> ids = CollectReferencedInstanceIDs(*object);
        for (int id : ids)
        {
            auto found = where.find(id);
            if (found != where.end() && found->second.file != index && seen.insert(id).second)
                externalObjects.push_back({id, found->second});
        }
    }
    // Externals in the order their files are first referenced.
    std::sort(externalObjects.begin(), externalObjects.end(),
              [](const auto& a, const auto& b)
              { return a.second.file != b.second.file ? a.second.file < b.second.file : a.first < b.first; });
    for (const auto& [id, location] : externalObjects)
        externalOf(location.file);

    bool ok = true;
    for (size_t i = 0; i < file.objects.size(); ++i)
    {
        Object* object = file.objects[i];
        int scriptIndex = -1;
        auto script = scripts.find(object);
        if (script != scripts.end())
        {
            auto found = where.find(script->second->GetInstanceID());
            if (found != where.end())
            {
                const int fileID = found->second.file == index ? 0 : externalOf(found->second.file);
                scriptIndex = writer.AddScriptReference({fileID, found->second.localID});
            }
        }
        ok = writer.AddObject(*object, file.LocalID(i), scriptIndex) && ok;
    }
    // The reference table is shared by every writer: this file's view of the
    // others goes in just before it is written.
    for (const auto& [id, location] : externalObjects)
        writer.AddExternalObject(id, externalOf(location.file), location.localID);
    const std::string path = folder + "/" + file.FileName();
    return writer.WriteToFile(path.c_str()) && ok;
}
} // namespace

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

bool WriteSampleData(const std::string& folder, const SampleDataOptions& options, std::string* error)
{
    ::mkdir(folder.c_str(), 0755);
    std::vector<Object*> made;
    SampleContent content;

    std::vector<Object*> managers;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = GetManagerSlotClassID(slot);
        if (classID == -1 || std::find(options.omittedManagerClassIDs.begin(), options.omittedManagerClassIDs.end(),
                                       classID) != options.omittedManagerClassIDs.end())
            continue;
        GameManager* manager = CreateGameManager(classID);
        if (manager == nullptr)
            continue;
        if (options.adjustManager)
            options.adjustManager(*manager);
        made.push_back(manager);
        managers.push_back(manager);
        content.managers.push_back(manager);
    }

    // The scene's render settings (its level manager) at their defaults; a
    // build without the class writes none.
    const int renderSettingsClassID = GetManagerSlotClassID(kRenderSettings);
    if (renderSettingsClassID != -1)
    {
        if (GameManager* renderSettings = CreateGameManager(renderSettingsClassID))
        {
            made.push_back(renderSettings);
            content.sceneObjects.push_back(renderSettings);
        }
    }

    // The built-in resources, where the player's redirect finds them; a
    // build without the shader classes has none. The name map lists them.
    BuiltinResourceObjects builtins = MakeBuiltinResourceObjects();
    content.builtinShaders = builtins.objects;
    content.builtinShaderLocalIDs.assign(builtins.localIDs.begin(), builtins.localIDs.end());
    content.builtinExtras.insert(content.builtinExtras.end(), builtins.materials.begin(), builtins.materials.end());
    content.builtinExtraLocalIDs.insert(content.builtinExtraLocalIDs.end(), builtins.materialLocalIDs.begin(),
                                        builtins.materialLocalIDs.end());
    content.builtinExtras.insert(content.builtinExtras.end(), builtins.others.begin(), builtins.others.end());
    content.builtinExtraLocalIDs.insert(content.builtinExtraLocalIDs.end(), builtins.otherLocalIDs.begin(),
                                        builtins.otherLocalIDs.end());
    for (GameManager* manager : content.managers)
        if (manager->GetClassID() == kClassIDScriptMapper)
            for (size_t i = 0; i < builtins.objects.size(); ++i)
                static_cast<ScriptMapper*>(manager)->AddShader(static_cast<Shader*>(builtins.objects[i]),
                                                               builtins.shaderNames[i]);

    std::vector<GameObject*> sceneObjects;
    for (int i = 0; i < options.sceneObjectCount; ++i)
    {
        GameObject* gameObject = NewSampleGameObject(Format("Object %d", i));
        if (gameObject == nullptr)
            continue;
        if (i % 2 == 1 && !sceneObjects.empty())
            gameObject->GetTransform()->SetParent(sceneObjects.back()->GetTransform());
        sceneObjects.push_back(gameObject);
    }
    if (!options.extraSceneClassIDs.empty())
    {
        GameObject* holder = NewSampleGameObject("Extras");
        if (holder != nullptr)
        {
            sceneObjects.push_back(holder);
            for (int classID : options.extraSceneClassIDs)
                AddComponentToGameObject(*holder, classID);
        }
    }

    std::string contentError;
    const bool contentMade =
        !options.addContent || options.addContent(folder, content, error != nullptr ? &contentError : nullptr);
    for (GameObject* root : content.sceneRoots)
    {
        if (root != nullptr && std::find(sceneObjects.begin(), sceneObjects.end(), root) == sceneObjects.end())
            sceneObjects.push_back(root);
    }

    // "mainData": the managers, the scene's other objects, its game objects
    // (the bare ones are listed flat, each child after its parent).
    std::vector<PlannedFile> files(2);
    files[0].name = "mainData";
    files[0].objects = managers;
    for (Object* object : content.sceneObjects)
        files[0].objects.push_back(object);
    std::set<Object*> placed(files[0].objects.begin(), files[0].objects.end());
    for (GameObject* gameObject : sceneObjects)
    {
        std::vector<Object*> hierarchy;
        AppendHierarchy(*gameObject, hierarchy);
        for (Object* object : hierarchy)
        {
            if (placed.insert(object).second)
                files[0].objects.push_back(object);
        }
    }

    PreloadData* preload =
        static_cast<PreloadData*>(Produce(kClassIDPreloadData, 0, kMemBaseObject, kCreateObjectInsertLocked));
    files[1].name = "sharedassets0.assets";
    if (preload != nullptr)
    {
        preload->Reset();
        for (Object* asset : content.preloadAssets)
            preload->m_Assets.push_back(PPtr<Object>::FromInstanceID(asset->GetInstanceID()));
        files[1].objects.push_back(preload);
    }
    for (Object* asset : content.sharedAssets)
        files[1].objects.push_back(asset);
    for (const SampleAssetFile& file : content.assetFiles)
        files.push_back(PlannedFile{file.name, file.objects, file.writtenAs, file.localIDs});
    // One built-in resources file: the shaders, then what the content adds.
    PlannedFile builtinFile{kBuiltinResourcesReference, builtins.objects, kBuiltinResourcesFile,
                            std::vector<int64_t>(builtins.localIDs.begin(), builtins.localIDs.end())};
    if (content.builtinExtras.size() == content.builtinExtraLocalIDs.size())
    {
        builtinFile.objects.insert(builtinFile.objects.end(), content.builtinExtras.begin(),
                                   content.builtinExtras.end());
        builtinFile.localIDs.insert(builtinFile.localIDs.end(), content.builtinExtraLocalIDs.begin(),
                                    content.builtinExtraLocalIDs.end());
    }
    if (!builtinFile.objects.empty())
        files.push_back(std::move(builtinFile));

    std::map<int, Location> where;
    for (size_t f = 0; f < files.size(); ++f)
    {
        for (size_t i = 0; i < files[f].objects.size(); ++i)
        {
            Object* object = files[f].objects[i];
            where[object->GetInstanceID()] = Location{f, files[f].LocalID(i)};
            if (std::find(made.begin(), made.end(), object) == made.end())
                made.push_back(object);
        }
    }
    std::map<const Object*, const Object*> scripts;
    for (const auto& [behaviour, script] : content.behaviourScripts)
        scripts[behaviour] = script;

    bool ok = contentMade;
    std::string failed;
    for (size_t f = 0; contentMade && f < files.size(); ++f)
    {
        if (!WritePlannedFile(folder, files, f, where, scripts))
        {
            ok = false;
            failed += (failed.empty() ? "" : ", ") + folder + "/" + files[f].FileName();
        }
    }

    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ForgetFileReferences();
    std::vector<int> madeIDs;
    for (Object* object : made)
        madeIDs.push_back(object->GetInstanceID());
    // Roots first: each takes its children and components with it.
    std::vector<GameObject*> roots;
    for (GameObject* gameObject : sceneObjects)
    {
        if (gameObject->GetTransform()->GetParent() == nullptr)
            roots.push_back(gameObject);
    }
    for (GameObject* root : roots)
        DestroyObjectHighLevel(root);
    {
        ObjectCreationLock lock;
        for (int instanceID : madeIDs)
        {
            if (Object* object = FindLiveObject(instanceID))
                DestroyObjectLocked(object);
        }
    }
    if (!contentMade)
        return Fail(error, "could not make the sample content: " + contentError);
    return ok ? true : Fail(error, "could not write " + failed);
}
