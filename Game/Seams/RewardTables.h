#pragma once
// Stands in for what the reveal screens need of the reward tables until they
// are built: the display record of one reward, the bundle pick for a reward
// set, the display items made from definitions, and the download events of the packs and prefab sets a reveal waits
// for. Journaled (RewardTablesJournal()); tests raise the events.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{
class GameObject;
class Material;
class Texture;
} // namespace OrvexEngine

namespace Quenmoor
{

class RewardDefinition;
class UIAtlas;

SeamJournal& RewardTablesJournal();

// One reward as a reveal screen shows it.
class RewardDisplayItem final : public System::Object
{
    ZELKOR_CLASS(RewardDisplayItem, System::Object)

    void Ctor();

    bool isModel;
    System::String* spriteName;
    zelkor::EngineRef<UIAtlas> atlas;
    zelkor::EngineRef<OrvexEngine::GameObject> modelPrefab;
    zelkor::EngineRef<OrvexEngine::Texture> texture;
    zelkor::EngineRef<OrvexEngine::Material> modelMaterial;
    System::String* caption;
    System::String* detailA;
    System::String* detailB;
    System::String* amountText;
    int32_t equipIndex;
    bool canEquip;
    bool assetReady;
    int32_t packIndex;
    bool plainDisplay;
    RewardDefinition* definition;
};

class RewardTables final : public System::Object
{
    ZELKOR_CLASS(RewardTables, System::Object)

    using DefinitionList = System::Collections::Generic::List<RewardDefinition*>;
    using ItemList = System::Collections::Generic::List<RewardDisplayItem*>;
    using IndexHandler = System::Delegate<void(int32_t)>;

    // "RewardTables.PickBundle <key>"; null for an unknown key.
    static DefinitionList* PickBundle(System::String* rewardSetKey);
    // One item per definition: amount text "x<amount>", the definition's
    // image as sprite; "RewardTables.BuildDisplayItems <count>".
    static void BuildDisplayItems(DefinitionList* definitions, ItemList* into);
    static void ResetItem(RewardDisplayItem* item);
    // "RewardTables.ReleaseRevealDownloads".
    static void ReleaseRevealDownloads();

    // The six download events: pack loaded, failed, progress; prefab set
    // loaded, failed, progress. Adding and removing one listener's six
    // handlers at once.
    static void AddDownloadHandlers(IndexHandler* packLoaded, IndexHandler* packFailed, IndexHandler* packProgress,
                                    IndexHandler* setLoaded, IndexHandler* setFailed, IndexHandler* setProgress);
    static void RemoveDownloadHandlers(IndexHandler* packLoaded, IndexHandler* packFailed, IndexHandler* packProgress,
                                       IndexHandler* setLoaded, IndexHandler* setFailed, IndexHandler* setProgress);
    // Test-facing: raise one event; the handler count of an event.
    static void RaisePackLoaded(int32_t index) { Raise(packLoadedHandlers, index); }
    static void RaisePackFailed(int32_t index) { Raise(packFailedHandlers, index); }
    static void RaiseSetLoaded(int32_t index) { Raise(setLoadedHandlers, index); }
    static void RaiseSetFailed(int32_t index) { Raise(setFailedHandlers, index); }
    static int32_t PackLoadedHandlerCount()
    {
        return packLoadedHandlers ? packLoadedHandlers->GetInvocationCount() : 0;
    }
    static void ResetForTests();

    static DefinitionList* bundle;
    static IndexHandler* packLoadedHandlers;
    static IndexHandler* packFailedHandlers;
    static IndexHandler* packProgressHandlers;
    static IndexHandler* setLoadedHandlers;
    static IndexHandler* setFailedHandlers;
    static IndexHandler* setProgressHandlers;

private:
    static void Raise(IndexHandler* handlers, int32_t index)
    {
        if (handlers)
            handlers->Invoke(index);
    }
};

} // namespace Quenmoor
