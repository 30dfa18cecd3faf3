// The worked example of Platform/ScriptRuntime/README.md, kept compiled.
#pragma once

#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

namespace Example
{

// Stands in for the scripting API's OrvexEngine.SerializeField.
class SerializeField final : public System::Attribute
{
    ZELKOR_CLASS(SerializeField, System::Attribute)
};

// In the game this derives from OrvexEngine::ZelkorBehaviour.
class Player : public System::Object
{
    ZELKOR_CLASS(Player, System::Object)

    void Ctor();                      // the script constructor
    void Update();                    // a message method: found without listing
    int32_t AddScore(int32_t points); // callable by name
    float ScaledSpeed();              // reaches the engine through an internal call

    System::String* name;
    int32_t score;

private:
    float m_Speed;    // private, but serialized: carries the attribute
    int32_t m_Frames; // private and not serialized
};

} // namespace Example
