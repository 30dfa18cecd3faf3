#pragma once
// OrvexEngine.PlayerPrefs: small named integers, floats and strings kept
// between runs in the platform's preference store. A value is read back
// only as the kind it was written as; any other read gives the default.
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cstdint>

namespace OrvexEngine
{

class PreferenceWriteException final : public System::Exception
{
    ZELKOR_CLASS(PreferenceWriteException, System::Exception)

    static constexpr const char* kMessage = "Could not store the value in the player preferences.";

    void Ctor(System::String* message) { System::Exception::Ctor(message); }
};

class PlayerPrefs final : public System::Object
{
    ZELKOR_CLASS(PlayerPrefs, System::Object)

    static bool TrySetInt(System::String* key, int32_t value);
    static bool TrySetFloat(System::String* key, float value);
    static bool TrySetSetString(System::String* key, System::String* value);
    // Raise PreferenceWriteException when the store refuses the value.
    static void SetInt(System::String* key, int32_t value);
    static void SetFloat(System::String* key, float value);
    static void SetString(System::String* key, System::String* value);
    static int32_t GetInt(System::String* key, int32_t defaultValue);
    static int32_t GetIntOverload2(System::String* key) { return GetInt(key, 0); }
    static float GetFloat(System::String* key, float defaultValue);
    static System::String* GetString(System::String* key, System::String* defaultValue);
    static System::String* GetStringOrEmpty(System::String* key);
    static bool HasKey(System::String* key);
    static void DeleteKey(System::String* key);
    static void Save();
};

} // namespace OrvexEngine
