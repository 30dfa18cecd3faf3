// The six settings managers start-up reads from the main data file, and the
// lightmap settings every scene file carries, each through the stream read,
// the byte-swapped read and the converting read.
// Input = selector byte (manager in the low three bits, kind in the next
// two), then for the converting read a blob-form type tree, then the
// object's data. Whatever the bytes, a read ends, and after its consistency
// check and wake-up the manager works.
#include "Platform/OS/DataRoot.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>

namespace
{
using namespace fuzzobjects;

// Reads one settings manager per input from raw object data and then calls it much as a running
// player would. The position in this table is the manager number in the selector byte, so
// reordering it changes what stored inputs mean. Seeds go the opposite way: Make creates a
// manager, Fill puts content in it, and ObjectSeed turns it into an input. Each input gets its own
// manager, which is read, checked, woken, exercised and destroyed in that order.
constexpr int kManagerClassIDs[] = {kClassIDTimeManager,     kClassIDPlayerSettings,
                                    kClassIDInputManager,    kClassIDBuildSettings,
                                    kClassIDQualitySettings, kClassIDRuntimeInitializeOnLoadManager,
                                    kClassIDLightmapSettings};
// Seven now. The selector has three bits for the manager, so the table can grow to eight entries
// before the masks and shifts must change.
constexpr int kSettingsManagerCount = int(sizeof(kManagerClassIDs) / sizeof(kManagerClassIDs[0]));

int Silent(int, const char*, va_list)
{
    return 0;
}

// Time stands still at one second, so a run does not depend on the real clock and a failing input
// can be repeated.
double FrozenClock()
{
    return 1.0;
}

GameManager* Make(int classID)
{
    return CreateGameManager(classID);
}

// What start-up and the first frames do with each manager.
void Exercise(GameManager& manager)
{
    // Results are mostly ignored here. The calls are made to show that they return and do not
    // crash on whatever values were read.
    switch (manager.GetClassID())
    {
    case kClassIDTimeManager:
    {
        TimeManager& time = static_cast<TimeManager&>(manager);
        time.ResetTime();
        for (int frame = 0; frame < 3; ++frame)
        {
            time.Update();
            // Runs until the manager says no fixed step is left. Time settings that never let it
            // finish would show up as a hang.
            while (time.StepFixedTime())
            {
            }
        }
        break;
    }
    case kClassIDPlayerSettings:
    {
        PlayerSettings& settings = static_cast<PlayerSettings&>(manager);
        for (int orientation = 0; orientation < 4; ++orientation)
            settings.GetAutorotationAllowed(orientation);
        settings.GetEffectiveColorSpace();
        break;
    }
    case kClassIDInputManager:
    {
        InputManager& input = static_cast<InputManager&>(manager);
        // A key and an axis are set before ProcessInput, so the axis and button queries after it
        // work on processed input. The per-frame state is cleared last.
        input.SetKeyState(275, true);
        input.SetJoystickAxisValue(1, 0, 0.5f);
        input.ProcessInput();
        input.GetAxis("Horizontal");
        input.GetButtonDown("Fire1");
        input.ClearFrameInput();
        break;
    }
    case kClassIDBuildSettings:
    {
        BuildSettings& build = static_cast<BuildSettings&>(manager);
        // Against the unchanged seed this key is not found, as Fill stores only key 5, while the
        // script hash lookup below uses the very key Fill stored.
        build.GetRuntimeClassHash(1);
        build.GetScriptHash(Hash128());
        break;
    }
    case kClassIDQualitySettings:
    {
        QualitySettings& quality = static_cast<QualitySettings&>(manager);
        quality.ApplyCurrentLevel();
        quality.SetLODBias(1.5f);
        quality.GetShadowDistance();
        break;
    }
    case kClassIDLightmapSettings:
    {
        LightmapSettings& lightmaps = static_cast<LightmapSettings&>(manager);
        lightmaps.AssignSceneRanges(1);
        // The seed has two lightmaps, so 0 and 1 are in range there and 0xFFFF is far past the
        // end. Mutated data may hold fewer, which puts the small indices out of range too.
        for (std::uint16_t index : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(0xFFFF)})
            lightmaps.GetLightmapTextureIDs(index);
        lightmaps.GetBakedLightmapDecodeValues();
        lightmaps.GetSceneMapping().FindRendererIndex(2);
        lightmaps.m_LightProbes.GetInstanceID();
        break;
    }
    // Stands for RuntimeInitializeOnLoadManager alone. The casts are unchecked, so a class added
    // to the table needs its own case above.
    default:
        static_cast<RuntimeInitializeOnLoadManager&>(manager).ExecuteInitializeOnLoad(true);
        static_cast<RuntimeInitializeOnLoadManager&>(manager).ExecuteInitializeOnLoad(false);
        break;
    }
}

// A manager with some content in every list, so mutations reach each
// element kind.
void Fill(GameManager& manager)
{
    // The time, input and quality managers have no case, so their seeds hold just what Make gives
    // them.
    switch (manager.GetClassID())
    {
    case kClassIDPlayerSettings:
        static_cast<PlayerSettings&>(manager).companyName = "Quenmoor";
        static_cast<PlayerSettings&>(manager).preloadedAssets.resize(2);
        break;
    case kClassIDBuildSettings:
    {
        BuildSettings& build = static_cast<BuildSettings&>(manager);
        build.scenes = {"Assets/Menu.scene", "Assets/Run.scene"};
        build.runtimeClassHashes[5] = Hash128();
        build.scriptHashes[Hash128()] = Hash128();
        build.m_GraphicsAPIs = {8, 11};
        break;
    }
    case kClassIDRuntimeInitializeOnLoadManager:
    {
        RuntimeInitializeOnLoadManager& run = static_cast<RuntimeInitializeOnLoadManager&>(manager);
        run.m_AssemblyNames = {"Game.dll"};
        run.m_NamespaceNames = {"Game"};
        run.m_ClassInfos.resize(1);
        run.m_ClassInfos[0].m_ClassName = "Boot";
        run.m_ClassMethodInfos.resize(2);
        run.m_ClassMethodInfos[0].m_MethodName = "Early";
        // The values stay below the two method infos sized above, with 0 listed twice so that a
        // repeated entry is in the seed as well.
        run.m_BeforeMethodExecutionOrders = {0, 1, 0};
        run.m_AfterMethodExecutionOrders = {1};
        break;
    }
    case kClassIDLightmapSettings:
    {
        LightmapSettings& lightmaps = static_cast<LightmapSettings&>(manager);
        EnlightenSceneMapping& mapping = lightmaps.GetSceneMapping();
        mapping.m_Renderers.resize_initialized(2);
        mapping.m_Systems.resize_initialized(1);
        // Matches the two renderers made above, so the seed's single system covers them all.
        mapping.m_Systems[0].rendererSize = 2;
        mapping.m_SystemAtlases.resize_initialized(1);
        mapping.m_TerrainChunks.resize_initialized(1);
        lightmaps.m_Lightmaps.resize_initialized(2);
        break;
    }
    default:
        break;
    }
}

// The kind is used twice, in the selector byte and in the form of the data, and the two must
// agree. Manager 6 with kind 1 gives 6 | 8 = 14, which the test splits back into 14 & 7 = 6 and
// (14 >> 3) & 3 = 1.
std::vector<uint8_t> Seed(int managerIndex, int kind)
{
    GameManager* manager = Make(kManagerClassIDs[managerIndex]);
    Fill(*manager);
    std::vector<uint8_t> input = ObjectSeed(*manager, uint8_t(managerIndex | (kind << 3)), kind);
    DestroyOneObject(manager);
    return input;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The console handler, the clock and the data root are set before the object model comes up,
    // so its start-up already runs with them.
    SetConsoleHandler(&Silent);
    SetTimeSinceStartupSource(&FrozenClock);
    // Preferences from a folder that does not exist: nothing to read.
    PlatformSetDataRoot("/nonexistent/orvex-settings-fuzz");
    BringUpObjectModel();
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Seven managers in three kinds make 21 seeds.
    for (int manager = 0; manager < kSettingsManagerCount; ++manager)
        for (int kind : {kStream, kSwappedStream, kConverting})
            OrvexFuzzAddSeed(corpus, Seed(manager, kind));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte to read.
    if (size == 0)
        return 0;
    // The mask gives 0 to 7 and the remainder turns 7 into 0, so every byte picks a valid table
    // entry and the first manager is picked by two values.
    const int managerIndex = (data[0] & 7) % kSettingsManagerCount;
    // Two bits give 0 to 3. The top three bits of the byte are ignored.
    const int kind = (data[0] >> 3) & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    // An input that cannot be split ends here, before a manager exists, so there is nothing to
    // destroy.
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;

    GameManager* manager = Make(kManagerClassIDs[managerIndex]);
    ReadObjectWithKind(*manager, kind, tree, bytes);
    // The check sees the values exactly as they were read, and must come before the wake-up and
    // Exercise, which use them.
    manager->CheckConsistency();
    manager->WakeAfterLoad(kAwakeFromLoader);
    Exercise(*manager);
    // Whatever Exercise changed in the manager goes away with it, and the next input starts from a
    // new one.
    DestroyOneObject(manager);
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 20000;
}
