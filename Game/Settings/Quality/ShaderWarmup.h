#pragma once
// ShaderWarmup: compiles the scene's shader variant collections when the
// scene starts, so the first frames of a run do not stall on them.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Shader.h"

namespace Quenmoor
{

class ShaderWarmup : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ShaderWarmup, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    // Every live collection not yet warmed up, in list order, this frame.
    void Start();

    bool warmUpOnStart;
    System::Collections::Generic::List<OrvexEngine::ShaderVariantCollection*>* collections;
};

} // namespace Quenmoor
