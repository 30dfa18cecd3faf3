#pragma once
// OrvexEngine.LOD: one level of a level-of-detail group, the screen height
// below which the group moves past it, its cross-fade width and the
// renderers it shows.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Graphics/Renderer.h"

namespace OrvexEngine
{

struct LOD
{
    float screenRelativeTransitionHeight;
    float fadeTransitionWidth;
    System::Array<Renderer*>* renderers;

    static LOD Make(float screenRelativeTransitionHeight, System::Array<Renderer*>* renderers)
    {
        return LOD{screenRelativeTransitionHeight, 0.0f, renderers};
    }
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::LOD);
