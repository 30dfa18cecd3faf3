#pragma once
// The rules a procedural material applies when one of its inputs is set and
// when its animation advances; the material object calls them on its data.
#include "Runtime/Textures/Procedural/ProceduralTypes.h"

enum class ProceduralInputChange
{
    kUnchanged,
    kChanged,
    // "$outputsize" or "$randomseed" changed while linked in as constants:
    // the material must drop its handle and link again.
    kChangedRelink,
};

// Sets the input from four values and a texture (instance ID): enumerations
// outside their list take the first item, integers round half up (toward
// zero after adding 0.5), clamped inputs stay in [minimum, maximum]. A value
// equal to the stored one changes nothing; a texture always counts as changed.
ProceduralInputChange SetProceduralInputValue(ProceduralMaterialData& data, ProceduralInput* input,
                                              const float values[4], int texture);
// The first input of that name, or null.
ProceduralInput* FindProceduralInput(ProceduralMaterialData& data, const std::string& name);

// Whether an animation step is due at `time` (seconds) for an update rate in
// milliseconds: never for a rate of 0 or less; at once when time went back.
bool ProceduralAnimationDue(int updateRateMs, float lastTime, float time);
