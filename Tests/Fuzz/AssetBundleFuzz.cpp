// A bundle's main serialized file comes from a download: whatever its bytes,
// the bundle object reads (raw, swapped or converting), and path look-ups,
// main-asset and slice loads over it neither crash nor read outside the
// preload table.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Player/AssetBundleUnloading.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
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
std::string s_Location;
// Opening, bundle creation, unloading and closing all use this one name; the real file behind it
// is s_Location.
const char* const kArchivePath = "archive:/CAB-fuzz/CAB-fuzz";

int Silent(int, const char*, va_list)
{
    return 0;
}

AssetBundle* NewBundle()
{
    return static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectInsertLocked));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/orvex-fuzz-bundle-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        std::abort();
    s_Folder = made;
    s_Location = s_Folder + "/CAB-fuzz";
    CreateFileSystem();
    BringUpObjectModel();
    SetConsoleHandler(&Silent);
    // The file goes first, since rmdir removes only an empty folder. The handler is registered
    // after the two strings were constructed, so it runs before they are destroyed.
    std::atexit(
        []
        {
            std::remove(s_Location.c_str());
            ::rmdir(s_Folder.c_str());
        });
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The main files of the compiled content trees' bundles.
    for (const std::vector<uint8_t>& file : fuzzcontent::BundleFiles())
        OrvexFuzzAddSeed(corpus, file);
    for (int variant = 0; variant < 4; ++variant)
    {
        AssetBundle* bundle = NewBundle();
        AssetBundle* asset = NewBundle();
        AssetBundle* other = NewBundle();
        asset->SetName("rock");
        bundle->m_PreloadTable.push_back(PPtr<Object>(other));
        bundle->m_PreloadTable.push_back(PPtr<Object>(asset));
        // The range {0, 2} covers both preload entries and {1, 1} only the second. Both paths end
        // in a file called rock, so a look-up by bare name has two candidates.
        bundle->m_Container.insert({"assets/textures/rock.png", AssetInfo{0, 2, PPtr<Object>(asset)}});
        bundle->m_Container.insert({"assets/b/rock.tga", AssetInfo{1, 1, PPtr<Object>(other)}});
        bundle->m_MainAsset = AssetInfo{1, 1, PPtr<Object>(asset)};
        bundle->m_Dependencies = {"dep"};
        bundle->m_AssetBundleName.assign("fuzz", kMemFile);
        SerializedFileWriterSettings settings;
        // The two low bits give the four combinations: variant 1 has type trees only, 2 big-endian
        // data only, 3 both.
        settings.typeTrees = (variant & 1) != 0;
        settings.bigEndian = (variant & 2) != 0;
        SerializedFileWriter writer(settings);
        // All three objects go into the file, because the bundle's tables point to the other two.
        writer.AddObject(*bundle, 1);
        writer.AddObject(*asset, 2);
        writer.AddObject(*other, 3);
        dynamic_array<uint8_t> bytes;
        if (writer.Write(bytes))
            OrvexFuzzAddSeed(corpus, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        DestroyOneObject(bundle);
        DestroyOneObject(asset);
        DestroyOneObject(other);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input reuses the same file. Opening with "wb" empties it, so no tail of a longer
    // earlier input is left behind.
    if (FILE* file = std::fopen(s_Location.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    PersistentManager& persistent = *GetPersistentManager();
    if (!persistent.OpenExternalFile(kArchivePath, s_Location, 256, 0, -1))
        return 0;
    if (AssetBundle* bundle = CreateOrReuseAssetBundleObject("fuzz", kArchivePath, nullptr, nullptr, false))
    {
        // A bare name, a name with extension, a full path with backslashes and mixed case, and an
        // empty name.
        for (const char* name : {"rock", "rock.tga", "Assets\\Textures\\ROCK.PNG", ""})
            bundle->LoadAsset(name, kClassIDObject);
        bundle->LoadAssetWithSubAssets("", kClassIDObject);
        bundle->GetMainAsset();
        std::vector<int> slices;
        // Goes through the entries as they were read, so each asset the input lists is looked up
        // in the preload table.
        for (const auto& entry : bundle->m_Container)
            bundle->AppendPreloadSlicesForAsset(entry.second.asset.GetInstanceID(), slices);
        std::vector<std::string> scenes;
        bundle->CollectSceneNames(scenes);
        // Unregistering and detaching need the live object or its ID, so both come before the
        // destruction.
        AssetBundleManager::Get().Unregister(*bundle);
        persistent.DetachObjectFromFile(bundle->GetInstanceID(), false);
        DestroyOneObject(bundle);
    }
    // Runs even when no bundle came out of the file. The next input uses the same path, so objects
    // and file must be gone by then, objects first.
    UnloadObjectsOfFile(kArchivePath);
    persistent.CloseFile(kArchivePath, true);
    return 0;
}
