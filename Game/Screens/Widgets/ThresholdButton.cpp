#include "Game/Screens/Widgets/ThresholdButton.h"

#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ThresholdButton, "", "ThresholdButton", "Game")
{
    using Quenmoor::ThresholdButton;
    ZELKOR_FIELD(valueLabel, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(button, Public).NotSerialized();
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(useSecondStat, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(RefreshValue);
    ZELKOR_METHOD(UpdateVisibility);
    ZELKOR_METHOD(ShowHeld);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(IsVisible);
    ZELKOR_METHOD(get_useSecondStat);
    ZELKOR_METHOD(set_useSecondStat);
}

namespace Quenmoor
{

void ThresholdButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    value = 0;
    useSecondStat = false;
}

void ThresholdButton::ShowValue()
{
    if (valueLabel)
        valueLabel->set_text(System::Int32::ToString(value));
}

void ThresholdButton::Setup(EventDelegate* onClick, int32_t threshold, System::String* spriteName)
{
    button = GetComponent<UIPressButton>();
    if (button && onClick)
        EventDelegate::Add(button->onClick, onClick);
    value = threshold;
    ShowValue();
    if (icon)
        icon->set_spriteName(spriteName);
    get_gameObject()->SetActive(false);
}

void ThresholdButton::RefreshValue()
{
    if (!GameDataManager::GetLocalProfile())
        return;
    value = useSecondStat ? GameBalance::GetBoostedStat9() : GameBalance::GetBoostedStat8();
    ShowValue();
}

void ThresholdButton::UpdateVisibility(int32_t amount)
{
    if (amount < value)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    RefreshValue();
    get_gameObject()->SetActive(true);
}

void ThresholdButton::ShowHeld(int32_t count)
{
    if (valueLabel)
        valueLabel->set_text(System::String::Concat(ZSTR("x"), System::Int32::ToString(count)));
    SetVisible(true);
}

void ThresholdButton::SetVisible(bool visible)
{
    get_gameObject()->SetActive(visible);
}

bool ThresholdButton::IsVisible()
{
    return get_gameObject()->get_activeInHierarchy();
}

} // namespace Quenmoor
