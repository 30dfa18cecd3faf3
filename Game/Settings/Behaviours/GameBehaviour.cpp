#include "Game/Settings/Behaviours/GameBehaviour.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameBehaviour, "", "GameBehaviour", "Game")
{
    using Quenmoor::GameBehaviour;
    ZELKOR_FIELD(reference, Public);
    ZELKOR_FIELD(weight, Public);
    ZELKOR_METHOD(GetReference);
    ZELKOR_METHOD(SetReference);
}

namespace Quenmoor
{

void GameBehaviour::Ctor()
{
    ZelkorBehaviour::Ctor();
    reference = nullptr;
    weight = 1.0f;
}

} // namespace Quenmoor
