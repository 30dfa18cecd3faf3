#pragma once
// OrvexEngine.Experimental.Director: the script side of playable nodes. A
// class derived from Playable is made into a node by Create, which gives
// the node a script object of that class; the node then calls the class's
// own "PrepareFrame", "ProcessFrame", "OnSetTime" and "OnSetPlayState".
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <cstdint>

namespace OrvexEngine::Experimental::Director
{

// What a node's callbacks receive: the graph's frame counter and clocks.
struct FrameData
{
    int32_t frameCounter;
    double time;
    double previousTime;
    float timeScale;
};

enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};

class Playable : public System::Object
{
    ZELKOR_CLASS(Playable, System::Object)

    // A new node whose script object is of the given class (Playable or a
    // class derived from it); null for any other class.
    static Playable* Create(System::Type* type);
    template <class T> static T* Create() { return static_cast<T*>(Create(System::Type::Of(zelkor::ClassOf<T>()))); }
    // The node goes at the director's next phase; this object is dead at once.
    void Destroy();
    bool IsValid() const { return m_Ptr != nullptr; }
    // The engine's node, or null once it was queued for destruction.
    void* GetNode() const { return m_Ptr; }

    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void Disconnect(Playable* target, int32_t inputPort);
    float GetInputWeight(int32_t inputPort);
    void SetInputWeight(int32_t inputPort, float weight);
    int32_t get_inputCount();
    PlayState get_state();
    void set_state(PlayState state);
    void set_time(double time);

private:
    // The node; first field, written by the engine and cleared when the
    // node is queued for destruction.
    void* m_Ptr;
};

// The script side of an animator controller's playable.
class AnimatorControllerPlayable : public Playable
{
    ZELKOR_CLASS(AnimatorControllerPlayable, Playable)
};

} // namespace OrvexEngine::Experimental::Director

ZELKOR_VALUE_TYPE(OrvexEngine::Experimental::Director::FrameData);
ZELKOR_ENUM(OrvexEngine::Experimental::Director::PlayState);
