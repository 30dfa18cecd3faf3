#pragma once
// Script playables for the director's tests: the scripting API's playable
// base (its first field holds the node) and classes with some, all or none
// of the four callbacks. Each call is noted in Calls().
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Runtime/Director/Playable.h"

#include <string>
#include <thread>
#include <vector>

ZELKOR_VALUE_TYPE(FrameData);

namespace DirectorScripts
{
std::vector<std::string>& Calls();
// The thread of the last PrepareFrame call.
std::thread::id& PrepareThread();

class Playable : public System::Object
{
    ZELKOR_CLASS(Playable, System::Object)
    void* m_Ptr;
    // The base's own method is no callback of a derived class.
    void OnSetPlayState(int32_t state);
};

class TimeOnly : public Playable
{
    ZELKOR_CLASS(TimeOnly, Playable)
    void OnSetTime(float time);
};

class Silent : public Playable
{
    ZELKOR_CLASS(Silent, Playable)
};

class Full : public Playable
{
    ZELKOR_CLASS(Full, Playable)
    void PrepareFrame(FrameData data);
    void ProcessFrame(FrameData data, System::Object* playerData);
    void OnSetPlayState(int32_t state);
};

// Any object to pass as player data.
class PlayerData : public System::Object
{
    ZELKOR_CLASS(PlayerData, System::Object)
};
} // namespace DirectorScripts
