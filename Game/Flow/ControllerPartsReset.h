#pragma once
// Stands in for the game controller's reset of two of its components before
// a world reload, which the quality settings screen asks for and no Part
// specifies further. Journaled in QualityLevelJournal(), the journal of the
// quality screens' neighbours ("GameController.ResetWorldParts"), which the
// screens' busy indicator writes too.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

SeamJournal& QualityLevelJournal();

class ControllerPartsReset final : public System::Object
{
    ZELKOR_CLASS(ControllerPartsReset, System::Object)

    static void Run();
};

} // namespace Quenmoor
