#pragma once
// A script handle of an engine-side object that is no asset: its identity is
// the native pointer the engine keeps in it and clears when the object goes
// away, so a handle of a gone object equals null.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace OrvexEngine
{

class TrackedReference : public System::Object
{
    ZELKOR_CLASS(TrackedReference, System::Object)

    // Null stands for a zero pointer.
    static bool op_Equality(TrackedReference* a, TrackedReference* b) { return PointerOf(a) == PointerOf(b); }
    static bool op_Inequality(TrackedReference* a, TrackedReference* b) { return !op_Equality(a, b); }
    // As op_Equality, with anything that is no tracked reference taken as
    // null.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;
    // Whether the handle is set and its object still there.
    static bool IsAlive(TrackedReference* reference) { return PointerOf(reference) != nullptr; }

    void* m_Ptr;

private:
    static void* PointerOf(TrackedReference* reference) { return reference ? reference->m_Ptr : nullptr; }
};

} // namespace OrvexEngine
