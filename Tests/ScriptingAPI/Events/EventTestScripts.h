#pragma once
// Listener targets for the event tests: engine objects whose methods write
// what they were given into a journal.
#include "ScriptingAPI/Core/Object.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <string>
#include <vector>

namespace EventsTest
{

std::vector<std::string>& Journal();

class BaseReceiver : public OrvexEngine::Object
{
    ZELKOR_CLASS(BaseReceiver, OrvexEngine::Object)
    void OnBase();
};

class Receiver : public BaseReceiver
{
    ZELKOR_CLASS(Receiver, BaseReceiver)

    void OnVoid();
    void OnFloat(float value);
    void OnInt(int32_t value);
    void OnBool(bool value);
    void OnText(System::String* value);
    void OnReceiver(Receiver* value);
    void OnObject(OrvexEngine::Object* value);
    void OnTwo(System::String* a, System::String* b);
    void AddAnother();
    void Fail();
    static void OnStatic();

    std::string Name() const { return m_Name ? m_Name->ToUtf8() : std::string(); }
    System::String* m_Name;
};

// An engine object of another type than Receiver.
class Other final : public OrvexEngine::Object
{
    ZELKOR_CLASS(Other, OrvexEngine::Object)
};

// A live engine object, named for the journal.
template <class T> T* MakeLive(const char* name = "r")
{
    T* object = zelkor::Allocate<T>();
    if constexpr (requires { object->Ctor(); })
        object->Ctor();
    static int32_t s_NextInstanceID = 0;
    object->m_InstanceID = ++s_NextInstanceID; // engine objects compare by instance ID
    object->m_CachedPtr = object;              // any non-null pointer: alive
    if constexpr (requires { object->m_Name; })
        object->m_Name = System::String::New(name);
    return object;
}

// A tween value as the canvas UI's transitions are: a plain record; the
// fractions applied go to a vector of floats.
struct RecordedTween
{
    void* applied;
    float duration;
    bool ignoreTimeScale;
    bool hasTarget;

    bool HasTarget() const { return hasTarget; }
    float GetDuration() const { return duration; }
    bool GetIgnoreTimeScale() const { return ignoreTimeScale; }
    void Apply(float percentage) const { static_cast<std::vector<float>*>(applied)->push_back(percentage); }
};

} // namespace EventsTest

ZELKOR_VALUE_TYPE(EventsTest::RecordedTween);
