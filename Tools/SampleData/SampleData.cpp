#include "Tools/SampleData/SampleData.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <sys/stat.h>

#include <algorithm>

namespace
{
GameObject* NewSceneObject(const std::string& name)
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

bool Fail(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}
} // namespace

bool WriteSampleData(const std::string& folder, const SampleDataOptions& options, std::string* error)
{
    ::mkdir(folder.c_str(), 0755);
    std::vector<Object*> made;
    SerializedFileWriter mainData;
    int64_t localID = 1;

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
        mainData.AddObject(*manager, localID++);
    }

    std::vector<GameObject*> sceneObjects;
    for (int i = 0; i < options.sceneObjectCount; ++i)
    {
        GameObject* gameObject = NewSceneObject(Format("Object %d", i));
        if (gameObject == nullptr)
            continue;
        if (i % 2 == 1 && !sceneObjects.empty())
            gameObject->GetTransform()->SetParent(sceneObjects.back()->GetTransform());
        sceneObjects.push_back(gameObject);
    }
    if (!options.extraSceneClassIDs.empty())
    {
        GameObject* holder = NewSceneObject("Extras");
        if (holder != nullptr)
        {
            sceneObjects.push_back(holder);
            for (int classID : options.extraSceneClassIDs)
                AddComponentToGameObject(*holder, classID);
        }
    }
    for (GameObject* gameObject : sceneObjects)
    {
        made.push_back(gameObject);
        mainData.AddObject(*gameObject, localID++);
        for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Object* component = gameObject->GetComponentPtrAtIndex(i);
            made.push_back(component);
            mainData.AddObject(*component, localID++);
        }
    }

    PreloadData* preload =
        static_cast<PreloadData*>(Produce(kClassIDPreloadData, 0, kMemBaseObject, kCreateObjectInsertLocked));
    SerializedFileWriter sharedAssets;
    if (preload != nullptr)
    {
        preload->Reset();
        made.push_back(preload);
        sharedAssets.AddObject(*preload, 1);
    }

    const std::string mainPath = folder + "/mainData";
    const std::string assetsPath = folder + "/sharedassets0.assets";
    bool ok = mainData.WriteToFile(mainPath.c_str());
    ok = sharedAssets.WriteToFile(assetsPath.c_str()) && ok;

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
    return ok ? true : Fail(error, "could not write " + mainPath + " or " + assetsPath);
}
