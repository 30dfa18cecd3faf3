/*
 * Gives script code access to the engine's preference store. Writing has two layers: the TrySet
 * members return the store's answer as a bool, and the Set members call them and turn a refusal
 * into PreferenceWriteException. Reads hand the caller's default to the engine, which decides when
 * to return it. Nothing is cached here, so each call goes to the engine.
 */
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::PreferenceWriteException, "OrvexEngine", "PreferenceWriteException", "OrvexEngine")
{
    b.Constructor<System::String*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::PlayerPrefs, "OrvexEngine", "PlayerPrefs", "OrvexEngine")
{
    ZELKOR_METHOD(TrySetInt);
    ZELKOR_METHOD(TrySetFloat);
    ZELKOR_METHOD(TrySetSetString);
    ZELKOR_METHOD(SetInt);
    ZELKOR_METHOD(SetFloat);
    ZELKOR_METHOD(SetString);
    ZELKOR_METHOD(GetInt);
    ZELKOR_METHOD(GetIntOverload2);
    ZELKOR_METHOD(GetFloat);
    ZELKOR_METHOD(GetString);
    ZELKOR_METHOD(GetStringOrEmpty);
    ZELKOR_METHOD(HasKey);
    ZELKOR_METHOD(DeleteKey);
    ZELKOR_METHOD(Save);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;

namespace
{
// Shared by the three Set members. True returns quietly; false creates the exception with its
// fixed message and raises it, so a caller of SetInt cannot miss a refused write as a caller of
// TrySetInt can.
void RaiseIfRefused(bool stored)
{
    if (!stored)
        zelkor::Raise(zelkor::New<PreferenceWriteException>(String::New(PreferenceWriteException::kMessage)));
}
} // namespace

bool PlayerPrefs::TrySetInt(String* key, int32_t value)
{
    static InternalCall<bool(String*, int32_t)> s_Call("OrvexEngine.PlayerPrefs::TrySetInt", kStaticCall);
    return s_Call(key, value);
}

bool PlayerPrefs::TrySetFloat(String* key, float value)
{
    static InternalCall<bool(String*, float)> s_Call("OrvexEngine.PlayerPrefs::TrySetFloat", kStaticCall);
    return s_Call(key, value);
}

bool PlayerPrefs::TrySetSetString(String* key, String* value)
{
    // The doubled Set belongs to the name the binding is requested by, so the spelling has to stay
    // the same on both sides.
    static InternalCall<bool(String*, String*)> s_Call("OrvexEngine.PlayerPrefs::TrySetSetString", kStaticCall);
    return s_Call(key, value);
}

void PlayerPrefs::SetInt(String* key, int32_t value)
{
    RaiseIfRefused(TrySetInt(key, value));
}

void PlayerPrefs::SetFloat(String* key, float value)
{
    RaiseIfRefused(TrySetFloat(key, value));
}

void PlayerPrefs::SetString(String* key, String* value)
{
    RaiseIfRefused(TrySetSetString(key, value));
}

// GetIntOverload2 comes through here with a default of 0, so its result alone cannot tell a stored
// 0 from an absent key; HasKey can.
int32_t PlayerPrefs::GetInt(String* key, int32_t defaultValue)
{
    static InternalCall<int32_t(String*, int32_t)> s_Call("OrvexEngine.PlayerPrefs::GetInt", kStaticCall);
    return s_Call(key, defaultValue);
}

float PlayerPrefs::GetFloat(String* key, float defaultValue)
{
    static InternalCall<float(String*, float)> s_Call("OrvexEngine.PlayerPrefs::GetFloat", kStaticCall);
    return s_Call(key, defaultValue);
}

String* PlayerPrefs::GetString(String* key, String* defaultValue)
{
    static InternalCall<String*(String*, String*)> s_Call("OrvexEngine.PlayerPrefs::GetString", kStaticCall);
    return s_Call(key, defaultValue);
}

// Passes the empty string as the default, so an absent key reads as an empty string instead of
// null.
String* PlayerPrefs::GetStringOrEmpty(String* key)
{
    return GetString(key, String::Empty());
}

bool PlayerPrefs::HasKey(String* key)
{
    static InternalCall<bool(String*)> s_Call("OrvexEngine.PlayerPrefs::HasKey", kStaticCall);
    return s_Call(key);
}

void PlayerPrefs::DeleteKey(String* key)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.PlayerPrefs::DeleteKey", kStaticCall);
    s_Call(key);
}

void PlayerPrefs::Save()
{
    static InternalCall<void()> s_Call("OrvexEngine.PlayerPrefs::Save", kStaticCall);
    s_Call();
}

} // namespace OrvexEngine
