#include "Game/Seams/ScreensPartOne.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonIcon, "", "ButtonIcon", "Game")
{
    using Quenmoor::ButtonIcon;
    b.Sealed();
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(shown, Public);
    ZELKOR_METHOD(SetIcon);
    ZELKOR_METHOD(HideIcon);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardRevealScreen, "", "RewardRevealScreen", "Game")
{
    using Quenmoor::RewardRevealScreen;
    ZELKOR_FIELD(onClosed, Public).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ResetView);
    ZELKOR_METHOD(OnBack);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardListRevealScreen, "", "RewardListRevealScreen", "Game")
{
    using Quenmoor::RewardListRevealScreen;
    ZELKOR_FIELD(onClosed, Public).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ResetView);
    ZELKOR_METHOD(OnBack);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CurrencyHeaderScreen, "", "CurrencyHeaderScreen", "Game")
{
    using Quenmoor::CurrencyHeaderScreen;
    ZELKOR_METHOD(RefreshCurrencyLabels);
}

namespace Quenmoor
{

namespace
{
std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}
} // namespace

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void RewardRevealScreen::Show(System::String* title, System::String* rewardSetKey, Callback* closed)
{
    onClosed = closed;
    ScreensOneJournal().Record("RewardRevealScreen.Show " + Text(title) + " " + Text(rewardSetKey));
}

void RewardRevealScreen::ResetView()
{
    ScreensOneJournal().Record("RewardRevealScreen.ResetView");
}

void RewardRevealScreen::OnBack()
{
    ScreensOneJournal().Record("RewardRevealScreen.OnBack");
}

void RewardListRevealScreen::Show(System::String* title, Rewards* rewards, Callback* closed, bool primaryBox)
{
    onClosed = closed;
    ScreensOneJournal().Record("RewardListRevealScreen.Show " + Text(title) + " " +
                               std::to_string(rewards ? rewards->get_Count() : 0) + " " +
                               (primaryBox ? "true" : "false"));
}

void RewardListRevealScreen::ResetView()
{
    ScreensOneJournal().Record("RewardListRevealScreen.ResetView");
}

void RewardListRevealScreen::OnBack()
{
    ScreensOneJournal().Record("RewardListRevealScreen.OnBack");
}

void CurrencyHeaderScreen::RefreshCurrencyLabels()
{
    ScreensOneJournal().Record("CurrencyHeaderScreen.RefreshCurrencyLabels " + Text(name));
}

} // namespace Quenmoor
