#pragma once
// ContentProgressPopup: what the registry's start asks of the content
// progress popup in its slot (the run's ContentProgressController, the one
// class that derives from it): to hear the content services and show the
// start-up's popup.
//
// A C++ base only: the script runtime sees ContentProgressController derive
// from ZelkorBehaviour.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ContentProgressPopup : public OrvexEngine::ZelkorBehaviour
{
public:
    using ZelkorSelf = ContentProgressPopup;
    static ::ZelkorClass* ZelkorStaticClass() { return OrvexEngine::ZelkorBehaviour::ZelkorStaticClass(); }

    virtual void StartUpPopup() = 0;
};

} // namespace Quenmoor
