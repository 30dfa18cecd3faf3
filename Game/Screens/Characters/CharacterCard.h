#pragma once
// CharacterCard: one card of the character store's list: a live 3D preview
// of the character with its wearables, its name, its price or unlock state
// with sale and limited-offer countdowns, its power with the upgrade
// progress, a bonus bar and the buttons whose click messages go to the
// owning screen. Previews are cached per character id; wearables are set
// entries placed on the preview's attach points.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class CatalogueObject;
class PriceInfo;
class SetEntry;
class UIAtlasSprite;
class UIFillBar;
class UIGridLayout;
class UILabel;
class UIPressButton;

class CharacterCard : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterCard, OrvexEngine::ZelkorBehaviour)

    using GameObject = OrvexEngine::GameObject;
    using Component = OrvexEngine::Component;
    using Transform = OrvexEngine::Transform;
    using ObjectMap = System::Collections::Generic::Dictionary<int32_t, GameObject*>;

    // Layers: the card's 2D part, its preview parent, the whole card.
    static constexpr int32_t kUiLayer = 5;
    static constexpr int32_t kPreviewParentLayer = 21;
    static constexpr int32_t kCardLayer = 22;
    static constexpr float kPreviewDrop = -167.0f;
    static constexpr int32_t kMaxBadgeCount = 99;
    static constexpr int32_t kSlotCount = 4;
    // Price kinds with their own notes: the store product and the special kind.
    static constexpr int32_t kStoreKind = 2;
    static constexpr int32_t kSpecialKind = 5;

    // The card's fixed texts and names; the content's contract.
    static System::String* BonusCaption() { return ZSTR("Bonus"); }
    static System::String* StoreNoteText() { return ZSTR("In the store"); }
    static System::String* SpecialNoteText() { return ZSTR("Special"); }
    static System::String* FreeText() { return ZSTR("Free"); }
    static System::String* OwnedNoteText() { return ZSTR("Owned"); }
    static System::String* NotOwnedNoteText() { return ZSTR("Not for sale"); }
    static System::String* DescriptionPlaceholder() { return ZSTR("Coming soon"); }
    static System::String* OwnedInfoText() { return ZSTR("Yours to run with"); }
    static System::String* BuyMessage() { return ZSTR("OnBuyPressed"); }
    static System::String* NotForSaleMessage() { return ZSTR("OnWidgetEntryPressed"); }
    static System::String* CurrencySprite1() { return ZSTR("icon_premium"); }
    static System::String* CurrencySprite0() { return ZSTR("icon_coins"); }
    static System::String* CountdownFormat() { return ZSTR("Ends in {0}"); }
    static System::String* DayText() { return ZSTR("d"); }
    static System::String* NoPackTitle() { return ZSTR("Wearables"); }
    static System::String* NoPackMessage() { return ZSTR("New wearables come with the next pack."); }
    static System::String* NoPackButton() { return ZSTR("OK"); }

    void Ctor();

    // Called by the owning screen.
    void Setup(int32_t id, Component* owner);
    void Refresh(bool reloadPreview);
    bool IsCountdownShown();
    void UpdateCountdown();
    void OnCharacterUpdated(int32_t id);
    void OnCharacterReloaded(int32_t id);
    void CycleWearable(int32_t slot);
    void EquipWearable(int32_t wearableId);
    void OnWearableLoaded(int32_t wearableId);
    void RefreshBonusBar();
    void OnBonusChanged() { RefreshBonusBar(); }

    // The preview and its wearables.
    void ShowPreview(int32_t id, bool create);
    GameObject* GetOrCreatePreview(int32_t id);
    void ShowMappedPreview();
    void RemovePreview(int32_t id);
    void RefreshWearables();
    void ShowWearable(SetEntry* entry, int32_t slot);
    void ShowListedWearables(CatalogueObject* character, int32_t slot);
    void RemoveWearable(int32_t slot);
    void AttachWearable(int32_t slot, SetEntry* entry, Transform* anchor);
    Transform* FindSlotAnchor(int32_t slot);
    void RefreshPower(bool available, int32_t id);
    void SetOfferCount(bool show, int32_t count);
    void SetWearableCount(bool show, int32_t count);
    static void SetMessageTarget(Component* button, GameObject* target);
    // The store list's highlight: the effect object shown and its tweens played.
    void PlayHighlight();

    // The shorter of the running windows' time left (zero when none runs).
    static System::TimeSpan RemainingWindow(CatalogueObject* character);
    // The first price record when it may be shown: null for an empty list
    // or a negative amount (downloaded data; such a character is not for
    // sale), logged once per refresh.
    static PriceInfo* UsablePrice(CatalogueObject* character);

    System::Array<Transform*>* powerIcons;
    zelkor::EngineRef<UIGridLayout> iconGrid;
    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UILabel> nameLabelSingle;
    zelkor::EngineRef<UILabel> infoLabel;
    zelkor::EngineRef<UILabel> subtitleLabel;
    zelkor::EngineRef<UIFillBar> bonusBar;
    int32_t baseCharacterId;
    int32_t characterId;
    zelkor::EngineRef<UIFillBar> powerBar;
    zelkor::EngineRef<Component> buyButton;
    zelkor::EngineRef<UILabel> priceLabel;
    zelkor::EngineRef<UIAtlasSprite> currencyIcon;
    zelkor::EngineRef<UILabel> priceNoteLabel;
    zelkor::EngineRef<Component> priceFrame;
    zelkor::EngineRef<UILabel> offerCountLabel;
    zelkor::EngineRef<Component> offerCountBadge;
    zelkor::EngineRef<UILabel> wearableCountLabel;
    zelkor::EngineRef<Component> wearableCountBadge;
    zelkor::EngineRef<GameObject> uiRoot;
    zelkor::EngineRef<Component> previewParent;
    zelkor::EngineRef<Component> actionButtonA;
    zelkor::EngineRef<Component> actionButtonB;
    zelkor::EngineRef<Component> wearablesIndicator;
    zelkor::EngineRef<Component> actionButtonC;
    zelkor::EngineRef<Component> unlockIndicator;
    zelkor::EngineRef<Component> actionButtonD;
    zelkor::EngineRef<Component> lockIndicator;
    zelkor::EngineRef<Component> actionButtonE;
    zelkor::EngineRef<Component> saleRibbon;
    zelkor::EngineRef<Component> oldPriceStrike;
    zelkor::EngineRef<UILabel> oldPriceLabel;
    zelkor::EngineRef<Component> timerGroupA;
    zelkor::EngineRef<Component> timerGroupB;
    zelkor::EngineRef<Component> timerGroupC;
    zelkor::EngineRef<UILabel> countdownLabel;
    zelkor::EngineRef<Component> customizeButton;
    zelkor::EngineRef<GameObject> currentPreview;
    ObjectMap* slotAttachments;
    ObjectMap* previews;
    int32_t pendingWearableId;
    int32_t pendingSlot;
    // The store list's view of the card: its list key, the set entry it
    // shows and the highlight effect.
    int32_t listKey;
    int32_t partId;
    zelkor::EngineRef<GameObject> highlightEffect;

private:
    void RefreshBuyButton(CatalogueObject* character, PriceInfo* usablePrice, bool owned, bool hasAssets, bool canBuy,
                          bool sale, bool reloadPreview);
    void RefreshSaleWidgets(CatalogueObject* character, bool owned, bool hasAssets, bool sale, bool limited);
    void RefreshIndicators(CatalogueObject* character, bool available, bool hasAssets, bool canBuy);
    // The note of a price paid through the platform store.
    System::String* StorePriceNote(CatalogueObject* character);
    void ShowPriceParts(bool shown);
};

} // namespace Quenmoor
