#pragma once
// Stand-in for the runner's input controller until the runner is built: the
// component each player-slot object of the game level is made of, so the
// level's default slot type resolves. Journal: RunnerJournal().
#include "Game/Seams/SeamJournal.h"
#include "Game/Seams/SettingsInputAndHelpers.h"

namespace Quenmoor
{

SeamJournal& RunnerJournal();

class RunnerInputController : public ComponentBase
{
    ZELKOR_CLASS(RunnerInputController, ComponentBase)

    void TearDown() override;
    void SetUp() override;
};

} // namespace Quenmoor
