#pragma once
// RegionCard: one card of the region list. It shows a catalogue entry's
// name, its price or state and the countdowns of its time windows, and the
// download bar of a region switch. The list fills it through SetEntry.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class ContentCatalogEntry;
class RegionListScreen;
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
    void OnRegionProgress(float progress);

    static System::String* LogTag() { return ZSTR("RegionCard"); }
    static System::String* ComingSoonFallback() { return ZSTR("Coming soon"); }
    static System::String* CountdownFormat() { return ZSTR("{0} {1}"); }
    static System::String* DayText() { return ZSTR("d "); }
    static System::String* DurationSeparator() { return ZSTR(":"); }
    static System::String* CurrencySprite(int32_t kind);
    static constexpr float kTitleYWithCountdown = 62.0f;
    static constexpr float kTitleYWithoutCountdown = 92.0f;
    static constexpr float kLeastBar = 0.01f;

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

    System::String* listingWindowText;
    System::String* saleText;
    System::String* freeWindowText;
    System::String* releaseText;
    System::String* regionKey;
    int32_t afterLoadAction;
    zelkor::EngineRef<RegionListScreen> owner;
    RegionCardState state;
    System::String* hostScreenName;

private:
    ContentCatalogEntry* FindEntry();
    void SetCountdown(System::String* prefix, System::DateTime end, bool dropSeparator);
    void WriteCountdowns(ContentCatalogEntry* entry);
    static void Show(OrvexEngine::GameObject* object, bool active);
};

} // namespace Quenmoor
ZELKOR_ENUM(Quenmoor::RegionCardState);
