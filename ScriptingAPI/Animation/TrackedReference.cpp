/*
 * Registers the tracked handle with the script runtime and gives it equality and hashing by native
 * pointer.
 */
#include "ScriptingAPI/Animation/TrackedReference.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cstdint>

ZELKOR_REGISTER_CLASS(OrvexEngine::TrackedReference, "OrvexEngine", "TrackedReference", "OrvexEngine")
{
    using OrvexEngine::TrackedReference;
    ZELKOR_FIELD(m_Ptr, Private);
    ZELKOR_METHOD(op_Equality);
    ZELKOR_METHOD(op_Inequality);
    ZELKOR_METHOD(Equals);
    ZELKOR_METHOD(GetHashCode);
}

namespace OrvexEngine
{

bool TrackedReference::Equals(System::Object* other)
{
    return op_Equality(zelkor::As<TrackedReference>(other), this);
}

int32_t TrackedReference::GetHashCode()
{
    const auto bits = reinterpret_cast<uintptr_t>(m_Ptr);
    // Folds the upper half of a 64-bit pointer into the lower: 0x100000005 gives 5 ^ 1 = 4, and a
    // zero pointer gives 0.
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

} // namespace OrvexEngine
