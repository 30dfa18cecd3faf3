#pragma once
// SpawnPoint: a place on a start piece where the level puts a character;
// forRunner marks the runner's, clear the chaser's.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class SpawnPoint : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpawnPoint, OrvexEngine::ZelkorBehaviour)

    bool forRunner;
};

} // namespace Quenmoor
