// System.GC: the collector as script code reaches it.
#pragma once

#include "Platform/ScriptRuntime/Core/Object.h"

namespace System
{

class GC final : public Object
{
    ZELKOR_CLASS(GC, Object)

    // A full collection (zelkor_gc_collect); finalizers stay queued for the
    // engine's finalize step.
    static void Collect();
};

} // namespace System
