#include "Game/Seams/ContentAndSound.h"

#include "Game/Data/DataTableRegistry.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/RegionContentDescriptor.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameSoundManager, "", "GameSoundManager", "Game")
{
    using Quenmoor::GameSoundManager;
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(SubscribeToPause);
    ZELKOR_METHOD(UnsubscribeFromPause);
    ZELKOR_METHOD(PlaySound);
    ZELKOR_METHOD(PlayVoice);
    ZELKOR_METHOD(StopRunSounds);
    ZELKOR_METHOD(FadeLoopingSound);
    ZELKOR_METHOD(OnRunPaused);
    ZELKOR_METHOD(OnRunResumed);
    ZELKOR_FIELD(musicVolume, Public);
    ZELKOR_FIELD(effectsVolume, Public);
    ZELKOR_METHOD(SetMusicVolume);
    ZELKOR_METHOD(SetEffectsVolume);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ErrorPopup, "", "ErrorPopup", "Game")
{
    using Quenmoor::ErrorPopup;
    b.Sealed();
    ZELKOR_METHOD(ReportCode);
    ZELKOR_METHOD(ShowForCode);
    ZELKOR_METHOD(LoadMessageTable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackCatalog, "", "ContentPackCatalog", "Game")
{
    using Quenmoor::ContentPackCatalog;
    b.Sealed();
    ZELKOR_FIELD(lastDoneHandler, Public);
    ZELKOR_FIELD(runParts, Public);
    ZELKOR_STATIC_FIELD(dataList, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_FIELD(packCount, Public);
    ZELKOR_FIELD(packCapacity, Public);
    ZELKOR_FIELD(secondPackState, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentCatalogEntry, "", "ContentCatalogEntry", "Game")
{
    using Quenmoor::ContentCatalogEntry;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(available, Public);
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(regionName, Public);
    ZELKOR_FIELD(done, Public);
    ZELKOR_FIELD(forced, Public);
    ZELKOR_FIELD(unusable, Public);
    ZELKOR_FIELD(descriptor, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentCatalog, "", "ContentCatalog", "Game")
{
    using Quenmoor::ContentCatalog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(entries, Public);
    ZELKOR_STATIC_FIELD(pendingCondition, Public);
    ZELKOR_STATIC_FIELD(started, Private);
    ZELKOR_STATIC_FIELD(progress, Private);
    ZELKOR_STATIC_FIELD(finished, Private);
    ZELKOR_STATIC_FIELD(defaultEntryName, Public);
    ZELKOR_STATIC_FIELD(selectedEntry, Public);
    ZELKOR_METHOD(FindEntryByName);
}

namespace Quenmoor
{

System::Collections::Generic::List<ContentCatalogEntry*>* ContentCatalog::entries = nullptr;
bool ContentCatalog::pendingCondition = false;
System::String* ContentCatalog::defaultEntryName = nullptr;
ContentCatalogEntry* ContentCatalog::selectedEntry = nullptr;
System::Collections::Generic::List<System::Object*>* ContentPackCatalog::dataList = nullptr;
ContentPackCatalog* ContentPackCatalog::instance = nullptr;
System::Event<void()> ContentCatalog::started;
System::Event<void(float)> ContentCatalog::progress;
System::Event<void()> ContentCatalog::finished;

zelkor::EngineRef<GameSoundManager> GameSoundManager::instance;

SeamJournal& SoundJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameSoundManager::Awake()
{
    if (!OrvexEngine::Object::op_Implicit(instance.Get()))
        instance = this;
}

void GameSoundManager::SubscribeToPause(QMGameRunner* controller)
{
    SoundJournal().Record("GameSoundManager.SubscribeToPause");
    zelkor::NotNull(controller)
        ->AddPauseListeners(QMGameRunner::PausedHandler::Bind<&GameSoundManager::OnRunPaused>(this),
                            QMGameRunner::ResumedHandler::Bind<&GameSoundManager::OnRunResumed>(this));
}

void GameSoundManager::UnsubscribeFromPause(QMGameRunner* controller)
{
    SoundJournal().Record("GameSoundManager.UnsubscribeFromPause");
    zelkor::NotNull(controller)
        ->RemovePauseListeners(QMGameRunner::PausedHandler::Bind<&GameSoundManager::OnRunPaused>(this),
                               QMGameRunner::ResumedHandler::Bind<&GameSoundManager::OnRunResumed>(this));
}

void GameSoundManager::PlaySound(int32_t soundId, float volume, float pitch, OrvexEngine::AudioSource*)
{
    SoundJournal().Record("GameSoundManager.PlaySound " + std::to_string(soundId) + " " + JournalNumber(volume) + " " +
                          JournalNumber(pitch));
}

void GameSoundManager::PlayVoice(int32_t soundId, bool secondVoiceSet, float volume, float pitch)
{
    SoundJournal().Record("GameSoundManager.PlayVoice " + std::to_string(secondVoiceSet ? soundId + 6 : soundId) + " " +
                          JournalNumber(volume) + " " + JournalNumber(pitch));
}

void GameSoundManager::StopRunSounds()
{
    SoundJournal().Record("GameSoundManager.StopRunSounds");
}

void GameSoundManager::FadeLoopingSound(OrvexEngine::GameObject*, bool fadeIn, float, float, float)
{
    SoundJournal().Record(std::string("GameSoundManager.FadeLoopingSound ") + (fadeIn ? "in" : "out"));
}

void GameSoundManager::OnRunStart()
{
    SoundJournal().Record("GameSoundManager.OnRunStart");
}
void GameSoundManager::PauseRunSounds()
{
    SoundJournal().Record("GameSoundManager.PauseRunSounds");
}
void GameSoundManager::ResumeRunSounds()
{
    SoundJournal().Record("GameSoundManager.ResumeRunSounds");
}
void GameSoundManager::StopMusic()
{
    SoundJournal().Record("GameSoundManager.StopMusic");
}
void GameSoundManager::PlayCountdownTick()
{
    SoundJournal().Record("GameSoundManager.PlayCountdownTick");
}
void GameSoundManager::ResetRunState()
{
    SoundJournal().Record("GameSoundManager.ResetRunState");
}
void GameSoundManager::StartMenuMusic()
{
    SoundJournal().Record("GameSoundManager.StartMenuMusic");
}

void ContentPackCatalog::DrawRunPack()
{
    SoundJournal().Record("ContentPackCatalog.DrawRunPack");
}

System::Collections::Generic::List<System::String*>* ContentPackCatalog::GetRunParts(int32_t regionIndex)
{
    SoundJournal().Record("ContentPackCatalog.GetRunParts " + std::to_string(regionIndex));
    return runParts ? runParts : System::Collections::Generic::List<System::String*>::New();
}

void GameSoundManager::OnRunPaused()
{
    SoundJournal().Record("GameSoundManager.OnRunPaused");
}

void GameSoundManager::OnRunResumed()
{
    SoundJournal().Record("GameSoundManager.OnRunResumed");
}

// Headless, the popups are their log lines (tag "UI", beside the UI manager's).
void ErrorPopup::ReportCode(int32_t code)
{
    SoundJournal().Record("ErrorPopup.ReportCode " + std::to_string(code));
    Dravik::DravikLog::LogInfo(ZSTR("UI"), ZSTR("ErrorPopup.ReportCode {0}"), zelkor::Box(code));
}

void ErrorPopup::ShowForCode(int32_t code)
{
    SoundJournal().Record("ErrorPopup.ShowForCode " + std::to_string(code));
    Dravik::DravikLog::LogInfo(ZSTR("UI"), ZSTR("ErrorPopup.ShowForCode {0}"), zelkor::Box(code));
}

void ErrorPopup::LoadMessageTable()
{
    SoundJournal().Record("ErrorPopup.LoadMessageTable");
}

void GameSoundManager::SetMusicVolume(float volume)
{
    SoundJournal().Record("GameSoundManager.SetMusicVolume " + std::to_string(volume));
    musicVolume = volume;
}

void GameSoundManager::SetEffectsVolume(float volume)
{
    SoundJournal().Record("GameSoundManager.SetEffectsVolume " + std::to_string(volume));
    effectsVolume = volume;
}

void ContentPackCatalog::LoadDataTables()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataTables");
}

void ContentPackCatalog::LoadDataList()
{
    SoundJournal().Record("ContentPackCatalog.LoadDataList");
    dataList = System::Collections::Generic::List<System::Object*>::New();
    dataList->Add(zelkor::New<System::Object>());
}

void ContentPackCatalog::BeginRefresh()
{
    SoundJournal().Record("ContentPackCatalog.BeginRefresh");
}

void ContentPackCatalog::InitializeSequencer()
{
    SoundJournal().Record("ContentPackCatalog.InitializeSequencer");
}

void ContentPackCatalog::StartFirstDownload(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.StartFirstDownload");
    lastDoneHandler = onDone;
}

void ContentPackCatalog::FollowUp()
{
    SoundJournal().Record("ContentPackCatalog.FollowUp");
}

void ContentPackCatalog::RequestNextPack(DoneHandler* onDone)
{
    SoundJournal().Record("ContentPackCatalog.RequestNextPack");
    lastDoneHandler = onDone;
}

void ContentPackCatalog::ResetForTests()
{
    dataList = nullptr;
    instance = nullptr;
}

void ContentCatalog::SelectItem(ContentCatalogEntry* entry)
{
    SoundJournal().Record("ContentCatalog.SelectItem " +
                          (entry && entry->name ? entry->name->ToUtf8() : std::string()));
    selectedEntry = entry;
}

ContentCatalogEntry* ContentCatalog::FindEntryByName(System::String* name)
{
    if (entries && name)
        for (ContentCatalogEntry* entry : *entries)
            if (System::String::Equals(entry->name, name))
                return entry;
    Dravik::DravikLog::LogError(ZSTR("Content"), ZSTR("No catalogue entry is named {0}"), name);
    return nullptr;
}

bool ContentCatalog::Contains(System::String* name)
{
    if (entries && name)
        for (ContentCatalogEntry* entry : *entries)
            if (entry && System::String::Equals(entry->name, name))
                return true;
    return false;
}

void ContentCatalog::AddContentListeners(StartedHandler* onStarted, ProgressHandler* onProgress,
                                         FinishedHandler* onFinished)
{
    SoundJournal().Record("ContentCatalog.AddContentListeners");
    started += onStarted;
    progress += onProgress;
    finished += onFinished;
}

void ContentCatalog::RemoveContentListeners(StartedHandler* onStarted, ProgressHandler* onProgress,
                                            FinishedHandler* onFinished)
{
    SoundJournal().Record("ContentCatalog.RemoveContentListeners");
    started -= onStarted;
    progress -= onProgress;
    finished -= onFinished;
}

int32_t ContentCatalog::ReadEntries(DataTableRegistry* registry)
{
    auto* read = System::Collections::Generic::List<ContentCatalogEntry*>::New();
    if (registry && registry->tables)
        for (DataTable* table : *registry->tables)
        {
            auto* recording = zelkor::As<RecordingTable>(table);
            if (!recording || !System::String::Equals(recording->name, ZSTR("CatalogueEntries")))
                continue;
            for (System::Array<System::String*>* fields : *recording->rows)
            {
                System::String* text = fields && fields->Length() > 2 ? (*fields)[2] : nullptr;
                auto* descriptor = zelkor::New<RegionContentDescriptor>();
                if (!descriptor->LoadJson(text))
                {
                    Dravik::DravikLog::LogError(ZSTR("Content"), ZSTR("A catalogue row holds no region; skipped"));
                    continue;
                }
                auto* entry = zelkor::New<ContentCatalogEntry>();
                entry->name = descriptor->Name;
                entry->regionName = descriptor->Name;
                entry->available = true;
                entry->descriptor = descriptor;
                read->Add(entry);
            }
        }
    entries = read;
    if (!defaultEntryName)
        defaultEntryName = GameTextKeys::GetDefaultKey();
    SoundJournal().Record("ContentCatalog.ReadEntries " + std::to_string(read->get_Count()));
    return read->get_Count();
}

void ContentCatalog::ResetForTests()
{
    entries = nullptr;
    pendingCondition = false;
    defaultEntryName = nullptr;
    selectedEntry = nullptr;
    started.Set(nullptr);
    progress.Set(nullptr);
    finished.Set(nullptr);
}

} // namespace Quenmoor
