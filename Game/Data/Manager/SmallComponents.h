#pragma once
// Two small scene components. ForwardMover moves its object along the
// world's forward axis (its own rotation does not matter); IndexTag only
// carries an index for the scene.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ForwardMover : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ForwardMover, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Update();

    float speed;
};

class IndexTag : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IndexTag, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t index;
};

} // namespace Quenmoor
