#include "ScriptingAPI/Graphics/BoneWeight.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::BoneWeight, "OrvexEngine", "BoneWeight", "OrvexEngine")
{
    ZELKOR_FIELD(m_Weight0, Private);
    ZELKOR_FIELD(m_Weight1, Private);
    ZELKOR_FIELD(m_Weight2, Private);
    ZELKOR_FIELD(m_Weight3, Private);
    ZELKOR_FIELD(m_BoneIndex0, Private);
    ZELKOR_FIELD(m_BoneIndex1, Private);
    ZELKOR_FIELD(m_BoneIndex2, Private);
    ZELKOR_FIELD(m_BoneIndex3, Private);
}

namespace OrvexEngine
{

bool BoneWeight::Equals(System::Object* other) const
{
    if (!other || other->GetClass() != zelkor::ClassOf<BoneWeight>())
        return false;
    const BoneWeight value = zelkor::Unbox<BoneWeight>(other);
    return SameBones(value) && Weights().Equals(zelkor::Box(value.Weights()));
}

int32_t BoneWeight::GetHashCode() const
{
    using detail::FloatHash;
    using detail::ShiftLeft;
    return m_BoneIndex0 ^ ShiftLeft(m_BoneIndex1, 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
           ShiftLeft(FloatHash(m_Weight0), 5) ^ ShiftLeft(FloatHash(m_Weight1), 4) ^ (FloatHash(m_Weight2) >> 4) ^
           (FloatHash(m_Weight3) >> 3);
}

} // namespace OrvexEngine
