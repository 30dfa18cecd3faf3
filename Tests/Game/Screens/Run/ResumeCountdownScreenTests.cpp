// The resume screen a paid resurrection opens: it hands the run to the
// controller's resurrection and leaves the stack on its next frame, and
// only itself.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Run/ResumeCountdownScreen.h"
#include "Game/Screens/Run/ResurrectionOfferScreen.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Quenmoor::GameRegistry;
using Quenmoor::ResumeCountdownScreen;

// Gives the UI manager two screens it can open by name: the real resume screen and a plain one to
// put on top of it. The run's controller comes from the flow fixture.
class ResumeCountdownScreenTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // Opened screens are clones of the prefabs, and this hook gives the clones their
        // components. It is global, so TearDown removes it.
        fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
        const char* names[] = {"ResumeCountdown", "Other"};
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            OrvexEngine::GameObject* prefab = fakehierarchy::Make(names[i]);
            if (i == 0)
                prefab->AddComponent<ResumeCountdownScreen>();
            else
                prefab->AddComponent<Quenmoor::ManagedScreen>();
            fakehierarchy::AddResource((std::string("Screens/") + names[i]).c_str(), prefab);
            auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
            definition->name = System::String::New(names[i]);
            definition->prefabPath = System::String::New(std::string("Screens/") + names[i]);
            (*definitions)[i] = definition;
        }
        ui = Quenmoor::GameUIManager::Current().Get();
        ui->screenDefinitions = definitions;
        ui->uiRoot = fakehierarchy::Make("Screens");
        // Initialize comes after the definitions and the root, so that it finds both set.
        ui->Initialize();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        FlowTest::TearDown();
    }
    // Lists the open screens from bottom to top, joined by " > "; an empty stack gives an empty
    // string.
    std::string Stack() { return ui->DescribeScreenStack()->ToUtf8(); }

    Quenmoor::GameUIManager* ui = nullptr;
};

TEST_F(ResumeCountdownScreenTest, ThePaidContinueAsksForTheResurrectionAndTheScreenLeavesNextFrame)
{
    // Clears any state already queued, so the check below can only pass through what opening the
    // screen does.
    game->SetNextState(nullptr);
    // Uses the name the offer screen supplies, which also proves that it matches a defined screen.
    ui->OpenScreen(Quenmoor::ResurrectionOfferScreen::ResumeScreenName(), nullptr);
    auto* screen = zelkor::As<ResumeCountdownScreen>(ui->GetCurrent());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(game->nextState, game->resurrectState);
    EXPECT_EQ(Stack(), "ResumeCountdown");
    screen->Update();
    EXPECT_EQ(Stack(), "");
    EXPECT_EQ(ui->GetCurrent(), nullptr);
}

// The resume screen is no longer on top when its frame comes. Its update must then close nothing,
// since closing the top screen would remove Other.
TEST_F(ResumeCountdownScreenTest, AScreenOpenedOverItBeforeItsFrameStays)
{
    ui->OpenScreen(ResumeCountdownScreen::ScreenName(), nullptr);
    auto* screen = zelkor::As<ResumeCountdownScreen>(ui->GetCurrent());
    ASSERT_NE(screen, nullptr);
    ui->OpenScreen(ZSTR("Other"));
    screen->Update();
    EXPECT_EQ(Stack(), "ResumeCountdown > Other");
}

} // namespace
