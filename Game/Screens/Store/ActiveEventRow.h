#pragma once
// Stand-in for the row behaviour of the list of running store events: it
// keeps the event it was given and its shown flag, and forgets both at
// Clear. Nothing is drawn.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class StoreItemEvent;

class ActiveEventRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActiveEventRow, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Setup(StoreItemEvent* runningEvent);
    void Clear();

    StoreItemEvent* event;
    bool shown;
};

} // namespace Quenmoor
