#pragma once
// What a coroutine yields: the wait instructions and the handle of another
// running coroutine. The engine tells them apart by class.
#include "Platform/ScriptRuntime/Core/Object.h"

namespace OrvexEngine
{

class YieldInstruction : public System::Object
{
    ZELKOR_CLASS(YieldInstruction, System::Object)
    void Ctor() { System::Object::Ctor(); }
};

// The handle of a running coroutine. m_Ptr addresses the engine's record;
// only the engine writes it. The collector's finalizer releases the record.
class Coroutine final : public YieldInstruction
{
    ZELKOR_CLASS(Coroutine, YieldInstruction)
    void ReleaseCoroutine();
    void Finalize() override;

    void* m_Ptr;
};

// Resumes after the given seconds of game time, after the script update.
class WaitForSeconds final : public YieldInstruction
{
    ZELKOR_CLASS(WaitForSeconds, YieldInstruction)
    void Ctor(float seconds)
    {
        YieldInstruction::Ctor();
        m_Seconds = seconds;
    }

    float m_Seconds;
};

// Resumes after every camera has rendered, in the same frame.
class WaitForEndOfFrame final : public YieldInstruction
{
    ZELKOR_CLASS(WaitForEndOfFrame, YieldInstruction)
};

// Resumes in the next fixed-timestep pass.
class WaitForFixedUpdate final : public YieldInstruction
{
    ZELKOR_CLASS(WaitForFixedUpdate, YieldInstruction)
};

} // namespace OrvexEngine
