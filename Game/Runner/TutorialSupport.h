#pragma once
// Stand-ins for what the tutorial pacing and the game controller ask of the
// runner that no runner operation does: its tutorial clean-up and its hold
// for a tutorial message. Journal: TutorialJournal().
#include "Game/Data/SeamJournal.h"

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

    static void TutorialCleanUp(OrvexEngine::Component* runner);
    // The runner holds for the message of the piece it entered.
    static void HoldRunner(OrvexEngine::Component* runner);
};

} // namespace Quenmoor
