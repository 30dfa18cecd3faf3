/*
 * Keeps the catalogue of downloadable packs and the loan of their art bundles. A description
 * arrives through one of the Handle methods, RequestCatalogue asks the content manager for the
 * catalogue bundle, and OnCatalogueLoaded passes its text to ReadCatalogueText, which replaces the
 * live lists and then hands out grants that were waiting for them. RequestPack and ReleasePack
 * share a record per bundle file name, which the content manager's callbacks find again by that
 * name. The name from GetBundleName therefore ties together the request record, the target atlas
 * and the bundle. Ctor must run before Awake, because Awake fills curves that Ctor creates.
 */
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Manager/StartupTrace.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/InboxItem.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include <algorithm>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PackRequest, "", "PackRequest", "Game")
{
    using Quenmoor::PackRequest;
    b.Sealed();
    b.Constructor<int32_t, float>();
    ZELKOR_FIELD(packNumber, Public);
    ZELKOR_FIELD(progress, Public);
    ZELKOR_FIELD(loaded, Public);
    ZELKOR_FIELD(holders, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackCatalog, "", "ContentPackCatalog", "Game")
{
    using Quenmoor::ContentPackCatalog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(packCatalogTag, Public);
    ZELKOR_FIELD(catalogueInfo, Public);
    ZELKOR_FIELD(auxiliaryInfo, Public);
    ZELKOR_FIELD(packs, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(bonusPack, Public);
    ZELKOR_FIELD(packDefinitions, Public);
    ZELKOR_FIELD(pieceLimitBound, Public);
    ZELKOR_FIELD(pieceLimit, Public);
    ZELKOR_FIELD(piecesCollected, Public);
    ZELKOR_FIELD(ownershipCurve, Public);
    ZELKOR_FIELD(featuredOwnershipCurve, Public);
    ZELKOR_FIELD(pendingGrants, Public);
    ZELKOR_FIELD(screenValueA, Public);
    ZELKOR_FIELD(screenValueB, Public);
    ZELKOR_FIELD(packAtlases, Public);
    ZELKOR_FIELD(atlasPrefab, Public);
    ZELKOR_FIELD(requests, Public);
    ZELKOR_FIELD(catalogueProgress, Public);
    ZELKOR_FIELD(nameBuilder, Private);
    ZELKOR_FIELD(targetAtlases, Public);
    ZELKOR_FIELD(PackProgress, Public);
    ZELKOR_FIELD(PackFailed, Public);
    ZELKOR_FIELD(PackLoaded, Public);
    ZELKOR_FIELD(drawWeights, Private);
    ZELKOR_FIELD(lastReadWasSigned, Private);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(RequestCatalogue);
    ZELKOR_METHOD(GetCatalogueProgress);
    ZELKOR_METHOD(GetParts);
    ZELKOR_METHOD(GetPackDefinitions);
    ZELKOR_METHOD(HandleCatalogueInfoData);
    ZELKOR_METHOD(HandleAuxiliaryInfoData);
    ZELKOR_METHOD(HandlePackData);
    ZELKOR_METHOD(GetBundleName);
    ZELKOR_METHOD(RequestPack);
    ZELKOR_METHOD(ReleasePack);
    ZELKOR_METHOD(GetPackAt);
    ZELKOR_METHOD(GetAtlasCount);
    ZELKOR_METHOD(FindById);
    ZELKOR_METHOD(FindByKey);
    ZELKOR_METHOD(FindByKind);
    ZELKOR_METHOD(FindPackInfo);
    ZELKOR_METHOD(IndexOfPackInfo);
    ZELKOR_METHOD(IsPlacementSetAvailable);
    ZELKOR_METHOD(IsItemOwned);
    ZELKOR_METHOD(HasPlacementSetPack);
    ZELKOR_METHOD(GetLatestPlacementSetPack);
    ZELKOR_METHOD(AddPendingGrant);
    ZELKOR_METHOD(BeginRun);
    ZELKOR_METHOD(HasIncompleteFeaturedPack);
    ZELKOR_METHOD(GetPartWeight);
    ZELKOR_METHOD(GetPartWeightAt);
    ZELKOR_METHOD(IsPartEligible);
    ZELKOR_METHOD(DrawParts);
    ZELKOR_METHOD(PickWeighted);
    ZELKOR_METHOD(PickPartOfPack);
}

namespace Quenmoor
{

using Dravik::ContentManager;
using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

// Set by Awake, not by the constructor, so GetInstance does not yield a component that was merely
// constructed.
zelkor::EngineRef<ContentPackCatalog> ContentPackCatalog::Instance;
// Shared by all instances and null until the first Ctor has run.
String* ContentPackCatalog::packCatalogTag = nullptr;

namespace
{

// Names the content server offers and the texts of the catalogue's records.
constexpr const char* kCatalogueInfoName = "packcatalogue";
constexpr const char* kAuxiliaryInfoName = "packcatalogue_extra";
constexpr const char* kCatalogueBundle = "packcatalogue";
constexpr const char* kPartPrefix = "part";
constexpr const char* kPackPrefix = "pack";
constexpr const char* kBonusPackKey = "bonusPack";
constexpr const char* kAtlasPrefix = "PackAtlas_";
constexpr const char* kAtlasSuffix = "_Atlas";
constexpr const char* kHdSuffix = "_hd";
constexpr const char* kSdSuffix = "_sd";
constexpr PopupCategory kPackRewardCategory = PopupCategory::Normal;
constexpr const char* kPackRewardTitle = "{0}";
constexpr const char* kPackRewardIcon = "pack_part";
constexpr const char* kListSeparator = ", ";
constexpr const char* kNoCatalogueText = "The pack catalogue bundle holds no text";
constexpr const char* kUnrequestedBundle = "Progress for a pack bundle never requested: {0}";
constexpr const char* kNoPackAtlas = "A pack bundle holds no atlas";
constexpr const char* kCatalogueInfoError = "The pack catalogue description did not arrive: {0}";
constexpr const char* kAuxiliaryInfoError = "The second pack description did not arrive: {0}";
constexpr const char* kPackInfoError = "A pack description did not arrive: {0}";
// Must stay above 0 and below 1: RequestPack reads a progress above 0 as a request already under
// way, 0 as released, below 0 as failed and 1 as loaded.
constexpr float kRequested = 0.01f;
constexpr int32_t kNameCapacity = 20;

// Asks the engine's own validity conversion instead of comparing the pointer with null, so the
// engine decides whether the object still counts.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool IsBuiltIn(ContentPack* pack)
{
    return pack && pack->kind == Dravik::RemoteDataKind::BuiltIn;
}

// Turns a parse exception into null, so callers treat unreadable text like an absent document and
// need no handler of their own.
JsonObject* ParseDictionary(String* text)
{
    try
    {
        return Dravik::Json::DeserializeDictionary(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

// Numbered entries from 0 until the first missing number; entries that are
// not dictionaries are skipped and the numbering goes on.
template <class F> void ForEachNumbered(JsonObject* payload, const char* prefix, F&& read)
{
    // With the prefix "part" the keys are part0, part1 and so on. If part0 and part2 exist but
    // part1 does not, part2 is never read; if part1 exists but is a plain string, part2 is still
    // reached.
    String* head = String::New(prefix);
    for (int32_t i = 0;; ++i)
    {
        System::Object* value = nullptr;
        if (!payload->TryGetValue(String::Concat(head, String::New(std::to_string(i))), value))
            return;
        if (auto* entry = zelkor::As<JsonObject>(value))
            read(entry);
    }
}

// A description picks its revision for the data context; before the data
// manager has one there is nothing to pick by.
void InitializeWithContext(ContentPack* pack)
{
    if (Dravik::VersionNumber* context = GameDataManager::GetDataContext())
        Dravik::RemoteDataTable::Initialize(pack, context);
}

} // namespace

// PackRequest

void PackRequest::Ctor(int32_t number, float startProgress)
{
    Object::Ctor();
    packNumber = number;
    progress = startProgress;
    loaded = false;
    // Starts at 0 although somebody has just asked: the first requester is counted by OnPackLoaded
    // when the bundle arrives, later ones by RequestPack.
    holders = 0;
}

// ContentPackCatalog

void ContentPackCatalog::Ctor()
{
    ZelkorBehaviour::Ctor();
    // The tag is static, so only the first constructed catalogue creates the string and later ones
    // reuse it.
    if (!packCatalogTag)
        packCatalogTag = ZSTR("PackCatalogue");
    catalogueInfo = zelkor::New<ContentPack>(String::New(kCatalogueInfoName));
    auxiliaryInfo = zelkor::New<ContentPack>(String::New(kAuxiliaryInfoName));
    packs = List<ContentPack*>::New();
    // The part and pack lists stay null until a catalogue has been accepted, which is why the
    // lookups below test them before iterating.
    parts = nullptr;
    bonusPack = nullptr;
    packDefinitions = nullptr;
    // With this bound BeginRun sets a limit of 1 and takes nothing from the track's random
    // numbers.
    pieceLimitBound = 1;
    pieceLimit = 1;
    piecesCollected = 0;
    // Both curves are created here but receive their points in Awake.
    ownershipCurve = zelkor::New<WeightCurve>();
    featuredOwnershipCurve = zelkor::New<WeightCurve>();
    pendingGrants = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    screenValueA = nullptr;
    screenValueB = nullptr;
    packAtlases = List<zelkor::EngineRef<UIAtlas>>::New();
    requests = System::Collections::Generic::Dictionary<String*, PackRequest*>::New();
    catalogueProgress = 0.0f;
    nameBuilder = zelkor::New<System::Text::StringBuilder>(kNameCapacity);
    targetAtlases = System::Collections::Generic::Dictionary<String*, zelkor::EngineRef<UIAtlas>>::New();
    drawWeights = nullptr;
    lastReadWasSigned = false;
}

// Clears first, so a repeated call does not double the points. Each step of the first number
// divides the second by 100: 0 gives 100, 1 gives 1 and 2 gives 0.01.
void ContentPackCatalog::ResetCurve(WeightCurve* curve)
{
    curve->points->Clear();
    curve->points->Add(zelkor::New<WeightPoint>(0, 100.0f));
    curve->points->Add(zelkor::New<WeightPoint>(1, 1.0f));
    curve->points->Add(zelkor::New<WeightPoint>(2, 0.01f));
}

void ContentPackCatalog::Awake()
{
    Instance = this;
    ResetCurve(ownershipCurve);
    ResetCurve(featuredOwnershipCurve);
}

void ContentPackCatalog::RequestCatalogue()
{
    // Before the data manager set the content folders up there is no place
    // to load from: the start-up asks again once they are set.
    if (String::IsNullOrEmpty(ContentManager::get_BuiltInRoot()) &&
        String::IsNullOrEmpty(ContentManager::get_RemoteRoot()))
    {
        Dravik::DravikLog::LogInfo(ZSTR("ContentPacks"),
                                   ZSTR("No content folder is set yet; the pack catalogue is asked for at start-up"));
        return;
    }
    StartupTrace::Record("ContentPackCatalog.RequestCatalogue");
    // The callbacks receive a bundle name, and OnCatalogueLoaded looks the bundle and its assets
    // up by it, so the platform suffix has to be part of the name from the start.
    String* name = String::Concat(String::New(kCatalogueBundle), ContentManager::GetBundleFileSuffix());
    // Hands over the description held at this moment. One that arrives later through
    // HandleCatalogueInfoData is a new object and takes effect with the next request.
    ContentManager::RequestBundle(
        name, catalogueInfo, IsBuiltIn(catalogueInfo) ? 1 : 0, false,
        ContentManager::BundleProgressHandler::Bind<&ContentPackCatalog::OnCatalogueProgress>(this),
        ContentManager::BundleReadyHandler::Bind<&ContentPackCatalog::OnCatalogueLoaded>(this),
        ContentManager::BundleFailedHandler::Bind<&ContentPackCatalog::OnCatalogueFailed>(this));
}

void ContentPackCatalog::OnCatalogueProgress(String*, float fraction)
{
    catalogueProgress = fraction;
}

void ContentPackCatalog::OnCatalogueFailed(String* name, String* message)
{
    // The catalogue comes only from a content server: without it the
    // shipped regions play and no pack is offered.
    Dravik::DravikLog::LogWarning(ZSTR("ContentPacks"),
                                  ZSTR("The pack catalogue {0} did not load ({1}); the game goes on without "
                                       "downloadable packs"),
                                  name, message ? message : String::Empty());
    // Negative marks failure, as in PackRequest, so a caller polling GetCatalogueProgress can tell
    // it from a download that stands at 0.
    catalogueProgress = -1.0f;
}

void ContentPackCatalog::OnCatalogueLoaded(String* name)
{
    // Means that the download has ended, not that the catalogue was accepted: the value stays 1
    // when the text is missing or refused below.
    catalogueProgress = 1.0f;
    // The bundle is closed with false and its assets are asked for afterwards, so this must not
    // become the unload with true that ReleasePack uses.
    if (ContentManager::GetBundle(name))
        ContentManager::UnloadBundle(name, false);
    OrvexEngine::TextAsset* text = nullptr;
    // Stops at the first text asset; further ones in the bundle are ignored.
    if (System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(name))
        for (int32_t i = 0; i < assets->get_Length() && !text; ++i)
            text = zelkor::As<OrvexEngine::TextAsset>((*assets)[i]);
    if (!text)
    {
        DravikLog::LogError(packCatalogTag, String::New(kNoCatalogueText));
        return;
    }
    // The rows tune whatever definitions are live, also after a refused
    // download; a signed document without its payload is not applied.
    if (ReadCatalogue(text, true) || !lastReadWasSigned)
        GameDataManager::ApplyConfigurationRows();
}

bool ContentPackCatalog::ReadCatalogue(OrvexEngine::TextAsset* textAsset, bool createAtlases)
{
    // An asset the engine no longer counts as valid is passed on as null text instead of being
    // dereferenced.
    return ReadCatalogueText(Live(textAsset) ? textAsset->get_text() : nullptr, createAtlases);
}

bool ContentPackCatalog::ReadCatalogueText(String* text, bool createAtlases)
{
    // Everything is read into fresh lists: a damaged or unsigned download
    // leaves the session with the packs it had.
    JsonObject* document = ParseDictionary(text);
    // Remembered beyond this call because false alone does not tell the caller why a read failed.
    // Unparsable text or a failed digest leaves this false, while a verified document without its
    // "data" dictionary leaves it true; OnCatalogueLoaded applies the configuration rows in the
    // first case and not in the second.
    lastReadWasSigned = document && DocumentDigest::Verify(document);
    if (!lastReadWasSigned)
        return false;
    auto* payload = zelkor::As<JsonObject>(JsonDict::GetDictionary(document, ZSTR("data")));
    if (!payload)
        return false;
    // Parts are read before packs because every PackDefinition, the bonus pack included, is built
    // against the finished part list.
    PartList* readParts = PartList::New();
    PackList* readPacks = PackList::New();
    ForEachNumbered(payload, kPartPrefix,
                    [&](JsonObject* entry) { readParts->Add(zelkor::New<PartDefinition>(entry)); });
    ForEachNumbered(payload, kPackPrefix,
                    [&](JsonObject* entry) { readPacks->Add(zelkor::New<PackDefinition>(entry, readParts)); });
    // The bonus entry is optional. A catalogue without it leaves the bonusPack of an earlier read
    // in place.
    JsonObject* bonus = nullptr;
    if (JsonDict::TryGetDictionary(payload, String::New(kBonusPackKey), bonus) && bonus)
        bonusPack = zelkor::New<PackDefinition>(bonus, readParts);
    // From here on the new catalogue is live. The profile and grant steps below must come after
    // this, since GrantPendingParts finds its parts through this list.
    parts = readParts;
    packDefinitions = readPacks;
    if (createAtlases)
        CreatePackAtlases(packDefinitions);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // The profile reports whether its own pending parts were already applied, so reading the
    // catalogue again does not apply them a second time.
    if (profile && !profile->ArePendingPartsApplied())
        profile->ApplyPendingPackParts();
    GrantPendingParts();
    return true;
}

void ContentPackCatalog::CreatePackAtlases(PackList* definitions)
{
    // Emptied before the prefab is checked, so without a usable prefab GetAtlasCount is 0 and
    // GetPackAt returns null instead of atlases from the previous catalogue.
    packAtlases->Clear();
    OrvexEngine::GameObject* prefab = atlasPrefab.Get();
    if (!Live(prefab) || !definitions)
        return;
    for (PackDefinition* definition : *definitions)
    {
        // RequestPack looks up its default atlas in this list by pack id. That relies on ids
        // counting from 0 in catalogue order and on every definition yielding an atlas: an
        // instance that is skipped here moves all later atlases down by one.
        OrvexEngine::GameObject* instance = OrvexEngine::Object::Instantiate(prefab);
        if (!Live(instance))
            continue;
        instance->set_name(String::Concat(String::New(kAtlasPrefix), definition->name, String::New(kAtlasSuffix)));
        instance->get_transform()->set_parent(get_transform());
        if (UIAtlas* atlas = instance->GetComponent<UIAtlas>())
            packAtlases->Add(zelkor::EngineRef<UIAtlas>(atlas));
    }
}

ContentPack* ContentPackCatalog::ReadPackInfo(ResultArray* result, const char* errorMessage)
{
    // A good answer has exactly three elements with the description's text in the last. Anything
    // else is taken as an error report and its elements are joined for the log, so "404" and
    // "missing" become "404, missing"; null elements add an empty text.
    if (!result || result->get_Length() != 3)
    {
        String* joined = String::Empty();
        if (result)
            for (int32_t i = 0; i < result->get_Length(); ++i)
            {
                System::Object* element = (*result)[i];
                joined = String::Concat(joined, i ? String::New(kListSeparator) : String::Empty(),
                                        element ? element->ToString() : String::Empty());
            }
        auto* args = DravikLog::Args::New(1);
        (*args)[0] = joined;
        DravikLog::LogError(ZSTR("ServerData"), String::New(errorMessage), args);
        return nullptr;
    }
    auto* pack = zelkor::New<ContentPack>();
    // Stays -1 when the text gives no id. RequestPack then skips the lookup of a default atlas,
    // which it makes for ids from 0 up.
    pack->packId = -1;
    // A text that is no JSON object leaves the description at its defaults.
    if (JsonObject* dictionary = ParseDictionary(zelkor::As<String>((*result)[2])))
        pack->FromDictionary(dictionary);
    return pack;
}

bool ContentPackCatalog::HandleCatalogueInfoData(ResultArray* result)
{
    ContentPack* pack = ReadPackInfo(result, kCatalogueInfoError);
    if (!pack)
        return false;
    // Replaced only once the answer had the right shape, so an error answer leaves the earlier
    // description in use.
    catalogueInfo = pack;
    InitializeWithContext(pack);
    return true;
}

bool ContentPackCatalog::HandleAuxiliaryInfoData(ResultArray* result)
{
    ContentPack* pack = ReadPackInfo(result, kAuxiliaryInfoError);
    if (!pack)
        return false;
    auxiliaryInfo = pack;
    InitializeWithContext(pack);
    return true;
}

bool ContentPackCatalog::HandlePackData(ResultArray* result)
{
    ContentPack* pack = ReadPackInfo(result, kPackInfoError);
    if (!pack)
        return false;
    InitializeWithContext(pack);
    // The list keeps one description per pack id: a repeated id takes over the old position, a new
    // id goes to the end. The lookup comes before the insertion, as it would otherwise find the
    // new entry itself.
    const int32_t index = IndexOfPackInfo(pack->packId);
    if (index < 0)
        packs->Add(pack);
    else
        packs->set_Item(index, pack);
    return true;
}

// A pack named "Harbor" becomes "harbor_sd", or "harbor_hd" when the screen manager has an atlas
// requirement and qualifies for high resolution; without a manager it is "_sd". Requests and
// target atlases are keyed by this name, so a release finds its request only while the resolution
// choice is the same as when the pack was requested.
String* ContentPackCatalog::GetBundleName(ContentPack* pack, bool withFileSuffix)
{
    if (!pack)
        return nullptr;
    ScreenManagerBase* ui = GameRegistry::uiManager.Get();
    const bool highResolution = ui && ui->atlasRequirement && ui->QualifiesForHighResolution();
    // The builder is shared by all calls and still holds the previous name.
    nameBuilder->Clear();
    nameBuilder->Append(pack->name);
    nameBuilder->Append(String::New(highResolution ? kHdSuffix : kSdSuffix));
    if (withFileSuffix)
        nameBuilder->Append(ContentManager::GetBundleFileSuffix());
    // The content manager writes and finds its files by this lower-casing;
    // a locale's own rules would name another file.
    return Dravik::PathUtil::ToLowerAscii(nameBuilder->ToString());
}

// The null test comes first because a dictionary does not accept a null key.
PackRequest* ContentPackCatalog::FindRequest(String* name)
{
    PackRequest* request = nullptr;
    return name && requests->TryGetValue(name, request) ? request : nullptr;
}

void ContentPackCatalog::RequestPack(ContentPack* pack, UIAtlas* atlas)
{
    if (!pack)
        return;
    nameBuilder->Clear();
    // A caller without an atlas of its own gets the pack's placeholder, with the pack id used as
    // the index. The result may still be null, and then the bundle loads without an atlas being
    // swapped.
    if (!Live(atlas))
        atlas = pack->packId >= 0 ? GetPackAt(pack->packId) : nullptr;
    String* name = GetBundleName(pack, true);
    // Stored before any early return, so the latest request decides which atlas OnPackLoaded and
    // ReleasePack act on for this bundle.
    targetAtlases->set_Item(name, zelkor::EngineRef<UIAtlas>(atlas));
    // Example with two screens: the first request creates the record with 0 holders and starts the
    // download, the second finds progress above 0, raises holders to 1 and waits. OnPackLoaded
    // adds the first requester, giving 2, so two releases are needed before the bundle goes.
    PackRequest* request = FindRequest(name);
    if (request)
    {
        // A failed record is re-armed only when nobody holds it; a failure
        // that came while holders waited is then retried too, so a pack
        // never stays failed for the rest of the process.
        if (request->progress < 0.0f)
        {
            request->progress = kRequested;
            request->holders = 0;
        }
        else if (request->progress > 0.0f)
            ++request->holders;
        // A released record has progress 0 and no holders, so neither branch above touches it. It
        // is marked as requested here and goes on to a new download.
        if (request->holders == 0)
            request->progress = kRequested;
    }
    else
    {
        request = zelkor::New<PackRequest>(pack->packId, kRequested);
        requests->set_Item(name, request);
    }
    if (request->holders > 0)
    {
        // The download is still running; its OnPackLoaded event will serve this requester too, so
        // no second download is started.
        if (request->progress < 1.0f)
            return;
        // The bundle is already there and no callback will follow, so the events are raised at
        // once, inside this call. Listeners therefore have to be added before RequestPack is
        // called.
        if (PackProgress)
            PackProgress.Raise(pack->packId, 1.0f);
        if (PackLoaded)
            PackLoaded.Raise(pack->packId);
        return;
    }
    // Reached by new, re-armed and released records, all with 0 holders.
    ContentManager::RequestBundle(
        name, pack, IsBuiltIn(pack) ? 1 : 0, false,
        ContentManager::BundleProgressHandler::Bind<&ContentPackCatalog::OnPackProgress>(this),
        ContentManager::BundleReadyHandler::Bind<&ContentPackCatalog::OnPackLoaded>(this),
        ContentManager::BundleFailedHandler::Bind<&ContentPackCatalog::OnPackFailed>(this));
}

void ContentPackCatalog::ReleasePack(ContentPack* pack, UIAtlas* atlas)
{
    if (!pack)
        return;
    String* name = GetBundleName(pack, true);
    // Without a record the method goes straight on to clearing the atlases and unloading.
    if (PackRequest* request = FindRequest(name))
    {
        // A failed request, or one that nobody is counted for yet, has nothing to give back. Going
        // on would drive holders below 0 and upset the comparison with 0 in RequestPack.
        if (request->progress < 0.0f || request->holders < 1)
            return;
        // Other screens still show the art, so only the last holder's release goes further.
        if (--request->holders > 0)
            return;
        // Progress 0 with 0 holders is what makes the next RequestPack download the bundle again.
        request->progress = 0.0f;
        request->loaded = false;
    }
    // Both the caller's atlas and the recorded target may point at the bundle's atlas, so both are
    // detached before the bundle is unloaded.
    if (Live(atlas))
        atlas->set_replacement(nullptr);
    zelkor::EngineRef<UIAtlas> target;
    if (targetAtlases->TryGetValue(name, target) && target.IsAlive())
        target.Get()->set_replacement(nullptr);
    ContentManager::UnloadBundle(name, true);
}

void ContentPackCatalog::OnPackProgress(String* name, float fraction)
{
    // Stays at this value for a name without a record, so listeners can tell the event from one
    // for a real pack.
    int32_t number = kUnrequestedPack;
    if (PackRequest* request = FindRequest(name))
    {
        request->progress = fraction;
        number = request->packNumber;
    }
    else
    {
        auto* args = DravikLog::Args::New(1);
        (*args)[0] = name;
        DravikLog::LogError(packCatalogTag, String::New(kUnrequestedBundle), args);
    }
    if (PackProgress)
        PackProgress.Raise(number, fraction);
}

void ContentPackCatalog::OnPackLoaded(String* name)
{
    int32_t number = kUnrequestedPack;
    if (PackRequest* request = FindRequest(name))
    {
        request->progress = 1.0f;
        request->loaded = true;
        // Counts the requester that started the download; those who joined meanwhile were counted
        // by RequestPack.
        ++request->holders;
        number = request->packNumber;
    }
    // Raised before the atlas is swapped below, so a listener cannot rely on the target showing
    // the pack's art yet.
    if (PackLoaded)
        PackLoaded.Raise(number);
    // The assets are read after this call, hence false; the unload with true waits for the last
    // holder's release.
    if (ContentManager::GetBundle(name))
        ContentManager::UnloadBundle(name, false);
    if (System::Array<OrvexEngine::Object*>* assets = ContentManager::GetBundleAssets(name))
        for (int32_t i = 0; i < assets->get_Length(); ++i)
        {
            auto* object = zelkor::As<OrvexEngine::GameObject>((*assets)[i]);
            UIAtlas* packAtlas = Live(object) ? object->GetComponent<UIAtlas>() : nullptr;
            if (!packAtlas)
                continue;
            // The target may have been destroyed during the download, or never set. The bundle's
            // atlas is then left unused, which is not logged as an error.
            zelkor::EngineRef<UIAtlas> target;
            if (targetAtlases->TryGetValue(name, target) && target.IsAlive())
                target.Get()->set_replacement(packAtlas);
            // The first object with an atlas settles it; the error below is reached only when none
            // of the assets has one.
            return;
        }
    DravikLog::LogError(packCatalogTag, String::New(kNoPackAtlas));
    // Forgets the target, so a later release does not clear a replacement that this bundle never
    // supplied.
    if (name)
        targetAtlases->set_Item(name, zelkor::EngineRef<UIAtlas>());
}

// Leaves holders as they are: the negative progress makes ReleasePack ignore the record, and the
// next RequestPack sets the count back to 0. The content manager's message is not used.
void ContentPackCatalog::OnPackFailed(String* name, String*)
{
    int32_t number = kUnrequestedPack;
    if (PackRequest* request = FindRequest(name))
    {
        request->progress = -1.0f;
        number = request->packNumber;
    }
    if (name)
        targetAtlases->set_Item(name, zelkor::EngineRef<UIAtlas>());
    if (PackFailed)
        PackFailed.Raise(number);
}

// Null handlers are skipped, so a screen can subscribe to just the events it needs. It should pass
// the same handlers to RemovePackListeners.
void ContentPackCatalog::AddPackListeners(PackLoadedHandler* onLoaded, PackFailedHandler* onFailed,
                                          PackProgressHandler* onProgress)
{
    if (onLoaded)
        PackLoaded += onLoaded;
    if (onFailed)
        PackFailed += onFailed;
    if (onProgress)
        PackProgress += onProgress;
}

void ContentPackCatalog::RemovePackListeners(PackLoadedHandler* onLoaded, PackFailedHandler* onFailed,
                                             PackProgressHandler* onProgress)
{
    if (onLoaded)
        PackLoaded -= onLoaded;
    if (onFailed)
        PackFailed -= onFailed;
    if (onProgress)
        PackProgress -= onProgress;
}

// Returns an atlas, not a pack: the placeholder at this position in packAtlases, or null when the
// index is out of range.
UIAtlas* ContentPackCatalog::GetPackAt(int32_t index)
{
    if (index < 0 || !packAtlases || index >= packAtlases->get_Count())
        return nullptr;
    return (*packAtlases)[index].Get();
}

PackDefinition* ContentPackCatalog::FindById(int32_t packId)
{
    if (packDefinitions)
        for (PackDefinition* pack : *packDefinitions)
            if (pack->packId == packId)
                return pack;
    return nullptr;
}

PartDefinition* ContentPackCatalog::FindByKey(int32_t partId)
{
    if (parts)
        for (PartDefinition* part : *parts)
            if (part->partId == partId)
                return part;
    return nullptr;
}

PackDefinition* ContentPackCatalog::FindByKind(int32_t kind)
{
    if (packDefinitions)
        for (PackDefinition* pack : *packDefinitions)
            if (static_cast<int32_t>(pack->kind) == kind)
                return pack;
    return nullptr;
}

// Searches the downloaded descriptions in packs, whereas FindById searches the definitions read
// from the catalogue; a pack can be in one and not in the other.
ContentPack* ContentPackCatalog::FindPackInfo(int32_t packId)
{
    const int32_t index = IndexOfPackInfo(packId);
    return index < 0 ? nullptr : (*packs)[index];
}

int32_t ContentPackCatalog::IndexOfPackInfo(int32_t packId)
{
    if (packs)
        for (int32_t i = 0; i < packs->get_Count(); ++i)
            if ((*packs)[i] && (*packs)[i]->packId == packId)
                return i;
    return -1;
}

// A set is available through a drawable pack or through the given catalogue object. The pack
// search is skipped for negative ids, which could otherwise match packs that carry no set; an
// object id of -1 means that there is no object to ask.
bool ContentPackCatalog::IsPlacementSetAvailable(int32_t placementSetId, int32_t catalogueObjectId)
{
    if (packDefinitions && placementSetId >= 0)
        for (PackDefinition* pack : *packDefinitions)
            if (pack->drawable && pack->placementSetId == placementSetId)
                return true;
    if (catalogueObjectId == -1)
        return false;
    CatalogueObject* object = GameDataManager::FindCatalogObject(catalogueObjectId);
    return object && object->ContainsSetEntry(placementSetId);
}

bool ContentPackCatalog::IsItemOwned(int32_t itemId, int32_t)
{
    // The group does not narrow it: a completed pack's entry is the player's
    // whichever character wears it.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !packDefinitions || itemId < 0)
        return false;
    // Any one complete pack is enough. With 4 part ids the profile must count at least 4 owned
    // parts for that pack. Packs without parts are excluded, since 0 owned of 0 would otherwise
    // pass as complete.
    for (PackDefinition* pack : *packDefinitions)
        if (pack && pack->placementSetId == itemId && pack->partIds && pack->partIds->get_Count() > 0 &&
            profile->CountOwnedParts(pack->packId) >= pack->partIds->get_Count())
            return true;
    return false;
}

bool ContentPackCatalog::HasPlacementSetPack()
{
    return GetLatestPlacementSetPack() != nullptr;
}

// Latest means the highest set id, not the last position. The comparison is strict, so of packs
// with ids 3, 7 and 7 the first 7 is returned.
PackDefinition* ContentPackCatalog::GetLatestPlacementSetPack()
{
    PackDefinition* latest = nullptr;
    if (packDefinitions)
        for (PackDefinition* pack : *packDefinitions)
            if (pack->drawable && pack->placementSetId >= 0 &&
                (!latest || pack->placementSetId > latest->placementSetId))
                latest = pack;
    return latest;
}

void ContentPackCatalog::AddPendingGrant(int32_t partId, int32_t amount)
{
    // The first grant for a part stands: adding 2 and later 5 for the same id keeps 2. Nothing is
    // granted here; that happens in GrantPendingParts, which every accepted catalogue read calls.
    if (partId < 0 || pendingGrants->ContainsKey(partId))
        return;
    pendingGrants->Add(partId, amount);
}

void ContentPackCatalog::GrantPendingParts()
{
    // Without a profile, or for a part the catalogue does not list yet, the
    // grant waits for the next read rather than being lost.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !parts || pendingGrants->get_Count() == 0)
        return;
    // Grants that cannot be met yet are collected separately, because the dictionary must not be
    // changed while it is being iterated.
    auto* kept = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    for (const auto& grant : *pendingGrants)
    {
        PartDefinition* part = FindByKey(grant.Key);
        if (!part)
        {
            kept->Add(grant.Key, grant.Value);
            continue;
        }
        // The profile is called once per grant, whatever the amount; the amount is carried by the
        // inbox item below.
        profile->AddPackPart(part->partId, part->drawFilter);
        auto* item = zelkor::New<InboxItem>();
        item->amount = grant.Value;
        item->category = kPackRewardCategory;
        item->title = String::Format(String::New(kPackRewardTitle), part->name ? part->name : String::Empty());
        item->icon = String::New(kPackRewardIcon);
        item->id = part->partId;
        // Without a store the part has still been added to the profile and the grant counts as
        // done; just the inbox item is missing.
        if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
            store->AddItem(item);
    }
    // Replacing the whole dictionary drops the grants that were met, so the next catalogue read
    // does not give them again.
    pendingGrants = kept;
}

void ContentPackCatalog::BeginRun()
{
    // A bound of 1 leaves nothing to draw: the run's random numbers stay
    // the track's.
    pieceLimit = pieceLimitBound > 1 ? TrackRandom::Get()->Range(1, pieceLimitBound) : 1;
    // The count belongs to the run just like the limit, so both are set together.
    piecesCollected = 0;
}

// Clears only the instance reference; the shared tag stays, and Ctor would not create it again.
void ContentPackCatalog::ResetForTests()
{
    Instance = nullptr;
}

} // namespace Quenmoor
