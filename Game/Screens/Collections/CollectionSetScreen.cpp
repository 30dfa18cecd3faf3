/*
 * Fills a screen and its rows from catalogue and profile records, then keeps them current as two
 * managers answer. Open reads the set from its context, listens to the prize manager, shows prize
 * and progress, builds the rows and last requests the pack; later answers come in through six
 * delegates and are matched by index against setRecord. Rows hold the profile's own PackPart, so a
 * claim changes the record the badge is computed from. The flags packRequested, prizeListening and
 * prizeDownloadShown tell Close and OnDestroy what is still outstanding. Ctor has to run before
 * the rest, because the delegates and partItems are created there.
 */
#include "Game/Screens/Collections/CollectionSetScreen.h"

#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/CollectionCatalogue.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Collections/CollectionScreenUtil.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/ModelViewer.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionPartItem, "", "CollectionPartItem", "Game")
{
    using Quenmoor::CollectionPartItem;
    ZELKOR_FIELD(partIcon, Public);
    ZELKOR_FIELD(claimBadge, Public);
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(lockedMarker, Public);
    ZELKOR_FIELD(rewardGroup, Public);
    ZELKOR_FIELD(claimCountLabel, Public);
    ZELKOR_FIELD(rewardAmountLabel, Public);
    ZELKOR_FIELD(rewardCurrencyIcon, Public);
    ZELKOR_FIELD(claimButton, Public);
    // Setup assigns both records at run time, part from the set and progress from the profile, so
    // the prefab carries neither.
    ZELKOR_FIELD(part, Public).NotSerialized();
    ZELKOR_FIELD(progress, Public).NotSerialized();
    ZELKOR_FIELD(missingMarker, Public);
    // The claim button is bound by the text ClaimMethod returns, so that string and this
    // registered name have to stay equal.
    ZELKOR_METHOD(Claim);
    ZELKOR_METHOD(RefreshClaimBadge);
    ZELKOR_METHOD(ShowLoaded);
    ZELKOR_METHOD(ShowMissing);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionSetScreen, "", "CollectionSetScreen", "Game")
{
    using Quenmoor::CollectionSetScreen;
    ZELKOR_FIELD(separatorPrefab, Public);
    ZELKOR_FIELD(partItemPrefab, Public);
    ZELKOR_FIELD(setCaptionLabel, Public);
    ZELKOR_FIELD(setProgressBar, Public);
    ZELKOR_FIELD(unlockButton, Public);
    ZELKOR_FIELD(countLabel, Public);
    ZELKOR_FIELD(modelViewer, Public);
    ZELKOR_FIELD(unlockEffect, Public);
    ZELKOR_FIELD(prizeNameLabel, Public);
    ZELKOR_FIELD(statusLabel, Public);
    ZELKOR_FIELD(partScrollView, Public);
    ZELKOR_FIELD(partGrid, Public);
    ZELKOR_FIELD(lockedDisplayObjectA, Public);
    ZELKOR_FIELD(lockedDisplayObjectB, Public);
    ZELKOR_FIELD(lockedDisplayValue1, Public);
    ZELKOR_FIELD(lockedDisplayValue2, Public);
    ZELKOR_FIELD(lockedDisplayValue3, Public);
    ZELKOR_FIELD(lockedDisplayValue4, Public);
    ZELKOR_FIELD(downloadPanelPrefab, Public);
    // Build creates this instance from downloadPanelPrefab when none exists yet; users of it check
    // for null.
    ZELKOR_FIELD(downloadPanel, Public).NotSerialized();
    ZELKOR_FIELD(prizeEntry, Public).NotSerialized();
    ZELKOR_FIELD(setRecord, Public).NotSerialized();
    ZELKOR_FIELD(partItems, Public).NotSerialized();
    ZELKOR_FIELD(alwaysShowDownloadPanel, Public);
    ZELKOR_FIELD(packCached, Public).NotSerialized();
    ZELKOR_FIELD(packRequested, Public).NotSerialized();
    ZELKOR_FIELD(prizeListening, Public).NotSerialized();
    ZELKOR_FIELD(prizeDownloadShown, Public).NotSerialized();
    ZELKOR_FIELD(packLoadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(packFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(packProgressHandler, Public).NotSerialized();
    ZELKOR_FIELD(prizeLoadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(prizeFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(prizeProgressHandler, Public).NotSerialized();
    // The header button and the unlock button reach OnBack and UnlockPrize through the strings in
    // BackMethod and UnlockMethod, so a rename has to change both places.
    ZELKOR_METHOD(OnBack);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(UnlockPrize);
    ZELKOR_METHOD(SetViewerLocked);
    ZELKOR_METHOD(ShowObjectInViewer);
    ZELKOR_METHOD(ShowSetProgress);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;
using namespace collectionscreens;

namespace
{
String* Decimal(int64_t value)
{
    return String::New(std::to_string(value));
}

ContentPackCatalog* Catalog()
{
    return ContentPackCatalog::GetInstance();
}

// The pack of a set whose id indexes the catalogue's packs; null otherwise.
ContentPack* PackOfSet(ContentPackCatalog* catalog, CollectionSetRecord* set)
{
    // The set id doubles as the pack index. With 5 packs the ids 0 to 4 reach FindPackInfo, while
    // -1 and 5 give null, which callers take as a set without a pack.
    if (!catalog || !set || set->id < 0 || set->id >= catalog->GetAtlasCount())
        return nullptr;
    return catalog->FindPackInfo(set->id);
}
} // namespace

// ---- CollectionPartItem ----

int32_t CollectionPartItem::Collected(PackPart* record)
{
    // A null record stands for a part the profile has no entry for and counts as none collected.
    return record ? std::max(record->count, 0) : 0;
}

int32_t CollectionPartItem::Claimable(PackPart* record)
{
    if (!record)
        return 0;
    // Rewards still open are the copies collected minus those claimed: 5 collected and 2 claimed
    // leave 3, while 2 collected and 5 claimed give -3, returned as 0. Clamping claimedCount first
    // keeps a negative one from raising the result above the collected count.
    const int64_t left = static_cast<int64_t>(Collected(record)) - std::max(record->claimedCount, 0);
    return static_cast<int32_t>(std::max<int64_t>(left, 0));
}

bool CollectionPartItem::HasReward(PartDefinition* record)
{
    return record && record->IsGrantable();
}

// Fills the row in one pass from the part and the local player's record of it. It can run without
// a profile or a record; the part then looks uncollected.
void CollectionPartItem::Setup(PartDefinition* record)
{
    // part and progress are stored before anything is drawn, because RefreshClaimBadge further
    // down and Claim on a later press read them instead of taking arguments.
    part = record;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    progress = profile && record ? profile->FindPackPart(record->partId) : nullptr;
    SetIconVisible(true);
    ContentPackCatalog* catalog = Catalog();
    // A part whose set id is no pack index has no picture to show.
    UIAtlas* atlas = catalog && record ? catalog->GetPackAt(record->packId) : nullptr;
    const bool collected = Collected(progress) > 0;
    if (partIcon)
    {
        // A collected part keeps its own colours; otherwise black at 0.43 alpha leaves just a
        // faint outline of the picture.
        partIcon->set_color(collected ? OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)
                                      : OrvexEngine::Color(0.0f, 0.0f, 0.0f, 0.43f));
        partIcon->set_atlas(atlas);
        partIcon->set_spriteName(record ? record->icon : nullptr);
    }
    SetObjectShown(lockedMarker.Get(), !collected);
    // Name and description stay empty until the part is collected, so the row does not give away
    // what is still to be found.
    SetLabel(nameLabel.Get(), collected && record ? record->name : String::Empty(), collected);
    SetLabel(descriptionLabel.Get(), collected && record ? record->description : String::Empty(), collected);
    if (collected)
        RefreshClaimBadge();
    else
    {
        // RefreshClaimBadge is skipped for an uncollected part, so both reward objects are hidden
        // here; the prefab may have them switched on.
        SetObjectShown(claimBadge.Get(), false);
        SetObjectShown(rewardGroup.Get(), false);
    }
    if (claimButton)
        BindByName(claimButton.Get(), this, ClaimMethod());
    // The atlas has the last word on the icon made visible above: without one, ShowMissing hides
    // it again and puts the marker in its place.
    if (atlas)
        SetMissingMarkerVisible(false);
    else
        ShowMissing();
}

void CollectionPartItem::RefreshClaimBadge()
{
    // Recomputed from the records on each call, so it serves Setup and the moment after a claim
    // alike. With 3 collected and 1 claimed the count label reads "x2".
    const int32_t claimable = Claimable(progress);
    const bool shown = claimable > 0 && HasReward(part);
    SetClaimBadgeVisible(shown);
    SetObjectShown(rewardGroup.Get(), shown);
    // Past this return part is not null, because HasReward rejects a null part; the lines below
    // rely on that. When nothing is shown the labels just keep their old text.
    if (!shown)
        return;
    if (claimCountLabel)
        claimCountLabel->set_text(String::Concat(ClaimPrefix(), Decimal(claimable)));
    // Kind 2 picks the second currency's sprite, and every other kind falls back to the first.
    if (rewardCurrencyIcon)
        rewardCurrencyIcon->set_spriteName(static_cast<int32_t>(part->itemKind) == 2 ? SecondCurrencySprite()
                                                                                     : FirstCurrencySprite());
    if (rewardAmountLabel)
        rewardAmountLabel->set_text(Decimal(part->itemAmount));
}

void CollectionPartItem::SetIconVisible(bool visible)
{
    if (partIcon)
        SetObjectShown(partIcon->get_gameObject(), visible);
}

void CollectionPartItem::SetClaimBadgeVisible(bool visible)
{
    SetObjectShown(claimBadge.Get(), visible);
}

void CollectionPartItem::SetMissingMarkerVisible(bool visible)
{
    SetObjectShown(missingMarker.Get(), visible);
}

// Icon and missing marker are opposites: this method and ShowMissing switch both together, so a
// row never shows the two at once through them.
void CollectionPartItem::ShowLoaded()
{
    SetIconVisible(true);
    SetMissingMarkerVisible(false);
}

void CollectionPartItem::ShowMissing()
{
    SetIconVisible(false);
    SetMissingMarkerVisible(true);
}

void CollectionPartItem::Clear()
{
    // Letting go of the atlas matters as much as blanking the texts: Close clears the rows before
    // it releases the pack that the pictures come from.
    if (partIcon)
    {
        partIcon->set_atlas(nullptr);
        partIcon->set_spriteName(nullptr);
    }
    if (nameLabel)
        nameLabel->set_text(String::Empty());
    if (descriptionLabel)
        descriptionLabel->set_text(String::Empty());
}

void CollectionPartItem::Claim()
{
    // A stale button or a second press in one frame must not grant beyond
    // what was collected.
    if (!part || !progress || Claimable(progress) < 1 || !HasReward(part))
        return;
    // Fetched before anything changes, so that without a profile the claim count stays as it was
    // and the reward is not used up.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    profile->AddCurrencyForPartKind(static_cast<int32_t>(part->itemKind), part->itemAmount, ClaimSource(), true);
    // Starting from at least 0 matches how Claimable reads the field: a stored -4 becomes 1, not
    // -3, so this claim really lowers what is left.
    progress->claimedCount = std::max(progress->claimedCount, 0) + 1;
    PlayerProfile::ReportProgressAllPeriods(kClaimStat, 0, 1, profile->progressArg, profile->progressArg,
                                            profile->selectedItemId, 0);
    // Marked after the grant and the new count are both in the profile data, so the mark covers
    // the two together.
    GameRegistry::MarkSessionDirty();
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kClaimSound, 1.0f, 1.0f, nullptr);
    // Has to follow the new claimedCount. With 3 collected and 1 claimed, this press turns "x2"
    // into "x1", and the next one hides the badge.
    RefreshClaimBadge();
    GameAnalytics::LogEvent(ClaimEvent(), GameAnalytics::Parameters::New());
}

// ---- CollectionSetScreen ----

void CollectionSetScreen::Ctor()
{
    MenuScreenBase::Ctor();
    // ClearPartList uses this list without a null check, and both BuildPartList and Close call it,
    // so it must exist from the start.
    partItems = PartItems::New();
    lockedDisplayValue1 = 0;
    lockedDisplayValue2 = 0;
    lockedDisplayValue3 = 0;
    lockedDisplayValue4 = 0;
    // Each delegate is made once and kept, so that the add and remove calls are handed the same
    // object. Binding a fresh one at removal would leave it to the manager to recognise an equal
    // delegate.
    packLoadedHandler = IndexHandler::Bind<&CollectionSetScreen::OnPackLoaded>(this);
    packFailedHandler = IndexHandler::Bind<&CollectionSetScreen::OnPackFailed>(this);
    packProgressHandler = ProgressHandler::Bind<&CollectionSetScreen::OnPackProgress>(this);
    prizeLoadedHandler = IndexHandler::Bind<&CollectionSetScreen::OnPrizeLoaded>(this);
    prizeFailedHandler = IndexHandler::Bind<&CollectionSetScreen::OnPrizeFailed>(this);
    prizeProgressHandler = ProgressHandler::Bind<&CollectionSetScreen::OnPrizeProgress>(this);
}

void CollectionSetScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    // An existing panel is kept, so building again does not stack a second one on the screen. If
    // the prefab has no ProgressIndicator the field stays null and the screen works without a
    // panel.
    if (!downloadPanel && downloadPanelPrefab)
        if (GameObject* panel = UITools::AddChild(get_gameObject(), downloadPanelPrefab.Get()))
            downloadPanel = panel->GetComponent<ProgressIndicator>();
}

void CollectionSetScreen::Open(Dravik::JsonObject* context)
{
    // Without a context nothing is opened, not even the base class, and the screen keeps whatever
    // it showed before.
    if (!context)
        return;
    MenuScreenBase::Open(context);
    // May be null from here on. The steps that follow then hide the download panel, leave the part
    // list empty and request no pack.
    setRecord = zelkor::As<CollectionSetRecord>(context->Get(SetKey()));
    if (unlockButton)
    {
        // This boxed value is the argument UnlockPrize receives from the button, so a press means
        // true, whereas UpdatePrizeStatus calls the method with false to offer the button.
        auto* values = Values::New(1);
        (*values)[0] = zelkor::Box(true);
        BindButtonMethod(unlockButton.Get(), UnlockMethod(), values);
    }
    if (setRecord)
    {
        SetEntry* entry = nullptr;
        if (PrefabSetManager* manager = PrefabSetManager::Instance())
        {
            // The flag keeps a second Open without a Close from subscribing twice. Listening
            // begins before SelectIndex below, so an answer raised during that call is heard too.
            if (!prizeListening)
                manager->AddChangedListener(prizeLoadedHandler, prizeFailedHandler, prizeProgressHandler);
            prizeListening = true;
            // A negative prizeIndex marks a set without a prize; entry then stays null and
            // ShowSetWithoutPrize fills the texts.
            entry = setRecord->prizeIndex >= 0 ? manager->GetEntryAt(setRecord->prizeIndex) : nullptr;
            if (entry)
            {
                if (entry->hidden)
                {
                    // A hidden entry is requested rather than shown, and OnPrizeLoaded later runs
                    // ShowSetProgress. The download display comes first, since EndPrizeDownload
                    // does nothing unless its flag is already set when the answer comes.
                    ShowPrizeDownload();
                    manager->SelectIndex(setRecord->prizeIndex, true, false);
                }
                else
                    ShowSetProgress(setRecord->prizeIndex);
            }
        }
        // A set without a prize entry still shows its own name and progress.
        if (!entry)
            ShowSetWithoutPrize();
        if (!String::IsNullOrEmpty(setRecord->name))
        {
            screenTitle = setRecord->name->ToUpperInvariant();
            RefreshTitle();
        }
    }
    // Runs before the pack is requested, because it sets packCached, which OnPackProgress reads.
    // The rows are built before the request too, so that OnPackLoaded and OnPackFailed find them.
    UpdateDownloadPanel();
    BuildPartList();
    ContentPackCatalog* catalog = Catalog();
    // A pack already requested is not requested again, which keeps one request to one release in
    // Close.
    if (ContentPack* pack = packRequested ? nullptr : PackOfSet(catalog, setRecord))
    {
        // Listeners and flag are both in place before RequestPack, so an answer given inside that
        // call reaches the handlers, and a Close it causes still gives the pack back.
        catalog->AddPackListeners(packLoadedHandler, packFailedHandler, packProgressHandler);
        packRequested = true;
        catalog->RequestPack(pack, nullptr);
    }
}

void CollectionSetScreen::Close()
{
    MenuScreenBase::Close();
    // Rows drop their atlas references here, ahead of ReleasePack below.
    ClearPartList();
    ContentPackCatalog* catalog = Catalog();
    if (packRequested && catalog)
    {
        catalog->RemovePackListeners(packLoadedHandler, packFailedHandler, packProgressHandler);
        // The pack is looked up again from setRecord, which Close does not reset, so it has to be
        // the same set that Open requested it for.
        catalog->ReleasePack(PackOfSet(catalog, setRecord), nullptr);
    }
    // Reset even when the catalogue is gone, so that the next Open can request its pack again.
    packRequested = false;
    if (PrefabSetManager* manager = PrefabSetManager::Instance())
    {
        manager->Refresh();
        manager->RemoveChangedListener(prizeLoadedHandler, prizeFailedHandler, prizeProgressHandler);
    }
    prizeListening = false;
    // Passing false hides the download display instead of completing it, and does so only if this
    // screen raised it.
    EndPrizeDownload(false);
    RunDeferredCloseStep();
    // Empties the text but keeps the label's present visibility, unlike the status label below,
    // which is hidden as well.
    SetLabel(prizeNameLabel.Get(), String::Empty(), prizeNameLabel && Shown(prizeNameLabel.Get()));
    SetLabel(statusLabel.Get(), String::Empty(), false);
    SetObjectShown(unlockButton ? unlockButton->get_gameObject() : nullptr, false);
}

// A screen destroyed while open never closes: its subscriptions go with it.
void CollectionSetScreen::OnDestroy()
{
    // After a normal Close both flags are false, so nothing is removed a second time here.
    if (packRequested)
        if (ContentPackCatalog* catalog = Catalog())
            catalog->RemovePackListeners(packLoadedHandler, packFailedHandler, packProgressHandler);
    packRequested = false;
    if (prizeListening)
        if (PrefabSetManager* manager = PrefabSetManager::Instance())
            manager->RemoveChangedListener(prizeLoadedHandler, prizeFailedHandler, prizeProgressHandler);
    prizeListening = false;
    EndPrizeDownload(false);
}

void CollectionSetScreen::OnBack()
{
    // The viewer is reset first, while this screen is still the open one; closing follows only if
    // a UI manager exists.
    if (modelViewer)
        modelViewer->Reset();
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->CloseTopScreen(nullptr);
}

// Serves two purposes. False only offers the prize, with the button shown and the status hidden;
// true performs the unlock, swapping the two, recording it in the profile and playing the effect.
// Without prizeEntry neither happens.
void CollectionSetScreen::UnlockPrize(bool unlocked)
{
    if (!prizeEntry)
        return;
    SetObjectShown(unlockButton ? unlockButton->get_gameObject() : nullptr, !unlocked);
    SetObjectShown(statusLabel ? statusLabel->get_gameObject() : nullptr, unlocked);
    if (!unlocked)
        return;
    SetViewerLocked(true);
    if (statusLabel)
        statusLabel->set_text(UnlockedStatus());
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->UnlockSetEntry(setRecord ? setRecord->prizeIndex : -1);
    // Follows the profile change, so that the unlock belongs to what the session has marked as
    // changed.
    GameRegistry::MarkSessionDirty();
    if (unlockEffect)
        unlockEffect->Play(true);
}

// Callers pass true for a prize already unlocked and false for one still to be won. The
// lockedDisplay fields are therefore sent on false, and an empty entry of nulls and zeros on true.
void CollectionSetScreen::SetViewerLocked(bool locked)
{
    if (!modelViewer)
        return;
    if (locked)
        modelViewer->ShowEntry(nullptr, nullptr, 0, 0, 0, 0);
    else
        modelViewer->ShowEntry(lockedDisplayObjectA.Get(), lockedDisplayObjectB.Get(), lockedDisplayValue1,
                               lockedDisplayValue2, lockedDisplayValue3, lockedDisplayValue4);
}

// The argument is not used: any call shows the same fixed model. OnPrizeFailed relies on this to
// put something in the viewer when the prize cannot be shown.
void CollectionSetScreen::ShowObjectInViewer(OrvexEngine::Object*)
{
    if (modelViewer)
        modelViewer->Show(kObjectRequestKind, kObjectModelId, kDefaultViewerWidth);
}

void CollectionSetScreen::ShowSetProgress(int32_t prizeIndex)
{
    if (!setRecord)
        return;
    // Assigned before UpdatePrizeStatus, which takes the prize's name from it and decides by it
    // whether to load the model. Both callers pass the set's own prizeIndex.
    prizeEntry = PrefabSetManager::GetForProfileSelection(prizeIndex, -1);
    const int32_t owned = CountOwnedParts(setRecord);
    const int32_t total = setRecord->PartCount();
    ShowOwnedParts(owned, total);
    UpdatePrizeStatus(setRecord->prizeIndex, owned, total);
}

void CollectionSetScreen::ShowOwnedParts(int32_t owned, int32_t total)
{
    // A set with no parts leaves the bar untouched, which avoids dividing by zero. The casts
    // matter: 3 of 4 gives 0.75, where integer division would give 0.
    if (total != 0 && setProgressBar)
        setProgressBar->set_value(static_cast<float>(owned) / static_cast<float>(total));
    // setRecord is used unchecked, so callers must have tested it; ShowSetProgress does so itself
    // and Open does it before ShowSetWithoutPrize.
    if (setCaptionLabel)
        setCaptionLabel->set_text(String::Format(CaptionPattern(), setRecord->name));
}

void CollectionSetScreen::ShowSetWithoutPrize()
{
    // Drops an entry left from an earlier set, so that UnlockPrize returns at once while this set
    // is shown.
    prizeEntry = nullptr;
    const int32_t owned = CountOwnedParts(setRecord);
    const int32_t total = setRecord->PartCount();
    ShowOwnedParts(owned, total);
    ShowCount(owned, total);
    // Nothing to win: no prize name, status or unlock button.
    SetLabel(prizeNameLabel.Get(), String::Empty(), false);
    SetLabel(statusLabel.Get(), String::Empty(), false);
    SetObjectShown(unlockButton ? unlockButton->get_gameObject() : nullptr, false);
}

void CollectionSetScreen::ShowCount(int32_t owned, int32_t total)
{
    if (countLabel)
        countLabel->set_text(String::Format(CountPattern(), owned, total, setRecord ? setRecord->name : nullptr));
}

int32_t CollectionSetScreen::CountOwnedParts(CollectionSetRecord* set)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !set || !set->parts)
        return 0;
    int32_t owned = 0;
    for (int32_t i = 0; i < set->parts->get_Count(); ++i)
    {
        // IndexOf gives the first position of a part, so for a list A, B, A the third item yields
        // 0 instead of 2 and is skipped. Null entries are skipped as well.
        PartDefinition* part = (*set->parts)[i];
        // A part the set lists twice counts once.
        if (part && set->parts->IndexOf(part) == i &&
            CollectionPartItem::Collected(profile->FindPackPart(part->partId)) > 0)
            ++owned;
    }
    return owned;
}

// Chooses between three states: parts missing, prize already unlocked, or set complete with the
// prize waiting. Each branch sets the status, the button and the viewer, so nothing remains from
// the state shown before.
void CollectionSetScreen::UpdatePrizeStatus(int32_t prizeIndex, int32_t owned, int32_t total)
{
    if (prizeIndex < 0)
        return;
    // The prize is drawn at the width of the viewer's own UIElement, or at 128 when it has none.
    if (prizeEntry && modelViewer)
    {
        auto* widget = modelViewer->GetComponent<UIElement>();
        modelViewer->Show(kPrizeRequestKind, prizeIndex, widget ? widget->get_width() : kDefaultViewerWidth);
    }
    // Both a missing entry and an entry without a name fall back to the placeholder.
    String* prizeName = prizeEntry && prizeEntry->entryName ? prizeEntry->entryName : UnknownPrizeName();
    if (prizeNameLabel)
        prizeNameLabel->set_text(prizeName);
    ShowCount(owned, total);
    UILabel* status = statusLabel.Get();
    GameObject* unlock = unlockButton ? unlockButton->get_gameObject() : nullptr;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Tested before the profile's unlock record, so 3 of 4 parts shows the incomplete text even if
    // the prize was unlocked earlier.
    if (owned < total)
    {
        SetLabel(status, IncompleteStatus(), true);
        SetObjectShown(unlock, false);
        SetViewerLocked(false);
    }
    else if (profile && profile->HasUnlocked(prizeIndex, -1))
    {
        SetObjectShown(unlock, false);
        SetLabel(status, UnlockedStatus(), true);
        SetViewerLocked(true);
    }
    else
    {
        SetObjectShown(status ? status->get_gameObject() : nullptr, false);
        SetObjectShown(unlock, true);
        // With a prizeEntry this repeats the two switches above; without one it returns at once,
        // which is why they are also set directly.
        UnlockPrize(false);
        SetViewerLocked(false);
    }
}

void CollectionSetScreen::UpdateDownloadPanel()
{
    // Hidden first, so that each early return below leaves no panel standing from a set shown
    // earlier.
    if (downloadPanel)
        downloadPanel->Hide();
    ContentPackCatalog* catalog = Catalog();
    ContentPack* pack = setRecord && catalog ? catalog->FindPackInfo(setRecord->id) : nullptr;
    if (!pack)
        return;
    packCached = Dravik::ContentManager::IsBundleCached(catalog->GetBundleName(pack, false), pack);
    // A pack already on the device needs no panel unless alwaysShowDownloadPanel is set.
    // OnPackProgress applies the same test, and the two have to agree.
    if (packCached && !alwaysShowDownloadPanel)
        return;
    if (downloadPanel)
        downloadPanel->Show(true);
}

void CollectionSetScreen::BuildPartList()
{
    // Checked before the old rows are cleared, and AddPartItem relies on it when it instantiates
    // the prefab.
    if (!partItemPrefab)
    {
        Dravik::DravikLog::LogError(LogTag(), NoItemPrefabMessage());
        return;
    }
    ClearPartList();
    const int32_t count = setRecord ? setRecord->PartCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Each separator goes in ahead of an item, except the first, so three parts become item,
        // separator, item, separator, item with none at the end.
        if (i > 0 && separatorPrefab && partGrid)
            if (GameObject* separator = OrvexEngine::Object::Instantiate(separatorPrefab.Get()))
                PlaceUnder(separator, partGrid->get_transform());
        AddPartItem(i);
    }
    // Requested once after all children are in place, and before the scroller goes back to its
    // start position.
    if (partGrid)
        partGrid->set_layoutNow(true);
    if (partScrollView)
        partScrollView->ResetPosition();
}

void CollectionSetScreen::AddPartItem(int32_t index)
{
    PartDefinition* part = setRecord && setRecord->parts ? (*setRecord->parts)[index] : nullptr;
    if (!part)
        return;
    GameObject* instance = OrvexEngine::Object::Instantiate(partItemPrefab.Get());
    CollectionPartItem* item = instance ? instance->GetComponent<CollectionPartItem>() : nullptr;
    if (!item)
        return;
    // The row is filled before it is placed under the grid, so it already has its content when it
    // joins the list.
    item->Setup(part);
    if (partGrid)
        PlaceUnder(instance, partGrid->get_transform());
    // This list is how the pack handlers and ClearPartList reach the rows; separators are not in
    // it.
    partItems->Add(item);
}

void CollectionSetScreen::ClearPartList()
{
    // Rows are cleared while the list still holds them. Destroying the grid's children afterwards
    // removes the separators too, which the list does not know.
    for (int32_t i = 0; i < partItems->get_Count(); ++i)
        if (CollectionPartItem* item = (*partItems)[i].Get())
            item->Clear();
    partItems->Clear();
    if (partGrid)
        DestroyChildren(partGrid->get_transform());
}

void CollectionSetScreen::OnPackProgress(int32_t packIndex, float fraction)
{
    // The catalogue announces packs by index, so an answer for some other pack is dropped here and
    // in the two handlers below.
    if (!setRecord || packIndex != setRecord->id)
        return;
    if (packCached && !alwaysShowDownloadPanel)
        return;
    if (downloadPanel)
        downloadPanel->SetProgress(fraction);
}

void CollectionSetScreen::OnPackLoaded(int32_t packIndex)
{
    if (!setRecord || packIndex != setRecord->id)
        return;
    if (downloadPanel)
        downloadPanel->Complete();
    // Changes only the visibility of icon and marker; texts, tint and badge stay as Setup left
    // them.
    for (int32_t i = 0; i < partItems->get_Count(); ++i)
        if (CollectionPartItem* item = (*partItems)[i].Get())
            item->ShowLoaded();
}

void CollectionSetScreen::OnPackFailed(int32_t packIndex)
{
    if (!setRecord || packIndex != setRecord->id)
        return;
    // A failure hides the panel rather than completing it, and the rows change to their missing
    // markers.
    if (downloadPanel)
        downloadPanel->Hide();
    for (int32_t i = 0; i < partItems->get_Count(); ++i)
        if (CollectionPartItem* item = (*partItems)[i].Get())
            item->ShowMissing();
}

// Only the set's own prize entry is this screen's.
void CollectionSetScreen::OnPrizeLoaded(int32_t entryIndex)
{
    if (!setRecord || entryIndex != setRecord->prizeIndex)
        return;
    // The download display is ended first; ShowSetProgress then does what Open put off for a
    // hidden entry.
    EndPrizeDownload(true);
    ShowSetProgress(entryIndex);
}

void CollectionSetScreen::OnPrizeFailed(int32_t entryIndex)
{
    if (!setRecord || entryIndex != setRecord->prizeIndex)
        return;
    EndPrizeDownload(false);
    ShowObjectInViewer(nullptr);
}

void CollectionSetScreen::OnPrizeProgress(int32_t entryIndex, float fraction)
{
    // Without the flag, progress would be written to the shared download display even when this
    // screen had not raised it.
    if (!prizeDownloadShown || !setRecord || entryIndex != setRecord->prizeIndex)
        return;
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->SetDownloadProgress(fraction);
}

void CollectionSetScreen::ShowPrizeDownload()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    ui->ShowDownloadProgress();
    // Set only once the manager has been asked to show its display, so EndPrizeDownload never
    // hides one this screen did not raise.
    prizeDownloadShown = true;
}

void CollectionSetScreen::EndPrizeDownload(bool loaded)
{
    if (!prizeDownloadShown)
        return;
    // Cleared before the manager is looked up, so the state is reset even if the manager is gone.
    // Close after OnPrizeLoaded therefore finds nothing to end.
    prizeDownloadShown = false;
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    if (loaded)
        ui->CompleteDownloadProgress();
    else
        ui->HideDownloadProgress();
}

} // namespace Quenmoor
