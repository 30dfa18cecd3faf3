#include "Game/Screens/Store/ActiveEventRow.h"

#include "Game/Data/Store/StoreItemEvent.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveEventRow, "", "ActiveEventRow", "Game")
{
    using Quenmoor::ActiveEventRow;
    ZELKOR_FIELD(event, Private).NotSerialized();
    ZELKOR_FIELD(shown, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Clear);
}

namespace Quenmoor
{

void ActiveEventRow::Ctor()
{
    ZelkorBehaviour::Ctor();
    event = nullptr;
    shown = false;
}

void ActiveEventRow::Setup(StoreItemEvent* runningEvent)
{
    event = runningEvent;
}

void ActiveEventRow::Clear()
{
    event = nullptr;
    shown = false;
}

} // namespace Quenmoor
