#include "Game/Seams/ScreensPartOne.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CategorizedItemStore, "", "CategorizedItemStore", "Game")
{
    using Quenmoor::CategorizedItemStore;
    ZELKOR_METHOD(Initialize);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardListRevealScreen, "", "RewardListRevealScreen", "Game")
{
    using Quenmoor::RewardListRevealScreen;
    ZELKOR_FIELD(onClosed, Public).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ResetView);
    ZELKOR_METHOD(OnBack);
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

void CategorizedItemStore::Initialize()
{
    ScreensOneJournal().Record("CategorizedItemStore.Initialize");
}

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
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

} // namespace Quenmoor
