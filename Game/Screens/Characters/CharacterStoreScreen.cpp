/*
 * Runs the character selection screen: it fills a grid with one card per character family, keeps
 * the player's selection in step with the card at the centre, and passes content notifications on
 * to the cards they concern. Entering attaches the handlers, builds the cards, preloads around the
 * selected character and then starts a delayed scroll; leaving detaches the handlers before assets
 * are unloaded. Most operations start from an id and go through FindWidget, or start from the
 * centred card and read its current characterId, which can change while its family key stays the
 * same. Update watches the centre on every frame and selects an owned character as soon as it
 * arrives there. Countdown cards share one self-renewing timer, guarded by timerPending.
 */
#include "Game/Screens/Characters/CharacterStoreScreen.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Characters/CharacterCard.h"
#include "Game/Screens/Characters/CharacterStoreNeeds.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterInfoPanel, "", "CharacterInfoPanel", "Game")
{
    using Quenmoor::CharacterInfoPanel;
    b.Sealed();
    ZELKOR_FIELD(ownsParts, Public).NotSerialized();
    ZELKOR_FIELD(keptValue, Public).NotSerialized();
}

// LeaveStore, OpenFirstTab and OnTimerTick are also handed to SetupButton and Invoke as strings
// defined in the header, so renaming one of them means changing its string as well as its entry
// here.
ZELKOR_REGISTER_CLASS(Quenmoor::CharacterStoreScreen, "", "CharacterStoreScreen", "Game")
{
    using Quenmoor::CharacterStoreScreen;
    // The fields without NotSerialized (the prefab path, grid, centring helper, info panel and its
    // button) are the ones content can supply; the rest is run-time state that starts afresh.
    ZELKOR_FIELD(itemPrefabPath, Public);
    ZELKOR_FIELD(itemGrid, Public);
    ZELKOR_FIELD(itemWidgets, Public).NotSerialized();
    ZELKOR_FIELD(childCenterer, Public);
    ZELKOR_FIELD(infoPanel, Public);
    ZELKOR_FIELD(infoPanelButton, Public);
    ZELKOR_FIELD(skipScrollOnShow, Public).NotSerialized();
    ZELKOR_FIELD(pendingWidget, Public).NotSerialized();
    ZELKOR_FIELD(lastCenteredWidget, Public).NotSerialized();
    ZELKOR_FIELD(pendingProductId, Public).NotSerialized();
    ZELKOR_FIELD(previewSelection, Public).NotSerialized();
    ZELKOR_FIELD(isOpen, Public).NotSerialized();
    ZELKOR_FIELD(subscribed, Public).NotSerialized();
    ZELKOR_FIELD(timerPending, Public).NotSerialized();
    ZELKOR_FIELD(loadedHandler, Public).NotSerialized();
    ZELKOR_FIELD(resetHandler, Public).NotSerialized();
    ZELKOR_FIELD(createdHandler, Public).NotSerialized();
    ZELKOR_FIELD(setReadyHandler, Public).NotSerialized();
    ZELKOR_FIELD(setFailedHandler, Public).NotSerialized();
    ZELKOR_FIELD(setProgressHandler, Public).NotSerialized();
    ZELKOR_FIELD(successHandler, Public).NotSerialized();
    ZELKOR_FIELD(failedHandler, Public).NotSerialized();
    ZELKOR_FIELD(cancelledHandler, Public).NotSerialized();
    ZELKOR_FIELD(dismissHandler, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(pendingProducts, Public);
    ZELKOR_STATIC_FIELD(grantedTransactions, Public);
    ZELKOR_METHOD(OnPlay);
    ZELKOR_METHOD(GoToMainScreen);
    ZELKOR_METHOD(LeaveStore);
    ZELKOR_METHOD(ToggleInfoPanel);
    ZELKOR_METHOD(ShowAlternate);
    ZELKOR_METHOD(CycleVariant);
    ZELKOR_METHOD(ClearRunnerAttachments);
    ZELKOR_METHOD(OnWidgetEntryPressed);
    ZELKOR_METHOD(Recenter);
    ZELKOR_METHOD(UpdateTimers);
    ZELKOR_METHOD(OnTimerTick);
    ZELKOR_METHOD(OnBuyPressed);
    ZELKOR_METHOD(BuyCenteredWithCurrency);
    ZELKOR_METHOD(OpenFirstTab);
    ZELKOR_METHOD(OpenThirdTab);
    ZELKOR_METHOD(OpenThirdTabAlt);
    ZELKOR_METHOD(OnSpecialAccepted);
    ZELKOR_METHOD(OnSpecialDeclined);
    ZELKOR_METHOD(OnPurchaseConfirmed);
    ZELKOR_METHOD(OnPurchaseDeclined);
    ZELKOR_METHOD(OnRequirementAcknowledged);
    ZELKOR_METHOD(OnShortageAccepted);
    ZELKOR_METHOD(OnShortageDeclined);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
// Asks the engine's own conversion to bool instead of comparing the pointer, so the engine decides
// whether the object still counts as present.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}
} // namespace

// Only stores the two values. Showing or hiding the panel is left to SetInfoPanelVisible, so this
// can be called while the panel is hidden.
void CharacterInfoPanel::Show(bool owns, int32_t value)
{
    ownsParts = owns;
    keptValue = value;
}

void CharacterStoreScreen::Ctor()
{
    MenuScreenBase::Ctor();
    itemPrefabPath = ItemPrefabPath();
    screenTitle = Title();
    // Created once and afterwards only cleared and refilled, which is why BuildItemList,
    // FindWidgetsUsing and OnCenteredChanged use the list without a null check.
    itemWidgets = Widgets::New();
    loadedHandler = System::Delegate<void(int32_t)>::Bind<&CharacterStoreScreen::OnCatalogObjectLoaded>(this);
    resetHandler = System::Delegate<void(int32_t)>::Bind<&CharacterStoreScreen::OnCatalogObjectReset>(this);
    createdHandler =
        System::Delegate<void(int32_t, int32_t, int32_t)>::Bind<&CharacterStoreScreen::OnCatalogObjectCreated>(this);
    setReadyHandler = System::Delegate<void(int32_t)>::Bind<&CharacterStoreScreen::OnPrefabSetReady>(this);
    setFailedHandler = System::Delegate<void(int32_t)>::Bind<&CharacterStoreScreen::OnPrefabSetFailed>(this);
    setProgressHandler = System::Delegate<void(int32_t, float)>::Bind<&CharacterStoreScreen::OnPrefabSetProgress>(this);
    successHandler = Dravik::StoreManager::TransactionHandler::Bind<&CharacterStoreScreen::OnPurchaseSucceeded>(this);
    failedHandler = Dravik::StoreManager::ResultHandler::Bind<&CharacterStoreScreen::OnPurchaseFailed>(this);
    cancelledHandler = Dravik::StoreManager::TransactionHandler::Bind<&CharacterStoreScreen::OnPurchaseCancelled>(this);
    dismissHandler = Callback::Bind<&CharacterStoreScreen::OnInfoPanelDismissed>(this);
}

void CharacterStoreScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
    SetupButton(headerButton2.Get(), UpgradesLabel(), UpgradesMethod(), kContentText);
    ClearPendingWidget();
}

// The cards are made in Enter, not here. While itemWidgets is still empty, the refresh and the
// timer pass find no card and change nothing.
void CharacterStoreScreen::Open(Dravik::JsonObject* context)
{
    MenuScreenBase::Open(context);
    isOpen = true;
    UpdateCurrencies();
    ShowPlayButton();
    RefreshAllItems();
    UpdateTimers();
    RequestProducts();
}

void CharacterStoreScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    // Attached before the preloading below begins, so that a character or prefab set that finishes
    // loading early is still heard.
    Subscribe();
    GameObject* self = get_gameObject();
    if (self->get_layer() != kPreviewLayer)
    {
        // The recursive call moves the root and the header to layer 22 along with the cards, so
        // both have to be put back on layer 5 afterwards; in the opposite order they would end up
        // on the preview layer.
        UITools::SetLayerRecursively(self, kPreviewLayer);
        self->set_layer(kUiLayer);
        if (header)
            UITools::SetLayerRecursively(header.Get(), kUiLayer);
    }
    BuildItemList();
    // -1 stands for "no character asked for", whether the context is null or lacks the key;
    // ScrollTo then falls back to the profile's selected character.
    const int32_t character = context ? Dravik::JsonDict::GetInt(context, CharacterKey(), -1) : -1;
    // The cards' characters may have been let go (another screen unloaded
    // what the selected one does not need): those around it load again, and
    // each card redraws as its character arrives.
    GameDataManager* data = GameDataManager::GetInstance();
    previewSelection = data ? data->PreloadAroundSelected(true) : nullptr;
    CharacterStoreNeeds::ApplyPreviewSelection(previewSelection);
    RefreshAllItems();
    // The layout is requested before the scroll is started, because centring on a card depends on
    // where the grid has placed it.
    if (itemGrid)
        itemGrid->set_layoutNow(true);
    if (!skipScrollOnShow)
        StartCoroutine(ScrollToRoutine(this, character));
    // Cleared after every entry, so a request to skip the scroll holds for one showing only.
    skipScrollOnShow = false;
    // The panel opens by itself on each entry until DismissIntro has set storeIntroSeen; after
    // that it starts hidden.
    SetInfoPanelVisible(!CharacterStoreNeeds::storeIntroSeen);
    UpdateTimers();
    if (CharacterCard* centred = GetCenteredWidget())
        centred->Refresh(true);
}

void CharacterStoreScreen::Leave(bool hide)
{
    MenuScreenBase::Leave(hide);
    // Detached before the unloading below, so that content or prefab set notifications raised by
    // it no longer reach this screen's cards.
    Unsubscribe();
    skipScrollOnShow = false;
    if (GameDataManager* data = GameDataManager::GetInstance())
        data->UnloadUnusedAssets();
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->Refresh();
}

void CharacterStoreScreen::Close()
{
    MenuScreenBase::Close();
    isOpen = false;
    // A close without a leave (the screen was not current) detaches too.
    Unsubscribe();
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->PromoteDeferredSave();
    ClearPendingWidget();
}

void CharacterStoreScreen::OnPlay()
{
    // The intro is dismissed even when play is then refused. Play goes on only if
    // SelectCenteredCharacter accepts the centred card, so an unowned character stops here without
    // reaching the mode chooser.
    DismissIntro();
    if (!SelectCenteredCharacter())
        return;
    skipScrollOnShow = false;
    if (chooser)
        UITools::SetLayerRecursively(chooser.Get(), kPreviewLayer);
    MenuScreenBase::OnPlay();
}

void CharacterStoreScreen::GoToMainScreen()
{
    // The result is ignored on purpose of navigation: if the centred character is not owned, the
    // earlier selection stays and the main screen opens all the same.
    SelectCenteredCharacter();
    GameAnalytics::LogEventSimple(NavigationEvent(), 0);
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->OpenScreen(MainScreenName(), nullptr);
}

void CharacterStoreScreen::LeaveStore()
{
    DismissIntro();
    // Selecting comes before PromoteDeferredSave, so the session controller already sees the new
    // choice. Without a UI manager the method ends after these two steps and the screen stays
    // open.
    SelectCenteredCharacter();
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->PromoteDeferredSave();
    if (!GameRegistry::uiManager)
        return;
    GameRegistry::uiManager->HideModalOverlay();
    skipScrollOnShow = false;
    GameRegistry::uiManager->CloseTopScreen(nullptr);
}

void CharacterStoreScreen::ToggleInfoPanel()
{
    CatalogueObject* object = GetCenteredCatalogObject();
    // The values are filled in before the visibility flips, so the panel never appears with those
    // of the previously centred character. With no centred object the panel still toggles and
    // keeps its old values.
    if (object && infoPanel)
        infoPanel->Show(ItemEntryText::IsAnyItemOfGroupOwned(object->catalogueId),
                        GameDataManager::GetEntryIntOrDefault(object->catalogueId, object->catalogueId));
    SetInfoPanelVisible(!(infoPanel && infoPanel->get_gameObject()->get_activeSelf()));
}

// Switches the centred card to the other member of its family. A requiredItemId of -1 means there
// is none, and nothing happens. Only characterId changes: baseCharacterId remains the key under
// which the group's choice is stored, and listKey still lets FindWidget reach the card.
void CharacterStoreScreen::ShowAlternate()
{
    CatalogueObject* object = GetCenteredCatalogObject();
    CharacterCard* widget = GetCenteredWidget();
    GameDataManager* data = GameDataManager::GetInstance();
    if (!object || !widget || !data || object->requiredItemId == -1)
        return;
    // The alternate id is the family's other member, kept as the required id.
    widget->characterId = object->requiredItemId;
    data->SetGroupSelection(widget->baseCharacterId, object->requiredItemId);
    widget->Refresh(true);
}

void CharacterStoreScreen::CycleVariant()
{
    DismissIntro();
    CharacterCard* widget = GetCenteredWidget();
    GameDataManager* data = GameDataManager::GetInstance();
    if (!widget || !data)
        return;
    const int32_t key = widget->baseCharacterId;
    const int32_t current = data->ResolveGroupSelection(key);
    const int32_t next = data->NextInGroup(key, true);
    // When the group offers nothing different, the card is left alone and its preview is not
    // rebuilt for nothing.
    if (next == current)
        return;
    widget->characterId = next;
    widget->Refresh(true);
}

void CharacterStoreScreen::ClearRunnerAttachments()
{
    DismissIntro();
    CharacterStoreNeeds::ClearRunnerAttachments();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // With partId at -1, FindWidgetsUsing no longer matches this card through its part, though it
    // can still match through the owned item's list. The reset comes before RefreshAllItems so
    // that the cards are redrawn without the part.
    if (CharacterCard* widget = profile ? FindWidget(profile->selectedItemId) : nullptr)
        widget->partId = -1;
    RefreshAllItems();
}

void CharacterStoreScreen::OnWidgetEntryPressed(GameObject* pressed)
{
    // Searches upwards from the pressed object, so a control at any depth inside a card leads to
    // that card; a press outside every card is ignored.
    CharacterCard* widget = Live(pressed) ? UiKitUtil::FindInParents<CharacterCard>(pressed) : nullptr;
    if (widget)
        CharacterStoreNeeds::RequestSetEntry(widget->characterId);
}

void CharacterStoreScreen::Recenter()
{
    if (childCenterer)
        childCenterer->SnapToNearest();
}

// Rebuilds the grid from nothing. The list is cleared first so that it holds no reference to a
// card about to be destroyed; if the prefab, the data manager or the grid is missing, it stays
// empty and the lookups find nothing.
void CharacterStoreScreen::BuildItemList()
{
    itemWidgets->Clear();
    if (itemGrid)
    {
        OrvexEngine::Transform* grid = itemGrid->get_transform();
        while (grid->get_childCount() > 0)
        {
            GameObject* child = grid->GetChild(0)->get_gameObject();
            // Detaching lowers the child count at once, and the loop relies on that to end: it
            // takes child 0 again and again until none is left.
            child->get_transform()->SetParent(nullptr);
            OrvexEngine::Object::DestroyNow(child);
        }
    }
    GameObject* prefab = LoadItemPrefab();
    GameDataManager* data = GameDataManager::GetInstance();
    if (!Live(prefab) || !data || !itemGrid)
        return;
    for (int32_t id : *data->GetListedItemIds())
    {
        if (!data->IsSelectable(id) && !data->IsFeatureForSale(id))
            continue;
        // Family members share one card. If ids 3 and 8 both have entry 3, the first one listed
        // creates the card with listKey 3; for the other, FindWidget(3) finds that card and the id
        // is skipped. This works only because each card joins itemWidgets before the next id is
        // examined.
        const int32_t key = GameDataManager::GetEntryIntOrDefault(id, id);
        if (FindWidget(key))
            continue;
        GameObject* instance = UITools::AddChild(itemGrid->get_gameObject(), prefab);
        instance->set_name(String::Concat(ItemNamePrefix(), System::Int32::ToString(key)));
        CharacterCard* widget = instance->GetComponent<CharacterCard>();
        if (!widget)
            continue;
        // Both keys are in place before Setup runs, and they stay the family's even when id is
        // another member of it.
        widget->listKey = key;
        widget->baseCharacterId = key;
        widget->Setup(id, this);
        itemWidgets->Add(widget);
    }
    itemGrid->set_layoutNow(true);
}

GameObject* CharacterStoreScreen::LoadItemPrefab()
{
    return zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(itemPrefabPath));
}

// Finds a card by the character it shows now or by its family. Take a card with listKey 4 that
// currently shows 9: id 9 matches characterId, and id 4, if its entry is 4, matches listKey. The
// first match in list order wins. Negative ids give null, so -1 can be passed without a check.
CharacterCard* CharacterStoreScreen::FindWidget(int32_t id)
{
    if (!itemWidgets || id < 0)
        return nullptr;
    const int32_t mapped = GameDataManager::GetEntryIntOrDefault(id, id);
    for (auto& ref : *itemWidgets)
    {
        CharacterCard* widget = ref.Get();
        if (Live(widget) && (widget->characterId == mapped || widget->characterId == id || widget->listKey == mapped))
            return widget;
    }
    return nullptr;
}

// Collects the cards affected by a prefab set: those whose partId is the value and those whose
// owned item lists it. The result is never null, only possibly empty, and contains live cards
// alone, so callers loop over it without checks.
CharacterStoreScreen::Widgets* CharacterStoreScreen::FindWidgetsUsing(int32_t value)
{
    auto* found = Widgets::New();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    for (auto& ref : *itemWidgets)
    {
        CharacterCard* widget = ref.Get();
        if (!Live(widget))
            continue;
        if (widget->partId == value)
        {
            found->Add(widget);
            // Skips the second test, so a card that matches both ways is not added twice and is
            // not notified twice.
            continue;
        }
        OwnedItem* owned = profile ? profile->FindOwnedItem(widget->characterId) : nullptr;
        if (owned && ListUtil::ToIntList(owned)->Contains(value))
            found->Add(widget);
    }
    return found;
}

CharacterCard* CharacterStoreScreen::GetCenteredWidget()
{
    GameObject* centred = childCenterer ? childCenterer->get_centeredObject() : nullptr;
    return Live(centred) ? centred->GetComponent<CharacterCard>() : nullptr;
}

// Looks up characterId, not the family key, so after a variant switch the answer is the object of
// the variant on display.
CatalogueObject* CharacterStoreScreen::CatalogObjectOf(CharacterCard* widget)
{
    return Live(widget) ? GameDataManager::FindCatalogObject(widget->characterId) : nullptr;
}

CatalogueObject* CharacterStoreScreen::GetCenteredCatalogObject()
{
    return CatalogObjectOf(GetCenteredWidget());
}

System::Collections::IEnumerator* CharacterStoreScreen::ScrollToRoutine(CharacterStoreScreen* screen, int32_t character)
{
    // Gives way once before scrolling, so that the cards just added by BuildItemList can be laid
    // out first.
    co_yield nullptr;
    screen->ScrollTo(character);
}

void CharacterStoreScreen::ScrollTo(int32_t character)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Without a profile the id stays -1, FindWidget returns null and the list does not move.
    if (character == -1)
        character = profile ? profile->selectedItemId : -1;
    if (CharacterCard* widget = FindWidget(character))
        CenterOn(widget->get_transform());
}

void CharacterStoreScreen::CenterOn(OrvexEngine::Transform* target)
{
    if (childCenterer)
        childCenterer->SnapTo(target);
}

void CharacterStoreScreen::RefreshAllItems()
{
    GameDataManager* data = GameDataManager::GetInstance();
    if (!data || !data->GetCatalogueObjects())
        return;
    // Loops over a copy, so a refresh that leads to a change in the catalogue cannot disturb the
    // iteration. Objects of the same family resolve to the same card, which may therefore be
    // refreshed more than once.
    auto* objects = GameDataManager::CatalogueList::New();
    objects->AddRange(data->GetCatalogueObjects());
    for (CatalogueObject* object : *objects)
        if (Live(object))
            RefreshItem(object->catalogueId);
}

void CharacterStoreScreen::RefreshItem(int32_t id)
{
    CharacterCard* widget = FindWidget(id);
    if (!widget)
        return;
    widget->Refresh(true);
    // Characters 7 and 26 play their preview at 0.75 speed, so a one-second clip lasts about 1.33
    // seconds. The test uses the id passed in, not the card's characterId. It follows Refresh
    // because the speed has to be set on the preview the card holds afterwards.
    if (id != kSlowCharacterA && id != kSlowCharacterB)
        return;
    GameObject* preview = widget->currentPreview.Get();
    OrvexEngine::Animation* animation =
        Live(preview) ? preview->GetComponentInChildren<OrvexEngine::Animation>() : nullptr;
    if (!Live(animation))
        return;
    OrvexEngine::AnimationState* state = animation->GetState(IdleState());
    // The second state is tried only when the animation has no "idle"; with neither, the speed is
    // left unchanged.
    if (!state)
        state = animation->GetState(IdleStateAlt());
    if (state)
        state->set_speed(kSlowAnimationSpeed);
}

// Makes the centred character the selected one and returns true, provided that it is owned and has
// at least one variant; otherwise it returns false and changes nothing. It does not check whether
// the character is already selected, so a repeated call changes the runner and marks the session
// dirty again.
bool CharacterStoreScreen::SelectCenteredCharacter()
{
    CatalogueObject* object = GetCenteredCatalogObject();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!object || !profile || !object->variants || object->variants->get_Count() < 1 ||
        !profile->OwnsItem(object->catalogueId))
        return false;
    profile->selectedItemId = object->catalogueId;
    // The cached item belongs to the previous id and must be dropped before GetSelectedItemAsset
    // is called below, or the runner could be given the old character.
    profile->selectedItemCache = nullptr;
    GameDataManager* data = GameDataManager::GetInstance();
    if (GameRegistry::gameController && data)
        QMGameRunner::Current()->ChangeCharacter(data->GetSelectedItemAsset());
    if (GameRegistry::sessionController)
        GameRegistry::sessionController->MarkDirty();
    return true;
}

// Selection follows scrolling: no button is needed to choose an owned character. While an unowned
// one is centred the ids keep differing, so the attempt is repeated each frame and refused without
// side effects.
void CharacterStoreScreen::Update()
{
    CatalogueObject* object = GetCenteredCatalogObject();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (object && profile)
    {
        if (object->catalogueId != profile->selectedItemId)
            SelectCenteredCharacter();
        // Uses the same conditions as SelectCenteredCharacter, so the button is visible just when
        // OnPlay would accept the centred card.
        if (playButton)
            playButton->get_gameObject()->SetActive(profile->OwnsItem(object->catalogueId) && object->variants &&
                                                    object->variants->get_Count() > 0);
    }
    CharacterCard* centred = GetCenteredWidget();
    if (centred != lastCenteredWidget.Get())
    {
        OnCenteredChanged(centred, lastCenteredWidget.Get());
        // A null centre is recorded too, so a card that loses the centre and regains it counts as
        // a change again.
        lastCenteredWidget = centred;
    }
    if (centred && centred->highlightEffect && centred->highlightEffect->get_activeInHierarchy())
        centred->PlayHighlight();
}

// Preloads the neighbourhood of a newly centred card. The membership test ignores centred objects
// that are not cards of the current list.
void CharacterStoreScreen::OnCenteredChanged(CharacterCard* widget, CharacterCard* previous)
{
    (void)previous;
    if (!Live(widget) || !itemWidgets->Contains(zelkor::EngineRef<CharacterCard>(widget)))
        return;
    GameDataManager* data = GameDataManager::GetInstance();
    previewSelection = data ? data->PreloadAround(widget->characterId, true) : nullptr;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Update has already tried to select the character by now. Scrolling from 4 to an owned 7 with
    // a variant makes selectedItemId 7 first, so the new preview selection is applied; for an
    // unowned 9 the ids differ, and it is kept in previewSelection without being applied here.
    if (profile && widget->characterId == profile->selectedItemId)
        CharacterStoreNeeds::ApplyPreviewSelection(previewSelection);
    SelectCenteredCharacter();
}

void CharacterStoreScreen::SetInfoPanelVisible(bool visible)
{
    if (!infoPanel)
        return;
    GameObject* panel = infoPanel->get_gameObject();
    panel->SetActive(visible);
    if (infoPanelButton)
        EventDelegate::Remove(infoPanelButton->onClick, dismissHandler);
    if (!visible)
        return;
    UITools::SetLayerRecursively(panel, kPreviewLayer);
    if (infoPanelButton)
        EventDelegate::Add(infoPanelButton->onClick, dismissHandler);
}

void CharacterStoreScreen::OnInfoPanelDismissed()
{
    if (infoPanelButton)
        EventDelegate::Remove(infoPanelButton->onClick, dismissHandler);
    DismissIntro();
}

// Hides the panel every time, but marks the session dirty and refreshes the cards only on the
// first dismissal. It leaves dismissHandler attached; OnInfoPanelDismissed or the next
// SetInfoPanelVisible removes it.
void CharacterStoreScreen::DismissIntro()
{
    // Read before the flag is set, because the last step still needs to know whether this was the
    // first dismissal.
    const bool seen = CharacterStoreNeeds::storeIntroSeen;
    if (!seen)
    {
        CharacterStoreNeeds::storeIntroSeen = true;
        if (GameRegistry::sessionController)
            GameRegistry::sessionController->MarkDirty();
    }
    if (infoPanel)
        infoPanel->get_gameObject()->SetActive(false);
    if (!seen)
        RefreshAllItems();
}

// Updates the visible countdowns and books the next tick if there was at least one. Once no card
// shows a countdown the chain ends, and a later call from Open, Enter or a content load starts it
// again.
void CharacterStoreScreen::UpdateTimers()
{
    GameDataManager* data = GameDataManager::GetInstance();
    if (!data || !data->GetCatalogueObjects())
        return;
    bool running = false;
    for (CatalogueObject* object : *data->GetCatalogueObjects())
    {
        CharacterCard* widget = Live(object) ? FindWidget(object->catalogueId) : nullptr;
        if (!widget || !widget->IsCountdownShown())
            continue;
        widget->UpdateCountdown();
        running = true;
    }
    // At most one tick is outstanding. Without this test, Open and Enter running one after the
    // other would each start a chain, and the cards would be updated twice a second.
    if (running && !timerPending)
    {
        timerPending = true;
        Invoke(TimerMethod(), kTimerSeconds);
    }
}

void CharacterStoreScreen::OnTimerTick()
{
    // Must be cleared before UpdateTimers, which would otherwise take the tick for still pending
    // and never book another.
    timerPending = false;
    UpdateTimers();
}

void CharacterStoreScreen::RequestProducts()
{
    Dravik::StoreManager::RequestProductData(System::Collections::Generic::List<String*>::New());
}

void CharacterStoreScreen::Subscribe()
{
    // Makes a second call harmless; attaching the handlers twice would deliver each notification
    // twice. Whatever is added here needs its counterpart in Unsubscribe.
    if (subscribed)
        return;
    subscribed = true;
    SubscribeStore();
    GameDataManager::ContentDownloaded += loadedHandler;
    GameDataManager::ContentDownloadFailed += resetHandler;
    GameDataManager::CatalogueObjectAdded += createdHandler;
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->AddChangedListener(setReadyHandler, setFailedHandler, setProgressHandler);
}

void CharacterStoreScreen::Unsubscribe()
{
    // Leave and Close both call this, so the second call in a normal exit finds the flag cleared
    // and returns.
    if (!subscribed)
        return;
    subscribed = false;
    UnsubscribeStore();
    GameDataManager::ContentDownloaded -= loadedHandler;
    GameDataManager::ContentDownloadFailed -= resetHandler;
    GameDataManager::CatalogueObjectAdded -= createdHandler;
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->RemoveChangedListener(setReadyHandler, setFailedHandler, setProgressHandler);
}

void CharacterStoreScreen::OnCatalogObjectLoaded(int32_t id)
{
    CharacterCard* widget = FindWidget(id);
    if (!widget)
        return;
    widget->OnCharacterUpdated(id);
    // The updated card may now show a countdown, and the timer chain may have stopped while none
    // was visible.
    UpdateTimers();
}

void CharacterStoreScreen::OnCatalogObjectReset(int32_t id)
{
    if (CharacterCard* widget = FindWidget(id))
        widget->Refresh(false);
}

// Only the first argument is used; an id without a card in the list is ignored.
void CharacterStoreScreen::OnCatalogObjectCreated(int32_t id, int32_t, int32_t)
{
    if (CharacterCard* widget = FindWidget(id))
        widget->OnCharacterReloaded(id);
}

// The cards take in the loaded set first, then the stored preview selection from Enter or
// OnCenteredChanged is applied again now that the set is available.
void CharacterStoreScreen::OnPrefabSetReady(int32_t setId)
{
    for (auto& ref : *FindWidgetsUsing(setId))
        ref->OnWearableLoaded(setId);
    CharacterStoreNeeds::ApplyPreviewSelection(previewSelection);
}

void CharacterStoreScreen::OnPrefabSetFailed(int32_t setId)
{
    for (auto& ref : *FindWidgetsUsing(setId))
        ref->Refresh(false);
}

// The progress value is not used: each notification simply plays the highlight on the cards that
// are waiting for this set.
void CharacterStoreScreen::OnPrefabSetProgress(int32_t setId, float)
{
    for (auto& ref : *FindWidgetsUsing(setId))
        ref->PlayHighlight();
}

} // namespace Quenmoor
