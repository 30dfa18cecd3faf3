/*
 * Registers the component's mode and its setter with the script runtime, and owns the one journal,
 * built on the first call.
 */
#include "Game/Settings/Quality/ImageEffectMode.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ImageEffectMode, "", "ImageEffectMode", "Game")
{
    using Quenmoor::ImageEffectMode;
    ZELKOR_FIELD(mode, Public);
    ZELKOR_METHOD(SetMode);
}

namespace Quenmoor
{

SeamJournal& QualityNeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
