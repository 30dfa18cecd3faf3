#pragma once
// Stand-ins for what the tutorial pacing and the game controller ask of
// their neighbours until they are built: the player's record of finished
// tutorials, the runner's tutorial clean-up and its hold for a tutorial
// message. Journal: TutorialJournal().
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
    static void TutorialCleanUp(OrvexEngine::Component* runner);
    // The runner holds for the message of the piece it entered.
    static void HoldRunner(OrvexEngine::Component* runner);

    static void ResetForTests();
};

} // namespace Quenmoor
