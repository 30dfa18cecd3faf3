#pragma once
// Stand-ins for what the tutorial pacing asks of its neighbours until they
// are built: the player's record of finished tutorials, the local profile's
// stat totals, the game controller's checkpoint counts, and the runner's
// boost finish and tutorial clean-up. Journal: TutorialJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace OrvexEngine
{
class Component;
}

namespace Quenmoor
{

SeamJournal& TutorialJournal();

class TutorialSupport final : public System::Object
{
    ZELKOR_CLASS(TutorialSupport, System::Object)

    // The finished-tutorial record of the player's data.
    static void MarkTutorialFinished(int32_t regionId, int32_t zoneId);
    static bool IsTutorialFinished(int32_t regionId, int32_t zoneId);
    // The local profile's stat total as text; null without a profile.
    static System::String* StatTotalText(int32_t stat);
    static void FinishBoosts(OrvexEngine::Component* runner);
    static void TutorialCleanUp(OrvexEngine::Component* runner);

    // What tests set: whether a profile exists and its stat totals' answer.
    static bool hasProfile;
    static int32_t statTotal;
    static void ResetForTests();
};

} // namespace Quenmoor
