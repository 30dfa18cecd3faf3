/*
 * Keeps a reward bundle and six download-event delegates as static state, and turns reward
 * definitions into display items. A caller can pass the list from PickBundle to BuildDisplayItems,
 * which appends one new item per definition to the caller's own list. Listeners join and leave the
 * six events through one add and one remove call, and the Raise functions in the header invoke
 * whatever delegate is stored at that moment. Since this state is static, it carries over from one
 * test to the next until ResetForTests clears it.
 */
#include "Game/Seams/RewardTables.h"

#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/UIKit/UI/UIAtlas.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Texture.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RewardDisplayItem, "", "RewardDisplayItem", "Game")
{
    using Quenmoor::RewardDisplayItem;
    b.Sealed();
    ZELKOR_FIELD(isModel, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(atlas, Public);
    ZELKOR_FIELD(modelPrefab, Public);
    ZELKOR_FIELD(texture, Public);
    ZELKOR_FIELD(modelMaterial, Public);
    ZELKOR_FIELD(caption, Public);
    ZELKOR_FIELD(detailA, Public);
    ZELKOR_FIELD(detailB, Public);
    ZELKOR_FIELD(amountText, Public);
    ZELKOR_FIELD(equipIndex, Public);
    ZELKOR_FIELD(canEquip, Public);
    ZELKOR_FIELD(assetReady, Public);
    ZELKOR_FIELD(packIndex, Public);
    ZELKOR_FIELD(plainDisplay, Public);
    ZELKOR_FIELD(definition, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardTables, "", "RewardTables", "Game")
{
    using Quenmoor::RewardTables;
    b.Sealed();
    ZELKOR_STATIC_FIELD(bundle, Public);
    ZELKOR_STATIC_FIELD(packLoadedHandlers, Public);
    ZELKOR_STATIC_FIELD(packFailedHandlers, Public);
    ZELKOR_STATIC_FIELD(packProgressHandlers, Public);
    ZELKOR_STATIC_FIELD(setLoadedHandlers, Public);
    ZELKOR_STATIC_FIELD(setFailedHandlers, Public);
    ZELKOR_STATIC_FIELD(setProgressHandlers, Public);
    ZELKOR_METHOD(PickBundle);
    ZELKOR_METHOD(BuildDisplayItems);
    ZELKOR_METHOD(ResetItem);
    ZELKOR_METHOD(ReleaseRevealDownloads);
}

namespace Quenmoor
{

// Null until a caller assigns it; no function here fills it.
RewardTables::DefinitionList* RewardTables::bundle = nullptr;
// In these six fields null means that nobody listens, which Raise checks before it invokes.
RewardTables::IndexHandler* RewardTables::packLoadedHandlers = nullptr;
RewardTables::IndexHandler* RewardTables::packFailedHandlers = nullptr;
RewardTables::IndexHandler* RewardTables::packProgressHandlers = nullptr;
RewardTables::IndexHandler* RewardTables::setLoadedHandlers = nullptr;
RewardTables::IndexHandler* RewardTables::setFailedHandlers = nullptr;
RewardTables::IndexHandler* RewardTables::setProgressHandlers = nullptr;

// The local static is built on the first call, so code that runs during static initialisation can
// already journal.
SeamJournal& RewardTablesJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// -1 keeps a fresh item apart from one that holds index 0.
void RewardDisplayItem::Ctor()
{
    Object::Ctor();
    equipIndex = -1;
    packIndex = -1;
}

// The key goes into the journal but takes no part in the choice: the result is bundle as it
// stands, null included. A null key is journaled as an empty one.
RewardTables::DefinitionList* RewardTables::PickBundle(System::String* rewardSetKey)
{
    RewardTablesJournal().Record("RewardTables.PickBundle " + (rewardSetKey ? rewardSetKey->ToUtf8() : std::string()));
    return bundle;
}

// Appends without clearing, so items already in the list stay in front. The list must exist as
// soon as there is one definition.
void RewardTables::BuildDisplayItems(DefinitionList* definitions, ItemList* into)
{
    // A null list counts as empty: the journal still gets an entry, with 0, and the loop does not
    // run.
    int32_t count = definitions ? definitions->get_Count() : 0;
    RewardTablesJournal().Record("RewardTables.BuildDisplayItems " + std::to_string(count));
    for (int32_t i = 0; i < count; ++i)
    {
        RewardDefinition* definition = definitions->get_Item(i);
        auto* item = zelkor::New<RewardDisplayItem>();
        item->definition = definition;
        // A null definition still yields an item, without sprite name or amount text, so the new
        // items keep the positions of their definitions.
        if (definition)
        {
            item->spriteName = definition->imageName;
            // An amount of 5 gives "x5".
            item->amountText = System::String::Concat("x", definition->amount);
        }
        into->Add(item);
    }
}

// Runs Ctor again on the same object, so references to the item stay valid while both indices
// return to -1. Null is ignored.
void RewardTables::ResetItem(RewardDisplayItem* item)
{
    if (item)
        item->Ctor();
}

void RewardTables::ReleaseRevealDownloads()
{
    RewardTablesJournal().Record("RewardTables.ReleaseRevealDownloads");
}

// The six parameters share one type, so the compiler cannot catch a swapped pair; keep the order
// pack, then set, each as loaded, failed, progress.
void RewardTables::AddDownloadHandlers(IndexHandler* packLoaded, IndexHandler* packFailed, IndexHandler* packProgress,
                                       IndexHandler* setLoaded, IndexHandler* setFailed, IndexHandler* setProgress)
{
    // Combine returns the joined delegate, which has to be stored back or the new listener is
    // lost.
    packLoadedHandlers = IndexHandler::Combine(packLoadedHandlers, packLoaded);
    packFailedHandlers = IndexHandler::Combine(packFailedHandlers, packFailed);
    packProgressHandlers = IndexHandler::Combine(packProgressHandlers, packProgress);
    setLoadedHandlers = IndexHandler::Combine(setLoadedHandlers, setLoaded);
    setFailedHandlers = IndexHandler::Combine(setFailedHandlers, setFailed);
    setProgressHandlers = IndexHandler::Combine(setProgressHandlers, setProgress);
}

// Pass the same handlers, in the same order, as in AddDownloadHandlers, so that each is taken out
// of the event it was added to.
void RewardTables::RemoveDownloadHandlers(IndexHandler* packLoaded, IndexHandler* packFailed,
                                          IndexHandler* packProgress, IndexHandler* setLoaded, IndexHandler* setFailed,
                                          IndexHandler* setProgress)
{
    packLoadedHandlers = IndexHandler::Remove(packLoadedHandlers, packLoaded);
    packFailedHandlers = IndexHandler::Remove(packFailedHandlers, packFailed);
    packProgressHandlers = IndexHandler::Remove(packProgressHandlers, packProgress);
    setLoadedHandlers = IndexHandler::Remove(setLoadedHandlers, setLoaded);
    setFailedHandlers = IndexHandler::Remove(setFailedHandlers, setFailed);
    setProgressHandlers = IndexHandler::Remove(setProgressHandlers, setProgress);
}

// Drops the listeners of all six events at once, whoever added them. The journal keeps its
// entries.
void RewardTables::ResetForTests()
{
    bundle = nullptr;
    packLoadedHandlers = packFailedHandlers = packProgressHandlers = nullptr;
    setLoadedHandlers = setFailedHandlers = setProgressHandlers = nullptr;
}

} // namespace Quenmoor
