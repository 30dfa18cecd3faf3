#include "ScriptingAPI/Math/Mathf.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Mathf, "OrvexEngine", "Mathf", "OrvexEngine")
{
    b.Method<&Mathf::GammaToLinearSpace>("GammaToLinearSpace");
}

namespace OrvexEngine
{

float Mathf::Min(System::Array<float>* values)
{
    const System::Array<float>& array = *zelkor::NotNull(values);
    if (array.Length() == 0)
        return 0.0f;
    float result = array.Data()[0];
    for (float value : array)
        if (value < result)
            result = value;
    return result;
}

float Mathf::Max(System::Array<float>* values)
{
    const System::Array<float>& array = *zelkor::NotNull(values);
    if (array.Length() == 0)
        return 0.0f;
    float result = array.Data()[0];
    for (float value : array)
        if (value > result)
            result = value;
    return result;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    float velocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    if ((goal - current > 0.0f) == (output > goal))
    {
        output = goal;
        velocity = (output - goal) / deltaTime;
    }
    currentVelocity = velocity;
    return output;
}

float Mathf::GammaToLinearSpace(float value)
{
    static zelkor::InternalCall<float(float)> s_Call("OrvexEngine.Mathf::GammaToLinearSpace", zelkor::kStaticCall);
    return s_Call(value);
}

} // namespace OrvexEngine
