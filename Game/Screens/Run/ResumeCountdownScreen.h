#pragma once
// ResumeCountdownScreen: the screen a paid or rewarded resurrection opens
// ("ResumeCountdown", the cost in its context). Entering it hands the run
// back to the game controller, whose resurrection places the runner and
// whose countdown shows the digits on the HUD; the screen itself leaves the
// stack on its next frame, so nothing is left under the run's later screens.
#include "Game/Settings/Screens/ScreenBase.h"

namespace Quenmoor
{

class ResumeCountdownScreen : public ManagedScreen
{
    ZELKOR_CLASS(ResumeCountdownScreen, ManagedScreen)

    static System::String* ScreenName() { return ZSTR("ResumeCountdown"); }

    void Enter(Dravik::JsonObject* context) override;
    void Update();

    bool leavePending;
};

} // namespace Quenmoor
