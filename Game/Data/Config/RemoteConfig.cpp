/*
 * Drives the configuration refresh from start-up to its completion events and hands the deferred
 * rows on afterwards. Awake publishes the instance and settles the asset key, and Start queues a
 * forced Refresh for the end of the frame. Refresh asks IsRefreshDue, which reads and may write
 * the stored due time, then adds the downloader if needed and passes it the static Raise methods.
 * Those relay progress to static events, so listeners can subscribe without holding the instance.
 * The two ApplyDeferredRows methods read lists in configData that must have been filled before
 * they are called.
 */
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Config/ServerChallengeIntake.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/DeviceUtilities.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <charconv>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::RemoteConfigData, "", "RemoteConfigData", "Game")
{
    using Quenmoor::RemoteConfigData;
    b.Sealed();
    ZELKOR_FIELD(valueA, Public);
    ZELKOR_FIELD(valueB, Public);
    ZELKOR_FIELD(intList, Public);
    ZELKOR_FIELD(textList, Public);
    ZELKOR_FIELD(runValuePool, Public);
    ZELKOR_FIELD(itemListRows, Public);
    ZELKOR_FIELD(configurationRows, Public);
    ZELKOR_FIELD(setEntryPriceRows, Public);
    ZELKOR_FIELD(valueC, Public);
    ZELKOR_FIELD(valueD, Public);
    ZELKOR_FIELD(records, Public);
    ZELKOR_FIELD(valueE, Public);
    ZELKOR_FIELD(valueF, Public);
    ZELKOR_FIELD(valueG, Public);
    ZELKOR_FIELD(slotResourceName0, Public);
    ZELKOR_FIELD(slotResourceName1, Public);
    ZELKOR_FIELD(slotResourceName2, Public);
    ZELKOR_FIELD(keptCatalogueObjectCount, Public);
    ZELKOR_FIELD(deferredRowsA, Public);
    ZELKOR_FIELD(deferredRowsB, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RemoteConfig, "", "RemoteConfig", "Game")
{
    using Quenmoor::RemoteConfig;
    b.StaticConstructor<&RemoteConfig::Cctor>();
    ZELKOR_FIELD(configRef, Public);
    ZELKOR_FIELD(configData, Public);
    ZELKOR_FIELD(ignoreDailyLimit, Public);
    ZELKOR_FIELD(assetKey, Public);
    ZELKOR_FIELD(tabletAssetKey, Public);
    ZELKOR_FIELD(defaultText, Public);
    ZELKOR_FIELD(downloader, Private);
    ZELKOR_STATIC_FIELD(serverDataTag, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_STATIC_FIELD(RefreshStarted, Private);
    ZELKOR_STATIC_FIELD(RefreshProgress, Private);
    ZELKOR_STATIC_FIELD(RefreshCompleted, Private);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(IsRefreshDue);
    ZELKOR_METHOD(IsBusy);
    ZELKOR_METHOD(HasLoadedText);
    ZELKOR_METHOD(IsReady);
    ZELKOR_METHOD(ApplyDeferredRowsA);
    ZELKOR_METHOD(ApplyDeferredRowsB);
    ZELKOR_METHOD(UnescapeNewlines);
}

namespace Quenmoor
{

using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

System::String* RemoteConfig::serverDataTag = nullptr;
zelkor::EngineRef<RemoteConfig> RemoteConfig::instance;
System::Event<void()> RemoteConfig::RefreshStarted;
System::Event<void(float)> RemoteConfig::RefreshProgress;
System::Event<void()> RemoteConfig::RefreshCompleted;

namespace
{

// Asks the engine whether the object still exists; a plain pointer test would also accept a
// component that has been destroyed.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

} // namespace

// Creates each list up front, so the loops over the deferred rows need no null check and an empty
// configuration simply hands nothing on.
void RemoteConfigData::Ctor()
{
    Object::Ctor();
    valueA = 100;
    intList = List<int32_t>::New();
    textList = List<String*>::New();
    runValuePool = List<int32_t>::New();
    itemListRows = List<List<String*>*>::New();
    configurationRows = List<List<String*>*>::New();
    setEntryPriceRows = List<List<String*>*>::New();
    records = List<System::Object*>::New();
    valueE = 1;
    valueF = 1;
    slotResourceName0 = ZSTR("");
    slotResourceName1 = ZSTR("");
    slotResourceName2 = ZSTR("");
    keptCatalogueObjectCount = 9;
    deferredRowsA = ConfigRows::New();
    deferredRowsB = ConfigRows::New();
}

void RemoteConfig::Ctor()
{
    ZelkorBehaviour::Ctor();
    configData = zelkor::New<RemoteConfigData>();
    assetKey = ZSTR("");
    tabletAssetKey = ZSTR("");
    defaultText = ZSTR("config");
}

// Fills the log tag when the class is initialised; IsRefreshDue carries its own fallback for a tag
// that is still null.
void RemoteConfig::Cctor()
{
    serverDataTag = ZSTR("ServerData");
}

// Drops the instance and the subscribers of all three events, since statics would otherwise carry
// over from one test to the next.
void RemoteConfig::ResetForTests()
{
    instance = nullptr;
    RefreshStarted.Set(nullptr);
    RefreshProgress.Set(nullptr);
    RefreshCompleted.Set(nullptr);
}

void RemoteConfig::Awake()
{
    // A later object's Awake replaces the earlier instance.
    instance = this;
    // Must happen before the first Refresh, which passes assetKey to the downloader.
    if (Dravik::DeviceUtilities::IsPad())
        assetKey = tabletAssetKey;
}

void RemoteConfig::Start()
{
    StartCoroutine(DelayedFirstRefresh(this));
}

System::Collections::IEnumerator* RemoteConfig::DelayedFirstRefresh(RemoteConfig* self)
{
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    // The object can be destroyed during the wait, and the coroutine is static and holds only a
    // pointer, so it checks before touching self.
    if (!Live(self))
        co_return;
    StartupTrace::Record("RemoteConfig.DelayedFirstRefresh");
    // Forced, because on a first launch IsRefreshDue stores a stamp and answers false, which would
    // otherwise leave the session without a download.
    self->Refresh(true);
}

String* RemoteConfig::StampText(DateTime time)
{
    return String::New(std::to_string(time.ToBinary()).c_str());
}

bool RemoteConfig::ParseStamp(String* text, DateTime& time)
{
    if (!text)
        return false;
    const std::string digits = text->ToUtf8();
    int64_t binary = 0;
    const char* end = digits.data() + digits.size();
    // The whole text has to be consumed: "12x" stops at the x, so last differs from end and the
    // stamp is refused. A leading minus is accepted, which matters because the binary form of a
    // local time has its top bit set and prints as a negative number.
    auto [last, error] = std::from_chars(digits.data(), end, binary);
    if (digits.empty() || error != std::errc() || last != end)
        return false;
    // The mask removes the two kind bits and leaves 62 bits of ticks. Those reach about 4.6e18,
    // while the last tick of the year 9999 is about 3.16e18, so the excess is refused before
    // FromBinary sees it.
    if ((static_cast<uint64_t>(binary) & 0x3FFFFFFFFFFFFFFFull) > static_cast<uint64_t>(DateTime::kMaxTicks))
        return false;
    time = DateTime::FromBinary(binary);
    return true;
}

// Moves the due time to 24 hours from now: stored at 10:00, the next refresh falls due at 10:00
// the following day.
void RemoteConfig::StoreNextRefresh()
{
    OrvexEngine::PlayerPrefs::SetString(NextRefreshKey(), StampText(DateTime::get_Now().AddHours(kRefreshHours)));
    OrvexEngine::PlayerPrefs::Save();
    GameRegistry::MarkSessionDirty();
}

// Not a pure query: a missing or unreadable stamp is replaced here. The order decides the answer,
// with the switched-off limit first, then a changed version, then the stamp.
bool RemoteConfig::IsRefreshDue()
{
    if (ignoreDailyLimit)
        return true;
    GameDataManager* manager = GameDataManager::GetInstance();
    // While a download is running, a changed version does not count as due and the stamp decides.
    if (manager && manager->configVersionChanged && (!Live(downloader.Get()) || !downloader->IsBusy()))
        return true;
    if (OrvexEngine::PlayerPrefs::HasKey(NextRefreshKey()))
    {
        DateTime next;
        if (ParseStamp(OrvexEngine::PlayerPrefs::GetString(NextRefreshKey(), ZSTR("")), next))
            return DateTime::get_Now() >= next;
        // A stamp nobody can read would stop every refresh (and the start-up
        // waiting on it): due now, and a readable one for next time.
        Dravik::DravikLog::LogWarning(serverDataTag ? serverDataTag : ZSTR("ServerData"),
                                      ZSTR("Unreadable {0}; refreshing now"), NextRefreshKey());
        StoreNextRefresh();
        return true;
    }
    // With no stamp yet, the 24 hours start now and the answer is false, so only a forced refresh
    // goes through.
    StoreNextRefresh();
    return false;
}

void RemoteConfig::Refresh(bool force)
{
    // Evaluated even when forced, because it may store the stamp and because Begin is told whether
    // the refresh was due.
    const bool due = IsRefreshDue();
    if (!due && !force)
        return;
    // Added once and reused by later refreshes; added again only if the component was destroyed.
    if (!Live(downloader.Get()))
        downloader = get_gameObject()->AddComponent<RemoteConfigDownloader>();
    downloader->Reset();
    StartupTrace::Record("RemoteConfig.Refresh");
    downloader->Begin(assetKey, 0, due, StartedHandler::Bind(&RemoteConfig::RaiseStarted),
                      ProgressHandler::Bind(&RemoteConfig::RaiseProgressChanged),
                      CompletedHandler::Bind(&RemoteConfig::RaiseCompleted));
}

bool RemoteConfig::IsBusy()
{
    return Live(downloader.Get()) && downloader->IsBusy();
}

// An empty text counts as not loaded, the same as null or no downloader.
bool RemoteConfig::HasLoadedText()
{
    if (!Live(downloader.Get()))
        return false;
    String* text = downloader->LoadedText();
    return text && text->get_Length() > 0;
}

bool RemoteConfig::IsReady()
{
    return Live(downloader.Get()) && downloader->IsReady();
}

// Null handlers are skipped, so a caller may listen to just some of the events; Unsubscribe takes
// the same arguments to undo it.
void RemoteConfig::Subscribe(StartedHandler* onStarted, ProgressHandler* onProgress, CompletedHandler* onCompleted)
{
    if (onStarted)
        RefreshStarted += onStarted;
    if (onProgress)
        RefreshProgress += onProgress;
    if (onCompleted)
        RefreshCompleted += onCompleted;
}

void RemoteConfig::Unsubscribe(StartedHandler* onStarted, ProgressHandler* onProgress, CompletedHandler* onCompleted)
{
    if (onStarted)
        RefreshStarted -= onStarted;
    if (onProgress)
        RefreshProgress -= onProgress;
    if (onCompleted)
        RefreshCompleted -= onCompleted;
}

void RemoteConfig::RaiseStarted()
{
    RefreshStarted.Raise();
}

void RemoteConfig::RaiseProgressChanged(float progress)
{
    RefreshProgress.Raise(progress);
}

void RemoteConfig::RaiseCompleted()
{
    StartupTrace::Record("RemoteConfig.RefreshCompleted");
    RefreshCompleted.Raise();
}

namespace
{

// Only whole rows reach a registry: the download may hold anything.
bool IsWholeRow(ConfigRow* row)
{
    // With three fields required, a null row or one of two or four fields is dropped.
    return row && row->get_Length() == RemoteConfig::kDeferredRowFields;
}

} // namespace

// Does nothing until a registry exists. The rows stay in the list afterwards, so a second call
// hands them over again.
void RemoteConfig::ApplyDeferredRowsA()
{
    CommandRowRegistry* registry = CommandRowRegistry::instance;
    if (!registry)
        return;
    for (ConfigRow* row : *configData->deferredRowsA)
        if (IsWholeRow(row))
            registry->ApplyConfigRow(row);
}

void RemoteConfig::ApplyDeferredRowsB()
{
    // The event downloader the registry holds; it refuses a row that is not
    // whole itself.
    const zelkor::EngineRef<EventDownloader>& downloader = GameRegistry::eventDownloaderComponent;
    // This local hides the member of the same name, which is the configuration's own downloader.
    if (!downloader)
        return;
    for (ConfigRow* row : *configData->deferredRowsB)
        downloader->OnConfigurationRow(row);
}

void RemoteConfig::ReceiveServerChallenges(String* json)
{
    ServerChallengeIntake::Receive(json);
}

// Works on UTF-8 bytes, where no part of a multi-byte character can equal a backslash. The four
// characters a, backslash, n, b become three, with a line feed in the middle. Null stays null.
String* RemoteConfig::UnescapeNewlines(String* text)
{
    if (!text)
        return nullptr;
    std::string value = text->ToUtf8();
    std::string result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
    {
        // The bound keeps a backslash at the very end from reading past the text; it is copied as
        // it is. Two backslashes before an n give one backslash and a line feed, as the pair
        // itself is not treated as an escape.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n')
        {
            result += '\n';
            // Skips the n, which the line feed already replaced.
            ++i;
        }
        else
            result += value[i];
    }
    return String::New(result.c_str());
}

} // namespace Quenmoor
