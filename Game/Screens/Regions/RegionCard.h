#pragma once
// RegionCard: one card of the region list. It shows a catalogue entry's
// picture, name, price or state and the countdowns of its time windows; it
// buys the region (after a confirmation), switches to it (the download bar
// and the overlays run until the region loader answers) or starts a run in
// it, and hosts the special-offer button of its region. The list fills it
// through SetEntry.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}
namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ContentCatalogEntry;
class RegionListScreen;
class SpecialOfferButton;
class UITextureWidget;
class UIAtlasSprite;
class UIFillBar;
class UILabel;
class UIPanel;
class UIPressButton;
class TweenAlpha;

enum class RegionCardState : int32_t
{
    Locked = 0,
    Unlocked = 1,
    NoActions = 2,
    Current = 3,
    Unavailable = 4,
};

class RegionCard : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionCard, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void SetEntry(ContentCatalogEntry* entry, RegionListScreen* list);
    void SetState(int32_t value);
    System::String* GetRegionKey() { return regionKey; }
    void SetHostScreenName(System::String* name) { hostScreenName = name; }
    int32_t ComputeState();
    void Refresh();
    void Update();
    void RefreshOfferButton();

    void OnPlay();
    void OnBuy();
    void OnOfferPressed();
    void ConfirmPurchase();
    static void OpenCurrencyStore();

    void OnPictureLoaded(System::String* url);
    void OnPictureFailed(System::String* url, System::String* reason);
    void OnPictureProgress(System::String* url, float progress);

    void StartRegionSwitch(ContentCatalogEntry* entry);
    System::Collections::IEnumerator* RegionSwitch(System::String* key);
    // The region manager's answers (its status code is not read here).
    void OnRegionLoaded(bool success, int32_t status);
    void OnRegionProgress(float progress);

    void ReleaseListeners();
    void ResetCard();
    // The engine's teardown message. A card merely hidden keeps its region
    // listeners, so a switch under way still ends and drops the overlays.
    void OnDestroy();

    static System::String* LogTag() { return ZSTR("RegionCard"); }
    static System::String* ComingSoonFallback() { return ZSTR("Coming soon"); }
    static System::String* CountdownFormat() { return ZSTR("{0} {1}"); }
    static System::String* DayText() { return ZSTR("d "); }
    static System::String* DurationSeparator() { return ZSTR(":"); }
    static System::String* CurrencySprite(int32_t kind);
    static constexpr float kTitleYWithCountdown = 62.0f;
    static constexpr float kTitleYWithoutCountdown = 92.0f;
    static constexpr float kLeastBar = 0.01f;
    static constexpr int32_t kRestingDepth = 3;
    static constexpr int32_t kSwitchingDepth = 25;
    static constexpr int32_t kOfflineError = 2107;
    static constexpr int32_t kUnsupportedError = 2108;
    // The store page the currency store opens on.
    static constexpr int32_t kCurrencyStorePage = 2;
    static System::String* StoreScreenName() { return ZSTR("Store"); }
    static System::String* StorePageKey() { return ZSTR("page"); }
    static System::String* OfferScreenName();
    static System::String* OfferSource() { return ZSTR("region_card"); }
    static System::String* PlayEventName() { return ZSTR("region_card_play"); }
    static System::String* OfferEventName() { return ZSTR("region_card_offer"); }
    static System::String* EventSourceKey() { return ZSTR("source"); }
    static System::String* EventSourceValue() { return ZSTR("region_list"); }

    zelkor::EngineRef<UIPanel> cardPanel;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UIPressButton> playButton;
    zelkor::EngineRef<OrvexEngine::GameObject> currentMarker;
    zelkor::EngineRef<OrvexEngine::GameObject> standardMarker;
    zelkor::EngineRef<OrvexEngine::GameObject> lockedMarker;
    zelkor::EngineRef<UIPressButton> buyButtonA;
    zelkor::EngineRef<UIPressButton> buyButtonB;
    zelkor::EngineRef<OrvexEngine::GameObject> priceGroup;
    zelkor::EngineRef<UILabel> priceLabel;
    zelkor::EngineRef<UIAtlasSprite> priceCurrencyIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> saleGroup;
    zelkor::EngineRef<UILabel> salePriceLabel;
    zelkor::EngineRef<UILabel> regularPriceLabel;
    zelkor::EngineRef<UIAtlasSprite> saleCurrencyIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> countdownGroup;
    zelkor::EngineRef<UILabel> countdownLabel;
    zelkor::EngineRef<UIFillBar> downloadBar;
    zelkor::EngineRef<TweenAlpha> downloadBarFade;
    zelkor::EngineRef<UITextureWidget> picture;
    zelkor::EngineRef<OrvexEngine::GameObject> offerButtonParent;
    zelkor::EngineRef<OrvexEngine::GameObject> offerButtonPrefab;

    System::String* listingWindowText;
    System::String* saleText;
    System::String* freeWindowText;
    System::String* releaseText;
    System::String* regionKey;
    System::String* pictureUrl;
    int32_t afterLoadAction;
    zelkor::EngineRef<RegionListScreen> owner;
    RegionCardState state;
    zelkor::EngineRef<SpecialOfferButton> offerButton;
    System::String* hostScreenName;

private:
    ContentCatalogEntry* FindEntry();
    // A refusal popup when the app or the device cannot take the region.
    bool RefusedHere(ContentCatalogEntry* entry, System::String* updateMessage);
    void WireButtons(bool add);
    void DropPictureCallbacks();
    void LogCardEvent(System::String* name);
    void SetCountdown(System::String* prefix, System::DateTime end, bool dropSeparator);
    void WriteCountdowns(ContentCatalogEntry* entry);
    static void Show(OrvexEngine::GameObject* object, bool active);
};

} // namespace Quenmoor
ZELKOR_ENUM(Quenmoor::RegionCardState);
