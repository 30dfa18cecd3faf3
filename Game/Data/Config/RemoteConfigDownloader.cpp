#include "Game/Data/Config/RemoteConfigDownloader.h"

#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/GameDataAndRules.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/WWW.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::RemoteConfigDownloader, "", "RemoteConfigDownloader", "Game")
{
    using Quenmoor::RemoteConfigDownloader;
    ZELKOR_FIELD(busy, Public);
    ZELKOR_FIELD(ready, Public);
    ZELKOR_FIELD(loadedText, Public);
    ZELKOR_FIELD(startedHandler, Public);
    ZELKOR_FIELD(progressHandler, Public);
    ZELKOR_FIELD(completedHandler, Public);
    ZELKOR_FIELD(scriptFetch, Public);
    ZELKOR_METHOD(OnTablesLoaded);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CommandRowRegistry, "", "CommandRowRegistry", "Game")
{
    using Quenmoor::CommandRowRegistry;
    b.Sealed();
    ZELKOR_STATIC_FIELD(instance, Public);
}

namespace Quenmoor
{

CommandRowRegistry* CommandRowRegistry::instance = nullptr;

SeamJournal& RemoteConfigJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{

std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

std::string RowText(System::Array<System::String*>* row)
{
    std::string line;
    if (row)
        for (int32_t i = 0; i < row->get_Length(); ++i)
            line += (i ? "|" : "") + Text(row->Data()[i]);
    return line;
}

} // namespace

void RemoteConfigDownloader::Reset()
{
    RemoteConfigJournal().Record("RemoteConfigDownloader.Reset");
}

void RemoteConfigDownloader::Begin(System::String* assetKey, int32_t mode, bool due, StartedHandler* onStarted,
                                   ProgressHandler* onProgress, CompletedHandler* onCompleted)
{
    RemoteConfigJournal().Record("RemoteConfigDownloader.Begin " + Text(assetKey) + " " + std::to_string(mode) + " " +
                                 (due ? "due" : "notdue"));
    startedHandler = onStarted;
    progressHandler = onProgress;
    completedHandler = onCompleted;
    // In the shipped game the configuration's rows come with the game's data
    // text: the registry on the same object loads it (the saved copy, a
    // download or the shipped copy), and its loaded text is the
    // configuration. Without a registry tests drive the callbacks.
    DataTableRegistry* tables = GetComponent<DataTableRegistry>();
    if (!OrvexEngine::Object::op_Implicit(tables))
        return;
    busy = true;
    ready = false;
    // The script's fetch overlaps the tables' load, so it has mostly landed
    // by the time the script runs.
    scriptFetch = ConfigScriptRunner::BeginFetch();
    tables->StartUpdate(System::String::Empty(), false, false, onStarted, onProgress,
                        DataTableRegistry::LoadedHandler::Bind<&RemoteConfigDownloader::OnTablesLoaded>(this));
}

void RemoteConfigDownloader::OnTablesLoaded()
{
    RemoteConfigJournal().Record("RemoteConfigDownloader.OnTablesLoaded");
    busy = false;
    ready = true;
    if (DataTableRegistry* tables = GetComponent<DataTableRegistry>())
    {
        loadedText = tables->DataText();
        GameDataTables::HandOverLoadedRows(tables);
    }
    // The configuration script comes with the configuration (the
    // advertising networks' weights among it): the one fetched while the
    // tables loaded, the refresh completing once it ran; else its shipped
    // copy.
    if (scriptFetch)
    {
        OrvexEngine::WWW* fetch = scriptFetch;
        scriptFetch = nullptr;
        StartCoroutine(ConfigScriptRunner::RunWhenFetched(fetch, completedHandler));
        return;
    }
    ConfigScriptRunner::RunShippedScript();
    if (completedHandler)
        completedHandler->Invoke();
}

void CommandRowRegistry::ApplyConfigRow(System::Array<System::String*>* row)
{
    RemoteConfigJournal().Record("CommandRowRegistry.ApplyConfigRow " + RowText(row));
}

void CommandRowRegistry::ApplySavedValueA(Dravik::JsonObject* state)
{
    RemoteConfigJournal().Record(std::string("CommandRowRegistry.ApplySavedValueA ") + (state ? "state" : "none"));
}

void CommandRowRegistry::ApplySavedValueB(Dravik::JsonObject* state)
{
    RemoteConfigJournal().Record(std::string("CommandRowRegistry.ApplySavedValueB ") + (state ? "state" : "none"));
}

bool CommandRowRegistry::refreshResult = true;

bool CommandRowRegistry::Refresh()
{
    RemoteConfigJournal().Record("CommandRowRegistry.Refresh");
    return refreshResult;
}

void ResetRemoteConfigNeighbours()
{
    CommandRowRegistry::instance = nullptr;
    CommandRowRegistry::refreshResult = true;
}

} // namespace Quenmoor
