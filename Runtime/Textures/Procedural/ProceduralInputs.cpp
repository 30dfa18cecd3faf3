/*
 * Decides what a requested input value becomes and what the owner must do about it. The caller
 * finds the input by name, passes the pointer to the setter and acts on the returned change.
 * Values are brought into their allowed range before they are compared with the stored ones, so a
 * request that ends up on the stored value counts as no change. Nothing is linked or computed
 * here; a change is only recorded in the input's and the material's flags.
 */
#include "Runtime/Textures/Procedural/ProceduralInputs.h"

#include <cstring>

namespace
{
bool IsIntegerType(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

float RoundHalfUp(float value)
{
    // The cast cuts toward zero, so 2.5 gives 3, while -1.7 becomes -1.2 and then -1.
    return float(int32_t(value + 0.5f));
}
} // namespace

ProceduralInput* FindProceduralInput(ProceduralMaterialData& data, const std::string& name)
{
    for (ProceduralInput& input : data.inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

ProceduralInputChange SetProceduralInputValue(ProceduralMaterialData& data, ProceduralInput* input,
                                              const float values[4], int texture)
{
    if (input == nullptr || (data.flags & kProceduralFailed))
        return ProceduralInputChange::kUnchanged;
    float value[4] = {values[0], values[1], values[2], values[3]};
    const int components = ProceduralInputComponents(input->internalType);
    if (input->type == 7 && !input->enumValues.empty())
    {
        const int32_t wanted = int32_t(value[0]);
        bool listed = false;
        for (const ProceduralEnumItem& item : input->enumValues)
            listed = listed || item.value == wanted;
        if (!listed)
            value[0] = float(input->enumValues.front().value);
    }
    else
    {
        const bool clamp = (input->flags & kInputClamp) != 0;
        for (int c = 0; c < components; ++c)
        {
            if (IsIntegerType(input->internalType))
            {
                value[c] = RoundHalfUp(value[c]);
                if (clamp)
                {
                    // Integer inputs cut their bounds too: a range of 0.5 to 3.9 clamps to 0 and
                    // 3.
                    const float low = float(int32_t(input->minimum)), high = float(int32_t(input->maximum));
                    value[c] = value[c] < low ? low : (value[c] > high ? high : value[c]);
                }
            }
            else if (clamp)
            {
                value[c] = value[c] < input->minimum ? input->minimum : value[c];
                value[c] = value[c] > input->maximum ? input->maximum : value[c];
            }
        }
    }
    if (input->type == 8)
        input->value.texture = texture;
    else if (std::memcmp(value, input->value.scalar, sizeof(float) * size_t(components)) == 0)
        return ProceduralInputChange::kUnchanged;
    if (input->type != 8)
        std::memcpy(input->value.scalar, value, sizeof(value));
    input->flags |= kInputChanged;
    // The cache folder is named by the material's hash, which a new value here does not alter.
    if (data.loadingBehavior == 4 || data.loadingBehavior == 5)
        data.flags |= kProceduralBypassCache;
    if ((data.flags & kProceduralConstSizeAndSeed) && (input->name == "$outputsize" || input->name == "$randomseed"))
    {
        // With the flag cleared, the next change of size or seed is an ordinary one and asks for
        // no relink.
        data.flags &= ~uint32_t(kProceduralConstSizeAndSeed);
        return ProceduralInputChange::kChangedRelink;
    }
    return ProceduralInputChange::kChanged;
}

bool ProceduralAnimationDue(int updateRateMs, float lastTime, float time)
{
    if (updateRateMs <= 0)
        return false;
    // The test is strict: at a rate of 500 with the last step at 2.0, time 2.5 is not yet due.
    return lastTime > time || lastTime + float(updateRateMs) / 1000.0f < time;
}
