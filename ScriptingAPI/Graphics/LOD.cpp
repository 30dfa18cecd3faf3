/*
 * Registers LOD as a value type, exposing its three fields to scripts as public.
 */
#include "ScriptingAPI/Graphics/LOD.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::LOD, "OrvexEngine", "LOD", "OrvexEngine")
{
    ZELKOR_FIELD(screenRelativeTransitionHeight, Public);
    ZELKOR_FIELD(fadeTransitionWidth, Public);
    ZELKOR_FIELD(renderers, Public);
}
