#include "Runtime/Zelkor/MathBindings.h"

#include "Runtime/ObjectModel/Maths/VectorUtility.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cmath>

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.2f);
}

ScriptingStringPtr LayerToName(int layer)
{
    TagManager* tags = GetTagManager();
    if (!tags)
        return ScriptingStringNew("");
    const std::string& name = tags->NameFromLayer(static_cast<unsigned>(layer)); // logs past 31 (and below 0)
    return ScriptingStringNewLength(name.data(), static_cast<uint32_t>(name.size()));
}

int NameToLayer(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManager();
    return tags ? tags->LayerFromName(ScriptingStringToCppFromArgument(name)) : -1;
}

Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); // NaN passes on
    return Vector3Slerp(from, to, t);
}

void RegisterMathBindings()
{
    RegisterInternalCall("OrvexEngine.Vector3::INTERNAL_CALL_Slerp", &Vector3_CUSTOM_INTERNAL_CALL_Slerp);
    RegisterInternalCall("OrvexEngine.LayerMask::LayerToName", &LayerToName);
    RegisterInternalCall("OrvexEngine.LayerMask::NameToLayer", &NameToLayer);
    RegisterInternalCall("OrvexEngine.Mathf::GammaToLinearSpace", &GammaToLinearSpace);
}
