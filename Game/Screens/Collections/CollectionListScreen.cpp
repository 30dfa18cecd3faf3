/*
 * Opening the screen loads the icon atlases, builds cells under category headers, then fills
 * badges and bars and picks an icon or a placeholder for the cells. Two atlas maps share their
 * keys: the reference atlases, which the cells' sprites point at and which last across openings,
 * and the loaded ones, which stand in for them as replacements until the screen closes. Cells keep
 * their set record and work out their own badge and bar from it. Closing goes the other way: cells
 * let go of records and sprites, replacements are taken back, and only then are unused assets
 * asked to go.
 */
#include "Game/Screens/Collections/CollectionListScreen.h"

#include "Game/Content/Packs/CollectionCatalogue.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Collections/CollectionScreenUtil.h"
#include "Game/Screens/Collections/CollectionSetScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Utilities/UiFormatUtil.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionCategoryHeader, "", "CollectionCategoryHeader", "Game")
{
    using Quenmoor::CollectionCategoryHeader;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(cellTable, Public);
    ZELKOR_FIELD(divider, Public);
    ZELKOR_METHOD(SetTitle);
}

// set and wired stay out of serialization because they are runtime state: Setup and Clear write
// the first, WireButton the second. OnClicked has to stay registered under exactly this name,
// since ClickMethod() hands it to the button as a string.
ZELKOR_REGISTER_CLASS(Quenmoor::CollectionSetCell, "", "CollectionSetCell", "Game")
{
    using Quenmoor::CollectionSetCell;
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(setIcon, Public);
    ZELKOR_FIELD(badgeFrame, Public);
    ZELKOR_FIELD(badgeLabel, Public);
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(set, Public).NotSerialized();
    ZELKOR_FIELD(placeholder, Public);
    ZELKOR_FIELD(wired, Public).NotSerialized();
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(RefreshBadge);
    ZELKOR_METHOD(RefreshProgress);
}

// The fields marked NotSerialized are made at run time by Ctor, Build or Open. OnBack is bound
// through the string from BackMethod(), so a rename has to reach both places.
ZELKOR_REGISTER_CLASS(Quenmoor::CollectionListScreen, "", "CollectionListScreen", "Game")
{
    using Quenmoor::CollectionListScreen;
    ZELKOR_FIELD(categoryHeaderPrefab, Public);
    ZELKOR_FIELD(setCellPrefab, Public);
    ZELKOR_FIELD(categoryTable, Public);
    ZELKOR_FIELD(categoryCellTables, Public).NotSerialized();
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(downloadPanelPrefab, Public);
    ZELKOR_FIELD(downloadPanel, Public).NotSerialized();
    ZELKOR_FIELD(cells, Public).NotSerialized();
    ZELKOR_FIELD(referenceAtlases, Public).NotSerialized();
    ZELKOR_FIELD(loadedAtlases, Public).NotSerialized();
    ZELKOR_METHOD(OnBack);
    ZELKOR_METHOD(OpenCollectionList);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;
using namespace collectionscreens;
template <class T> using List = System::Collections::Generic::List<T>;

// ---- CollectionCategoryHeader ----

void CollectionCategoryHeader::SetTitle(String* text)
{
    if (titleLabel)
        titleLabel->set_text(text);
}

// ---- CollectionSetCell ----

void CollectionSetCell::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Has to start false, or WireButton would return at once and the button would never get its
    // click entry.
    wired = false;
}

void CollectionSetCell::Start()
{
    WireButton();
}

void CollectionSetCell::WireButton()
{
    // Without a button wired stays false, so a later call can still do the binding; after a
    // success further calls change nothing.
    if (wired || !button)
        return;
    wired = true;
    BindByName(button.Get(), this, ClickMethod());
}

// The record is stored before the null test, so a null record leaves the cell inert: OnClicked,
// RefreshBadge and RefreshProgress return when set is null. Visibility is not touched here; the
// screen decides it later through ShowIcon or ShowPlaceholder.
void CollectionSetCell::Setup(CollectionSetRecord* record, AtlasList* atlases)
{
    set = record;
    if (!record)
        return;
    // The first atlas that holds the sprite wins. What gets assigned is the reference atlas
    // itself, which ShowIconsOfAtlas and ShowPlaceholdersOfAtlas later compare by pointer. If none
    // holds the sprite, the icon keeps the atlas it had.
    if (atlases && setIcon)
        for (UIAtlas* atlas : *atlases)
            if (OrvexEngine::Object::op_Implicit(atlas) && atlas->GetSprite(record->spriteName))
            {
                setIcon->set_atlas(atlas);
                break;
            }
    if (setIcon)
        setIcon->set_spriteName(record->spriteName);
    if (nameLabel)
        nameLabel->set_text(record->name);
}

// Counts parts, not rewards. Of four parts, one without a reward, one with nothing claimable and
// two with 1 and 3 claims open, the result is 2. A missing profile, record or parts list gives 0,
// which hides the badge.
int32_t CollectionSetCell::CountClaimableParts(CollectionSetRecord* record)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !record || !record->parts)
        return 0;
    int32_t count = 0;
    for (PartDefinition* part : *record->parts)
        if (part && CollectionPartItem::HasReward(part) &&
            CollectionPartItem::Claimable(profile->FindPackPart(part->partId)) > 0)
            ++count;
    return count;
}

void CollectionSetCell::RefreshBadge()
{
    if (!set || !badgeLabel)
        return;
    const int32_t count = CountClaimableParts(set);
    // Hiding has to be explicit: a badge shown by an earlier refresh would otherwise stay after
    // its last reward was claimed.
    if (count < 1)
    {
        badgeLabel->get_gameObject()->SetActive(false);
        return;
    }
    UiFormatUtil::SetCappedCount(count, badgeLabel.Get(), kBadgeCap);
    badgeLabel->get_gameObject()->SetActive(true);
}

void CollectionSetCell::RefreshProgress()
{
    if (!set || !progressBar)
        return;
    const int32_t total = set->PartCount();
    // A set without parts counts as complete, which also avoids dividing by zero. The casts keep
    // the fraction: 3 owned of 12 gives 0.25, where integer division would give 0.
    progressBar->set_value(
        total == 0 ? 1.0f : static_cast<float>(CollectionSetScreen::CountOwnedParts(set)) / static_cast<float>(total));
}

void CollectionSetCell::OnClicked()
{
    if (!set)
        return;
    auto* context = Dravik::JsonObject::New();
    // The key is taken from the screen that reads it, so sender and receiver cannot drift apart.
    // The record itself is passed on, not an id to look up.
    context->Set(CollectionSetScreen::SetKey(), set);
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->OpenScreen(CollectionSetScreen::ScreenName(), context);
}

// Destruction waits for the frame's end, so the cell outlives this call for a moment. Without its
// record a late click or refresh does nothing, and without its atlas the sprite no longer keeps
// that atlas in use.
void CollectionSetCell::Clear()
{
    set = nullptr;
    if (setIcon)
    {
        setIcon->set_atlas(nullptr);
        setIcon->set_spriteName(nullptr);
    }
    if (nameLabel)
        nameLabel->set_text(String::Empty());
}

// The state before it is known which atlases loaded: neither picture shows. A cell whose sprite
// ends up on none of the reference atlases is not reached by the later icon and placeholder passes
// and stays like this.
void CollectionSetCell::ResetVisuals()
{
    SetIconVisible(false);
    SetPlaceholderVisible(false);
    SetTintTarget(placeholder.Get());
}

void CollectionSetCell::ShowIcon()
{
    SetIconVisible(true);
    SetPlaceholderVisible(false);
    // The tint target moves along with the visible picture; left on the placeholder, the button
    // would tint a hidden object.
    SetTintTarget(setIcon ? setIcon->get_gameObject() : nullptr);
}

void CollectionSetCell::ShowPlaceholder()
{
    SetIconVisible(false);
    SetPlaceholderVisible(true);
    SetTintTarget(placeholder.Get());
}

void CollectionSetCell::SetIconVisible(bool visible)
{
    if (setIcon)
        SetObjectShown(setIcon->get_gameObject(), visible);
}

void CollectionSetCell::SetPlaceholderVisible(bool visible)
{
    SetObjectShown(placeholder.Get(), visible);
}

void CollectionSetCell::SetTintTarget(GameObject* target)
{
    if (button)
        button->tintTarget = target;
}

// ---- CollectionListScreen ----

void CollectionListScreen::Ctor()
{
    MenuScreenBase::Ctor();
    screenTitle = Title();
    categoryCellTables = Tables::New();
    cells = Cells::New();
    // Stays null until Build fills it, hence the null tests around its loops. The other three
    // containers exist from here on, and ClearCells and Close use cells and loadedAtlases
    // untested.
    referenceAtlases = nullptr;
    loadedAtlases = AtlasMap::New();
}

void CollectionListScreen::OpenCollectionList()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    auto* parameters = GameAnalytics::Parameters::New();
    // The stack is described before OpenScreen runs, so the event tells where the player came
    // from. Without a UI manager the event is still logged, only without this parameter.
    if (ui)
        parameters->Set(ScreenPathKey(), ui->DescribeScreenStack());
    GameAnalytics::LogEvent(OpenEvent(), parameters);
    if (ui)
        ui->OpenScreen(ScreenName(), nullptr);
}

void CollectionListScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), ActionMethod(), kContentText);
    SetupButton(headerButton2.Get(), SecondLabel(), SecondMethod(), kContentText);
    // A filled map is kept when Build runs again, so the reference atlases stay the same objects
    // from one opening to the next.
    if (!referenceAtlases || referenceAtlases->get_Count() == 0)
        BuildReferenceAtlasMap();
    if (!downloadPanel && downloadPanelPrefab)
        if (GameObject* panel = UITools::AddChild(get_gameObject(), downloadPanelPrefab.Get()))
            downloadPanel = panel->GetComponent<ProgressIndicator>();
}

// The keys do double duty: they pair the entries of the two atlas maps, and AtlasResourcePath
// makes the resource names out of them.
void CollectionListScreen::BuildReferenceAtlasMap()
{
    referenceAtlases = AtlasMap::New();
    referenceAtlases->Set(FirstAtlasKey(), zelkor::EngineRef<UIAtlas>(CollectionCatalogue::GetFirstReferenceAtlas()));
    referenceAtlases->Set(SecondAtlasKey(), zelkor::EngineRef<UIAtlas>(CollectionCatalogue::GetSecondReferenceAtlas()));
}

// For the key SetIconsA this gives SetIconsAHD in the atlas folder on a device that qualifies for
// high resolution, and SetIconsASD otherwise. Without a UI manager the SD variant is chosen.
String* CollectionListScreen::AtlasResourcePath(String* key, UIAtlas*)
{
    GameUIManager* ui = GameUIManager::Current().Get();
    String* suffix = ui && ui->QualifiesForHighResolution() ? HighDetailSuffix() : LowDetailSuffix();
    return System::IO::Path::Combine(AtlasFolder(), String::Format(AtlasPattern(), key, suffix));
}

void CollectionListScreen::Open(Dravik::JsonObject* context)
{
    MenuScreenBase::Open(context);
    ShowPlayButton();
    loadedAtlases = AtlasMap::New();
    if (referenceAtlases)
        for (auto entry : *referenceAtlases)
        {
            auto* object = zelkor::As<GameObject>(
                OrvexEngine::Resources::Load<GameObject>(AtlasResourcePath(entry.Key, entry.Value.Get())));
            UIAtlas* loaded = OrvexEngine::Object::op_Implicit(object) ? object->GetComponent<UIAtlas>() : nullptr;
            // A failed load leaves its key out of loadedAtlases, which the last loop of Open reads
            // as the sign to show placeholders. The other atlas is still tried.
            if (!loaded)
                continue;
            loadedAtlases->Set(entry.Key, zelkor::EngineRef<UIAtlas>(loaded));
            if (entry.Value)
                entry.Value->set_replacement(loaded);
        }
    BuildCells();
    // The base's show ran before the cells existed: they get theirs now.
    RefreshBadges();
    RefreshProgress();
    if (referenceAtlases)
        for (auto entry : *referenceAtlases)
        {
            if (loadedAtlases->ContainsKey(entry.Key))
                ShowIconsOfAtlas(entry.Value.Get());
            else
                ShowPlaceholdersOfAtlas(entry.Value.Get());
        }
}

void CollectionListScreen::Show()
{
    MenuScreenBase::Show();
    // Recounts the cells that exist and builds none, so a set that gains its first owned part
    // joins the list only at the next Open. While the list is still empty, both passes do nothing.
    RefreshBadges();
    RefreshProgress();
}

void CollectionListScreen::Close()
{
    MenuScreenBase::Close();
    // The order counts: sprites, loadedAtlases and the replacements all have to let go of the
    // loaded atlases before the unload is requested, because an asset still referenced is not
    // unused.
    ClearCells();
    loadedAtlases->Clear();
    if (referenceAtlases)
        for (auto entry : *referenceAtlases)
            if (entry.Value)
                entry.Value->set_replacement(nullptr);
    RunDeferredCloseStep();
}

void CollectionListScreen::OnBack()
{
    LeaveCurrentScreen();
}

// Finds the category's table by name, or makes its header on first sight. The first set met of a
// category therefore fixes the header's place; later sets of that name just get the same table
// back, whatever index they carry.
UITableLayout*
CollectionListScreen::TableForCategory(CollectionSetRecord* record,
                                       System::Collections::Generic::Dictionary<String*, int32_t>* tableIndexes,
                                       List<GameObject*>* slots, List<GameObject*>* extraHeaders)
{
    String* name = record->special ? SpecialCategory() : record->categoryName;
    // Special sets take the last slot. With five categories that is slot 4, while an ordinary set
    // with categoryIndex 2 goes to slot 2.
    const int32_t slot = record->special ? slots->get_Count() - 1 : record->categoryIndex;
    // Null cannot serve as a dictionary key, so sets without a category name share one header.
    if (!name)
        name = String::Empty();
    int32_t index = -1;
    if (!tableIndexes->TryGetValue(name, index))
    {
        GameObject* header = OrvexEngine::Object::Instantiate(categoryHeaderPrefab.Get());
        CollectionCategoryHeader* parts = header ? header->GetComponent<CollectionCategoryHeader>() : nullptr;
        // Nothing has been recorded for the name yet, so the next set of this category tries
        // again. The null result tells BuildCells to drop the cell.
        if (!parts || !parts->cellTable)
        {
            if (header)
                UITools::Destroy(header);
            return nullptr;
        }
        parts->SetTitle(name);
        // The count before Add is the index the new table will have: with two tables present, the
        // third gets 2.
        index = categoryCellTables->get_Count();
        categoryCellTables->Add(parts->cellTable);
        tableIndexes->Set(name, index);
        // Data may name a category the table does not have: its header
        // follows the known ones.
        if (slot >= 0 && slot < slots->get_Count() && !(*slots)[slot])
            slots->set_Item(slot, header);
        else
            extraHeaders->Add(header);
        if (slot == 0)
            SetObjectShown(parts->divider.Get(), false);
    }
    return (*categoryCellTables)[index].Get();
}

// Works in two phases. Cells go under their category's table as the sets come, while new headers
// only wait in slots or extraHeaders; the headers are parented at the end, when their order is
// known.
void CollectionListScreen::BuildCells()
{
    if (!setCellPrefab)
    {
        Dravik::DravikLog::LogError(LogTag(), NoCellPrefabMessage());
        return;
    }
    if (!categoryCellTables)
    {
        Dravik::DravikLog::LogError(LogTag(), NoTablesMessage());
        return;
    }
    // Without this a second build would add its cells and headers to those of the previous one.
    ClearCells();
    auto* tableIndexes = System::Collections::Generic::Dictionary<String*, int32_t>::New();
    auto* slots = List<GameObject*>::New();
    for (int32_t i = 0; i < CollectionCatalogue::CategoryCount(); ++i)
        slots->Add(nullptr);
    auto* extraHeaders = List<GameObject*>::New();
    CollectionSetCell::AtlasList* atlases = ReferenceAtlasList();
    for (CollectionSetRecord* record : *CollectionCatalogue::GetSets())
    {
        if (!record || (!record->stayVisible && CollectionSetScreen::CountOwnedParts(record) == 0))
            continue;
        GameObject* instance = OrvexEngine::Object::Instantiate(setCellPrefab.Get());
        CollectionSetCell* cell = instance ? instance->GetComponent<CollectionSetCell>() : nullptr;
        if (!cell)
            continue;
        cell->ResetVisuals();
        cell->Setup(record, atlases);
        UITableLayout* table =
            categoryHeaderPrefab ? TableForCategory(record, tableIndexes, slots, extraHeaders) : nullptr;
        // A cell without a table has no place in the list and must not enter cells. With no header
        // prefab this happens to each cell, and the list stays empty.
        if (!table)
        {
            UITools::Destroy(instance);
            continue;
        }
        PlaceUnder(instance, table->get_transform());
        cells->Add(cell);
    }
    OrvexEngine::Transform* parent = categoryTable ? categoryTable->get_transform() : nullptr;
    // Order under the parent is order on screen. If sets arrive with category 2 first and then 0,
    // the headers are still parented as 0, 2; slots of categories without a listed set are null
    // and skipped. Extras follow in the order they were met.
    for (GameObject* header : *slots)
        if (header)
            PlaceUnder(header, parent);
    for (GameObject* header : *extraHeaders)
        PlaceUnder(header, parent);
    // PlaceUnder left the cells and headers at position zero, so the tables have to spread them
    // out.
    for (int32_t i = 0; i < categoryCellTables->get_Count(); ++i)
        if (UITableLayout* table = (*categoryCellTables)[i].Get())
            table->set_layoutNow(true);
    if (categoryTable)
        categoryTable->set_layoutNow(true);
    if (scrollView)
        scrollView->ResetPosition();
}

// Cells are cleared while the list still names them, then the lists are emptied, then the objects
// destroyed. Both BuildCells and Close rely on this, and it is harmless on lists that are already
// empty.
void CollectionListScreen::ClearCells()
{
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        if (CollectionSetCell* cell = (*cells)[i].Get())
            cell->Clear();
    cells->Clear();
    categoryCellTables->Clear();
    if (categoryTable)
        DestroyChildren(categoryTable->get_transform());
}

// The order of this list is the order in which Setup tries the atlases.
CollectionSetCell::AtlasList* CollectionListScreen::ReferenceAtlasList()
{
    auto* list = CollectionSetCell::AtlasList::New();
    if (referenceAtlases)
        for (auto entry : *referenceAtlases)
            if (entry.Value)
                list->Add(entry.Value.Get());
    return list;
}

// Works because Setup gave the sprite the reference atlas: the pointer compared here is that one,
// not the loaded atlas. Cells on the other atlas are left alone, so one can show icons while the
// other shows placeholders.
void CollectionListScreen::ShowIconsOfAtlas(UIAtlas* atlas)
{
    for (int32_t i = 0; i < cells->get_Count(); ++i)
    {
        CollectionSetCell* cell = (*cells)[i].Get();
        if (cell && atlas && cell->setIcon && cell->setIcon->get_atlas() == atlas)
            cell->ShowIcon();
    }
}

void CollectionListScreen::ShowPlaceholdersOfAtlas(UIAtlas* atlas)
{
    for (int32_t i = 0; i < cells->get_Count(); ++i)
    {
        CollectionSetCell* cell = (*cells)[i].Get();
        if (cell && atlas && cell->setIcon && cell->setIcon->get_atlas() == atlas)
            cell->ShowPlaceholder();
    }
}

void CollectionListScreen::RefreshBadges()
{
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        if (CollectionSetCell* cell = (*cells)[i].Get())
            cell->RefreshBadge();
}

void CollectionListScreen::RefreshProgress()
{
    for (int32_t i = 0; i < cells->get_Count(); ++i)
        if (CollectionSetCell* cell = (*cells)[i].Get())
            cell->RefreshProgress();
}

} // namespace Quenmoor
