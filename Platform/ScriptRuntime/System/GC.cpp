/*
 * Registers the sealed System.GC class with its Collect method, which hands straight over to the
 * runtime's collector.
 */
#include "Platform/ScriptRuntime/System/GC.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"

ZELKOR_REGISTER_CLASS(System::GC, "System", "GC", "mscorlib")
{
    b.Sealed();
    ZELKOR_METHOD(Collect);
}

namespace System
{

void GC::Collect()
{
    zelkor_gc_collect();
}

} // namespace System
