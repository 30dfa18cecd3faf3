#pragma once
// CooldownOfferCell: the row of an item taken again and again with a wait
// in between. While the current event's purchase limit is locked the button
// is disabled and the status shows the time left in amber, refreshed once a
// second of unscaled time. While filled the row follows the store's
// offer-used notice and fills itself again with the item it carries.
#include "Game/Screens/Store/StoreItemCell.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class CooldownOfferCell : public StoreItemCell
{
    ZELKOR_CLASS(CooldownOfferCell, StoreItemCell)

    using ActivatedHandler = System::Delegate<void()>;

    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr OrvexEngine::Color kCoolingColour{1.0f, 0.85f, 0.3f, 1.0f};

    void Ctor();

    void SetItem(StoreItemInfo* storeItem) override;
    void Clear() override;
    bool IsListed() override;
    void UnsubscribeEvents() override;
    void Update();
    void StartCooldown();
    void RefreshCooldown();
    void OnItemUsed(StoreItemInfo* usedItem);
    void RaiseActivated();

    // The default action: the row's own press, raising onActivated.
    static System::String* DefaultActionName() { return ZSTR("RaiseActivated"); }
    // Offer kinds whose redirected action sends no analytics event.
    static System::String* SilentKindA() { return ZSTR("video"); }
    static System::String* SilentKindB() { return ZSTR("free"); }

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIPressButton> actionButton;
    zelkor::EngineRef<UILabel> statusLabel;
    ActivatedHandler* onActivated;
    float tickTimer;
    bool counting;
    OrvexEngine::Color statusColour;

private:
    System::String* StatusText(StoreItemEvent* offer);
    void TintPictures(OrvexEngine::Color colour);
    void SetButtonSprite(bool enabled);
};

} // namespace Quenmoor
