/*
 * Obtains the configuration script and runs it line by line against the registered commands.
 * RunFetched picks the text: the download, else the copy kept from an earlier download, else the
 * script shipped with the game. RunScript then clears the previous run's overrides, passes each
 * line through RunLine, rebuilds what depends on the configuration, shows the first error code and
 * marks the session dirty if a line succeeded. Lines are independent, so a skipped or failed one
 * does not stop those after it. The singleton holds the command table and the list of unknown
 * keywords.
 */
#include "Game/Data/Config/ConfigScriptRunner.h"

#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Commands/ConfigCommands.h"
#include "Game/Data/Commands/ConfigScriptCommand.h"
#include "Game/Data/Commands/PlayerGiftCommand.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Conditions/RowCondition.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/DoubleParse.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/WWW.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigScriptRunner, "", "ConfigScriptRunner", "Game")
{
    using Quenmoor::ConfigScriptRunner;
    b.Sealed();
    ZELKOR_FIELD(commands, Public);
    ZELKOR_FIELD(keywordMap, Public);
    ZELKOR_FIELD(immediateFlag, Public);
    ZELKOR_FIELD(scheduledFlag, Public);
    ZELKOR_FIELD(lastShownCode, Public);
    ZELKOR_FIELD(unknownKeywords, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::ScheduleCondition;
using OrvexEngine::PlayerPrefs;
using System::String;

ConfigScriptRunner* ConfigScriptRunner::instance = nullptr;

void ConfigScriptRunner::Ctor()
{
    Object::Ctor();
    commands = System::Collections::Generic::List<ConfigScriptCommand*>::New();
    unknownKeywords = System::Collections::Generic::List<String*>::New();
    keywordMap = System::Collections::Generic::Dictionary<String*, ConfigScriptCommand*>::New();
    // Comes last because registration clears and fills the collections created above.
    RegisterCommands();
}

ConfigScriptRunner* ConfigScriptRunner::GetInstance()
{
    // Created on first use without a lock, so callers have to share one thread.
    if (!instance)
        instance = zelkor::New<ConfigScriptRunner>();
    return instance;
}

void ConfigScriptRunner::RegisterCommands()
{
    // Both collections are emptied first, so a second call rebuilds the table instead of reporting
    // every keyword as taken.
    commands->Clear();
    keywordMap->Clear();
    // The order decides conflicts: the first command to register a keyword keeps it.
    Register(zelkor::New<AdsConfigCommand>());
    Register(zelkor::New<PrefabSetCommand>());
    Register(zelkor::New<ChallengeConfigCommand>());
    Register(zelkor::New<GameDataCommand>());
    Register(zelkor::New<ContentPackCommand>());
    Register(zelkor::New<ConfigRowCommand>());
    Register(zelkor::New<MessageCommand>());
    Register(zelkor::New<PlayerGiftCommand>());
    Register(zelkor::New<RewardConfigCommand>());
    Register(zelkor::New<EventConfigCommand>());
    Register(zelkor::New<InboxItemCommand>());
    Register(zelkor::New<ConfigRowCommandB>());
    Register(zelkor::New<ContentCatalogCommand>());
    Register(zelkor::New<SupportCommand>());
    Register(zelkor::New<AnalyticsConfigCommand>());
}

void ConfigScriptRunner::Register(ConfigScriptCommand* command)
{
    commands->Add(command);
    OnCommandRegistered(command);
    for (String* keyword : *command->GetKeywords())
    {
        if (String::IsNullOrEmpty(keyword))
            continue;
        ConfigScriptCommand* present = nullptr;
        // A taken keyword is logged and skipped on its own; the command's other keywords still
        // register.
        if (keywordMap->TryGetValue(keyword, present))
        {
            DravikLog::LogError(ConfigScriptCommand::LogTag(), ZSTR("Keyword {0} of {1} is taken by {2}"), keyword,
                                String::New(command->GetClass()->m_Name), String::New(present->GetClass()->m_Name));
            continue;
        }
        keywordMap->Add(keyword, command);
    }
}

ConfigScriptCommand* ConfigScriptRunner::FindCommand(String* keyword)
{
    ConfigScriptCommand* command = nullptr;
    // The match is exact, including letter case, and an unknown keyword leaves the result null.
    keywordMap->TryGetValue(keyword, command);
    return command;
}

namespace
{
// The line's conditions on field 1. After "#", a compound requirement: the
// line is skipped only when it reads, names a condition and is not met, so
// an unreadable one runs the line. Otherwise after ":", a data version: the
// line is skipped when the data version exists and the line's is above it
// (by the version comparison, an unreadable version is above any).
bool LineConditionsMet(String* field)
{
    // '#' is tested before ':' because the JSON after it contains colons, which must not be read
    // as the start of a version.
    int32_t hash = field->IndexOf(u'#');
    if (hash >= 0)
    {
        try
        {
            Dravik::RowCondition* condition = Dravik::RowCondition::FromJson(field->Substring(hash + 1));
            if (!condition || !condition->IsValid())
                return true;
            const auto now =
                static_cast<int64_t>(Dravik::JsonDict::ToUnixSeconds(System::DateTime::get_Now()));
            // The evaluation sits inside the try as well, so an exception thrown by the condition
            // itself also lets the line run.
            return condition->Evaluate(GameDataManager::GetDataContext(), GameDataManager::GetSharedResource(), now,
                                       nullptr);
        }
        catch (const zelkor::Thrown<System::Exception>&)
        {
            return true;
        }
    }
    int32_t colon = field->IndexOf(u':');
    if (colon >= 0)
    {
        Dravik::VersionNumber* dataVersion = GameDataManager::GetDataContext();
        if (!dataVersion)
            return true;
        auto* lineVersion = zelkor::New<Dravik::VersionNumber>();
        lineVersion->Parse(field->Substring(colon + 1));
        // Equal versions pass: with data version 1.4, a line marked 1.4 runs and one marked 1.5 is
        // skipped.
        return !lineVersion->IsGreaterThan(dataVersion);
    }
    return true;
}
} // namespace

// Returns 1 when the command succeeded, 0 when it failed and -1 when the line was passed over:
// blank, a comment, too short, excluded by its condition or with an unknown keyword. Only a 0 can
// set failedCode, and only a 1 sets changed.
int32_t ConfigScriptRunner::RunLine(String* line, bool& changed, int32_t& failedCode)
{
    if (!line)
        return -1;
    // RunScript splits on '\n' alone, so a file with Windows line ends leaves '\r' on each line.
    // Left there, it would stick to the last field and make blank lines look filled.
    line = line->TrimEnd(u"\r");
    if (line->get_Length() == 0 || line->StartsWith(ZSTR("//")))
        return -1;
    Fields* fields = line->Split(u';');
    if (fields->get_Length() < 2)
        return -1;
    // Tested before the keyword lookup, so a line excluded by its condition does not add to the
    // unknown keywords.
    if (!LineConditionsMet((*fields)[1]))
        return -1;
    String* keyword = ConfigScriptCommand::CutKeyword((*fields)[1]);
    ConfigScriptCommand* command = FindCommand(keyword);
    if (!command)
    {
        // An unknown keyword is noted once and is no error, so a script may hold lines this build
        // has no command for.
        if (keyword && !unknownKeywords->Contains(keyword))
            unknownKeywords->Add(keyword);
        return -1;
    }
    int32_t id = -1;
    // A line without a readable id still runs, with -1.
    if (!System::Int32::TryParse((*fields)[0], id))
        id = -1;
    bool result = false;
    try
    {
        result = ConfigScriptCommand::Run(command, id, fields);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        // A failure inside one command fails its line only.
        ConfigScriptCommand::LogLineError("Command failed", fields);
        result = false;
    }
    if (result)
    {
        changed = true;
        if (SaveData* save = GameDataManager::GetSaveData(); save && id > save->lastOfferSequence)
            save->lastOfferSequence = id;
        return 1;
    }
    // The first code other than 0 is kept for the popup; codes of later failures are dropped.
    if (failedCode == 0)
        failedCode = command->GetErrorCode();
    return 0;
}

int32_t ConfigScriptRunner::RunScript(String* text)
{
    // The order matters: old overrides go before the lines run, and the rebuild follows the last
    // line so that it sees all their changes. Both steps also happen for a null text, which
    // applies no lines.
    RefreshBeforeRun();
    bool changed = false;
    int32_t failedCode = 0;
    if (text)
        for (String* line : *text->Split(u'\n'))
            RunLine(line, changed, failedCode);
    FinishRun();
    // Overwritten on each run, so a run without an error code sets it back to 0.
    lastShownCode = failedCode;
    if (failedCode != 0)
        ErrorPopup::ShowForCode(failedCode);
    MarkDirtyIfChanged(changed);
    return failedCode;
}

int32_t ConfigScriptRunner::RunShippedScript()
{
    auto* script = OrvexEngine::Resources::Load<OrvexEngine::TextAsset>(ShippedScriptName());
    // -1 reports that no script was there to run, as distinct from 0, a run without an error code.
    if (!OrvexEngine::Object::op_Implicit(script))
        return -1;
    return GetInstance()->RunScript(script->get_text());
}

String* ConfigScriptRunner::ScriptUrl()
{
    String* server = GameDataManager::ContentServerUrl();
    String* path = PlayerPrefs::GetString(ScriptPathKey(), String::Empty());
    if (String::IsNullOrEmpty(server) || String::IsNullOrEmpty(path))
        return String::Empty();
    // The slashes at the joint are trimmed from both parts and one is put back, so either setting
    // may be written with or without it.
    return String::Concat(server->TrimEnd(u"/"), ZSTR("/"), path->TrimStart(u"/"));
}

OrvexEngine::WWW* ConfigScriptRunner::BeginFetch()
{
    String* url = ScriptUrl();
    // Null when the server or the path is not set. RunWhenFetched accepts that and goes on to the
    // fallbacks.
    return url->get_Length() > 0 ? zelkor::New<OrvexEngine::WWW>(url) : nullptr;
}

System::Collections::IEnumerator* ConfigScriptRunner::RunWhenFetched(OrvexEngine::WWW* request,
                                                                     CompletedHandler* onDone)
{
    // Yields once per check until the request is done; a null request skips the wait and is
    // treated as an error.
    while (request && !request->get_isDone())
        co_yield nullptr;
    String* error = request ? request->get_error() : ZSTR("no request");
    // Error and text are taken before Dispose, since the request must not be read after it.
    String* text = String::IsNullOrEmpty(error) ? request->GetText() : nullptr;
    if (request)
        request->Dispose();
    // The script has run completely by the time onDone is invoked, whichever source it came from.
    RunFetched(text, error);
    if (onDone)
        onDone->Invoke();
}

int32_t ConfigScriptRunner::RunFetched(String* text, String* error)
{
    using Dravik::FileResult;
    using Dravik::FileUtil;
    if (String::IsNullOrEmpty(error) && text)
    {
        // A copy that cannot be kept still runs: only the next failed fetch
        // misses it.
        if (FileUtil::WriteFile(ScriptFilePath(), text) != FileResult::Ok)
            DravikLog::LogError(ConfigScriptCommand::LogTag(), ZSTR("The configuration script was not kept at {0}"),
                                ScriptFilePath());
        return GetInstance()->RunScript(text);
    }
    DravikLog::LogWarning(ConfigScriptCommand::LogTag(), ZSTR("The configuration script did not download: {0}"),
                          error ? error : String::Empty());
    String* kept = nullptr;
    // The kept copy is used only if it exists, reads without error and gives a text; otherwise the
    // shipped script runs, and its -1 can be the result.
    if (FileUtil::FileExists(ScriptFilePath()) && FileUtil::ReadFile(ScriptFilePath(), kept) == FileResult::Ok && kept)
        return GetInstance()->RunScript(kept);
    return RunShippedScript();
}

bool ConfigScriptRunner::IsDataManagerAlive()
{
    return GameDataManager::GetInstance() != nullptr;
}

void ConfigScriptRunner::RefreshBeforeRun()
{
    // Overrides from an earlier run are dropped, so a line since removed from the script does not
    // keep its effect.
    SetPlacementTable::ClearOverrides();
    if (SupportTools* tools = SupportTools::instance)
        tools->codes->Clear();
}

void ConfigScriptRunner::FinishRun()
{
    // A neighbour the scene does not have is left out of the refresh, so
    // the next-check date is still written.
    if (StoreController* store = GameRegistry::storeComponent.Get())
    {
        store->RebuildStoreOrder();
        store->RebuildOfferOrder();
    }
    if (ContentCatalog* catalog = GameRegistry::contentCatalog)
        catalog->ApplyDisplayOrder();
    GameDataManager* manager = GameDataManager::GetInstance();
    if (manager)
    {
        ConfigRunNeighbours::RefreshStoreData();
        manager->RefreshResourceSlots();
    }
    ConfigJournal().Record("SetPlacementTable.ReloadWithOverrides");
    // Reloaded before the prefab sets are rebuilt below, so that rebuild works with this run's
    // placement table.
    SetPlacementTable::ReloadWithOverrides();
    // The downloaded sets become entries and take their price rows; the
    // rebuild ends with the selection's refresh.
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->RebuildAndApplyPrices();
    if (manager)
    {
        ConfigRunNeighbours::RebuildCatalogueObjects();
        // The region check is left out while the manager is saving; the catalogue rebuild is not.
        if (!manager->IsSaving())
            ConfigRunNeighbours::RecheckRegions();
    }

    System::DateTime now = System::DateTime::get_Now();
    // The immediate flag wins over the scheduled one and stores the present moment as the next
    // check. With neither set, the stored date stays as it was. The date is kept as the decimal
    // text of ToBinary, so a reader must convert it back the same way.
    if (immediateFlag)
        PlayerPrefs::SetString(NextCheckKey(), System::Int64::ToString(now.ToBinary()));
    else if (scheduledFlag)
    {
        double hours = 24.0;
        // An absent preference reads empty.
        String* interval = PlayerPrefs::GetStringOrEmpty(RefreshIntervalKey());
        double read = 0.0;
        // Parsed into a separate variable so that an empty or unreadable preference leaves the 24
        // hours standing: "6" at noon gives 18:00, "abc" gives noon the next day.
        if (!String::IsNullOrEmpty(interval) && System::Double::TryParse(interval, read))
            hours = read;
        PlayerPrefs::SetString(NextCheckKey(), System::Int64::ToString(now.AddHours(hours).ToBinary()));
    }
}

void ConfigScriptRunner::MarkDirtyIfChanged(bool changed)
{
    // One successful line is enough, even one that changed nothing, such as a gift addressed to
    // another player.
    if (!changed)
        return;
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

// RunFetched writes and reads the kept script through this one path, so a changed name would leave
// an earlier copy unfound.
String* ConfigScriptRunner::ScriptFilePath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), ZSTR("config_script.txt"));
}

// A separate name in the same folder, so writing this file does not replace the kept script.
String* ConfigScriptRunner::ResponseFilePath()
{
    return System::IO::Path::Combine(DeviceSettings::GetPersistentDataPath(), ZSTR("config_response.txt"));
}

} // namespace Quenmoor
