#pragma once
// The provider of the services' shared object: a service singleton whose
// component makes the object the game data manager keeps for its whole run.
#include "Game/Services/Platform/ServiceSingleton.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{

class SharedResourceProvider : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SharedResourceProvider, OrvexEngine::ZelkorBehaviour)

    static SharedResourceProvider* GetInstance();
    // The provider's shared object of the kind; none when the provider
    // component is not live.
    static System::Object* Create(int32_t kind);
    static void ResetForTests();

    // A new shared object each call; the caller keeps it.
    virtual System::Object* CreateShared(int32_t kind);

    int32_t created;

    static zelkor::EngineRef<SharedResourceProvider> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
};

} // namespace Dravik
