#pragma once
// KeyedBanner: one banner of a KeyedBannerSet, found under its int key. The
// set calls Initialise once when it is built.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class KeyedBanner : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(KeyedBanner, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    virtual void Initialise() {}
    void Hide();

    int32_t key;
};

} // namespace Quenmoor
