#pragma once
// CollectionSetScreen: one collection set: its parts as a scrolling list of
// part items, how many the player owns, the set's prize in the model viewer
// and the button that unlocks it once the set is complete. The parts'
// pictures come from the set's content pack; while it is not on the device
// the download panel shows its progress. Everything Open subscribes to or
// requests, Close gives back, so no late answer reaches a closed screen.
// CollectionPartItem: one part: its picture (a silhouette until collected),
// texts, and the claim badge for the rewards its duplicates carry.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{
class ParticleSystem;
}

namespace Quenmoor
{

class CollectionSetRecord;
class ModelViewer;
class PackPart;
class PartDefinition;
class ProgressIndicator;
class SetEntry;
class UIAtlasSprite;
class UIFillBar;
class UIGridLayout;
class UIScroller;

class CollectionPartItem : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CollectionPartItem, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kClaimStat = 12;
    static constexpr int32_t kClaimSound = 6;

    static System::String* ClaimMethod() { return ZSTR("Claim"); }
    static System::String* ClaimPrefix() { return ZSTR("x"); }
    static System::String* FirstCurrencySprite() { return ZSTR("icon_coins"); }
    static System::String* SecondCurrencySprite() { return ZSTR("icon_gems"); }
    static System::String* ClaimSource() { return ZSTR("collection_claim"); }
    static System::String* ClaimEvent() { return ZSTR("collection_reward_claimed"); }

    void Setup(PartDefinition* record);
    void RefreshClaimBadge();
    void SetIconVisible(bool visible);
    void SetClaimBadgeVisible(bool visible);
    void SetMissingMarkerVisible(bool visible);
    void Clear();
    // One reward per press, only while one is left to claim.
    void Claim();
    void ShowLoaded();
    void ShowMissing();

    // Collected and claimed counts from the record; negative ones count 0.
    static int32_t Collected(PackPart* record);
    static int32_t Claimable(PackPart* record);
    static bool HasReward(PartDefinition* record);

    zelkor::EngineRef<UIAtlasSprite> partIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> claimBadge;
    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<OrvexEngine::GameObject> lockedMarker;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardGroup;
    zelkor::EngineRef<UILabel> claimCountLabel;
    zelkor::EngineRef<UILabel> rewardAmountLabel;
    zelkor::EngineRef<UIAtlasSprite> rewardCurrencyIcon;
    zelkor::EngineRef<UIPressButton> claimButton;
    PartDefinition* part;
    PackPart* progress;
    zelkor::EngineRef<OrvexEngine::GameObject> missingMarker;
};

class CollectionSetScreen : public MenuScreenBase
{
    ZELKOR_CLASS(CollectionSetScreen, MenuScreenBase)

    using PartItems = System::Collections::Generic::List<zelkor::EngineRef<CollectionPartItem>>;
    using IndexHandler = System::Delegate<void(int32_t)>;
    using ProgressHandler = System::Delegate<void(int32_t, float)>;

    static constexpr int32_t kDefaultViewerWidth = 128;
    static constexpr int32_t kPrizeRequestKind = 5;
    static constexpr int32_t kObjectRequestKind = -2;
    static constexpr int32_t kObjectModelId = 80;

    // Fixed texts and names; the content's contract.
    static System::String* ScreenName() { return ZSTR("CollectionSet"); }
    static System::String* SetKey() { return ZSTR("set"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* BackMethod() { return ZSTR("OnBack"); }
    static System::String* UnlockMethod() { return ZSTR("UnlockPrize"); }
    static System::String* CaptionPattern() { return ZSTR("{0} collection"); }
    static System::String* CountPattern() { return ZSTR("{0}/{1} parts of {2}"); }
    static System::String* IncompleteStatus() { return ZSTR("Collect every part to win the prize"); }
    static System::String* UnlockedStatus() { return ZSTR("Prize unlocked"); }
    static System::String* UnknownPrizeName() { return ZSTR("Mystery prize"); }
    static System::String* LogTag() { return ZSTR("CollectionSet"); }
    static System::String* NoItemPrefabMessage() { return ZSTR("No part item prefab"); }

    void Ctor();

    void Build() override;
    void Open(Dravik::JsonObject* context) override;
    void Close() override;
    void OnBack() override;
    void OnDestroy();

    void UnlockPrize(bool unlocked);
    void SetViewerLocked(bool locked);
    void ShowObjectInViewer(OrvexEngine::Object* object);
    void ShowSetProgress(int32_t prizeIndex);
    void UpdatePrizeStatus(int32_t prizeIndex, int32_t owned, int32_t total);
    void ShowOwnedParts(int32_t owned, int32_t total);
    void ShowCount(int32_t owned, int32_t total);
    void ShowSetWithoutPrize();
    void UpdateDownloadPanel();
    void BuildPartList();
    void AddPartItem(int32_t index);
    void ClearPartList();
    // The set's parts the local profile has collected.
    static int32_t CountOwnedParts(CollectionSetRecord* set);

    // The two managers' answers.
    void OnPackProgress(int32_t packIndex, float fraction);
    void OnPackLoaded(int32_t packIndex);
    void OnPackFailed(int32_t packIndex);
    void OnPrizeLoaded(int32_t entryIndex);
    void OnPrizeFailed(int32_t entryIndex);
    void OnPrizeProgress(int32_t entryIndex, float fraction);
    // The player waits for the prize's model on the manager's download
    // panel; it goes when the entry comes, fails or the screen closes.
    void ShowPrizeDownload();
    void EndPrizeDownload(bool loaded);

    zelkor::EngineRef<OrvexEngine::GameObject> separatorPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> partItemPrefab;
    zelkor::EngineRef<UILabel> setCaptionLabel;
    zelkor::EngineRef<UIFillBar> setProgressBar;
    zelkor::EngineRef<UIPressButton> unlockButton;
    zelkor::EngineRef<UILabel> countLabel;
    zelkor::EngineRef<ModelViewer> modelViewer;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> unlockEffect;
    zelkor::EngineRef<UILabel> prizeNameLabel;
    zelkor::EngineRef<UILabel> statusLabel;
    zelkor::EngineRef<UIScroller> partScrollView;
    zelkor::EngineRef<UIGridLayout> partGrid;
    zelkor::EngineRef<OrvexEngine::GameObject> lockedDisplayObjectA;
    zelkor::EngineRef<OrvexEngine::GameObject> lockedDisplayObjectB;
    int32_t lockedDisplayValue1;
    int32_t lockedDisplayValue2;
    int32_t lockedDisplayValue3;
    int32_t lockedDisplayValue4;
    zelkor::EngineRef<OrvexEngine::GameObject> downloadPanelPrefab;
    zelkor::EngineRef<ProgressIndicator> downloadPanel;
    SetEntry* prizeEntry;
    CollectionSetRecord* setRecord;
    PartItems* partItems;
    bool alwaysShowDownloadPanel;
    bool packCached;
    // What Open took, so that Close gives back exactly that.
    bool packRequested;
    bool prizeListening;
    bool prizeDownloadShown;
    IndexHandler* packLoadedHandler;
    IndexHandler* packFailedHandler;
    ProgressHandler* packProgressHandler;
    IndexHandler* prizeLoadedHandler;
    IndexHandler* prizeFailedHandler;
    ProgressHandler* prizeProgressHandler;
};

} // namespace Quenmoor
