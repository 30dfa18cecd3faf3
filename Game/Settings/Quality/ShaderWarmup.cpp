/*
 * Warms up a list of shader variant collections when the component starts, unless the flag is off
 * or the list is null.
 */
#include "Game/Settings/Quality/ShaderWarmup.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ShaderWarmup, "", "ShaderWarmup", "Game")
{
    using Quenmoor::ShaderWarmup;
    ZELKOR_FIELD(warmUpOnStart, Public);
    ZELKOR_FIELD(collections, Public);
    ZELKOR_METHOD(Start);
}

namespace Quenmoor
{

// Warm-up is on by default with an empty list, so Start does nothing until collections are added.
void ShaderWarmup::Ctor()
{
    ZelkorBehaviour::Ctor();
    warmUpOnStart = true;
    collections = System::Collections::Generic::List<OrvexEngine::ShaderVariantCollection*>::New();
}

void ShaderWarmup::Start()
{
    if (!warmUpOnStart || !collections)
        return;
    for (int32_t i = 0; i < collections->get_Count(); ++i)
    {
        zelkor::EngineRef<OrvexEngine::ShaderVariantCollection> collection((*collections)[i]);
        // An entry may be null, and a collection that is already warm, for instance one listed
        // twice, is skipped.
        if (collection && !collection->get_isWarmedUp())
            collection->WarmUp();
    }
}

} // namespace Quenmoor
