#pragma once
// Stand-ins for what the tutorial pacing asks of its neighbours until they
// are built: the player's record of finished tutorials and the runner's
// tutorial clean-up. Journal: TutorialJournal().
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

    static void ResetForTests();
};

} // namespace Quenmoor
