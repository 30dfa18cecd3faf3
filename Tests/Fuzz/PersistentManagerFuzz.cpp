// A data file on disk, with the file it names as an external reference,
// loaded whole through the persistent manager (producing, reading,
// placeholders for references) and integrated, then everything it made is
// destroyed: any bytes give a refused file or objects with whatever the
// data held.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string s_Folder;
std::string s_MainPath;
std::string s_SharedPath;
const char* const kSharedName = "sharedassets0.assets";

int Silent(int, const char*, va_list)
{
    return 0;
}

// A game object with its transform, named; the caller destroys it.
GameObject* NewHierarchy(const char* name)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    gameObject->SetName(name);
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    return gameObject;
}

bool WriteHierarchy(SerializedFileWriter& writer, GameObject& gameObject, dynamic_array<uint8_t>& bytes)
{
    writer.AddObject(gameObject, 1);
    writer.AddObject(*gameObject.FindComponent(kClassIDTransform), 2);
    return writer.Write(bytes);
}

void DestroyEverything()
{
    dynamic_array<int> remaining;
    Object::FindObjectIDsOfType(kClassIDObject, remaining, false);
    ObjectCreationLock lock;
    for (int instanceID : remaining)
        DestroyObjectLocked(FindLiveObject(instanceID));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/orvex-fuzz-pm-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        std::abort();
    s_Folder = made;
    s_MainPath = s_Folder + "/main.assets";
    s_SharedPath = s_Folder + "/shared.assets";
    CreateFileSystem();
    BringUpObjectModel();
    SetConsoleHandler(&Silent);

    // The external file stays intact; the input is the file that names it.
    GameObject* shared = NewHierarchy("Shared");
    SerializedFileWriter writer;
    dynamic_array<uint8_t> bytes;
    if (!WriteHierarchy(writer, *shared, bytes) || !writer.WriteToFile(s_SharedPath.c_str()))
        std::abort();
    DestroyObjectHighLevel(shared, true);
    GetPersistentManager()->ForgetFileReferences();
    std::atexit(
        []
        {
            std::remove(s_MainPath.c_str());
            std::remove(s_SharedPath.c_str());
            ::rmdir(s_Folder.c_str());
        });
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (bool bigEndian : {false, true})
    {
        SerializedFileWriterSettings settings;
        settings.bigEndian = bigEndian;
        SerializedFileWriter writer(settings);
        writer.AddExternal(SerializedExternalReference{kSharedName, 0, {}});
        GameObject* gameObject = NewHierarchy("Seed");
        dynamic_array<uint8_t> bytes;
        if (WriteHierarchy(writer, *gameObject, bytes))
            OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyObjectHighLevel(gameObject, true);
    }
    GetPersistentManager()->ForgetFileReferences();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(s_MainPath.c_str(), "wb");
    if (out == nullptr)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    // A fresh manager per input: nothing carries over between inputs.
    DestroyEverything();
    DestroyPersistentManager();
    CreatePersistentManager();
    PersistentManager& manager = *GetPersistentManager();
    manager.SetPathRedirect(kSharedName, s_SharedPath);
    // Scenes take preallocated IDs, assets keyed ones: alternate by input.
    const bool preallocate = (size & 1) != 0;
    dynamic_array<int> ids;
    ProgressTally progress;
    if (manager.LoadFileObjects(s_MainPath, nullptr, ids, -1, preallocate, progress) == 0)
    {
        manager.IntegratePendingObjects();
        for (int instanceID : ids)
            (void)LookupObjectByInstanceID(instanceID);
    }
    (void)manager.DescribeOpenFailure(s_MainPath);
    manager.FinishPendingLoads();
    DestroyEverything();
    manager.CloseUnusedFiles();
    return 0;
}
