// Writing the save file of four profiles with 200 owned items each (the
// document built and wrapped, written to the temporary file, copied over
// the save file, the mark stored and the temporary file removed) beside one
// plain write of the same text. Target: within 3x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;

// The text and the path are prepared here so that the plain write has nothing to build inside its
// loop.
struct FileRig
{
    zelkor::Handle<GameDataManager> manager;
    zelkor::Handle<System::String> text;
    zelkor::Handle<System::String> plainPath;
};

FileRig& EnsureFileRig()
{
    static FileRig* s_Rig = []
    {
        gamebench::StartScriptRuntime();
        Quenmoor::SeamJournal::SetRecording(false);
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvex-savebench-XXXXXX";
        const char* folder = ::mkdtemp(pattern);
        // When no folder could be made, /tmp itself is used. The path has to be set before the
        // plain file's path is combined from it further down.
        Quenmoor::DeviceSettings::persistentDataPath = System::String::New(folder ? folder : "/tmp");
        auto* rig = new FileRig();
        auto* manager = zelkor::New<GameDataManager>();
        manager->sharedResource = zelkor::New<System::Object>();
        for (int32_t p = 1; p <= 4; ++p)
        {
            auto* profile = zelkor::New<PlayerProfile>(p);
            // Every profile owns items 0 to 199 with counts from 1 to 3, and the same numbers
            // serve as its completed mission ids.
            for (int32_t i = 0; i < 200; ++i)
            {
                auto* record = zelkor::New<Quenmoor::OwnedItem>();
                record->itemId = i;
                record->count = 1 + i % 3;
                profile->ownedItems->Add(record);
                profile->completedMissionIds->Add(i);
            }
            manager->saveData->profiles->Add(profile);
        }
        rig->manager = zelkor::Handle<GameDataManager>(manager);
        // This is a snapshot taken after all profiles are added. A profile added later would
        // enlarge what WriteSaveFile writes but not this text, and the comparison would no longer
        // be between equal contents.
        rig->text = zelkor::Handle<System::String>(manager->BuildSaveJson());
        rig->plainPath = zelkor::Handle<System::String>(
            System::IO::Path::Combine(Quenmoor::DeviceSettings::persistentDataPath, ZSTR("plain.json")));
        return rig;
    }();
    // Other rigs assign the same static, so each call makes this rig's manager the current one
    // again.
    GameDataManager::instance = s_Rig->manager.Get();
    return *s_Rig;
}

void SaveFile_WriteSaveFileOfFourProfiles(benchmark::State& state)
{
    GameDataManager* manager = EnsureFileRig().manager.Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->WriteSaveFile());
}
BENCHMARK(SaveFile_WriteSaveFileOfFourProfiles)->Unit(benchmark::kMillisecond);

void SaveFile_OnePlainWriteOfTheSameText(benchmark::State& state)
{
    FileRig& rig = EnsureFileRig();
    // The plain file sits directly in the folder set as the persistent data path, and every pass
    // writes to that one path.
    for (auto _ : state)
        benchmark::DoNotOptimize(Dravik::FileUtil::WriteFile(rig.plainPath.Get(), rig.text.Get()));
}
BENCHMARK(SaveFile_OnePlainWriteOfTheSameText)->Unit(benchmark::kMillisecond);

} // namespace
