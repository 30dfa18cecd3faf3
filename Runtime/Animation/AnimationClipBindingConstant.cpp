/*
 * Walks a muscle clip's value list from front to back, turning each transform group or single
 * value into one appended binding. Groups are recognised by their X entry alone, so their
 * components must lie side by side with X first. Existing entries stay in the list; a caller
 * wanting only the derived ones clears it beforehand.
 */
#include "Runtime/Animation/AnimationClipBindingConstant.h"

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"

void DeriveGenericBindings(const animrt::ClipMuscleConstant& constant, dynamic_array<GenericBinding>& bindings)
{
    using namespace animrt;
    const Clip* clip = constant.m_Clip.Get();
    const ValueArrayConstant* values = clip != nullptr ? clip->m_Binding.Get() : nullptr;
    if (values == nullptr || values->m_ValueArray.IsNull() || values->m_Count == 0)
        return;
    const uint32_t positionX = BuiltInValueNameID(92);
    const uint32_t quaternionX = BuiltInValueNameID(95);
    const uint32_t scaleX = BuiltInValueNameID(99);
    uint32_t i = 0;
    // Position, rotation and one single value take 3 + 4 + 1 = 8 entries; the loop stops at 0, 3
    // and 7 and appends three bindings.
    while (i < values->m_Count)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        GenericBinding binding;
        if (value.m_TypeID == positionX || value.m_TypeID == scaleX)
        {
            binding.path = value.m_ID;
            binding.attribute = value.m_TypeID == positionX ? kBindTransformPosition : kBindTransformScale;
            binding.classID = 4;
            i += 3;
        }
        else if (value.m_TypeID == quaternionX)
        {
            binding.path = value.m_ID;
            binding.attribute = kBindTransformRotation;
            binding.classID = 4;
            i += 4;
        }
        else
        {
            // The value's ID goes into the attribute here, and path keeps its 0.
            binding.attribute = value.m_ID;
            binding.classID = 95;
            i += 1;
        }
        bindings.push_back(binding);
    }
}
